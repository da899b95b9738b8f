/*
 * Follows bosses from being pinned onto the board's cells to being freed once no cage tile holds
 * them, and checks when one is reported as seen. Cages are written into the level record before
 * the load; afterwards the tests swap tiles on the board itself and then post the tile-destroyed
 * property, which makes the strategy look at its bosses again. Changing a tile alone frees nobody.
 * The seen report depends on the play window instead and is looked for in the board's update.
 */
#include "game/core/strategies/BossStrategy.h"

#include <gtest/gtest.h>

#include "game/core/strategies/StrategyTestSupport.h"

namespace {

using BoardTest::CellOf;
using BoardTest::kBossType;
using BoardTest::kTileCage;
using BoardTest::MakeLevel;
using BoardTest::MakeObject;

class BossStrategyTest : public BoardTest::StrategyTest {
protected:
    // A caging ring around the boss's rectangle.
    static void Cage(SLevelRecord& record, int32_t column, int32_t row, int32_t width, int32_t height) {
        // For a 2 by 2 boss at column 4, row 3 this walks columns 3 to 6 and rows 2 to 5, and
        // cages the 12 cells outside the boss. The boss needs at least one free cell on each side,
        // or the ring leaves the level.
        for (int32_t c = column - 1; c <= column + width; ++c) {
            for (int32_t r = row - 1; r <= row + height; ++r) {
                const bool inside = c >= column && c < column + width && r >= row && r < row + height;
                if (!inside) CellOf(record, c, r) = SLevelCell{kTileCage, 0};
            }
        }
    }
    CBossStrategy& Load(const SLevelRecord& record) {
        return StrategyTest::Load<CBossStrategy>(record, CBossStrategy::Create());
    }
    // Only posts the event and destroys no tile itself, so the tiles have to be in their final
    // state before the call.
    void TileDestroyed() { board->SetProperty(BoardProperty::TileDestroyed, 0, 0.0f); }
};

TEST_F(BossStrategyTest, BossIsPinnedOntoItsCells) {
    SLevelRecord record = MakeLevel(12, 10);
    record.objects.push_back(MakeObject(kBossType, 4, 3, 2, 2));
    Cage(record, 4, 3, 2, 2);
    CBossStrategy& strategy = Load(record);
    ASSERT_EQ(strategy.GetBosses().size(), 1u);
    const THolder<CGameObjectBase>& pinned = strategy.GetBosses()[0];
    // The mark sits on the top left cell alone, while all four cells are hidden, busy, without a
    // chip and attached to the one movie of the boss.
    EXPECT_EQ(board->GetCell(4, 3)->contentMark, 43);
    for (const auto& [c, r] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{4, 4}, std::pair{5, 4}}) {
        const THolder<CCellBase> cell = board->GetCell(c, r);
        EXPECT_FALSE(cell->shown) << c << "," << r;
        EXPECT_TRUE(cell->busy) << c << "," << r;
        EXPECT_FALSE(cell->object) << c << "," << r;
        ASSERT_EQ(cell->attachedMovies.size(), 1u);
        EXPECT_EQ(cell->attachedMovies[0].Get(), pinned->movie.Get());
    }
    EXPECT_NE(board->GetCell(5, 3)->contentMark, 43);
    EXPECT_TRUE(board->GetCell(6, 3)->shown);
    EXPECT_TRUE(pinned->movie.Get()->GetVisible());
}

TEST_F(BossStrategyTest, CageTileOnTheTopLeftCellDoesNotHoldTheBoss) {
    SLevelRecord record = MakeLevel(12, 10);
    record.objects.push_back(MakeObject(kBossType, 4, 3, 2, 2));
    Cage(record, 4, 3, 2, 2);
    CellOf(record, 4, 3) = SLevelCell{kTileCage, 0};
    CBossStrategy& strategy = Load(record);
    const THolder<CGameObjectBase> pinned = strategy.GetBosses()[0];
    EXPECT_FALSE(CBossStrategy::IsBossFree(*board, pinned));
    ClearRing(4, 3, 2, 2);
    // ClearRing lays ground on the boss's own cells as well as on the ring, so the cage has to be
    // put back after it. The top left cell is left out when the strategy looks for cages; any
    // other cell under the boss does count, as the next test shows with 5,4.
    SetTopTile(4, 3, kTileCage);
    EXPECT_TRUE(CBossStrategy::IsBossFree(*board, pinned));
}

TEST_F(BossStrategyTest, CageTileInAnyCellOfTheRingKeepsTheBoss) {
    struct Case {
        int32_t column, row;
    };
    // The diagonal corners, an edge cell and a cell under the boss.
    for (const Case& c : {Case{3, 2}, Case{6, 5}, Case{3, 5}, Case{5, 2}, Case{5, 4}}) {
        SLevelRecord record = MakeLevel(12, 10);
        record.objects.push_back(MakeObject(kBossType, 4, 3, 2, 2));
        Cage(record, 4, 3, 2, 2);
        CBossStrategy& strategy = Load(record);
        ClearRing(4, 3, 2, 2);
        // Exactly one cage is left when the strategy looks, so each case shows that its cell alone
        // is enough to keep the boss.
        SetTopTile(c.column, c.row, kTileCage);
        TileDestroyed();
        EXPECT_EQ(strategy.GetBosses().size(), 1u) << c.column << "," << c.row;
        EXPECT_EQ(board->gameObjects.size(), 1u) << c.column << "," << c.row;
    }
}

