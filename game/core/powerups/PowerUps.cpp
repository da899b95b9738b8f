/*
 * Turns a type id and an aimed cell into a checked power-up action, and holds the helpers those
 * actions share for equipment values, tile hits and the collection of an area. A new action gets
 * its fields first, is then asked CanStart, passes the pause check, and only after that joins
 * RunningPowerUps if it wants to. FinishAll walks that list, and the destructor takes the action
 * off it again. The target preview calls the selection functions directly, so it creates no action
 * and leaves the list alone.
 */
#include "game/core/powerups/PowerUps.h"

#include <algorithm>
#include <new>

#include "game/core/actions/CellActions.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/powerups/AreaPowerUps.h"
#include "game/core/powerups/TimedPowerUps.h"

std::vector<CPowerUpsBase*> RunningPowerUps;

// The list holds plain pointers, so an entry has to leave it before its object is gone. For a
// power-up that was never listed the erase removes nothing.
CPowerUpsBase::~CPowerUpsBase() { std::erase(RunningPowerUps, this); }

void CPowerUpsBase::FinishAll() {
    for (CPowerUpsBase* powerUp : RunningPowerUps) {
        if (!powerUp->IsFinished()) powerUp->Finish();
    }
}

bool CPowerUpsBase::IsTargetCell(const CMatchBoard& board, const THolder<CCellBase>& cell) {
    if (!cell || !cell->IsActive() || cell->busy || !cell->object) return false;
    if (cell->object->HasAttribute(kAttrNotSwappable)) return false;
    // Both ends of the window count: with left 2 and right 5, columns 2 to 5 pass and column 6
    // does not.
    const RectI& window = board.playWindow;
    return window.left <= cell->column && cell->column <= window.right && window.top <= cell->row &&
           cell->row <= window.bottom;
}

THolder<CCellBase> CPowerUpsBase::GetTargetCell() const { return board->GetCell(Column(), Row()); }

bool CPowerUpsBase::TargetHoldsChipOnGround() const {
    const THolder<CCellBase> cell = GetTargetCell();
    return cell && cell->object && cell->GetBottomTileCode() > 0;
}

namespace {

// A failed allocation and an unknown type both give null, which CreatePowerUp turns into the same
// empty holder. The parameter matters only for the key and the refill flag only for the tidal
// wave.
CPowerUpsBase* NewPowerUp(int32_t type, int32_t parameter, bool refill, int32_t level) {
    switch (type) {
    case kPowerUpDiviningRod: return new (std::nothrow) CDiviningRod(level);
    case kPowerUpShovel: return new (std::nothrow) CShovel(level);
    case kPowerUpRifle: return new (std::nothrow) CRifle(level);
    case kPowerUpTrap: return new (std::nothrow) CTrap(level);
    case kPowerUpFreeze: return new (std::nothrow) CFreeze();
    case kPowerUpEarthquake: return new (std::nothrow) CEarthquake();
    case kPowerUpWhip: return new (std::nothrow) CWhip(level);
    case kPowerUpSpyglass: return new (std::nothrow) CSpyglass(level);
    case kPowerUpTea: return new (std::nothrow) CTea(level);
    case kPowerUpHourglass: return new (std::nothrow) CHourglass(level);
    case kPowerUpTidalWave: return new (std::nothrow) CTidalWave(refill);
    case kPowerUpShotgun: return new (std::nothrow) CShotgun(level);
    case kPowerUpTNT: return new (std::nothrow) CTNT(level);
    case kPowerUpWindStorm: return new (std::nothrow) CWindStorm();
    case kPowerUpKey:
        if (parameter == kExitKeyParameter) return new (std::nothrow) CKeyExitPowerUp();
        return new (std::nothrow) CKeyPowerUp();
    default: return nullptr;
    }
}

}  // namespace

THolder<CPowerUpsBase> CreatePowerUp(int32_t type, float column, float row, const THolder<CMatchBoard>& board,
                                     int32_t parameter, bool refill, int32_t level) {
    if (!board) return {};
    THolder<CPowerUpsBase> powerUp(NewPowerUp(type, parameter, refill, level));
    if (!powerUp) return {};
    // The fields must be filled before CanStart, because the key power-ups read the board, the
    // cell and the parameter there.
    powerUp->board = board;
    powerUp->column = column;
    powerUp->row = row;
    powerUp->type = type;
    powerUp->parameter = parameter;
    if (!powerUp->CanStart()) return {};
    // Checked after CanStart, so a refusing power-up posts its property even while the board is
    // paused.
    if (board->GetPauseFlags() != kPauseNone && type != kPowerUpTidalWave) return {};
    // Joining comes last, so a power-up refused above never enters the list that FinishAll walks.
    if (powerUp->JoinsRunningList()) RunningPowerUps.push_back(powerUp.Get());
    return powerUp;
}

