/*
 * Keeps a stack of chip-kind snapshots and plays the newest one back through the board's action
 * queue. Property events drive it: a requested snapshot stays pending until a commit finds that a
 * swap has matched, and only then joins the history. An undo starts shrinking the chips that
 * differ and queues the remaining steps, which run later as delegates on this object. Those steps
 * share the board pointer and the list of changed cells, so both stay set from the start of the
 * undo until its last step clears them.
 */
#include "game/core/modes/BlueprintHistoryStrategy.h"

#include <new>

#include "engine/scene/widgets/ScreenManager.h"
#include "engine/scene/widgets/Screen.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/framework/Delegate.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/base/IPausable.h"

namespace {

constexpr int32_t kSnapshotEvent = 54;
constexpr float kScaleSeconds = 0.2f;

// Null when there is no screen manager, no such screen, or a screen that cannot be paused, so
// callers check the result.
IPausable* PuzzleScreen() {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    return screens ? dynamic_cast<IPausable*>(screens->FindScreen(u"BlueprintPuzzleScreen")) : nullptr;
}

// Reads the movie through the cell's object, so the caller must have checked that the cell holds
// one.
THolder<CActionBase> MakeChipScale(const THolder<CCellBase>& cell, TPoint<float> from, TPoint<float> to) {
    return MakeScaleAction(WeakRef<Instance_Base>(cell->object->movie), kScaleSeconds,
                           MakeDoLineStrategy<TPoint<float>>(from, to), false);
}

}  // namespace

THolder<IBoardStrategy> CBlueprintHistoryStrategy::Create() {
    return THolder<IBoardStrategy>(new (std::nothrow) CBlueprintHistoryStrategy);
}

// Entry i belongs to cell i of GetCells(); the comparison and the restore both rely on that order.
CBlueprintHistoryStrategy::Snapshot CBlueprintHistoryStrategy::TakeSnapshot(const CMatchBoard& board) {
    Snapshot kinds;
    for (const THolder<CCellBase>& cell : board.GetCells()) kinds.push_back(board.GetChipKindAt(cell->column, cell->row));
    return kinds;
}

void CBlueprintHistoryStrategy::OnMatch(CMatchBoard&, int32_t moveKind, int32_t, int32_t, const CellList&) {
    if (moveKind == kMoveSwap) m_movedSinceSnapshot = true;
}

void CBlueprintHistoryStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t, float value,
                                                  const void*) {
    if (index == kSnapshotEvent) {
        // A new request replaces a snapshot still pending, so each one has one entry per cell.
        if (value == 1.0f) m_pendingSnapshot = TakeSnapshot(board);
        else Commit();
    } else if (index == BoardProperty::BlueprintUndo) {
        StartUndo(board);
    }
}

// A commit without a matched swap leaves the pending snapshot in place, and one without a snapshot
// leaves the move flag set, so either half can still be completed by a later commit.
void CBlueprintHistoryStrategy::Commit() {
    if (!m_movedSinceSnapshot || m_pendingSnapshot.empty()) return;
    m_movedSinceSnapshot = false;
    m_history.push_back(std::move(m_pendingSnapshot));
    // A moved-from vector has no guaranteed content, and the emptiness test above needs a truly
    // empty one.
    m_pendingSnapshot.clear();
}

void CBlueprintHistoryStrategy::StartUndo(CMatchBoard& board) {
    // A second request during an undo is ignored, since it would overwrite the changed cells the
    // queued steps still use.
    if (m_history.empty() || m_undoing) return;
    if (IPausable* screen = PuzzleScreen()) screen->SetPause(kPauseBoardControls);
    m_undoing = true;
    m_board = &board;
    const Snapshot& newest = m_history.back();
    const CellList& cells = board.GetCells();
    m_changedCells.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t kind = board.GetChipKindAt(cells[i]->column, cells[i]->row);
        // A cell without a chip (-1) has nothing to shrink and is left out. Kind 4 against a
        // stored 2 counts as changed, and so does a chip whose index lies past the snapshot's end.
        if (kind >= 0 && (i >= newest.size() || kind != newest[i])) m_changedCells.push_back(cells[i]);
    }
    for (const THolder<CCellBase>& cell : m_changedCells) {
        if (cell->object) board.AddAction(MakeChipScale(cell, {1.0f, 1.0f}, {0.0f, 0.0f}));
    }
    // The first wait lets the shrinking finish before the kinds are swapped, and the second lets
    // the growing finish before the controls return.
    const THolder<CActionBase> steps[] = {
        MakeActionsWaitAction(board),
        MakeExecuteAction(MakeDelegate(this, &CBlueprintHistoryStrategy::RestoreSnapshot)),
        MakeExecuteAction1(MakeDelegate(this, &CBlueprintHistoryStrategy::GrowChangedCells), true),
        MakeActionsWaitAction(board),
        MakeExecuteAction(MakeDelegate(this, &CBlueprintHistoryStrategy::EndUndo)),
    };
    for (const THolder<CActionBase>& step : steps) {
        if (step) board.Queue(step);
    }
}

void CBlueprintHistoryStrategy::RestoreSnapshot() {
    if (m_history.empty() || !m_board) return;
    const Snapshot newest = std::move(m_history.back());
    m_history.pop_back();
    // A snapshot that does not fit the board is dropped without touching it.
    if (newest.size() == m_board->GetCells().size()) m_board->SetChipKinds(m_board->GetCells(), newest);
}

void CBlueprintHistoryStrategy::GrowChangedCells(bool grow) {
    if (!grow || !m_board) return;
    for (const THolder<CCellBase>& cell : m_changedCells) {
        // The cell is asked for its object again, because the restore may have changed it since
        // the shrink.
        if (cell->object) m_board->AddAction(MakeChipScale(cell, {0.0f, 0.0f}, {1.0f, 1.0f}));
    }
}

void CBlueprintHistoryStrategy::EndUndo() {
    IPausable* screen = PuzzleScreen();
    // Lifts only the pause this undo set; if the screen holds another pause value by now, that one
    // stays.
    if (screen && screen->GetPause() == kPauseBoardControls) screen->SetPause(kPauseNone);
    m_undoing = false;
    m_changedCells.clear();
    m_board = nullptr;
}
