/*
 * Checks how buried map pieces are set up, freed and collected on a test board. A level is loaded
 * with pieces under hard tiles, the tiles are cleared through the fixture, and a destroyed-tile
 * property makes the strategy look for pieces that have come free. Property 18 is the second way
 * in: it takes the first piece without looking at its tiles. Both ways end in the same collection,
 * seen as cells given back, a growing count, recorded properties and a sound, with property 25
 * posted once when no piece is left.
 */
#include "game/core/strategies/MapPiecesStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/actions/CellActions.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/core/strategies/StrategyTestSupport.h"
#include "game/core/strategies/objects/QuestObjectTypes.h"

namespace {

using BoardTest::CellOf;
using BoardTest::kTileGround;
using BoardTest::kTileHard;
using BoardTest::MakeLevel;
using BoardTest::MakeObject;
using QuestObjects::kMapPieceType;

class MapPiecesStrategyTest : public BoardTest::StrategyTest {
protected:
    // The map piece type has to be known to the world before a record that uses its code is
    // loaded.
    MapPiecesStrategyTest() { QuestObjects::AddTypes(world); }

    // Hard tiles on every cell of the ring around the rectangle and under it.
    static void Bury(SLevelRecord& record, int32_t column, int32_t row, int32_t width, int32_t height) {
        // Both bounds are inclusive, so the loops cover the rectangle and one cell on each side. A
        // 2 by 1 piece at (3, 3) fills columns 2 to 5 and rows 2 to 4, twelve cells. The rectangle
        // must lie at least one cell inside the board, or the ring would address cells outside the
        // record.
        for (int32_t c = column - 1; c <= column + width; ++c) {
            for (int32_t r = row - 1; r <= row + height; ++r) CellOf(record, c, r) = SLevelCell{kTileHard, 0};
        }
    }
    CMapPiecesStrategy& Load(const SLevelRecord& record) {
        return StrategyTest::Load<CMapPiecesStrategy>(record, CMapPiecesStrategy::Create());
    }
    // Posts the notice alone and removes no tile. Tests change the tiles first and then call this
    // to make the strategy look at its pieces.
    void TileDestroyed() { board->SetProperty(BoardProperty::TileDestroyed, 0, 0.0f); }

