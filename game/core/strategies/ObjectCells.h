#pragma once
// What the strategies of large game objects (bosses, map pieces, locks,
// torches) do with the rectangle of cells an object covers: visit its cells,
// take them out of play under the object, and give them back.

#include "game/core/board/MatchBoard.h"

// Every existing cell of the object's rectangle.
template <class Visit>
void ForObjectCells(CMatchBoard& board, const CGameObjectBase& object, Visit visit) {
    for (int32_t dx = 0; dx < object.width; ++dx) {
        for (int32_t dy = 0; dy < object.height; ++dy) {
            if (const THolder<CCellBase> cell = board.GetCell(object.column + dx, object.row + dy)) visit(*cell);
        }
    }
}

// The cells leave play (hidden, busy, emptied) with their ground drawn at
// the back, and the object's movie is drawn with them, shown when the last
// cell was active.
void PinObjectCells(CMatchBoard& board, const THolder<CGameObjectBase>& object);
// The cells return to play, unmarked, and no longer draw the object's movie.
void ReleaseObjectCells(CMatchBoard& board, const THolder<CGameObjectBase>& object);
