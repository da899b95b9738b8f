/*
 * Takes an object's cells out of play and gives them back, drawing the object's movie with them in
 * between.
 */
#include "game/core/strategies/ObjectCells.h"

void PinObjectCells(CMatchBoard& board, const THolder<CGameObjectBase>& object) {
    Instance_Movie* movie = object->movie.Get();
    ForObjectCells(board, *object, [&](CCellBase& cell) {
        // Read before the cell is hidden and made busy, so the movie's visibility follows the
        // earlier state; with several cells, the last one visited decides.
        const bool active = cell.IsActive();
        cell.SetShown(false);
        cell.SetBusy(true);
        cell.SetObject({});
        if (!cell.tiles.empty()) {
            if (Instance_Movie* bottom = cell.tiles.front()->movie.Get()) bottom->MoveToBack();
        }
        if (movie) {
            cell.AttachMovie(object->movie);
            movie->SetVisible(active);
        }
    });
}

void ReleaseObjectCells(CMatchBoard& board, const THolder<CGameObjectBase>& object) {
    ForObjectCells(board, *object, [&object](CCellBase& cell) {
        cell.SetShown(true);
        cell.SetBusy(false);
        cell.contentMark = 0;
        if (object->movie.Get()) cell.DetachMovie(object->movie);
    });
}