CellList GetPowerUpTargets(int32_t type, const THolder<CMatchBoard>& board, float column, float row,
                           int32_t level) {
    if (!board) return {};
    // Truncated in the same way as GetTargetCell, so the preview and the power-up agree on the
    // cell: column 3.9 is column 3 for both.
    const int32_t c = static_cast<int32_t>(column);
    const int32_t r = static_cast<int32_t>(row);
    const THolder<CCellBase> target = board->GetCell(c, r);
    if (!target || !target->object) return {};
    switch (type) {
    case kPowerUpDiviningRod: return SelectDiviningRodCells(*board, c, r, level);
    case kPowerUpRifle: return SelectRifleCells(*board, c, r, level);
    case kPowerUpTrap: return SelectTrapCells(*board, c, r, level);
    case kPowerUpTNT: return SelectTNTCells(*board, c, r, level);
    default: return {};
    }
}

const SEquipmentDef* FindEquipment(int32_t equipmentId) {
    const auto& table = GetGameData().equipment;
    const auto found = table.find(equipmentId);
    return found == table.end() ? nullptr : &found->second;
}

const WString* FindEquipmentName(int32_t equipmentId) {
    const auto& names = GetGameData().names.powerUpNames;
    const auto found = names.find(equipmentId);
    return found == names.end() ? nullptr : &found->second.name;
}

WString EquipmentSymbolName(int32_t equipmentId) {
    constexpr size_t kPrefixLength = 4;
    const WString* name = FindEquipmentName(equipmentId);
    // The first four characters are dropped without a look at what they are: "EQT_Trap" becomes
    // "Trap_symbol", while a name of four characters or fewer gives an empty string.
    if (!name || name->size() <= kPrefixLength) return WString();
    return name->Mid(kPrefixLength, name->size()) + u"_symbol";
}

float LevelValue(const std::vector<float>& values, int32_t level) {
    return level >= 0 && static_cast<size_t>(level) < values.size() ? values[static_cast<size_t>(level)] : 0.0f;
}

void SpendEquipmentCosts(std::vector<float>& resources, int32_t equipmentId, int32_t level) {
    const SEquipmentDef* equipment = FindEquipment(equipmentId);
    // Index 4 is the highest one used, so a shorter list is left wholly untouched instead of being
    // charged for some colours only. Entry 0 is not a cost colour and stays as it is.
    if (!equipment || resources.size() < 5) return;
    resources[1] -= LevelValue(equipment->redCost, level);
    resources[2] -= LevelValue(equipment->greenCost, level);
    resources[3] -= LevelValue(equipment->yellowCost, level);
    resources[4] -= LevelValue(equipment->blueCost, level);
}

float GetEquipmentValue(int32_t equipmentId, int32_t level, bool second) {
    const SEquipmentDef* equipment = FindEquipment(equipmentId);
    if (!equipment) return 0.0f;
    return LevelValue(second ? equipment->var2Values : equipment->var1Values, level);
}

int32_t GetEquipmentCount(int32_t equipmentId, int32_t level, bool second) {
    // Clamped before the conversion, so a value of the data beyond any count cannot overflow it.
    return static_cast<int32_t>(std::clamp(GetEquipmentValue(equipmentId, level, second), -1.0e6f, 1.0e6f));
}

void HitCellTile(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell) {
    if (!cell || cell->tiles.empty()) return;
    // The boss is looked for on the top tile (the back of the list), while the breakable code
    // comes from the bottom one. The empty check above has to come first, since back() needs an
    // element.
    const bool holdsBoss = cell->tiles.back()->HasAttribute(kAttrHoldsBoss);
    // A bottom code of 1 or less without a boss falls through both branches, and the hit then does
    // nothing.
    if (cell->GetBottomTileCode() > 1 && !holdsBoss) board->AddAction(MakeGetTileAction(board, cell));
    else if (holdsBoss) board->SetProperty(72, 0, 0.0f);
}

void FinishArea(const THolder<CMatchBoard>& board, int32_t column, int32_t row, CellList& cells, int32_t equipmentId,
                int32_t level) {
    if (const THolder<IMatchStrategy>& rules = board->GetMatchStrategy()) rules->ApplySpecialChips(*board, cells);
    board->BroadcastMatch(kMoveNone, column, row, cells);
    board->Queue(MakeGetCellsAction(board, cells));
    board->SetProperty(BoardProperty::PowerUpUsed, equipmentId, static_cast<float>(level));
    // The calls above still need the cells, so the list is emptied last. It is the caller's own
    // list, which must not be used afterwards as a record of what was hit.
    cells.clear();
}

void PlayPowerUpSound(const WString& name) {
    if (CGameData* gameData = CGameData::GetInstance()) gameData->PlaySound(name);
}
