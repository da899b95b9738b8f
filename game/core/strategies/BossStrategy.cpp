/*
 * Works from one list, m_bosses, which Init gathers from the board's game objects and pins one by
 * one. Update watches the list until the first boss is seen and then has nothing more to report. A
 * destroyed tile makes OnPropertyChanged test each listed boss again and drop the freed ones, so
 * later frames and events no longer meet them. The static helpers keep no state: they read the
 * board and the boss they are given. Before Init the list is empty and the other calls do nothing.
 */
#include "game/core/strategies/BossStrategy.h"

#include <algorithm>

#include "game/core/actions/FlightActions.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/strategies/ObjectCells.h"

namespace {

// The content mark of a pinned boss's top-left cell.
constexpr int32_t kBossCellMark = 43;
// How far inside the play window a boss counts as seen.
constexpr int32_t kSeenMargin = 5;

// An empty tile handle counts as no cage.
bool HoldsBoss(const THolder<CTileBase>& tile) { return tile && tile->HasAttribute(kAttrHoldsBoss); }

}  // namespace

THolder<IBoardStrategy> CBossStrategy::Create() { return THolder<IBoardStrategy>(new CBossStrategy); }

// The board is handed to every call, so the strategy keeps no hold on it:
// the board owns its strategies.
void CBossStrategy::Init(CMatchBoard& board) {
    m_bosses = FindObjectsWithAttribute(board.gameObjects, kAttrBossItem);
    for (const THolder<CGameObjectBase>& boss : m_bosses) PinBoss(board, boss);
}

void CBossStrategy::PinBoss(CMatchBoard& board, const THolder<CGameObjectBase>& boss) {
    if (const THolder<CCellBase> corner = board.GetCell(boss->column, boss->row)) corner->contentMark = kBossCellMark;
    PinObjectCells(board, boss);
}

bool CBossStrategy::IsBossInView(CMatchBoard& board, const THolder<CGameObjectBase>& boss) {
    if (!boss->movie.Get()) return false;
    const RectI& window = board.playWindow;
    for (int32_t dx = 0; dx < boss->width; ++dx) {
        for (int32_t dy = 0; dy < boss->height; ++dy) {
            const int32_t column = boss->column + dx;
            const int32_t row = boss->row + dy;
            // Positions without a cell are passed over, so a boss that sticks out over the board's
            // edge is judged by its real cells. With a window from 0 to 20, columns 5 to 15 count
            // as seen.
            if (!board.GetCell(column, row)) continue;
            if (window.left + kSeenMargin <= column && column <= window.right - kSeenMargin &&
                window.top + kSeenMargin <= row && row <= window.bottom - kSeenMargin) {
                return true;
            }
        }
    }
    return false;
}

// Scans from one cell before the boss to one cell past it on both axes: a 2x2 boss at (5, 5) reads
// columns and rows 4 to 7, 15 cells without its own corner. Only the first and last tile of a
// cell's stack are looked at.
bool CBossStrategy::IsBossFree(CMatchBoard& board, const THolder<CGameObjectBase>& boss) {
    for (int32_t dx = -1; dx <= boss->width; ++dx) {
        for (int32_t dy = -1; dy <= boss->height; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const THolder<CCellBase> cell = board.GetCell(boss->column + dx, boss->row + dy);
            if (!cell || cell->tiles.empty()) continue;
            if (HoldsBoss(cell->tiles.front()) || HoldsBoss(cell->tiles.back())) return false;
        }
    }
    return true;
}

void CBossStrategy::ReleaseBoss(CMatchBoard& board, const THolder<CGameObjectBase>& boss) {
    ReleaseObjectCells(board, boss);
    if (Instance_Movie* movie = boss->movie.Get()) movie->SetVisible(false);
    // The caller must pass a handle of its own, not a reference into gameObjects, because this
    // erase shifts the elements of that list.
    std::erase(board.gameObjects, boss);
    board.SetMoveKind(kMoveChipsMoved);
    board.AddAction(MakeGetBossAction(THolder<CMatchBoard>(&board), boss));
}

void CBossStrategy::Update(CMatchBoard& board, float) {
    for (const THolder<CGameObjectBase>& boss : m_bosses) {
        if (m_seenReported || !IsBossInView(board, boss)) continue;
        board.SetProperty(BoardProperty::BossSeen, 0, 0.0f);
        m_seenReported = true;
    }
}

void CBossStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float, const void*) {
    if (index == BoardProperty::TileDestroyed) {
        // Erased as it goes, so two bosses freed by one tile both leave in this pass.
        for (size_t i = 0; i < m_bosses.size();) {
            // A copy, not a reference: it keeps the boss alive and valid while ReleaseBoss and the
            // erase below take it out of both lists.
            const THolder<CGameObjectBase> boss = m_bosses[i];
            if (!IsBossFree(board, boss)) {
                ++i;
                continue;
            }
            ReleaseBoss(board, boss);
            m_bosses.erase(m_bosses.begin() + static_cast<std::ptrdiff_t>(i));
        }
    } else if (index == BoardProperty::SpecialLevelStarted) {
        for (const THolder<CGameObjectBase>& boss : m_bosses) {
            Instance_Movie* movie = boss->movie.Get();
            if (!movie) continue;
            movie->SetFrame(arg);
            // Added to the current position, so a repeated event would shift the movie again.
            movie->SetPosition(movie->GetX() + 29.0f, movie->GetY() + 29.0f);
            movie->InvalidateTransform(true);
        }
    }
}
