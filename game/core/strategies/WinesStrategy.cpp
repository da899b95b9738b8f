/*
 * Grows, spreads and destroys the vines of a level and keeps the lists that tell which are in
 * play. Init fills the lists from the board's objects, Spread adds to them and Forget takes vines
 * out. Spread is reached in two ways: OnMatch counts m_moveCounter down on swaps, and the timer
 * goes through SpreadVines with the boss's rectangle. m_roots and m_rootHits belong together by
 * index, so a lost root leaves an empty entry. A vine must have its cell before GrowVine, which
 * lays the tile there and restarts the counter.
 */
#include "game/core/strategies/WinesStrategy.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/CRandom.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"

namespace {

// The tile a vine lays on its cell.
constexpr int32_t kVineTile = 14;
// The type whose vines are roots, and the removals near one that break it.
constexpr char16_t kRootMovie[] = u"root_9";
constexpr int32_t kRootStrength = 8;
// Swaps a vine rests after growing, and after one was destroyed.
constexpr int32_t kRestAfterGrowth = 2;
constexpr int32_t kRestAfterRemoval = 3;
// More spreading vines than this in play lose the level when no move is left.
constexpr int32_t kMostVinesAtNoMoves = 10;
// The game setting that holds the spread interval in whole seconds.
constexpr int32_t kSpreadIntervalSetting = 10;
// A level record with this value1 never spreads.
constexpr int32_t kVinesOff = 1;
// How far around the boss vines spread on the timer.
constexpr int32_t kAreaReach = 2;
constexpr float kGrowTime = 0.5f;
// Chapters whose levels spread silently.
constexpr char16_t kQuietChapters[][7] = {u"Stage1", u"Stage2"};

// Reads the interval with its fraction cut off, so 7.9 gives 7. A missing or non-finite setting
// gives 0, which the timer takes as no spreading. The clamp comes before the cast because
// converting a float outside the integer's range is undefined.
int32_t SpreadInterval() {
    const SGameData& data = GetGameData();
    const auto found = data.settings.find(kSpreadIntervalSetting);
    if (found == data.settings.end() || !std::isfinite(found->second.value)) return 0;
    return static_cast<int32_t>(std::clamp(found->second.value, -1.0e9f, 1.0e9f));
}

// A cell a vine may grow on: in play, its top tile and chip swappable.
bool CanGrowOn(const THolder<CCellBase>& cell) {
    // A cell that already carries a vine fails the tile test below, since GrowVine puts an
    // unswappable tile on top. That keeps a second vine off the same cell.
    if (!cell || !cell->IsActive() || !cell->object || cell->object->HasAttribute(kAttrNotSwappable)) return false;
    return cell->tiles.empty() || !cell->tiles.back()->HasAttribute(kAttrNotSwappable);
}

void PlaySound(const WString& name) {
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(name);
}

}  // namespace

THolder<IBoardStrategy> CWinesStrategy::Create() { return THolder<IBoardStrategy>(new CWinesStrategy); }

void CWinesStrategy::Init(CMatchBoard& board) {
    m_vines = FindObjectsWithAttribute(board.gameObjects, kAttrVine);
    m_spreading = FindObjectsWithAttribute(m_vines, kAttrSpreadingVine);
    for (const THolder<CGameObjectBase>& vine : std::vector(m_vines)) GrowVine(board, vine);
}

void CWinesStrategy::GrowVine(CMatchBoard& board, const THolder<CGameObjectBase>& vine) {
    // Every growth restarts the rest, the starting vines included: with 2, the first swap leaves 1
    // and the second reaches 0 and spreads.
    m_moveCounter = kRestAfterGrowth;
    if (const THolder<CCellBase>& cell = vine->GetCell()) {
        THolder<CTileBase> tile = CreateTile(board.GetBoardMovie(), kVineTile);
        tile->AddAttribute(kAttrNotSwappable);
        if (Instance_Movie* movie = tile->movie.Get()) movie->SetPositionFromPoint(cell->position);
        cell->tiles.push_back(tile);
        if (Instance_Movie* movie = vine->movie.Get()) {
            movie->MoveToFront();
            THolder<CActionBase> grow;
            // A movie with several frames brings its own "show" animation. A single-frame one is
            // scaled up from 0 to 1 over half a second instead.
            if (movie->GetNumFrames() > 1) {
                grow = MakeAnimationWaitAction(vine->movie, u"show");
            } else {
                grow = MakeFlyAction(vine->movie, kGrowTime, MakeDoNothingStrategy<TPoint<float>>(),
                                     MakeDoLineStrategy(TPoint<float>{0.0f, 0.0f}, TPoint<float>{1.0f, 1.0f}),
                                     MakeDoNothingStrategy<float>(), MakeDoLineStrategy(0.0f, 1.0f), false);
            }
            if (grow) board.AddAction(grow);
        }
    }
    if (vine->typeRecord && vine->typeRecord->movie == kRootMovie) {
        // Both lists grow together, so a root and its counter share one index.
        m_roots.push_back(vine);
        m_rootHits.push_back(kRootStrength);
    }
}

