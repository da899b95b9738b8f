#pragma once
// The undo of a Blueprint puzzle. The screen's help data asks for a snapshot
// of every cell's chip kind before a move (event 54 with value 1) and commits
// it once the move has matched (event 54 with another value); event 53 undoes
// the last committed move: the changed chips shrink, the board's actions run
// out, the snapshot comes back and the chips grow again, while the screen
// "BlueprintPuzzleScreen" keeps its board controls paused (mask 8).

#include <cstdint>
#include <vector>

#include "game/core/board/IBoardStrategy.h"

class CBlueprintHistoryStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // One chip kind per cell in storage order, -1 for a cell without a chip.
    using Snapshot = std::vector<int32_t>;
    static Snapshot TakeSnapshot(const CMatchBoard& board);

    const std::vector<Snapshot>& GetHistory() const { return m_history; }
    const Snapshot& GetPendingSnapshot() const { return m_pendingSnapshot; }
    bool IsUndoing() const { return m_undoing; }

private:
    void Commit();
    void StartUndo(CMatchBoard& board);
    // The queued steps of the undo.
    void RestoreSnapshot();
    void GrowChangedCells(bool grow);
    void EndUndo();

    CMatchBoard* m_board = nullptr;  // set while an undo runs; the board owns this strategy
    std::vector<Snapshot> m_history;  // oldest first
    Snapshot m_pendingSnapshot;
    CellList m_changedCells;
    bool m_undoing = false;
    bool m_movedSinceSnapshot = false;
};
