#pragma once
// What the player does, told to the optional usage-reporting library through
// the engine's report operations, in the event names and values of that
// library's vocabulary. The reporter remembers the mode and the stage whose
// start it reported, so that their ends can be reported once. One object, a
// member of the game object, published while it exists.

#include <cstdint>

#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"

using TarnEngine::WString;

// Modes as the reporter remembers them.
inline constexpr int32_t kNoMode = 0;
inline constexpr int32_t kFrenzyMode = 2;

// Reasons a mode or a level ends.
enum class EndReason : int32_t { Win = 0, UserRequest = 1, TimeExpired = 2 };

class UsageEvents : public TarnEngine::Singleton<UsageEvents> {
public:
    void ModeStarted(int32_t mode);
    void ModeEnded(EndReason reason);
    void LevelStarted(const WString& stageName);
    void LevelEnded(EndReason reason);
    // 0 full screen, 1 pop-up tutorials, 2 custom cursor.
    void OptionChanged(int32_t option, bool on);
    // 0 music, 1 voice, 2 effects.
    void VolumeChanged(int32_t kind, int32_t value);
    // Kind 2: Frenzy power-up purchase of index 0 to 7; kind 0 equip and any
    // other kind unequip of an equipment id.
    void ShopEvent(int32_t indexOrId, int32_t kind);
    void TrophyRoomVisited(bool withTrophies);
    void MenuClicked(int32_t kind);
    void GameplayEvent(int32_t kind, const WString& detail);
    void CutsceneEvent(int32_t kind, const WString& detail);
    void EquipmentTip(int32_t equipmentId);
    void ResourceFound(int32_t kind, int32_t count);

    // "0103" for Stage1_3, "1" for other names; for an empty name the stage
    // before the current player's position.
    WString StageCode(const WString& stageName) const;
    // The stage's display name and level ("Cove3"), "Frenzy1" for other names, empty for none.
    WString StageName(const WString& stageName) const;

    int32_t currentMode = kNoMode;
    WString currentStage;

private:
    // The stage code of the remembered stage as the counted reports carry it.
    int32_t StageNumber() const;
};
