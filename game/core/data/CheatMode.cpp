/*
 * Edits the current player's profile directly to provide developer shortcuts, and holds the flag
 * that tells screens whether to offer them. The shortcuts do not test the flag themselves, so a
 * caller has to ask IsCheatMode first. The two equipment shortcuts share ChangeEquipment and
 * differ in the function that maps an old level state to a new one. None of the shortcuts calls
 * for a save.
 */
#include "game/core/data/CheatMode.h"

#include <cstdint>

#include "game/core/data/Achievements.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

namespace {

bool g_cheatMode = false;

constexpr int32_t kFirstRaisedAchievement = 3;
constexpr int32_t kLastRaisedAchievement = 14;
constexpr int32_t kFirstCheatEquipment = 1;
constexpr int32_t kLastCheatEquipment = 10;
constexpr int32_t kEquipmentLevels = 4;
// Slot states of the fifth and sixth panel slots, which a new player lacks.
constexpr size_t kFirstLockedSlot = 4;
constexpr size_t kSlotCount = 6;
constexpr int32_t kSlotOpen = 3;

// Null while there is no game-data object; the callers then do nothing.
SPlayerProfile* CurrentProfile() {
    CGameData* data = CGameData::GetInstance();
    return data ? &data->GetCurrentProfile() : nullptr;
}

// The level states of every catalogue equipment of ids 1 to 10, four levels each, then the two slots opened.
template <class Change>
void ChangeEquipment(Change change) {
    SPlayerProfile* profile = CurrentProfile();
    if (!profile) return;
    for (const auto& [id, equipment] : GetGameData().equipment) {
        if (id < kFirstCheatEquipment || id > kLastCheatEquipment) continue;
        std::vector<int32_t>& states = profile->progress[id].levelStates;
        // The list can grow here but not shrink: two stored states become four, the new ones
        // locked until change is applied below.
        if (states.size() < size_t(kEquipmentLevels)) states.resize(kEquipmentLevels, kStageLocked);
        for (int32_t& state : states) state = change(state);
    }
    if (profile->slotStates.size() < kSlotCount) profile->slotStates.resize(kSlotCount, 0);
    for (size_t slot = kFirstLockedSlot; slot < kSlotCount; ++slot) profile->slotStates[slot] = kSlotOpen;
}

}  // namespace

bool IsCheatMode() { return g_cheatMode; }

void SetCheatModeForTesting(bool on) { g_cheatMode = on; }

void CheatRaiseAchievements() {
    SPlayerProfile* profile = CurrentProfile();
    if (!profile) return;
    for (int32_t id = kFirstRaisedAchievement; id <= kLastRaisedAchievement; ++id) {
        SAchievementState& state = profile->achievements[id];
        if (state.level < 0 || state.level >= kAchievementLevels) continue;
        // The level before the raise picks the frame: going from 1 to 2 shows frame 1.
        const int32_t reached = state.level++;
        GetAchievementsInstance().AddPopup(BuildAchievementPopup(id, 0, reached));
    }
}

void CheatCompleteAllEquipment() {
    ChangeEquipment([](int32_t) { return int32_t(kStageCompleted); });
}

void CheatRevealAllEquipment() {
    // A completed level is kept as it is; turning it into kStagePlayed would take owned equipment
    // away.
    ChangeEquipment([](int32_t state) { return state == kStageCompleted ? state : int32_t(kStagePlayed); });
}

void CheatOpenJournal() {
    CGameData* data = CGameData::GetInstance();
    if (!data) return;
    SPlayerProfile& profile = data->GetCurrentProfile();
    const std::vector<int32_t>& pages = data->journalChapters;
    // Journal entries count chapters from 1 while journalChapters counts from 0: a page of chapter
    // 3 is listed there as 2 and filed as 3.
    for (size_t page = 0; page < pages.size(); ++page) profile.journal[int32_t(page)] = pages[page] + 1;
    profile.journalCount = int32_t(pages.size());
}

void CheatGrantAllItems() {}

bool CheatGrantRandomItem() { return false; }
