#pragma once
// Vines of quest levels: game objects that grow over a cell and lay a vine
// tile on it, which makes the cell unswappable. On a boss level the
// spreading vines grow a new vine around the boss at every multiple of the
// spread interval; a player swap spreads one anywhere once the vines have
// rested for a few swaps. Clearing the cell under a vine destroys it, and
// destroying vines next to a root wears the root down until it breaks. With
// no more moves and more than ten spreading vines in play the level is lost.

#include <cstdint>
#include <vector>

#include "game/core/board/IBoardStrategy.h"

class CGameObjectBase;
struct RectI;

class CWinesStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Lays the vine tile under the vine and lets the vine appear.
    void GrowVine(CMatchBoard& board, const THolder<CGameObjectBase>& vine);
    // Frees the vine's cell and lets the vine fade away.
    void RemoveVine(CMatchBoard& board, const THolder<CGameObjectBase>& vine);
    // Grows one new vine beside a spreading one in play, around the boss.
    void SpreadVines(CMatchBoard& board);

    const std::vector<THolder<CGameObjectBase>>& GetVines() const { return m_vines; }
    const std::vector<THolder<CGameObjectBase>>& GetSpreading() const { return m_spreading; }
    const std::vector<int32_t>& GetRootHits() const { return m_rootHits; }
    int32_t GetMoveCounter() const { return m_moveCounter; }
    bool IsSpreadActive() const { return m_spreadActive; }

private:
    CWinesStrategy() = default;
    // Grows a vine on one cell picked at random next to a spreading vine in
    // play; with an area only cells near it count.
    void Spread(CMatchBoard& board, const RectI* area);
    // Destroys the vine at the cell and wears down the roots beside it.
    void DestroyVineAt(CMatchBoard& board, int32_t column, int32_t row);
    // The vine leaves the vine lists; a root's entry becomes empty.
    void Forget(const THolder<CGameObjectBase>& vine);

    THolder<CGameObjectBase> m_area;
    std::vector<THolder<CGameObjectBase>> m_vines;
    std::vector<THolder<CGameObjectBase>> m_roots;
    std::vector<THolder<CGameObjectBase>> m_spreading;
    std::vector<int32_t> m_rootHits;
    int32_t m_moveCounter = 0;
    bool m_spreadActive = false;
    bool m_spreadLatch = true;
};
