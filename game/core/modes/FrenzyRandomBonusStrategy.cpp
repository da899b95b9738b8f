/*
 * Hides bonus tiles under the chips of a Frenzy board and pays out a random bonus when one is
 * destroyed. Init loads the starting chance from the settings and places a set number of tiles in
 * each of three zones. Later property events either raise the chance or report a destroyed tile,
 * whose code leads to an item whose parts are the possible bonuses. The chance is rolled first,
 * and then one part is drawn and given.
 */
#include "game/core/modes/FrenzyRandomBonusStrategy.h"

#include <algorithm>
#include <new>

#include "engine/core/base/Numeric.h"
#include "engine/platform/CRandom.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"

using TarnEngine::TruncateClamped;

namespace {

constexpr int32_t kInitialChanceSetting = 13;
// Tile code and the setting with its count, per ring.
constexpr int32_t kRingTiles[3][2] = {{23, 25}, {24, 26}, {25, 27}};
constexpr float kChanceStep = 10.0f;
constexpr float kMaxChance = 100.0f;
constexpr int32_t kMultiplierChipNow = 59;
constexpr int32_t kMoreBonusChance = 3;

bool Between(int32_t low, int32_t value, int32_t high) { return low <= value && value <= high; }

void PostAtCell(CMatchBoard& board, int32_t index, float value, const int32_t* where) {
    board.SetProperty(index, 0, value, where);
}

}  // namespace

THolder<IBoardStrategy> CFrenzyRandomBonusStrategy::Create() {
    return THolder<IBoardStrategy>(new (std::nothrow) CFrenzyRandomBonusStrategy);
}

// On a 20 by 20 board the first list takes cells whose row or column is in 1..3 or 16..18, the
// second those with both in 5..7 or 12..14, and the third those with both in 8..11. Cells without
// a chip are left out. On a small board the bands overlap, so a cell can appear in more than one
// list.
std::vector<CellList> CFrenzyRandomBonusStrategy::RingCells(const CMatchBoard& board) {
    const TPoint<int32_t> size = board.GetSize();
    const int32_t maxX = size.x - 2;
    const int32_t maxY = size.y - 2;
    std::vector<CellList> rings(3);
    for (int32_t x = 0; x < size.x; ++x) {
        for (int32_t y = 0; y < size.y; ++y) {
            const THolder<CCellBase> cell = board.GetCell(x, y);
            if (!cell || !cell->object) continue;
            if (Between(1, y, 3) || Between(maxY - 2, y, maxY) || Between(1, x, 3) || Between(maxX - 2, x, maxX)) {
                rings[0].push_back(cell);
            }
            const bool middleRow = Between(5, y, 7) || Between(maxY - 6, y, maxY - 4);
            const bool middleColumn = Between(5, x, 7) || Between(maxX - 6, x, maxX - 4);
            if (middleRow && middleColumn) rings[1].push_back(cell);
            if (7 < y && y < maxY - 6 && 7 < x && x < maxX - 6) rings[2].push_back(cell);
        }
    }
    return rings;
}

void CFrenzyRandomBonusStrategy::Init(CMatchBoard& board) {
    const TPoint<int32_t> size = board.GetSize();
    m_columns = static_cast<float>(size.x);
    m_rows = static_cast<float>(size.y);
    m_bonusChance = NumberedSetting(kInitialChanceSetting);
    std::vector<CellList> rings = RingCells(board);
    for (size_t ring = 0; ring < rings.size(); ++ring) {
        const int32_t count = TruncateClamped<int32_t>(NumberedSetting(kRingTiles[ring][1]));
        PlaceTiles(board, std::move(rings[ring]), kRingTiles[ring][0], count);
    }
}

void CFrenzyRandomBonusStrategy::PlaceTiles(CMatchBoard& board, CellList cells, int32_t code, int32_t count) {
    TarnEngine::Platform::ShuffleWithCrtRand(cells);
    // Cutting a shuffled list picks cells at random without repeats: 10 cells and a count of 3
    // leave 3 different ones. A negative count places nothing, and a count above the list's size
    // uses every cell.
    if (cells.size() > static_cast<size_t>(std::max(count, 0))) cells.resize(static_cast<size_t>(std::max(count, 0)));
    for (const THolder<CCellBase>& cell : cells) {
        Instance_Movie* chipMovie = cell->object ? cell->object->movie.Get() : nullptr;
        if (chipMovie) chipMovie->MoveToFront();
        const THolder<CTileBase> tile = CreateTile(board.GetBoardMovie(), code);
        if (!tile) continue;
        if (Instance_Movie* movie = tile->movie.Get()) movie->SetPositionFromPoint(cell->position);
        // The new tile replaces what the cell had, so where zones overlap the later zone's tile
        // remains.
        cell->tiles.clear();
        cell->tiles.push_back(tile);
        // The tile's movie was created after the chip was first raised, so the chip is raised
        // again to stay in front of it.
        if (chipMovie) chipMovie->MoveToFront();
    }
}