// A vine without a cell is left as it is. Otherwise the movie is detached from the cell before the
// fade starts, and the fade deletes it at the end. The remains are placed from the movie's
// position, so the vine gives up its movie only as the last step.
void CWinesStrategy::RemoveVine(CMatchBoard& board, const THolder<CGameObjectBase>& vine) {
    const THolder<CCellBase>& cell = vine->GetCell();
    if (!cell) return;
    if (!cell->tiles.empty()) cell->tiles.back()->RemoveAttribute(kAttrNotSwappable);
    Instance_Movie* movie = vine->movie.Get();
    if (movie) {
        cell->DetachMovie(vine->movie);
        const THolder<CActionBase> fade =
            MakeFlyAction(vine->movie, kGrowTime, MakeDoNothingStrategy<TPoint<float>>(),
                          MakeDoLineStrategy(TPoint<float>{1.0f, 1.0f}, TPoint<float>{2.0f, 2.0f}),
                          MakeDoNothingStrategy<float>(), MakeDoLineStrategy(1.0f, 0.0f), false);
        if (fade) {
            fade->AddFollowUp(MakeDeleteAnimAction(vine->movie));
            board.AddAction(fade);
        }
        Instance_Movie* parent = movie->GetParent().Get();
        if (parent && vine->typeRecord && !vine->typeRecord->label.empty()) {
            const WeakRef<Instance_Base> created = parent->CreateInstance(vine->typeRecord->label, MakeAnimName());
            if (auto* remains = dynamic_cast<Instance_Movie*>(created.Get())) {
                remains->SetPosition(movie->GetX(), movie->GetY());
                remains->SetPlaying(true);
                board.AddAction(MakeAnimationWaitAction(WeakRef<Instance_Movie>(remains), u""));
            }
        }
    }
    vine->SetMovie({});
    PlaySound(u"Root Tile broken");
}

void CWinesStrategy::SpreadVines(CMatchBoard& board) {
    RectI area;
    // Both ends of the rectangle are inclusive, hence the minus 1: a boss at column 3 with width 2
    // covers columns 3 to 4.
    if (m_area) area = {m_area->column, m_area->row, m_area->column + m_area->width - 1,
                        m_area->row + m_area->height - 1};
    Spread(board, m_area ? &area : nullptr);
}