    MatchTest::SoundRecorder sounds;
};

TEST_F(MapPiecesStrategyTest, PieceIsBuriedAndItsRingGivesWayToOneHit) {
    SLevelRecord record = MakeLevel(10, 8);
    record.objects.push_back(MakeObject(kMapPieceType, 3, 3, 2, 1));
    Bury(record, 3, 3, 2, 1);
    // This tile is one column beyond the ring, which ends at column 5. It serves as the control
    // that must keep its ordinary hit count and gain no attribute.
    CellOf(record, 6, 3) = SLevelCell{kTileHard, 0};
    CMapPiecesStrategy& strategy = Load(record);
    ASSERT_EQ(strategy.GetPieces().size(), 1u);
    const THolder<CGameObjectBase> piece = strategy.GetPieces()[0];
    EXPECT_EQ(board->GetCell(3, 3)->contentMark, 5);
    for (const auto& [c, r] : {std::pair{3, 3}, std::pair{4, 3}}) {
        const THolder<CCellBase> cell = board->GetCell(c, r);
        EXPECT_FALSE(cell->shown) << c << "," << r;
        EXPECT_TRUE(cell->busy) << c << "," << r;
        EXPECT_FALSE(cell->object) << c << "," << r;
        ASSERT_EQ(cell->attachedMovies.size(), 1u);
        // Both cells hold the very same movie instance, not one copy each, so the piece is drawn
        // once and attached twice.
        EXPECT_EQ(cell->attachedMovies[0].Get(), piece->movie.Get());
    }
    // The ring and the piece's other cell, not its top-left one.
    for (int32_t c = 2; c <= 5; ++c) {
        for (int32_t r = 2; r <= 4; ++r) {
            const THolder<CTileBase>& top = board->GetCell(c, r)->tiles.back();
            // The top-left cell is the exception: its tile keeps the ordinary 3 hits and lacks the
            // attribute. The other eleven cells, including the piece's own (4, 3), are lowered to
            // -1.
            const bool corner = c == 3 && r == 3;
            EXPECT_EQ(top->hitCount, corner ? 3.0f : -1.0f) << c << "," << r;
            EXPECT_EQ(top->HasAttribute(kAttrNextToMapPiece), !corner) << c << "," << r;
        }
    }
    EXPECT_EQ(board->GetCell(6, 3)->tiles.back()->hitCount, 3.0f);
    EXPECT_FALSE(board->GetCell(6, 3)->tiles.back()->HasAttribute(kAttrNextToMapPiece));

    // A hit destroys a ring tile at once and tells the board so.
    const THolder<CCellBase> ring = board->GetCell(2, 2);
    board->AddAction(MakeGetTileAction(board, ring));
    // The action needs several updates to land, so the loop stops at the event and is capped at
    // 100 passes, which turns a missing event into a failed check instead of a hang. The value -2
    // is one below the -1 the ring tile started with.
    for (int i = 0; i < 100 && !Recorded("Property 8 arg 3 value -2 at 2,2"); ++i) board->Update(0.05f);
    EXPECT_TRUE(Recorded("Property 8 arg 3 value -2 at 2,2"));
    EXPECT_EQ(ring->tiles.back()->kind, kTileGround);
}

// A tile on the top-left cell does not hold the piece, which matches the setup that leaves that
// cell out of the ring treatment. Should the two rules drift apart, a piece could wait on a tile
// that was never weakened.
TEST_F(MapPiecesStrategyTest, TileLeftOnlyOnTheTopLeftCellFreesThePiece) {
    SLevelRecord record = MakeLevel(10, 8);
    record.objects.push_back(MakeObject(kMapPieceType, 3, 3, 2, 2));
    Bury(record, 3, 3, 2, 2);
    CMapPiecesStrategy& strategy = Load(record);
    const THolder<CGameObjectBase> piece = strategy.GetPieces()[0];
    ClearRing(3, 3, 2, 2);
    SetTopTile(3, 3, kTileHard);
    EXPECT_TRUE(CMapPiecesStrategy::IsPieceFree(*board, piece));
    // Any other cell of the piece or its ring keeps it.
    for (const auto& [c, r] : {std::pair{4, 4}, std::pair{2, 2}, std::pair{5, 5}, std::pair{4, 2}}) {
        SetTopTile(c, r, kTileHard);
        EXPECT_FALSE(CMapPiecesStrategy::IsPieceFree(*board, piece)) << c << "," << r;
        SetTopTile(c, r);
    }
}

TEST_F(MapPiecesStrategyTest, FreedPieceGivesItsCellsBackAndTheLastOneTellsTheBoard) {
    SLevelRecord record = MakeLevel(10, 8);
    record.objects.push_back(MakeObject(kMapPieceType, 3, 3, 2, 1));
    Bury(record, 3, 3, 2, 1);
    CMapPiecesStrategy& strategy = Load(record);
    Instance_Movie* movie = strategy.GetPieces()[0]->movie.Get();
    ASSERT_NE(movie->FindChildMovie(u"center"), nullptr);
    // The tiles are still in place here, so the notice must change nothing. Without this step a
    // strategy that collects on any notice would pass.
    TileDestroyed();
    EXPECT_EQ(strategy.GetPieces().size(), 1u);
    ClearRing(3, 3, 2, 1);
    TileDestroyed();
    EXPECT_TRUE(strategy.GetPieces().empty());
    EXPECT_EQ(strategy.GetCollectedCount(), 1);
    EXPECT_TRUE(board->gameObjects.empty());
    // Collection has to undo everything the setup did to the cells, the shared movie included, or
    // the freed cells would stay out of play.
    for (const auto& [c, r] : {std::pair{3, 3}, std::pair{4, 3}}) {
        const THolder<CCellBase> cell = board->GetCell(c, r);
        EXPECT_TRUE(cell->shown);
        EXPECT_FALSE(cell->busy);
        EXPECT_EQ(cell->contentMark, 0);
        EXPECT_TRUE(cell->attachedMovies.empty());
    }
    // The first three properties carry the piece's top-left cell, while 25 concerns the whole
    // board and is posted at 0,0. Comparing whole lists also proves that each was posted exactly
    // once.
    EXPECT_EQ(recorder->Properties(4), std::vector<std::string>{"Property 4 arg 1 value 0 at 3,3"});
    EXPECT_EQ(recorder->Properties(34), std::vector<std::string>{"Property 34 arg 1 value 0 at 3,3"});
    EXPECT_EQ(recorder->Properties(11), std::vector<std::string>{"Property 11 arg 0 value 0 at 3,3"});
    EXPECT_EQ(recorder->Properties(25), std::vector<std::string>{"Property 25 arg 0 value 0 at 0,0"});
    EXPECT_TRUE(board->IsMatchPending());
    EXPECT_EQ(sounds.Count("Habitat get"), 1u);
}

// The rings are kept apart, rows 2 to 4 and 5 to 7 in column 7, so clearing one leaves the others
// buried. Two pieces leave the list in a single pass, which would go wrong if removing the first
// made the search skip the second. Property 25 has to wait until the third is gone too.
TEST_F(MapPiecesStrategyTest, TwoPiecesFreedInOnePassAreBothCollectedBeforeTheBoardHearsOnce) {
    SLevelRecord record = MakeLevel(12, 8);
    record.objects.push_back(MakeObject(kMapPieceType, 2, 3));
    record.objects.push_back(MakeObject(kMapPieceType, 7, 3));
    record.objects.push_back(MakeObject(kMapPieceType, 7, 6));
    Bury(record, 2, 3, 1, 1);
    Bury(record, 7, 3, 1, 1);
    Bury(record, 7, 6, 1, 1);
    CMapPiecesStrategy& strategy = Load(record);
    ClearRing(2, 3, 1, 1);
    ClearRing(7, 3, 1, 1);
    TileDestroyed();
    ASSERT_EQ(strategy.GetPieces().size(), 1u);
    EXPECT_EQ(strategy.GetPieces()[0]->row, 6);
    EXPECT_EQ(recorder->Properties(4).size(), 2u);
    EXPECT_FALSE(Recorded("Property 25 arg 0 value 0 at 0,0"));
    ClearRing(7, 6, 1, 1);
    TileDestroyed();
    EXPECT_EQ(CountRecorded("Property 25 arg 0 value 0 at 0,0"), 1u);
    // The last one is told after its piece's events.
    const auto& events = recorder->events;
    const auto found = std::find(events.begin(), events.end(), "Property 25 arg 0 value 0 at 0,0");
    // Searches from the final notice onwards. Not finding the piece's own event there means it
    // came earlier. The count checked above guarantees that the notice itself exists.
    EXPECT_EQ(std::find(found, events.end(), "Property 11 arg 0 value 0 at 7,6"), events.end());
}

// On Stage1_1 the flight timing is 0 for the first two collections and 2 from the third, and the
// sound starts with the third. Stage1_2 has timing 2 and a sound each time.
TEST_F(MapPiecesStrategyTest, FirstTwoPiecesOfTheFirstLevelFlyAtOnceAndSilently) {
    struct Case {
        const char16_t* level;
        std::vector<float> timings;  // before each collection
        std::vector<size_t> sounds;  // after each collection
    };
    for (const Case& c : {Case{u"Stage1_1", {0.0f, 0.0f, 2.0f}, {0, 0, 1}},
                          Case{u"Stage1_2", {2.0f, 2.0f, 2.0f}, {1, 2, 3}}}) {
        SLevelRecord record = MakeLevel(12, 8, c.level);
        for (int32_t column : {2, 5, 8}) record.objects.push_back(MakeObject(kMapPieceType, column, 3));
        CMapPiecesStrategy& strategy = Load(record);
        // The recorder belongs to the fixture and outlives each case, so sounds from the previous
        // level and from loading are dropped before counting.
        sounds.played.clear();
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(strategy.GetFlightTiming(), c.timings[k]) << k;
            // IsFirstLevel follows the collected count as well as the level: on Stage1_1 it turns
            // false before the third piece although the level has not changed.
            EXPECT_EQ(strategy.IsFirstLevel(), c.timings[k] == 0.0f) << k;
            board->SetProperty(18, 0, 0.0f);
            EXPECT_EQ(sounds.Count("Habitat get"), c.sounds[k]) << k;
        }
        EXPECT_EQ(strategy.GetFlightTiming(), 2.0f);
    }
}

