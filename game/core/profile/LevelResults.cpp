// How a finished level changes the current player's profile.

#include <algorithm>

#include "game/core/data/Achievements.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"

using namespace TarnEngine;

namespace {

// The highest chapter AdvancePosition moves a player into. Finishing its last level leaves the
// position where it is.
constexpr int32_t kResultsLastChapter = 10;
// The panel slot that a kind-13 stage opens is its stage index plus this.
constexpr int32_t kFirstEarnedSlot = 4;

// Both ends belong to the range. The callers pass 0 for a level that was not found and then read
// the level record without a null test, so 0 must stay outside the range.
bool IsQuestKind(int32_t kind) { return kind >= kFirstQuestKind && kind <= kLastQuestKind; }

// Adds in 64 bits, so an extreme stage index cannot overflow before the range test. Stage index 0
// gives slot 4 and index 1 gives slot 5, the two slots a new profile starts with closed. Returns
// null for a slot the profile does not have, which callers must test.
int32_t* EarnedSlotState(SPlayerProfile& profile, const SLevelRecord& level) {
    const int64_t slot = int64_t(level.stageIndex) + kFirstEarnedSlot;
    if (slot < 0 || size_t(slot) >= profile.slotStates.size()) return nullptr;
    return &profile.slotStates[size_t(slot)];
}

// The chapter is a parameter because the callers know it differently: a first play passes the
// player's current chapter, a replay the chapter in the stage's name, since the player may have
// moved on by then.
void RecordJournalPage(SPlayerProfile& profile, const SLevelRecord& level, int32_t chapter) {
    profile.journal[level.stageIndex] = chapter;
    profile.firstTime[kFirstTimeJournal].push_back(IntToString(level.stageIndex));
}

// The counter is a copy of the total score, so this has to run after each change of the score. It
// is set before the check so that the check can see the new value.
void UpdateScoreAchievement(SPlayerProfile& profile) {
    profile.achievements[kScoreAchievement].counter = profile.score;
    CheckAchievement(kScoreAchievement);
}

}  // namespace

void CGameData::RecordLevelResult(const LevelResult& result) {
    SPlayerProfile& profile = GetCurrentProfile();
    const bool quest = result.levelName.StartsWith(u"Stage");
    const SLevelRecord* level = quest ? FindLevel(result.levelName) : nullptr;
    if (!result.replay) {
        profile.results[result.levelName] = result;
        if (quest) {
            profile.score += result.score;
            profile.money += result.coins;
            UpdateScoreAchievement(profile);
            // An unknown stage gets kind 0 and so skips the branches that use the level record.
            // Its score, coins and the advance still count.
            const int32_t kind = level ? level->stageKind : 0;
            if (IsQuestKind(kind)) {
                SetStageState({level->stageIndex, kind}, result.rewardFound ? kStageCompleted : kStagePlayed);
            } else if (kind == kJournalKind) {
                if (result.journalFound) RecordJournalPage(profile, *level, profile.chapter);
                // Counts finished journal stages whether or not the page was found. Replays do not
                // come here, so they do not add to it.
                profile.journalCount += 1;
            } else if (kind == kPanelSlotKind) {
                if (int32_t* state = EarnedSlotState(profile, *level)) {
                    *state = result.rewardFound ? kStageCompleted : kStagePlayed;
                }
            }
            // Names the cut scene of the next chapter: finishing chapter 2 stores "CutScene_3".
            // This must come before AdvancePosition, which may raise the chapter. The assignment
            // replaces the group's list rather than adding to it.
            if (result.opensCutScene) profile.firstTime[kFirstTimeCutScene] = {FormatString(u"CutScene_{0}", profile.chapter + 1)};
            AdvancePosition(profile);
        }
    } else if (quest) {
        LevelResult& stored = profile.results[result.levelName];
        // Takes the old score out of the total and puts the better one back. With a total of 1000
        // and 300 stored, a replay of 500 gives 1200, while one of 200 leaves 1000. Coins of a
        // replay are not added.
        profile.score -= stored.score;
        UpdateStoredResult(stored, result, level);
        profile.score += stored.score;
        UpdateScoreAchievement(profile);
    }
    if (result.levelName.StartsWith(u"Frenzy")) profile.bestFrenzyScore = std::max(profile.bestFrenzyScore, result.score);
    SaveProfiles();
}

