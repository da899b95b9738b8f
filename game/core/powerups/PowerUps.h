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
    // The target cell (column and row truncated toward zero); empty outside the grid.
    THolder<CCellBase> GetTargetCell() const;

    int32_t parameter = 0;
    int32_t type = 0;
    float column = 0.0f;
    float row = 0.0f;
    THolder<CMatchBoard> board;

protected:
    int32_t Column() const { return static_cast<int32_t>(column); }
    int32_t Row() const { return static_cast<int32_t>(row); }
    // Posts the property with the point (0, 0).
    void Post(int32_t index, int32_t arg, float value) const { board->SetProperty(index, arg, value); }
    // The target cell holds a chip and stands on ground (bottom tile code above 0).
    bool TargetHoldsChipOnGround() const;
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

// --- What the power-ups share ---

// The equipment record of the id, or null.
const SEquipmentDef* FindEquipment(int32_t equipmentId);
// The equipment's name in the game data's power-up names ("EQT_Trap"), or null.
const WString* FindEquipmentName(int32_t equipmentId);
// The definition of the equipment's symbol: its name without the "EQT_"
// prefix, followed by "_symbol"; empty when the name is missing or holds
// nothing past the prefix.
WString EquipmentSymbolName(int32_t equipmentId);
// The entry of an equipment record's per-level list at the level; 0 past the list.
float LevelValue(const std::vector<float>& values, int32_t level);
// Takes the equipment's red, green, yellow and blue costs at the level from
// resources 1 to 4 (which may go below zero); 0 past its lists.
void SpendEquipmentCosts(std::vector<float>& resources, int32_t equipmentId, int32_t level);
// The first (var1Values) or second (var2Values) value of the equipment
// record at the level; 0 for a missing record or a level outside its list.
float GetEquipmentValue(int32_t equipmentId, int32_t level, bool second = false);
// A count taken from an equipment value (truncated toward zero).
int32_t GetEquipmentCount(int32_t equipmentId, int32_t level, bool second = false);
// Hits the cell's tiles: a breakable tile (bottom code above 1, the top one
// holding no boss) gets a tile action; a tile holding a boss posts 72.
void HitCellTile(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell);
// Hands the cells to the rules' special chips and to the strategies as a
// match of move kind 0, queues their collection, posts 57 with the
// equipment id and level, and empties the list.
void FinishArea(const THolder<CMatchBoard>& board, int32_t column, int32_t row, CellList& cells, int32_t equipmentId,
                int32_t level);
// Plays the sound once (nothing without game data).
void PlayPowerUpSound(const WString& name);
