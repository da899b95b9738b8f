#pragma once
// Bosses of quest levels: large game objects that cover a rectangle of cells
// and are caged by tiles on and around it. Each boss is pinned onto its cells
// when the level starts (the cells leave play); the first time one comes well
// inside the visible window the board hears of it once; as soon as no caging
// tile is left on or around a boss, its cells return to play and the boss is
// carried off, which wins the level.

#include <cstdint>
#include <vector>

#include "game/core/board/IBoardStrategy.h"

class CGameObjectBase;

class CBossStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Takes the boss's cells out of play and draws the boss with them.
    static void PinBoss(CMatchBoard& board, const THolder<CGameObjectBase>& boss);
    // Some cell of the boss lies at least 5 cells inside the play window.
    static bool IsBossInView(CMatchBoard& board, const THolder<CGameObjectBase>& boss);
    // No caging tile is left on the boss or in the ring around it; its own
    // top-left cell does not count.
    static bool IsBossFree(CMatchBoard& board, const THolder<CGameObjectBase>& boss);
    // Gives the cells back to play and carries the boss off.
    static void ReleaseBoss(CMatchBoard& board, const THolder<CGameObjectBase>& boss);

    const std::vector<THolder<CGameObjectBase>>& GetBosses() const { return m_bosses; }

private:
    CBossStrategy() = default;

    std::vector<THolder<CGameObjectBase>> m_bosses;
    bool m_seenReported = false;
};