// A replay keeps the best of both attempts; a stage first lost and now won counts as completed.
void CGameData::UpdateStoredResult(LevelResult& stored, const LevelResult& result, const SLevelRecord* level) {
    SPlayerProfile& profile = GetCurrentProfile();
    // Percent and score are kept separately, so they may come from different attempts: 80 and 500
    // stored, then 90 and 400 played, leaves 90 and 500.
    stored.percent = std::max(stored.percent, result.percent);
    const int32_t kind = level ? level->stageKind : 0;
    const bool firstWin = !stored.rewardFound && result.rewardFound;
    if (IsQuestKind(kind) && firstWin) {
        SetStageState({level->stageIndex, kind}, kStageCompleted);
    } else if (kind == kJournalKind && result.journalFound) {
        RecordJournalPage(profile, *level, GetChapterFromStageName(result.levelName));
    } else if (kind == kPanelSlotKind && firstWin) {
        if (int32_t* state = EarnedSlotState(profile, *level)) *state = kStageCompleted;
    }
    stored.score = std::max(stored.score, result.score);
}

// Works from the player's position, not from the level just played. At chapter 3, level 4, it
// looks for "Stage3_5"; if there is no such level, the player goes to chapter 4, level 1.
void CGameData::AdvancePosition(SPlayerProfile& profile) {
    if (FindLevel(FormatString2(u"Stage{0}_{1}", profile.chapter, profile.level + 1))) {
        profile.level += 1;
    } else if (profile.chapter < kResultsLastChapter) {
        profile.chapter += 1;
        profile.level = 1;
    }
}

// The pair is (level index, progress id). An unknown id gets an empty entry from the map, and the
// range test then returns without setting a state.
void CGameData::SetStageState(SIntPair stage, int32_t state) {
    SPlayerProfile& profile = GetCurrentProfile();
    std::vector<int32_t>& states = profile.progress[stage.second].levelStates;
    if (stage.first < 0 || size_t(stage.first) >= states.size()) return;
    states[size_t(stage.first)] = state;
    if (state != kStageCompleted) return;
    // A pair of zeros marks an empty slot. Only the first empty one is considered, and it takes
    // the stage only if its state is 3. When slots 0 to 3 are filled and slot 4 is still closed,
    // nothing is placed.
    auto empty = std::find(profile.slots.begin(), profile.slots.end(), SIntPair{});
    if (empty == profile.slots.end()) return;
    const size_t slot = size_t(empty - profile.slots.begin());
    if (slot < profile.slotStates.size() && profile.slotStates[slot] == kStageCompleted) *empty = stage;
}

SProgressEntry& CGameData::CompleteFirstOpenState(int32_t equipmentId) {
    SProgressEntry& progress = GetCurrentProfile().progress[equipmentId];
    auto open = std::find_if(progress.levelStates.begin(), progress.levelStates.end(),
                             [](int32_t state) { return state != kStageLocked; });
    if (open != progress.levelStates.end()) {
        *open = kStageCompleted;
        progress.completedCount = static_cast<int32_t>(open - progress.levelStates.begin()) + 1;
    }
    return progress;
}

// Looks the player up with find because this method is const and must not add an entry. Returns -1
// for an unknown player as well as for a missing item.
int32_t CGameData::FindItemIndex(SIntPair item) const {
    auto profile = m_players.profiles.find(m_players.currentPlayer);
    if (profile == m_players.profiles.end()) return -1;
    const std::vector<SIntPair>& slots = profile->second.slots;
    auto found = std::find(slots.begin(), slots.end(), item);
    return found == slots.end() ? -1 : static_cast<int32_t>(found - slots.begin());
}

// The map runs in rising id order, so the lowest id with a match wins, then its lowest index.
// Without a match the result is (0, 0), the same pair that marks an empty slot.
SIntPair CGameData::FindStageInState2() {
    for (const auto& [id, progress] : GetCurrentProfile().progress) {
        for (size_t i = 0; i < progress.levelStates.size(); ++i) {
            if (progress.levelStates[i] == kStageCompletedByScreen) return {static_cast<int32_t>(i), id};
        }
    }
    return {};
}

bool CGameData::TestFirstTimeList(int32_t group, const WString& name, bool remove) {
    std::vector<WString>& names = GetCurrentProfile().firstTime[group];
    // An empty name asks whether the group holds anything at all; remove has no effect then.
    if (name.empty()) return !names.empty();
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return false;
    if (remove) {
        names.erase(found);
        // Saved only when a name was taken out, so a plain test does not write the file.
        SaveProfiles();
    }
    return true;
}
