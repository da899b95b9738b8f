#pragma once
// The board's 81 properties double as its event channel: posting one stores
// its value and passes the event to every board strategy in turn. These are
// the names code uses for the numbers; numbers without a name are posted and
// handled as plain numbers (tutorial step data can post any of them).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace BoardProperty {

inline constexpr int32_t kCount = 81;

enum : int32_t {
    CellEffectEnded = 2,
    PowerUpArmed = 3,  // arg != 0 locks the board's selection
    MapPieceRevealed = 4,
    TimeElapsed = 6,
    FrenzyBonus = 7,
    TileDestroyed = 8,
    ViewMoveStarted = 9,
    ChipCollected = 10,
    GameObjectRemoved = 11,
    ViewMoveRequested = 12,
    ViewMoveEnded = 13,
    ViewImpulse = 14,
    CellClicked = 17,
    ViewBounds = 20,
    ViewCentreChanged = 21,
    ChipsFell = 22,
    KeyUsed = 23,
    AllMapPiecesFound = 25,  // sets the board's all-map-pieces-found flag
    CancelClick = 28,
    KeyItemFound = 30,
    KeyFound = 32,
    PanelIconCount = 35,
    ViewTargetOutside = 36,
    ViewRefresh = 38,
    GamePaused = 40,  // value 1.0 sets the board's pause bits to 2, anything else clears them
    StateChanged = 41,
    MatchesResolved = 42,
    LevelFailed = 44,
    NoMoreMoves = 46,
    SpecialLevelStarted = 47,
    ItemFound = 48,
    EquipmentFound = 49,
    StoryItemFound = 50,
    ChipMultiplier = 52,
    BlueprintUndo = 53,
    BlueprintSolve = 55,
    PowerUpFinished = 56,
    PowerUpUsed = 57,
    SwapTried = 58,  // extra: four ints, first cell column and row, second cell column and row
    TimeRunningOut = 60,
    ViewImpulseAt = 61,
    ResourceCollected = 64,
    BossSeen = 66,
    PowerUpUnblocked = 69,
    PowerUpBlocked = 70,
    PowerUpCounterOn = 78,
    PowerUpCounterOff = 79,
};

}  // namespace BoardProperty

// A property's value read as a whole number: truncation toward zero that
// stays defined for any float (NaN gives 0, values beyond a billion stop there).
inline int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e9f, 1.0e9f));
}
