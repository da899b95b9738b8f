#pragma once
// The trophy room's two records tables of ten rows: the quest table
// ("records.player_<row>", "records.score_<row>" and the rank
// "records.number_<row>") and the Frenzy table (the same names with
// "frenzy_" before the column). The movie's own rows are the built-in
// table; every named player's best score of the table joins them and the
// list is ranked highest first.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"
#include "game/core/profile/PlayerProfile.h"

enum class RecordTable : int32_t { Quest = 0, Frenzy = 1 };

inline constexpr int32_t kRecordRows = 10;

struct RecordEntry {
    WString name;
    int32_t score = 0;
    bool operator==(const RecordEntry&) const = default;
};

// The text of a row's column ("player", "score" or "number") under the screen.
WString RecordTextName(RecordTable table, const char16_t* column, int32_t row);

// The player's best score of the table: the total quest score or the best Frenzy score.
int32_t BestScore(const SPlayerProfile& profile, RecordTable table);

// The built-in entries with every named player's best score of the table,
// ranked highest first (equal scores in no particular order). Every player
// is a candidate, whatever the store's order, so a score that ranks is
// never left out.
std::vector<RecordEntry> RankRecords(std::vector<RecordEntry> builtIn, const ProfileTable& profiles, RecordTable table);

// The row (1 to 10) among the first ten of the ranked list whose name and
// score are the player's, the last of several; 0 when none is.
int32_t FindPlayerRow(const std::vector<RecordEntry>& ranked, const WString& name, int32_t score);
