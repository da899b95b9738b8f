/*
 * Turns pointer positions into selections, swaps and board properties, keeping no state of its
 * own: the caller holds the press point and passes it back in. The press functions act once per
 * press, while the drag function is made for repeated calls and measures the current mouse
 * position against that point.
 */
#include "game/screens/level/BoardInput.h"

#include <cmath>

#include "engine/scene/ui/UserInterface.h"

namespace BoardInput {
namespace {

// Compared with a squared distance, so no square root is taken: 15 * 15 = 225.
constexpr float kDragDistanceSquared = 225.0f;

}  // namespace

TPoint<float> MousePosition() {
    TPoint<float> point;
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        if (Instance_Movie* root = ui->GetRoot().Get()) root->GetMousePosition(point.x, point.y);
    }
    return point;
}

THolder<CCellBase> PressedCell(CMatchBoard& board, const TPoint<float>& pressPoint) {
    THolder<CCellBase> cell = board.GetCellAt(pressPoint.x, pressPoint.y);
    if (!cell) {
        board.SelectCell({});
        const int32_t where[2] = {static_cast<int32_t>(pressPoint.x), static_cast<int32_t>(pressPoint.y)};
        board.SetProperty(BoardProperty::CancelClick, 0, 0.0f, where);
    }
    return cell;
}

void PressCell(CMatchBoard& board, const THolder<CCellBase>& cell) {
    const THolder<CCellBase> selected = board.GetSelectedCell();
    if (!selected || !board.TrySwap(selected, cell)) board.SelectCell(cell);
    const int32_t where[2] = {cell->column, cell->row};
    board.SetProperty(BoardProperty::CellClicked, 0, 0.0f, where);
}

void DragSwap(CMatchBoard& board, const TPoint<float>& pressPoint) {
    const THolder<CCellBase> selected = board.GetSelectedCell();
    if (!selected || (pressPoint.x == 0.0f && pressPoint.y == 0.0f)) return;
    const TPoint<float> mouse = MousePosition();
    const float dx = mouse.x - pressPoint.x;
    const float dy = mouse.y - pressPoint.y;
    if (dx * dx + dy * dy <= kDragDistanceSquared) return;
    int32_t stepX = 0;
    int32_t stepY = 0;
    // A drag of (12, -16) gives 144 + 256 = 400, past the limit, and is longer vertically, so
    // stepY is -1 and stepX stays 0.
    if (std::fabs(dy) >= std::fabs(dx)) stepY = dy > 0.0f ? 1 : -1;
    else stepX = dx > 0.0f ? 1 : -1;
    board.TrySwap(selected, board.GetCell(selected->column + stepX, selected->row + stepY));
}

}  // namespace BoardInput
