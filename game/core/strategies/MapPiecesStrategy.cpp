#include "game/core/strategies/MapPiecesStrategy.h"

#include <algorithm>

#include "game/core/board/MatchBoard.h"
#include "game/core/strategies/ObjectCells.h"

namespace {

// The content mark of a buried piece's top-left cell.
constexpr int32_t kPieceMark = 5;
// The level whose first pieces fly at once and silently, and how many do.
constexpr char16_t kPiecesFirstLevel[] = u"Stage1_1";
constexpr int32_t kFirstLevelQuickPieces = 2;
constexpr float kFlightTiming = 2.0f;
// Tiles of a higher code stand between a piece and the player.
constexpr int32_t kGroundCode = 1;
// A tile with this hit count goes at its first hit.
constexpr float kOneHit = -1.0f;
// Property the help pop-ups' marks post to hand over the next piece.
constexpr int32_t kHelpTakesPiece = 18;
// Posted beside MapPieceRevealed.
constexpr int32_t kMapPieceFlown = 34;

// The top tiles above ground in the ring around the piece and on it, its
// own top-left cell left out.
template <class Visit>
void ForRingTiles(CMatchBoard& board, const CGameObjectBase& piece, Visit visit) {
    for (int32_t dx = -1; dx <= piece.width; ++dx) {
        for (int32_t dy = -1; dy <= piece.height; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const THolder<CCellBase> cell = board.GetCell(piece.column + dx, piece.row + dy);
            if (!cell || cell->tiles.empty()) continue;
            const THolder<CTileBase>& top = cell->tiles.back();
            if (top && top->kind > kGroundCode) visit(*top);
        }
    }
}

}  // namespace

THolder<IBoardStrategy> CMapPiecesStrategy::Create() { return THolder<IBoardStrategy>(new CMapPiecesStrategy); }

void CMapPiecesStrategy::Init(CMatchBoard& board) {
    const SLevelRecord* level = board.GetLevelRecord();
    if (level && level->name == kPiecesFirstLevel) {
        m_firstLevel = true;
        m_flightTiming = 0.0f;
    }
    m_pieces = FindObjectsWithAttribute(board.gameObjects, kAttrMapPiece);
    for (const THolder<CGameObjectBase>& piece : m_pieces) PinPiece(board, piece);
    m_flight.Prepare(board, static_cast<int32_t>(m_pieces.size()));
}

void CMapPiecesStrategy::PinPiece(CMatchBoard& board, const THolder<CGameObjectBase>& piece) {
    // The mini map shows the marked tiles; the tile rules do not read the mark.
    ForRingTiles(board, *piece, [](CTileBase& tile) { tile.AddAttribute(kAttrNextToMapPiece); });
    if (const THolder<CCellBase> corner = board.GetCell(piece->column, piece->row)) corner->contentMark = kPieceMark;
    PinObjectCells(board, piece);
    ForRingTiles(board, *piece, [](CTileBase& tile) { tile.hitCount = kOneHit; });
}

bool CMapPiecesStrategy::IsPieceFree(CMatchBoard& board, const THolder<CGameObjectBase>& piece) {
    bool free = true;
    ForRingTiles(board, *piece, [&free](CTileBase&) { free = false; });
    return free;
}

void CMapPiecesStrategy::CollectPiece(CMatchBoard& board, const THolder<CGameObjectBase>& piece) {
    ReleaseObjectCells(board, piece);
    if (Instance_Movie* movie = piece->movie.Get()) {
        if (Instance_Movie* centre = movie->FindChildMovie(u"center")) centre->Delete();
    }
    m_flight.FlyPiece(board, piece, u"tile_zoloto", m_flightTiming, !m_firstLevel);
    ++m_collectedCount;
    const int32_t where[2] = {piece->column, piece->row};
    board.SetProperty(BoardProperty::MapPieceRevealed, 1, 0.0f, where);
    board.SetProperty(kMapPieceFlown, 1, 0.0f, where);
    if (m_firstLevel && m_collectedCount == kFirstLevelQuickPieces) {
        m_firstLevel = false;
        m_flightTiming = kFlightTiming;
    }
    std::erase(board.gameObjects, piece);
    board.SetProperty(BoardProperty::GameObjectRemoved, 0, 0.0f, where);
    board.SetMoveKind(kMoveChipsMoved);
}

void CMapPiecesStrategy::TakePiece(CMatchBoard& board, size_t index) {
    const THolder<CGameObjectBase> piece = m_pieces[index];
    CollectPiece(board, piece);
    std::erase(m_pieces, piece);
    if (m_pieces.empty()) board.SetProperty(BoardProperty::AllMapPiecesFound, 0, 0.0f);
}

void CMapPiecesStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float, const void*) {
    if (index == BoardProperty::TileDestroyed) {
        // Erased as it goes, so two pieces freed by one tile both come in this pass.
        for (size_t i = 0; i < m_pieces.size();) {
            if (IsPieceFree(board, m_pieces[i])) {
                TakePiece(board, i);
            } else {
                ++i;
            }
        }
    } else if (index == kHelpTakesPiece && arg == 0 && !m_pieces.empty()) {
        TakePiece(board, 0);
    }
}
