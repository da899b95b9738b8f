#pragma once
// Power-ups: tools the player applies to the board (a rifle shot along a
// row, a trap, dynamite, a shovel, an earthquake, a tidal wave, a frozen
// clock, keys and others). Each is an action made by CreatePowerUp from a
// type id and the cell it is aimed at; its caller starts it on the board's
// worker (or makes it another action's follow-up) and it ends by itself.

#include <cstdint>
#include <vector>

#include "game/core/board/MatchBoard.h"
#include "game/core/framework/Action.h"

enum PowerUpType : int32_t {
    kPowerUpDiviningRod = 4,
    kPowerUpShovel = 5,
    kPowerUpRifle = 6,
    kPowerUpTrap = 7,
    kPowerUpFreeze = 8,
    kPowerUpEarthquake = 9,
    kPowerUpWhip = 11,
    kPowerUpSpyglass = 13,
    kPowerUpTea = 14,
    kPowerUpHourglass = 15,
    kPowerUpTidalWave = 16,
    kPowerUpShotgun = 17,
    kPowerUpTNT = 19,
    kPowerUpWindStorm = 20,
    kPowerUpKey = 23,
};

// The key power-up's parameter that makes it the exit key.
inline constexpr int32_t kExitKeyParameter = 75;

class CPowerUpsBase : public CActionBase {
public:
    ~CPowerUpsBase() override;

    // Asked once by CreatePowerUp before the power-up is handed out; a
    // refusing power-up may post a board property first.
    virtual bool CanStart() { return true; }
    // Whether the power-up is listed while it lives, so FinishAll reaches it.
    virtual bool JoinsRunningList() const = 0;

    // Finishes every listed power-up that has not finished.
    static void FinishAll();
    // The cell exists, is active and idle, holds a swappable chip and lies in the play window.
    static bool IsTargetCell(const CMatchBoard& board, const THolder<CCellBase>& cell);

    int32_t GetType() const { return type; }
    int32_t GetParameter() const { return parameter; }

    int32_t parameter = 0;
    int32_t type = 0;
    float column = 0.0f;
    float row = 0.0f;
    THolder<CMatchBoard> board;
};

// The listed power-ups in creation order (no reference held).
extern std::vector<CPowerUpsBase*> RunningPowerUps;

// The power-up of the type aimed at (column, row), or an empty holder for an
// unknown type, a refusing power-up, or a paused board (the tidal wave is
// made even then). The refill flag is the tidal wave's, the level an index
// into the equipment record's value lists; the parameter picks the key.
THolder<CPowerUpsBase> CreatePowerUp(int32_t type, float column, float row, const THolder<CMatchBoard>& board,
                                     int32_t parameter, bool refill, int32_t level);

// The cells a power-up of the type aimed at (column, row) would take, for a
// preview; only the selecting power-ups (divining rod, rifle, trap, dynamite)
// aimed at a chip give any.
CellList GetPowerUpTargets(int32_t type, const THolder<CMatchBoard>& board, float column, float row,
                           int32_t level);