TEST_F(BossStrategyTest, FreedBossGivesItsCellsBackAndIsCarriedOff) {
    SLevelRecord record = MakeLevel(12, 10);
    record.objects.push_back(MakeObject(kBossType, 4, 3, 2, 2));
    Cage(record, 4, 3, 2, 2);
    CBossStrategy& strategy = Load(record);
    // A copy of the holder, not a reference into the list: the list is empty once the boss is
    // freed, and its movie is still checked below.
    const THolder<CGameObjectBase> freed = strategy.GetBosses()[0];
    ClearRing(4, 3, 2, 2);
    // Counted beforehand because the board may hold other actions; freeing the boss must add
    // exactly one.
    const size_t actions = board->GetActions().size();
    TileDestroyed();
    EXPECT_TRUE(strategy.GetBosses().empty());
    EXPECT_TRUE(board->gameObjects.empty());
    for (const auto& [c, r] : {std::pair{4, 3}, std::pair{5, 4}}) {
        const THolder<CCellBase> cell = board->GetCell(c, r);
        EXPECT_TRUE(cell->shown);
        EXPECT_FALSE(cell->busy);
        EXPECT_EQ(cell->contentMark, 0);
        EXPECT_TRUE(cell->attachedMovies.empty());
    }
    EXPECT_FALSE(freed->movie.Get()->GetVisible());
    EXPECT_TRUE(board->IsMatchPending());
    EXPECT_EQ(board->GetActions().size(), actions + 1);
}

TEST_F(BossStrategyTest, TwoBossesFreedByOneTileLeaveInOnePass) {
    SLevelRecord record = MakeLevel(14, 10);
    record.objects.push_back(MakeObject(kBossType, 2, 3, 2, 2));
    record.objects.push_back(MakeObject(kBossType, 7, 3, 2, 2));
    // Its ring starts at row 6, just below the last row, 5, cleared around the boss above it, so
    // this one stays caged.
    record.objects.push_back(MakeObject(kBossType, 7, 7, 1, 1));
    Cage(record, 2, 3, 2, 2);
    Cage(record, 7, 3, 2, 2);
    Cage(record, 7, 7, 1, 1);
    CBossStrategy& strategy = Load(record);
    ClearRing(2, 3, 2, 2);
    ClearRing(7, 3, 2, 2);
    // One event has to release both bosses, which are neighbours in the list: a pass that skipped
    // an entry after removing one would leave two.
    TileDestroyed();
    ASSERT_EQ(strategy.GetBosses().size(), 1u);
    EXPECT_EQ(strategy.GetBosses()[0]->row, 7);
    EXPECT_EQ(board->gameObjects.size(), 1u);
}

TEST_F(BossStrategyTest, BossSeenIsReportedOnceWhenFiveCellsInsideTheWindow) {
    SLevelRecord record = MakeLevel(30, 22);
    record.objects.push_back(MakeObject(kBossType, 12, 10, 2, 2));
    record.objects.push_back(MakeObject(kBossType, 20, 10, 2, 2));
    Load(record);
    const std::string seen = "Property 66 arg 0 value 0 at 0,0";
    // The first boss covers columns 12 and 13, past the window's right edge at 10.
    board->SetPlayWindow(0, 0, 10, 14);
    board->Update(0.016f);
    EXPECT_EQ(CountRecorded(seen), 0u);
    // The first boss's right column is exactly five cells in.
    board->SetPlayWindow(8, 5, 18, 16);
    board->Update(0.016f);
    // Brings the second boss, columns 20 and 21, five cells in from either side. The count must
    // still be 1, as the report is made once for the level and not for each boss.
    board->SetPlayWindow(15, 5, 26, 16);
    board->Update(0.016f);
    EXPECT_EQ(CountRecorded(seen), 1u);
}

TEST_F(BossStrategyTest, BossJustOutsideTheMarginIsNeverSeen) {
    SLevelRecord record = MakeLevel(30, 22);
    record.objects.push_back(MakeObject(kBossType, 12, 10, 2, 2));
    Load(record);
    // Four cells inside on the left, five on every other side.
    for (const RectI& window : {RectI{9, 5, 20, 16}, RectI{0, 15, 20, 20}, RectI{0, 0, 17, 14}}) {
        board->SetPlayWindow(window.left, window.top, window.right, window.bottom);
        board->Update(0.016f);
    }
    EXPECT_EQ(CountRecorded("Property 66 arg 0 value 0 at 0,0"), 0u);
}

TEST_F(BossStrategyTest, SpecialLevelShowsTheEnvironmentsBossFrame) {
    SLevelRecord record = MakeLevel(12, 10);
    record.objects.push_back(MakeObject(kBossType, 4, 3, 1, 1));
    CBossStrategy& strategy = Load(record);
    Instance_Movie* movie = strategy.GetBosses()[0]->movie.Get();
    // The shift is relative to where the boss was pinned, so the position is read before the
    // property moves it.
    const float x = movie->GetX();
    const float y = movie->GetY();
    board->SetProperty(BoardProperty::SpecialLevelStarted, 0, 0.0f);
    EXPECT_FLOAT_EQ(movie->GetX(), x + 29.0f);
    EXPECT_FLOAT_EQ(movie->GetY(), y + 29.0f);
    EXPECT_EQ(movie->GetFrame(), 0);
}

}  // namespace