// Both pieces are still fully buried, so their collection shows that this property bypasses the
// tile check. An arg of 1 leaves the list alone.
TEST_F(MapPiecesStrategyTest, HelpMarkHandsOverTheFirstPieceOnlyWithArgZero) {
    SLevelRecord record = MakeLevel(10, 8);
    record.objects.push_back(MakeObject(kMapPieceType, 2, 3));
    record.objects.push_back(MakeObject(kMapPieceType, 6, 3));
    Bury(record, 2, 3, 1, 1);
    Bury(record, 6, 3, 1, 1);
    CMapPiecesStrategy& strategy = Load(record);
    board->SetProperty(18, 1, 0.0f);
    EXPECT_EQ(strategy.GetPieces().size(), 2u);
    board->SetProperty(18, 0, 0.0f);
    ASSERT_EQ(strategy.GetPieces().size(), 1u);
    EXPECT_EQ(strategy.GetPieces()[0]->column, 6);
    EXPECT_TRUE(board->GetCell(2, 3)->shown);
    board->SetProperty(18, 0, 0.0f);
    EXPECT_TRUE(strategy.GetPieces().empty());
    EXPECT_EQ(CountRecorded("Property 25 arg 0 value 0 at 0,0"), 1u);
    // With no piece left the request must be harmless: the count stays at 2 and the final notice
    // is not repeated.
    board->SetProperty(18, 0, 0.0f);
    EXPECT_EQ(strategy.GetCollectedCount(), 2);
    EXPECT_EQ(CountRecorded("Property 25 arg 0 value 0 at 0,0"), 1u);
}

}  // namespace
