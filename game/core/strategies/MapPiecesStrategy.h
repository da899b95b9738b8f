#pragma once
// Map pieces of quest levels: game objects buried under the tiles. Each piece
// is pinned onto its cells when the level starts, and the tiles in the ring
// around it give way to a single hit. Once no such tile is left, the piece
// gives its cells back to play and flies to its place on the left panel;
// the board hears when the last one is found. On the first level the first
// two pieces fly at once and silently.

#include <cstdint>
#include <vector>

#include "game/core/actions/FlightActions.h"
#include "game/core/board/IBoardStrategy.h"

class CGameObjectBase;

class CMapPiecesStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Takes the piece's cells out of play, draws the piece with them and
    // softens the tiles of the ring around it.
    static void PinPiece(CMatchBoard& board, const THolder<CGameObjectBase>& piece);
    // No tile above plain ground is left on the piece or in the ring around
    // it; its own top-left cell does not count.
    static bool IsPieceFree(CMatchBoard& board, const THolder<CGameObjectBase>& piece);
    // Gives the cells back to play and flies the piece to the left panel.
    void CollectPiece(CMatchBoard& board, const THolder<CGameObjectBase>& piece);

    const std::vector<THolder<CGameObjectBase>>& GetPieces() const { return m_pieces; }
    int32_t GetCollectedCount() const { return m_collectedCount; }
    bool IsFirstLevel() const { return m_firstLevel; }
    float GetFlightTiming() const { return m_flightTiming; }

private:
    CMapPiecesStrategy() = default;
    // Collects the piece at that position of the list and erases it; the
    // board hears when that was the last one.
    void TakePiece(CMatchBoard& board, size_t index);

    MapPieceFlight m_flight;
    std::vector<THolder<CGameObjectBase>> m_pieces;
    bool m_firstLevel = false;
    int32_t m_collectedCount = 0;
    float m_flightTiming = 2.0f;
};
