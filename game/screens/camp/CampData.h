#pragma once
// What the camp reads and writes of the current profile and the equipment
// catalogue. The profile file comes from outside the program, so a level,
// slot or equipment the profile has no entry for reads as hidden, empty or
// absent, and writing a slot first gives the profile its six slots.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"
#include "game/core/profile/PlayerProfile.h"

// How far the player has come with one level of an equipment.
enum EquipmentLevelState : int32_t { kLevelHidden = 0, kLevelRevealed = 1, kLevelPurchasable = 2, kLevelOwned = 3 };
// What a slot of the camp's panel can take.
enum SlotState : int32_t { kSlotAbsent = 0, kSlotLockedFaint = 1, kSlotLocked = 2, kSlotOpen = 3 };

inline constexpr int32_t kCampSlots = 6;
inline constexpr int32_t kCampLevels = 4;
inline constexpr int32_t kCampListEntries = 10;

// The catalogue's equipment ids in ascending order.
std::vector<int32_t> CampCatalogue();
// The position of the id in the catalogue, or -1.
int32_t CampCatalogueIndex(int32_t equipmentId);
// The equipment's name ("EQT_Trap"); empty for an id without one.
TarnEngine::WString CampEquipmentName(int32_t equipmentId);

// The state of the level of the equipment; hidden without a profile entry or outside 0 to 3.
int32_t CampLevelState(int32_t level, int32_t equipmentId);
void SetCampLevelState(int32_t level, int32_t equipmentId, int32_t state);
// The price the player pays for the level; 0 without a profile entry.
float CampLevelPrice(int32_t level, int32_t equipmentId);
// The pair in slot i; (0, 0) outside the profile's slots.
SIntPair CampSlot(int32_t slot);
void SetCampSlot(int32_t slot, SIntPair item);
// The state of slot i; absent outside the profile's slot states.
int32_t CampSlotState(int32_t slot);
// The number after the last "_" of the name minus 1 ("equipment_button_3" gives 2).
int32_t IndexFromName(const TarnEngine::WString& name);
