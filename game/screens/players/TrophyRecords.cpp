/*
 * Names the record texts, ranks the entries and finds the player's row, without touching the
 * screen.
 */
#include "game/screens/players/TrophyRecords.h"

#include <algorithm>

// Row 3 of the score column is "records.score_3" in the quest table and "records.frenzy_score_3"
// in the Frenzy one.
WString RecordTextName(RecordTable table, const char16_t* column, int32_t row) {
    const char16_t* prefix = table == RecordTable::Frenzy ? u"records.frenzy_" : u"records.";
    return WString::Format(u"%s%s_%d", prefix, column, row);
}

int32_t BestScore(const SPlayerProfile& profile, RecordTable table) {
    return table == RecordTable::Frenzy ? profile.bestFrenzyScore : profile.score;
}

std::vector<RecordEntry> RankRecords(std::vector<RecordEntry> builtIn, const ProfileTable& profiles, RecordTable table) {
    std::vector<RecordEntry> ranked = std::move(builtIn);
    for (const auto& [name, profile] : profiles) {
        // Added behind the built-in entries; as the sort is stable, a player who ties with one
        // ranks below it.
        if (!profile.name.empty()) ranked.push_back({profile.name, BestScore(profile, table)});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RecordEntry& a, const RecordEntry& b) { return a.score > b.score; });
    return ranked;
}

int32_t FindPlayerRow(const std::vector<RecordEntry>& ranked, const WString& name, int32_t score) {
    int32_t row = 0;
    const size_t shown = std::min(ranked.size(), size_t(kRecordRows));
    for (size_t k = 0; k < shown; ++k) {
        // The search goes on after a match: matches at indices 2 and 4 give row 5.
        if (ranked[k].name == name && ranked[k].score == score) row = int32_t(k) + 1;
    }
    return row;
}