// Only a tile type whose value3 is 1 names an item, by its value1. The other cases return a static
// empty list, so the reference stays valid for the caller.
const std::vector<SItemPart>& CFrenzyRandomBonusStrategy::BonusSet(int32_t tileCode) {
    static const std::vector<SItemPart> kNone;
    const SPieceType& type = GetTileType(tileCode);
    if (type.value3 != 1) return kNone;
    const auto& items = GetGameData().items;
    const auto item = items.find(type.value1);
    return item == items.end() ? kNone : item->second.parts;
}

void CFrenzyRandomBonusStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                                   const void* extra) {
    if (index == BoardProperty::FrenzyBonus && value == kMoreBonusChance) {
        // The step is capped: a chance of 95 becomes 100, not 105.
        m_bonusChance = std::min(m_bonusChance + kChanceStep, kMaxChance);
    } else if (index == BoardProperty::TileDestroyed) {
        GiveBonus(board, arg, static_cast<const int32_t*>(extra));
    }
}

void CFrenzyRandomBonusStrategy::GiveBonus(CMatchBoard& board, int32_t tileCode, const int32_t* where) {
    const std::vector<SItemPart>& set = BonusSet(tileCode);
    // An empty set gives nothing (and draws nothing).
    if (set.empty() || !(m_bonusChance > static_cast<float>(TarnEngine::Platform::CrtRand() % 100))) return;
    const SItemPart& entry = set[static_cast<size_t>(TarnEngine::Platform::CrtRand()) % set.size()];
    const int32_t attribute = entry.first;
    const bool multiplier = entry.second != 0;
    const int32_t points = entry.fourth;
    // No more chips than the board has.
    const auto count = static_cast<int32_t>(std::min<int64_t>(entry.fifth, static_cast<int64_t>(board.GetCells().size())));
    // One kind of bonus is given per entry, in this order: an entry with both points and an
    // attribute gives just the points.
    if (points > 0) {
        PostAtCell(board, BoardProperty::MapPieceRevealed, static_cast<float>(points), where);
    } else if (attribute != 0) {
        for (int32_t i = 0; i < count; ++i) {
            const THolder<CCellBase> target = board.GetRandomSettledCell();
            // A pick that finds no chip still uses up its turn, so fewer than count chips may
            // change.
            if (!target || !target->object) continue;
            // The multiplier is posted at the destroyed tile's cell, not at the picked one; the
            // pick only has to hold a chip.
            if (attribute == kAttrMultiplier) {
                PostAtCell(board, kMultiplierChipNow, 0.0f, where);
                continue;
            }
            target->object->CreateMovie(board, static_cast<ChipAttribute>(attribute));
            if (Instance_Movie* movie = target->object->movie.Get()) {
                movie->CreateParticleEffect(u"splash", MakeAnimName(), 0.0f, 0.0f);
            }
        }
    } else if (multiplier) {
        PostAtCell(board, kMultiplierChipNow, 0.0f, where);
    }
    const THolder<CCellBase> cell = where ? board.GetCell(where[0], where[1]) : THolder<CCellBase>();
    Instance_Movie* effectLayer = board.GetEffectMovie().Get();
    Instance_Movie* chipMovie = cell && cell->object ? cell->object->movie.Get() : nullptr;
    // The bonus has already been given here; without a position, an effect layer or a chip movie
    // at that cell, only the flower is left out.
    if (!effectLayer || !chipMovie) return;
    const WeakRef<Instance_Movie> flower =
        WeakRef<Instance_Movie>::FromBase(effectLayer->CreateInstance(u"flower_frenzy", MakeAnimName()));
    if (Instance_Movie* movie = flower.Get()) {
        movie->SetPosition(chipMovie->GetX(), chipMovie->GetY());
        board.AddAction(MakeAnimationWaitAction(flower, WString(), true, false));
    }
}