void CWinesStrategy::Spread(CMatchBoard& board, const RectI* area) {
    const SLevelRecord* level = board.GetLevelRecord();
    if (level && level->value1 == kVinesOff) return;
    if (level) {
        // The chapter is the part before the first underscore: "Stage3_2" gives "Stage3" and the
        // sound "Lockers_Stage3". A name without an underscore is used whole.
        const WString chapter = level->name.substr(0, level->name.find(u'_'));
        const bool quiet = std::ranges::any_of(kQuietChapters, [&chapter](const char16_t* name) {
            return chapter == name;
        });
        CGameData* game = CGameData::GetInstance();
        const WString sound = u"Lockers_" + chapter;
        if (!quiet && game && !game->IsSoundPlaying(sound)) game->PlaySound(sound);
    }
    // Right, left, below, above.
    constexpr TPoint<int32_t> kSides[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    CellList candidates;
    for (const THolder<CGameObjectBase>& vine : m_spreading) {
        if (!vine->GetCell() || !vine->GetCell()->IsActive()) continue;
        for (const TPoint<int32_t>& side : kSides) {
            const int32_t column = vine->column + side.x;
            const int32_t row = vine->row + side.y;
            // With the boss on columns 3 to 4, new vines may stand on columns 1 to 6; rows work
            // the same way.
            if (area && (column > area->right + kAreaReach || column < area->left - kAreaReach ||
                         row > area->bottom + kAreaReach || row < area->top - kAreaReach)) {
                continue;
            }
            const THolder<CCellBase> cell = board.GetCell(column, row);
            // A cell beside two spreading vines is listed twice and is twice as likely to be
            // picked.
            if (CanGrowOn(cell)) candidates.push_back(cell);
        }
    }
    // A candidate can only come from a spreading vine, so front() is valid once the list is known
    // not to be empty. The new vine copies the kind of that first one, whichever vine the picked
    // cell lies beside.
    if (candidates.empty() || !m_spreading.front()->record) return;
    const size_t pick = static_cast<size_t>(TarnEngine::Platform::CrtRand()) % candidates.size();
    const THolder<CCellBase>& cell = candidates[pick];
    const THolder<CGameObjectBase> vine = CreateGameObject(board.GetBoardMovie(), *m_spreading.front()->record);
    if (!vine) return;
    m_vines.push_back(vine);
    m_spreading.push_back(vine);
    // Column and row are what DestroyVineAt searches by, and GrowVine lays its tile through the
    // vine's cell, so all of this is set before the call.
    vine->column = cell->column;
    vine->row = cell->row;
    vine->SetPosition(cell->position);
    vine->SetCell(cell);
    GrowVine(board, vine);
}

void CWinesStrategy::OnMatch(CMatchBoard& board, int32_t moveKind, int32_t, int32_t, const CellList&) {
    if (moveKind != kMoveSwap) return;
    // The counter goes on below 0 while no cell is free, so each further swap tries again until a
    // growth restarts it.
    if (--m_moveCounter <= 0) Spread(board, nullptr);
}

void CWinesStrategy::Forget(const THolder<CGameObjectBase>& vine) {
    std::erase(m_vines, vine);
    std::erase(m_spreading, vine);
    // A root that is gone wears down no more; its counter stays with its empty entry.
    std::ranges::replace(m_roots, vine, THolder<CGameObjectBase>());
}

void CWinesStrategy::DestroyVineAt(CMatchBoard& board, int32_t column, int32_t row) {
    const auto found = std::ranges::find_if(
        m_vines, [=](const THolder<CGameObjectBase>& vine) { return vine->column == column && vine->row == row; });
    if (found == m_vines.end()) return;
    // A copy of the holder is needed: Forget erases the list entry that "found" points to while
    // still comparing with the vine.
    const THolder<CGameObjectBase> vine = *found;
    m_moveCounter = kRestAfterRemoval;
    RemoveVine(board, vine);
    Forget(vine);
    // The destroyed vine is forgotten first, so a root does not wear itself down. Diagonal
    // neighbours count: a root at (4, 4) is worn by a vine at (5, 3), not by one at (6, 4). It
    // starts at 8 and breaks on the eighth removal. A root that breaks here wears down no other
    // root, because it is removed without a new DestroyVineAt.
    for (size_t k = 0; k < m_roots.size(); ++k) {
        const THolder<CGameObjectBase> root = m_roots[k];
        if (!root || std::abs(root->column - column) >= 2 || std::abs(root->row - row) >= 2) continue;
        if (--m_rootHits[k] > 0) continue;
        RemoveVine(board, root);
        Forget(root);
    }
}

void CWinesStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                       const void* extra) {
    const auto* point = static_cast<const int32_t*>(extra);
    switch (index) {
    case BoardProperty::SpecialLevelStarted: {
        const auto bosses = FindObjectsWithAttribute(board.gameObjects, kAttrBossItem);
        m_area = bosses.empty() ? THolder<CGameObjectBase>() : bosses.front();
        // Without a boss there is nothing to spread around.
        m_spreadActive = static_cast<bool>(m_area);
        break;
    }
    case BoardProperty::NoMoreMoves: {
        const auto inPlay = std::ranges::count_if(m_spreading, [](const THolder<CGameObjectBase>& vine) {
            return vine->GetCell() && vine->GetCell()->IsActive();
        });
        // Ten spreading vines on active cells still pass; the eleventh loses the level.
        if (inPlay > kMostVinesAtNoMoves) board.SetProperty(BoardProperty::LevelFailed, 0, 0.0f, extra);
        break;
    }
    case BoardProperty::TileDestroyed:
        // For this case and the next two, extra must point to two integers, the column and then
        // the row.
        if (arg == kVineTile) DestroyVineAt(board, point[0], point[1]);
        break;
    case BoardProperty::ChipCollected:
    case BoardProperty::GameObjectRemoved:
        DestroyVineAt(board, point[0], point[1]);
        break;
    case BoardProperty::TimeElapsed: {
        const int32_t interval = SpreadInterval();
        // An interval of 0 or less is bad content: nothing spreads on the timer.
        if (!m_spreadActive || !(value > 1.0f) || interval <= 0) break;
        const auto seconds = static_cast<int64_t>(std::min(value, 1.0e9f));
        // The latch allows one spread per multiple although the time is reported repeatedly. With
        // an interval of 5, a time of 5.0 spreads and 5.4 does not; 6.0 sets the latch again, and
        // 10.0 spreads next.
        if (seconds % interval != 0) {
            m_spreadLatch = true;
        } else if (m_spreadLatch) {
            SpreadVines(board);
            m_spreadLatch = false;
        }
        break;
    }
    default:
        break;
    }
}
