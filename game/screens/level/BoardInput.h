#pragma once
// What the board screens do with the pointer: a left press on a cell selects
// it or swaps it with the selected neighbour, a press beside the cells drops
// the selection and reports the point (property 28), and while the button is
// held a drag of more than 15 units swaps the selected cell with its
// neighbour along the drag's longer axis (ties go vertical).

#include "game/core/board/MatchBoard.h"

namespace BoardInput {

// The mouse position in the coordinates of the user interface's root.
TPoint<float> MousePosition();
// The cell under the press point; beside the cells the selection is dropped
// and property 28 reports the point (truncated).
THolder<CCellBase> PressedCell(CMatchBoard& board, const TPoint<float>& pressPoint);
// A press on the cell: a swap with the selected cell when the board accepts
// it, a selection otherwise; then property 17 reports the cell.
void PressCell(CMatchBoard& board, const THolder<CCellBase>& cell);
// One frame of a held press: the drag swap, once the pointer has left the
// press point (not (0, 0)) by more than 15 units.
void DragSwap(CMatchBoard& board, const TPoint<float>& pressPoint);

}  // namespace BoardInput
