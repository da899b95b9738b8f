#include "game/core/modes/BlueprintMatchStrategy.h"

#include <new>

#include "game/core/board/MatchBoard.h"

CBlueprintMatchStrategy::CBlueprintMatchStrategy() {
    slideDiagonally = false;
    showHints = false;
}

THolder<IMatchStrategy> CBlueprintMatchStrategy::Create() {
    return THolder<IMatchStrategy>(new (std::nothrow) CBlueprintMatchStrategy);
}

bool CBlueprintMatchStrategy::HoldsPiece(const THolder<CCellBase>& cell) {
    return cell && cell->object && cell->object->HasAttribute(kAttrBlueprintPiece);
}

bool CBlueprintMatchStrategy::ChipsMatch(const THolder<CCellBase>& first, const THolder<CCellBase>& second) {
    if (!first || !second || !first->object || !second->object) return false;
    return first->object->kind == second->object->kind && !HoldsPiece(first) && !HoldsPiece(second);
}

bool CBlueprintMatchStrategy::IsMovablePiece(CMatchBoard& board, int32_t column, int32_t row) {
    const THolder<CCellBase> cell = board.GetCell(column, row);
    return cell && cell->object && !HoldsPiece(cell);
}

void CBlueprintMatchStrategy::ClearMatches(CMatchBoard& board, CellList& matches) {
    CDefaultMatchStrategy::ClearMatches(board, matches);
    // A piece with an ordinary chip above it in its column is taken away at once.
    const RectI window = board.playWindow;
    for (int32_t x = window.left; x <= window.right; ++x) {
        bool ordinaryAbove = false;
        for (int32_t y = window.top + 1; y <= window.bottom + 1; ++y) {
            const THolder<CCellBase> cell = board.GetCell(x, y);
            if (!cell || !cell->object) continue;
            if (!HoldsPiece(cell)) ordinaryAbove = true;
            else if (ordinaryAbove) cell->SetObject({});
        }
    }
}

void CBlueprintMatchStrategy::ResolveMatches(CMatchBoard& board, CellList& matches) {
    CDefaultMatchStrategy::ResolveMatches(board, matches);
    CheckSolved(board);
}

// The columns of the window and the one right of it: a piece standing just
// past the window's right edge still keeps the puzzle open, and so does one
// in the window's left column.
void CBlueprintMatchStrategy::CheckSolved(CMatchBoard& board) {
    const RectI window = board.playWindow;
    for (int32_t y = window.top; y <= window.bottom; ++y) {
        for (int32_t x = window.left; x <= window.right + 1; ++x) {
            if (HoldsPiece(board.GetCell(x, y))) return;
        }
    }
    board.SetState(kBoardWon);
}

void CBlueprintMatchStrategy::HandleNoMoreMoves(CMatchBoard& board) {
    board.SetProperty(BoardProperty::NoMoreMoves, 0, 0.0f);
    if (board.GetState() == kBoardPlaying) {
        if (const THolder<CActionBase> letters = MakeNoMoreMovesLetters(board)) board.Queue(letters);
    }
    SetHintsEnabled(false);
}
