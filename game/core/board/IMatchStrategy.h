#pragma once
// The board's rule book: which cells may be selected and swapped, which
// chips match, what special chips do, how chips fall and new ones come in,
// how a possible move is found and hinted, and what happens when none is
// left. All work is done on the board's model; the cell actions animate it.
// The default rules implement it, and the game modes refine single operations.

#include <cstdint>
#include <set>

#include "game/core/board/IBoardStrategy.h"

class CChipBase;

// Keys of cells (CCellBase::GetKey), keeping a list free of duplicates.
using CellKeySet = std::set<int32_t>;

class IMatchStrategy : public KV::CRefCount {
public:
    // Applies the special chips among the cells to the model.
    virtual void ApplySpecialChips(CMatchBoard& board, CellList& cells) = 0;
    // Appends the cells that would match now (special-chip effects are applied to the model).
    virtual void FindMatches(CMatchBoard& board, CellList& matches) = 0;
    // Clears the matches, lets chips fall and refills; appends the cells that matched.
    virtual void ResolveMatches(CMatchBoard& board, CellList& matches) = 0;
    virtual THolder<CChipBase> CreateChip(CMatchBoard& board) = 0;
    virtual bool CanSelect(CMatchBoard& board, const THolder<CCellBase>& cell) = 0;
    virtual bool CanSwap(CMatchBoard& board, const THolder<CCellBase>& first, const THolder<CCellBase>& second) = 0;
    // The kind of a new chip for the cell.
    virtual int32_t PickChipKind(CMatchBoard& board, int32_t column, int32_t row) = 0;
    virtual void Update(CMatchBoard& board, float dt) = 0;
    // Appends possible swaps, two cells each.
    virtual void FindPossibleMove(CMatchBoard& board, CellList& moves) = 0;
    virtual void SetHintsEnabled(bool enabled) = 0;
    // Whether the cell's chip is at rest and may take part in a match.
    virtual bool IsCellSettled(CMatchBoard& board, const THolder<CCellBase>& cell) = 0;
    virtual void HandleNoMoreMoves(CMatchBoard& board) = 0;
    virtual void Refill(CMatchBoard& board) = 0;
    virtual void ClearMatches(CMatchBoard& board, CellList& matches) = 0;
    virtual void ReportSpecialSymbols(CMatchBoard& board, CellList& cells, CellKeySet& keys) = 0;
    virtual bool MakeSpecialChip(CMatchBoard& board, CellList& matches, CellList& group,
                                 const THolder<CCellBase>& cell) = 0;
    virtual bool ApplySpecialChip(CMatchBoard& board, CellList& cells, CellKeySet& keys,
                                  const THolder<CCellBase>& cell) = 0;
    virtual bool ChipsMatch(const THolder<CCellBase>& first, const THolder<CCellBase>& second) = 0;
    virtual int32_t RandomChipKind(CMatchBoard& board) = 0;
    virtual void CreateSpecialChips(CMatchBoard& board, CellList& cells) = 0;
};
