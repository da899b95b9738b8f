#pragma once
// The bonus tiles of a Frenzy game. At the start, tiles 23, 24 and 25 are
// laid on random cells of three rings of the board (as many as settings 25,
// 26 and 27 say); whenever a tile whose type gives bonuses (its value3 is 1)
// is destroyed, a random entry of its bonus set (the parts of the item whose
// id is the type's value1) may be handed out at its cell: points, special
// chips, or a multiplier chip, with a flower where the tile was.

#include <cstdint>
#include <vector>

#include "game/core/board/IBoardStrategy.h"
#include "game/core/data/GameDataTypes.h"

class CFrenzyRandomBonusStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Cells holding a chip by ring: outer, middle, inner (a cell may be in more than one).
    static std::vector<CellList> RingCells(const CMatchBoard& board);
    // The bonus set of a tile code; empty when its type gives no bonus.
    static const std::vector<SItemPart>& BonusSet(int32_t tileCode);

    float GetBonusChance() const { return m_bonusChance; }

private:
    void GiveBonus(CMatchBoard& board, int32_t tileCode, const int32_t* where);
    static void PlaceTiles(CMatchBoard& board, CellList cells, int32_t code, int32_t count);

    float m_columns = 0.0f;
    float m_rows = 0.0f;
    float m_bonusChance = 0.0f;  // percent
};
