#pragma once
// The match rules of a Blueprint puzzle: a fixed board solved with a limited
// supply of blueprint pieces (chips with attribute 23). Pieces never match and
// vanish from under ordinary pieces in their column; every new chip is the
// refill kind 23; no hints, no diagonal slide, no special chips; a board
// without moves shows the letters once and switches the hints off for good.
// The puzzle is solved when no piece is left in the play window or in the
// column just right of it.

#include "game/core/board/DefaultMatchStrategy.h"

// The kind of every chip the rules create; its type carries no attribute 23,
// so refills never count as pieces.
inline constexpr int32_t kBlueprintRefillKind = 23;

class CBlueprintMatchStrategy : public CDefaultMatchStrategy {
public:
    CBlueprintMatchStrategy();
    static THolder<IMatchStrategy> Create();

    void ResolveMatches(CMatchBoard& board, CellList& matches) override;
    void HandleNoMoreMoves(CMatchBoard& board) override;
    void ClearMatches(CMatchBoard& board, CellList& matches) override;
    void ReportSpecialSymbols(CMatchBoard&, CellList&, CellKeySet&) override {}
    bool ChipsMatch(const THolder<CCellBase>& first, const THolder<CCellBase>& second) override;
    int32_t RandomChipKind(CMatchBoard&) override { return kBlueprintRefillKind; }
    void CreateSpecialChips(CMatchBoard&, CellList&) override {}

    // No blueprint piece left in the play window's rows, from its left column
    // to the column right of it: the board is won (state 2).
    static void CheckSolved(CMatchBoard& board);
    // The cell holds a blueprint piece.
    static bool HoldsPiece(const THolder<CCellBase>& cell);

protected:
    // The search moves only ordinary chips.
    bool IsMovablePiece(CMatchBoard& board, int32_t column, int32_t row) override;
};
