#pragma once
// Locks (barriers) of quest levels: game objects that block their cells and
// limit how far the view may scroll. A lock stays hidden until it scrolls
// into view, then shows itself with the locks beside it. It opens when a key
// chip of its number comes to rest right above it, or when a key power-up is
// used on it; an open lock gives its cells back, opens the locks touching it
// and widens the view's limits once its hiding animation has ended.

#include <cstdint>
#include <vector>

#include "game/core/board/BoardObjects.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/framework/TPoint.h"


class CKeyLockStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Posts the four view limits (top, right, bottom, left) the closed locks
    // set around the view's centre; all 0 when no lock is left.
    void SetViewLimits(THolder<CMatchBoard> board);
    // Marks the lock's cells and draws the lock, hidden, with them.
    static void PlaceLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock);
    // The lock is hidden, has a cell in the play window and stands on the screen.
    static bool CanRevealLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock);
    // Shows the lock and, in turn, the hidden locks in a neighbouring row or column.
    void RevealLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock);
    // Takes the key on the row above the lock off the board and flies it into
    // the lock; whether its number opens the lock. False without a key there.
    bool FindKeyForLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock);
    // Plays the lock's hiding animation (with the key flying in, when given);
    // the view's limits follow once it has ended.
    void UseKey(CMatchBoard& board, const THolder<CGameObjectBase>& lock, const WeakRef<Instance_Movie>& key);
    // Gives the lock's cells back to play and opens the locks touching it.
    void OpenLock(CMatchBoard& board, const THolder<CGameObjectBase>& lock);

    const std::vector<THolder<CGameObjectBase>>& GetLocks() const { return m_locks; }
    int32_t GetCountdown() const { return m_countdown; }

private:
    CKeyLockStrategy() = default;

    std::vector<THolder<CGameObjectBase>> m_locks;
    int32_t m_countdown = 0;
    TPoint<int32_t> m_viewCell;
    bool m_viewMoving = false;
};
