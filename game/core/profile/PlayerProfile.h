#pragma once
// One player's saved progress, the outcome of a played level, and the list of
// players as the profile file "Setting" and "gamedata.bin" store it. Fields
// are listed in file order (see RecordIO.h).

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/base/StringT.h"
#include "game/core/framework/RecordIO.h"

using TarnEngine::WString;

// (first, second): a panel slot is (equipment level index, equipment id); a
// Frenzy power-up slot is (games left, kind).
struct SIntPair {
    int32_t first = 0;
    int32_t second = 0;
    bool operator==(const SIntPair&) const = default;
    template <class V>
    void Visit(V& v) {
        v(u"first", first);
        v(u"second", second);
    }
};

struct SAchievementState {
    int32_t level = 0;    // 0 to 3
    int32_t counter = 0;  // the value of the achievement's counter
    template <class V>
    void Visit(V& v) {
        v(u"level", level);
        v(u"counter", counter);
    }
};

// Level states of an equipment's four levels.
enum StageState : int32_t { kStageLocked = 0, kStagePlayed = 1, kStageCompletedByScreen = 2, kStageCompleted = 3 };

struct SProgressEntry {
    std::vector<float> prices;        // remaining price of each equipment level
    std::vector<int32_t> levelStates;  // a StageState per equipment level
    int32_t completedCount = 0;
    template <class V>
    void Visit(V& v) {
        v(u"prices", prices);
        v(u"levelStates", levelStates);
        v(u"completedCount", completedCount);
    }
};

// The outcome of one played level; the stored one keeps the best percent and
// score of all attempts.
struct LevelResult {
    bool opensCutScene = false;  // the level finished its chapter
    bool rewardFound = false;    // the level's equipment reward was found (the level counts as won)
    int32_t coins = 0;
    int32_t percent = 0;
    WString levelName;
    bool replay = false;  // the stage had been played before
    int32_t score = 0;
    bool journalFound = false;
    float extra = 0;
    template <class V>
    void Visit(V& v) {
        v(u"opensCutScene", opensCutScene);
        v(u"rewardFound", rewardFound);
        v(u"coins", coins);
        v(u"percent", percent);
        v(u"levelName", levelName);
        v(u"replay", replay);
        v(u"score", score);
        v(u"journalFound", journalFound);
        v(u"extra", extra);
    }
};

// firstTime groups: names of things still to show once.
enum FirstTimeGroup : int32_t { kFirstTimeScreens = 1, kFirstTimeCutScene = 3, kFirstTimeJournal = 4, kFirstTimeModes = 5 };

struct SPlayerProfile {
    std::map<int32_t, SAchievementState> achievements;
    std::vector<int32_t> chipKinds;
    std::map<int32_t, SProgressEntry> progress;  // by equipment id, also the stage kind 1 to 10
    std::vector<SIntPair> frenzyPowerUps;
    std::map<WString, LevelResult> results;  // by stage name
    std::set<int32_t> idSet;
    std::vector<SIntPair> slots;
    std::vector<int32_t> slotStates;  // 3 = open
    std::vector<int32_t> shownHelp;
    std::map<int32_t, std::vector<WString>> firstTime;
    std::map<int32_t, int32_t> journal;  // journal stage index -> chapter its page was found in
    int32_t money = 0;
    int64_t created = 0;  // seconds since 1970
    int32_t level = 0;    // within the chapter, from 1
    int32_t chapter = 0;  // 1 to 10
    bool customCursor = false;
    bool tips = false;
    bool tutorials = false;
    bool fullscreen = false;
    float musicVolume = 0;
    WString name;
    int32_t count1 = 0;  // dark levels started
    int32_t score = 0;
    int32_t bestFrenzyScore = 0;
    bool option3 = false;  // the blueprint dialog is still to be shown
    float effectsVolume = 0;
    int32_t journalCount = 0;  // journal stages finished
    bool untimed = false;
    float voiceVolume = 0;
    bool option5 = false;

    template <class V>
    void Visit(V& v) {
        v(u"achievements", achievements);
        v(u"chipKinds", chipKinds);
        v(u"progress", progress);
        v(u"frenzyPowerUps", frenzyPowerUps);
        v(u"results", results);
        v(u"idSet", idSet);
        v(u"slots", slots);
        v(u"slotStates", slotStates);
        v(u"shownHelp", shownHelp);
        v(u"firstTime", firstTime);
        v(u"journal", journal);
        v(u"money", money);
        v(u"created", created);
        v(u"level", level);
        v(u"chapter", chapter);
        v(u"customCursor", customCursor);
        v(u"tips", tips);
        v(u"tutorials", tutorials);
        v(u"fullscreen", fullscreen);
        v(u"musicVolume", musicVolume);
        v(u"name", name);
        v(u"count1", count1);
        v(u"score", score);
        v(u"bestFrenzyScore", bestFrenzyScore);
        v(u"option3", option3);
        v(u"effectsVolume", effectsVolume);
        v(u"journalCount", journalCount);
        v(u"untimed", untimed);
        v(u"voiceVolume", voiceVolume);
        v(u"option5", option5);
    }
};

using ProfileTable = KV::KeyedMap<WString, SPlayerProfile, &SPlayerProfile::name>;

// The players and the current one's name: the profile file after its version
// number, and the end of "gamedata.bin".
struct SProfileList {
    ProfileTable profiles;
    WString currentPlayer;
    template <class V>
    void Visit(V& v) {
        v(u"profiles", profiles);
        v(u"currentPlayer", currentPlayer);
    }
};

// The profile file's version; files of any other version are not read.
inline constexpr int32_t kProfileFileVersion = 50;

// The profile list as the profile file holds it, after its version.
void WriteProfiles(const SProfileList& list, KV::COutputStream& out);
// Reads the profile list; each profile is filed under its own name, so of
// two with the same name the later one wins.
void ReadProfiles(SProfileList& list, KV::CInputStream& in);
void WriteProfile(const SPlayerProfile& profile, KV::COutputStream& out);
void ReadProfile(SPlayerProfile& profile, KV::CInputStream& in);
