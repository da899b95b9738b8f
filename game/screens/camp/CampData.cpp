/*
 * Gives the camp its view of the current profile: level states, prices and slot contents, plus
 * lookups in the equipment catalogue. Each profile function fetches the profile anew from the game
 * data, so nothing is cached here and a write shows at the next read. Slot and state readers check
 * an index against the fixed count and against the stored list, which may be shorter. The two
 * writers first grow a short list to full size, then store.
 */
#include "game/screens/camp/CampData.h"

#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/powerups/PowerUps.h"

using namespace TarnEngine;

namespace {

SPlayerProfile* Profile() {
    CGameData* data = CGameData::GetInstance();
    return data ? &data->GetCurrentProfile() : nullptr;
}

// Looks up with find, because [] would add an empty entry for an unknown id during a mere read.
const SProgressEntry* Progress(int32_t equipmentId) {
    const SPlayerProfile* profile = Profile();
    if (!profile) return nullptr;
    const auto found = profile->progress.find(equipmentId);
    return found == profile->progress.end() ? nullptr : &found->second;
}

bool IsLevel(int32_t level) { return level >= 0 && level < kCampLevels; }
bool IsSlot(int32_t slot) { return slot >= 0 && slot < kCampSlots; }

}  // namespace

// The order matters to the screen: position 0 here fills the list entry "EQT_1", position 1
// "EQT_2".
std::vector<int32_t> CampCatalogue() {
    std::vector<int32_t> ids;
    for (const auto& [id, equipment] : GetGameData().equipment) ids.push_back(id);
    return ids;
}

int32_t CampCatalogueIndex(int32_t equipmentId) {
    const std::vector<int32_t> ids = CampCatalogue();
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == equipmentId) return int32_t(i);
    }
    return -1;
}

WString CampEquipmentName(int32_t equipmentId) {
    const WString* name = FindEquipmentName(equipmentId);
    return name ? *name : WString();
}

int32_t CampLevelState(int32_t level, int32_t equipmentId) {
    const SProgressEntry* progress = Progress(equipmentId);
    if (!progress || !IsLevel(level) || size_t(level) >= progress->levelStates.size()) return kLevelHidden;
    return progress->levelStates[size_t(level)];
}

void SetCampLevelState(int32_t level, int32_t equipmentId, int32_t state) {
    SPlayerProfile* profile = Profile();
    if (!profile || !IsLevel(level)) return;
    std::vector<int32_t>& states = profile->progress[equipmentId].levelStates;
    // The missing levels are filled in as hidden: a list with one state grows to four before level
    // 2 is written.
    if (states.size() < size_t(kCampLevels)) states.resize(kCampLevels, kLevelHidden);
    states[size_t(level)] = state;
}

float CampLevelPrice(int32_t level, int32_t equipmentId) {
    const SProgressEntry* progress = Progress(equipmentId);
    return progress && IsLevel(level) ? LevelValue(progress->prices, level) : 0.0f;
}

SIntPair CampSlot(int32_t slot) {
    const SPlayerProfile* profile = Profile();
    if (!profile || !IsSlot(slot) || size_t(slot) >= profile->slots.size()) return {};
    return profile->slots[size_t(slot)];
}

void SetCampSlot(int32_t slot, SIntPair item) {
    SPlayerProfile* profile = Profile();
    if (!profile || !IsSlot(slot)) return;
    if (profile->slots.size() < size_t(kCampSlots)) profile->slots.resize(kCampSlots);
    profile->slots[size_t(slot)] = item;
}

int32_t CampSlotState(int32_t slot) {
    const SPlayerProfile* profile = Profile();
    if (!profile || !IsSlot(slot) || size_t(slot) >= profile->slotStates.size()) return kSlotAbsent;
    return profile->slotStates[size_t(slot)];
}

// A name without "_" gives -1, which no slot or level check accepts.
int32_t IndexFromName(const WString& name) {
    const size_t at = name.rfind(u'_');
    if (at == WString::npos) return -1;
    return WStringToInt(name.substr(at + 1)) - 1;
}
