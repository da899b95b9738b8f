/*
 * Tests how the view travels over a board larger than the screen, and how holes and the entry of a
 * level are shown. The view's place is the board movie's registration point: impulses give it a
 * velocity that decays, requested moves carry it to a cell, and bounds clamp it. From that point
 * and the scale the strategy derives the centre cell, then the play window, then which cells are
 * visible. Tests send property events through the board, step Update by hand, and read the
 * strategy's getters, the movie and the recorded events.
 */
#include "game/core/strategies/BoardMoveStrategy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/SceneTestSupport.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/strategies/StrategyTestSupport.h"

namespace {

using BoardTest::CellOf;
using BoardTest::MakeLevel;

// The setting that scales every impulse.
constexpr int32_t kImpulseSetting = 11;

// Game data is global, so the fixture writes the impulse setting before each test and wipes all of
// it afterwards. With the setting at 1.0, a velocity is simply 0.4 per counted cell.
class BoardMoveStrategyTest : public BoardTest::StrategyTest {
protected:
    BoardMoveStrategyTest() { GetGameData().settings[kImpulseSetting] = SSetting{kImpulseSetting, 1.0f}; }
    ~BoardMoveStrategyTest() override {
        // The board goes first, so that nothing on it outlives the game data it was loaded with.
        ClearBoard();
        GetGameData() = SGameData{};
    }

    CBoardMoveStrategy& Load(const SLevelRecord& record) {
        return StrategyTest::Load<CBoardMoveStrategy>(record, CBoardMoveStrategy::Create());
    }
    Instance_Movie& BoardMovie() { return *board->GetBoardMovie().Get(); }
    // The board point that is drawn at the movie's own position, and so the place the view looks
    // at.
    TPoint<float> Registration() { return {BoardMovie().GetRegistrationX(), BoardMovie().GetRegistrationY()}; }
    // Sends an event the way the rest of the game does, through the board, with the cell as two
    // integers behind the data pointer.
    void Post(int32_t index, int32_t arg, float value, TPoint<int32_t> cell = {0, 0}) {
        const int32_t data[2] = {cell.x, cell.y};
        board->SetProperty(index, arg, value, data);
    }
    // The four sides, top, right, bottom and left, in the order events set them.
    void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        // The argument picks the side: 0 top, 1 right, 2 bottom, 3 left. Each side is an event of
        // its own, so the bounds are complete only after the fourth.
        Post(BoardProperty::ViewBounds, 0, static_cast<float>(top));
        Post(BoardProperty::ViewBounds, 1, static_cast<float>(right));
        Post(BoardProperty::ViewBounds, 2, static_cast<float>(bottom));
        Post(BoardProperty::ViewBounds, 3, static_cast<float>(left));
    }
};

TEST_F(BoardMoveStrategyTest, BoundsOnTheLeftOrTopEdgeLeaveThatSideOpen) {
    struct Case {
        int32_t left, top, right, bottom;
        CBoardMoveStrategy::PixelBounds expected;
    };
    // Cells are 64 pixels wide and the right and bottom cells belong to the bounds: left 2 gives 2
    // * 64 = 128, right 10 gives 11 * 64 = 704, bottom 8 gives 9 * 64 = 576. Cell 0 on the left or
    // top gives -10000, far enough out to limit nothing.
    const Case cases[] = {
        {2, 3, 10, 8, {128.0f, 192.0f, 704.0f, 576.0f}},
        {0, 3, 10, 8, {-10000.0f, 192.0f, 704.0f, 576.0f}},
        {2, 0, 10, 8, {128.0f, -10000.0f, 704.0f, 576.0f}},
        {0, 0, 10, 8, {-10000.0f, -10000.0f, 704.0f, 576.0f}},
    };
    for (const Case& c : cases) {
        CBoardMoveStrategy& strategy = Load(MakeLevel(20, 16));
        SetBounds(c.left, c.top, c.right, c.bottom);
        const CBoardMoveStrategy::PixelBounds& got = strategy.GetPixelBounds();
        EXPECT_EQ(got.left, c.expected.left) << c.left << "," << c.top;
        EXPECT_EQ(got.top, c.expected.top) << c.left << "," << c.top;
        EXPECT_EQ(got.right, c.expected.right) << c.left << "," << c.top;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.left << "," << c.top;
    }
}

TEST_F(BoardMoveStrategyTest, BoundsOnTheLastColumnOrRowKeepThePixelBounds) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(20, 16));
    SetBounds(2, 3, 10, 8);
    // On a board of 20 x 16, column 19 and row 15 are the last ones. Each pair touches one of
    // them, so the values from the bounds (2, 3, 10, 8) must survive: left stays at 128 and does
    // not become 64.
    for (const auto& [right, bottom] : {std::pair{19, 8}, std::pair{10, 15}}) {
        SetBounds(1, 1, right, bottom);
        EXPECT_EQ(strategy.GetPixelBounds().left, 128.0f);
        EXPECT_EQ(strategy.GetPixelBounds().right, 704.0f);
        EXPECT_EQ(strategy.GetPixelBounds().bottom, 576.0f);
    }
}

TEST_F(BoardMoveStrategyTest, ClampKeepsTheViewInsideTheBoundsAtItsScale) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(40, 30));
    SetBounds(2, 3, 30, 20);
    // The board movie stands at (594, 409) inside the screen rectangle (174, 50, 1014, 768).
    const TPoint<float> low = strategy.Clamp(*board, {0.0f, 0.0f});
    // Cells stand on their centres, so column 2 begins at 128 - 32 = 96. The screen's left edge
    // lies 594 - 174 = 420 pixels left of the movie, which gives 96 + 420 = 516; the same sum for
    // y gives 519.
    EXPECT_FLOAT_EQ(low.x, 128.0f + (594.0f - 174.0f - 32.0f));
    EXPECT_FLOAT_EQ(low.y, 192.0f + (409.0f - 50.0f - 32.0f));
    BoardMovie().SetScale(2.0f, 2.0f);
    const TPoint<float> high = strategy.Clamp(*board, {5000.0f, 5000.0f});
    // At scale 2 a distance on the screen covers half as much of the board, hence the division:
    // 1984 - 452 / 2 = 1758 for x and 1344 - 391 / 2 = 1148.5 for y.
    EXPECT_FLOAT_EQ(high.x, 31.0f * 64.0f - (1014.0f - 594.0f + 32.0f) / 2.0f);
    EXPECT_FLOAT_EQ(high.y, 21.0f * 64.0f - (768.0f - 409.0f + 32.0f) / 2.0f);
}

TEST_F(BoardMoveStrategyTest, DriftSlowsDownThenStopsAndSnapsToWholePixels) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(20, 16));
    const TPoint<float> start = Registration();
    recorder->events.clear();
    Post(BoardProperty::ViewImpulseAt, 3, 0.0f, {strategy.GetCentreCell().x + 3, strategy.GetCentreCell().y});
    const float first = strategy.GetVelocity().x;
    // Impulse setting times 0.4 times the three cells of the event, positive because the target
    // lies to the right.
    EXPECT_FLOAT_EQ(first, 1.0f * 0.4f * 3.0f);
    strategy.Update(*board, 0.016f);
    EXPECT_FLOAT_EQ(strategy.GetVelocity().x, first * 0.98f);
    // While drifting the view may stand between pixels; the snap to whole pixels comes only with
    // the stop.
    EXPECT_NE(Registration().x, std::trunc(Registration().x));
    int32_t updates = 1;
    // The limit ends the loop should the velocity never reach zero; the count below would then
    // fail.
    while (!strategy.GetVelocity().IsZero() && updates < 1000) {
        strategy.Update(*board, 0.016f);
        ++updates;
    }
    // 1.2 * 0.98^n falls below 0.08 after 135 updates.
    EXPECT_EQ(updates, 135);
    EXPECT_EQ(Registration().x, std::trunc(Registration().x));
    // The velocities 1.2 * 0.98^n add up to about 55 over these updates, so 50 shows a real drift
    // without fixing the exact distance.
    EXPECT_GT(Registration().x, start.x + 50.0f);
    EXPECT_EQ(Registration().y, start.y);
}

// A board whose cells fit into the screen rectangle (174, 50, 1014, 768) shows all of them, whatever
// the matches push and whatever bounds say; one taller than the screen only keeps its columns.
TEST_F(BoardMoveStrategyTest, TheViewKeepsEveryCellOfABoardThatFitsOnTheScreen) {
    struct Case {
        TPoint<int32_t> size;
        TPoint<int32_t> pushedTo;  // the cell every match lies on
        bool bounded;              // bounds as the keys rules set them: open top and left, a lock row
    };
    // The screen rectangle is 840 x 718 pixels. Boards of 11 x 10 and 12 x 11 cells take 704 x 640
    // and 768 x 704 and fit; 10 x 16 cells take 640 x 1024, so only the columns fit.
    const Case cases[] = {
        {{11, 10}, {10, 9}, false}, {{11, 10}, {0, 0}, false}, {{11, 10}, {0, 9}, true},
        {{12, 11}, {11, 0}, true},  {{10, 16}, {0, 15}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << " pushed to " << c.pushedTo.x << ","
                                        << c.pushedTo.y);
        CBoardMoveStrategy& strategy = Load(MakeLevel(c.size.x, c.size.y));
        if (c.bounded) SetBounds(0, 0, c.size.x - 3, 3);
        const bool rowsFit = c.size.y * 64 <= 768 - 50;
        int32_t outside = 0;
        // Counts bad frames instead of asserting in each one, so a case reports one number and not
        // hundreds of failures.
        const auto look = [&] {
            // The board movie draws its registration point at its position; cells stand on their centres.
            const float s = BoardMovie().GetScaleX();
            const float left = BoardMovie().GetX() + (-32.0f - Registration().x) * s;
            const float right = BoardMovie().GetX() + (c.size.x * 64.0f - 32.0f - Registration().x) * s;
            const float top = BoardMovie().GetY() + (-32.0f - Registration().y) * s;
            const float bottom = BoardMovie().GetY() + (c.size.y * 64.0f - 32.0f - Registration().y) * s;
            // The hundredth of a pixel absorbs float rounding where a cell lies exactly on the
            // rectangle's edge.
            const bool columnsShown = left >= 174.0f - 0.01f && right <= 1014.0f + 0.01f;
            const bool rowsShown = top >= 50.0f - 0.01f && bottom <= 768.0f + 0.01f;
            if (!columnsShown || (rowsFit && !rowsShown)) ++outside;
        };
        // The place chosen by loading has to satisfy the rule as well, before anything pushes the
        // view.
        look();
        // Ten matches of four, each drifting the view to rest, then a requested move that zooms out.
        for (int32_t match = 0; match < 10; ++match) {
            Post(BoardProperty::ViewImpulseAt, 4, 0.0f, c.pushedTo);
            // Four cells push with 1.6 on an axis, and 1.6 * 0.98^n falls below 0.08 after 149
            // updates, so 400 leaves ample room to come to rest.
            for (int32_t update = 0; update < 400 && !strategy.GetVelocity().IsZero(); ++update) {
                strategy.Update(*board, 0.016f);
                look();
            }
        }
        Post(BoardProperty::ViewMoveRequested, 0, 0.0f, c.pushedTo);
        // 200 updates are 3.2 s, more than twice the 1.5 s a move takes.
        for (int32_t update = 0; update < 200 && strategy.IsMoving(); ++update) {
            strategy.Update(*board, 0.016f);
            look();
        }
        EXPECT_EQ(outside, 0) << "updates that left cells outside the screen rectangle";
    }
}

TEST_F(BoardMoveStrategyTest, ImpulsesCountAtMostFourCells) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(20, 16));
    const TPoint<int32_t> centre = strategy.GetCentreCell();
    CellList matches;
    // Seven cells, more than the limit, so the expected velocity is 0.4 * 4 = 1.6 and not 2.8. The
    // distance of three cells gives only the direction.
    for (int32_t i = 0; i < 7; ++i) matches.push_back(board->GetCell(i, 0));
    strategy.OnMatch(*board, kMoveSwap, centre.x + 3, centre.y - 3, matches);
    EXPECT_FLOAT_EQ(strategy.GetVelocity().x, 0.4f * 4.0f);
    EXPECT_FLOAT_EQ(strategy.GetVelocity().y, -0.4f * 4.0f);
    strategy.OnMatch(*board, kMoveChipsMoved, centre.x + 3, centre.y, matches);
    // The second match points the same way, yet the velocity stays at 1.6 instead of doubling to
    // 3.2.
    EXPECT_FLOAT_EQ(strategy.GetVelocity().x, 0.4f * 4.0f);
    // Nine cells also count as four: the push to the left is -1.6 and cancels the velocity
    // exactly, which shows that this impulse is added to the old one.
    Post(BoardProperty::ViewImpulseAt, 9, 0.0f, {centre.x - 3, centre.y});
    EXPECT_FLOAT_EQ(strategy.GetVelocity().x, 0.0f);
}

TEST_F(BoardMoveStrategyTest, TorchLevelsPushByTheDirectionOnly) {
    // The type is marked before loading and an object of it is placed below, so the level holds a
    // torch when the strategy sees it.
    GetLevelData().objectTypes[BoardTest::kCollectableType].attributes = {kAttrTorch};
    SLevelRecord record = MakeLevel(20, 16);
    record.objects.push_back(BoardTest::MakeObject(BoardTest::kCollectableType, 2, 2));
    CBoardMoveStrategy& strategy = Load(record);
    Post(BoardProperty::FrenzyBonus, 0, 5.0f);  // doubles undirected impulses only
    const TPoint<int32_t> centre = strategy.GetCentreCell();
    // Seven columns to the right and one row up: both axes get the same 0.4, so the distance plays
    // no part.
    Post(BoardProperty::ViewImpulseAt, 1, 0.0f, {centre.x + 7, centre.y - 1});
    EXPECT_FLOAT_EQ(strategy.GetVelocity().x, 0.4f);
    EXPECT_FLOAT_EQ(strategy.GetVelocity().y, -0.4f);
}

TEST_F(BoardMoveStrategyTest, PlayWindowReachesSevenCellsOverTheScale) {
    struct Case {
        float scale;
        TPoint<int32_t> centre;
        RectI expected;
    };
    // The reach is 7 / scale in whole cells: 7 at scale 1, 14 at 0.5, 3 at 2. The window runs from
    // centre - reach to centre + reach + 1, so centre 15 gives 8 to 23 at scale 1 and 12 to 19 at
    // scale 2. It is cut to 0 and to the last column and row, 29 and 21.
    const Case cases[] = {
        {1.0f, {15, 12}, {8, 5, 23, 20}},
        {1.0f, {2, 1}, {0, 0, 10, 9}},
        {1.0f, {27, 20}, {20, 13, 29, 21}},
        {0.5f, {15, 12}, {1, 0, 29, 21}},
        {2.0f, {15, 12}, {12, 9, 19, 16}},
    };
    for (const Case& c : cases) {
        CBoardMoveStrategy& strategy = Load(MakeLevel(30, 22));
        BoardMovie().SetScale(c.scale, c.scale);
        // Ten pixels off the cell's middle, so the centre cell has to be found by rounding and not
        // by an exact hit.
        BoardMovie().SetRegistrationPoint(c.centre.x * 64.0f + 10.0f, c.centre.y * 64.0f + 10.0f);
        strategy.UpdateCentreCell(*board);
        const RectI& window = board->playWindow;
        EXPECT_EQ(strategy.GetCentreCell(), c.centre);
        EXPECT_EQ(window.left, c.expected.left) << c.scale << " at " << c.centre.x;
        EXPECT_EQ(window.top, c.expected.top) << c.scale << " at " << c.centre.x;
        EXPECT_EQ(window.right, c.expected.right) << c.scale << " at " << c.centre.x;
        EXPECT_EQ(window.bottom, c.expected.bottom) << c.scale << " at " << c.centre.x;
    }
}

TEST_F(BoardMoveStrategyTest, OnlyCellsInsideThePlayWindowAreShown) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(30, 22));
    BoardMovie().SetRegistrationPoint(15 * 64.0f, 12 * 64.0f);
    // This comes before UpdateVisibility because it sets the play window that decides which cells
    // are shown.
    strategy.UpdateCentreCell(*board);
    strategy.UpdateVisibility(*board);
    // The window is 8 to 23 by 5 to 20 here. The first two cells lie on its edges and are shown;
    // column 7 and row 21 lie one step outside.
    EXPECT_TRUE(board->GetCell(8, 5)->visible);
    EXPECT_TRUE(board->GetCell(23, 19)->visible);
    EXPECT_FALSE(board->GetCell(7, 12)->visible);
    EXPECT_FALSE(board->GetCell(15, 21)->visible);
}

TEST_F(BoardMoveStrategyTest, RequestedMoveIsPulledInFromTheEdgesBeforeTheNearestCellSearch) {
    struct Case {
        TPoint<int32_t> request;
        TPoint<int32_t> empty;  // a cell without a chip; (-1, -1) for none
        TPoint<int32_t> expected;
    };
    // On 30 x 22 cells a target is held between columns 6 and 24 and rows 4 and 18, so a request
    // for a corner ends inside while (12, 10) stays as it is.
    const Case cases[] = {
        {{0, 0}, {-1, -1}, {6, 4}},
        {{29, 21}, {-1, -1}, {24, 18}},
        {{12, 10}, {-1, -1}, {12, 10}},
        // The pulled-in target has no chip: the nearest cell with one, the earlier on a tie.
        {{1, 1}, {6, 4}, {6, 3}},
    };
    for (const Case& c : cases) {
        CBoardMoveStrategy& strategy = Load(MakeLevel(30, 22));
        // Taking the chip away makes four neighbours equally near. The search goes row by row, so
        // (6, 3) comes before (5, 4), (7, 4) and (6, 5).
        if (c.empty.x >= 0) board->GetCell(c.empty.x, c.empty.y)->SetObject({});
        recorder->events.clear();
        Post(BoardProperty::ViewMoveRequested, 0, 0.5f, c.request);
        const TPoint<float> target = board->GetCell(c.expected.x, c.expected.y)->position;
        EXPECT_EQ(strategy.GetMoveTarget(), target) << c.request.x << "," << c.request.y;
        // All of this holds right after the request, although its delay of 0.5 s has not run yet:
        // the target is fixed and the board is already paused.
        EXPECT_TRUE(strategy.IsMoving());
        EXPECT_EQ(board->GetPauseFlags(), 4);
        EXPECT_TRUE(Recorded("Property 9 arg 0 value 0 at 0,0"));
    }
}

TEST_F(BoardMoveStrategyTest, TargetOutsideTheBoundsGoesToTheNearestCellInside) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(30, 22));
    SetBounds(2, 2, 10, 8);
    recorder->events.clear();
    Post(BoardProperty::ViewMoveRequested, 0, 0.0f, {20, 6});
    // The event still names the cell that was asked for, (20, 6), while the view heads for (10,
    // 6), the nearest cell within the bounds.
    EXPECT_TRUE(Recorded("Property 36 arg 0 value 0 at 20,6"));
    EXPECT_EQ(strategy.GetMoveTarget(), board->GetCell(10, 6)->position);
}

TEST_F(BoardMoveStrategyTest, MoveZoomsOutHalfwayAndEndsOnTheTarget) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(30, 22));
    // The value of the event is the delay in seconds before the move starts.
    Post(BoardProperty::ViewMoveRequested, 0, 0.5f, {20, 12});
    recorder->events.clear();
    strategy.Update(*board, 0.25f);
    EXPECT_FLOAT_EQ(BoardMovie().GetScaleX(), 1.0f);  // still waiting
    // The delay runs out and the move takes the whole step.
    strategy.Update(*board, 0.25f);
    // 0.25 + 0.5 = 0.75 s is half of the move's 1.5 s, where the zoom is at its lowest, 0.6. The
    // last 0.75 s bring the scale back to 1.
    strategy.Update(*board, 0.5f);
    EXPECT_NEAR(BoardMovie().GetScaleX(), 0.6f, 1e-4f);
    strategy.Update(*board, 0.75f);
    EXPECT_FALSE(strategy.IsMoving());
    EXPECT_FLOAT_EQ(BoardMovie().GetScaleX(), 1.0f);
    // Compared exactly: the move must end on the cell's own position and not merely close to it.
    EXPECT_EQ(Registration(), board->GetCell(20, 12)->position);
    EXPECT_EQ(strategy.GetCentreCell(), (TPoint<int32_t>{20, 12}));
    EXPECT_TRUE(Recorded("Property 13 arg 0 value 0 at 0,0"));
    EXPECT_EQ(board->GetMoveKind(), kMoveChipsMoved);
}

TEST_F(BoardMoveStrategyTest, SpyglassHoldsTheScaleDuringAMove) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(30, 22));
    Post(BoardProperty::PowerUpUsed, 6, 1.0f);
    BoardMovie().SetScale(0.5f, 0.5f);  // the spyglass zoomed out
    Post(BoardProperty::ViewMoveRequested, 0, 0.0f, {20, 12});
    // The normal scale is still 1 although the movie stands at 0.5. Without the hold, the move
    // would set the movie to 0.6 halfway and to 1 at its end.
    EXPECT_FLOAT_EQ(strategy.GetNormalScale(), 1.0f);
    strategy.Update(*board, 0.75f);
    EXPECT_FLOAT_EQ(BoardMovie().GetScaleX(), 0.5f);
    // 0.75 + 1.0 s goes past the end of the 1.5 s move, so this checks the scale after the move
    // and not within it.
    strategy.Update(*board, 1.0f);
    EXPECT_FLOAT_EQ(BoardMovie().GetScaleX(), 0.5f);
    // The hold outlives the spyglass's own end until the next move ends.
    Post(BoardProperty::PowerUpFinished, 6, 0.0f);
    Post(BoardProperty::ViewMoveRequested, 0, 0.0f, {10, 10});
    strategy.Update(*board, 0.75f);
    EXPECT_FLOAT_EQ(BoardMovie().GetScaleX(), 0.5f);
}

TEST_F(BoardMoveStrategyTest, TeaScalesImpulsesByItsEquipmentValue) {
    SEquipmentDef tea;
    tea.id = 9;
    // The event's value indexes this list from 0, so level 1 reads 0.25. A level past the end
    // reads as 0, which stops impulses and must not read outside the list.
    tea.var2Values = {0.5f, 0.25f};
    GetGameData().equipment[9] = tea;
    CBoardMoveStrategy& strategy = Load(MakeLevel(20, 16));
    Post(BoardProperty::PowerUpUsed, 9, 1.0f);
    EXPECT_FLOAT_EQ(strategy.GetImpulseFactor(), 0.25f);
    Post(BoardProperty::PowerUpUsed, 9, 7.0f);  // a level past its list
    EXPECT_FLOAT_EQ(strategy.GetImpulseFactor(), 0.0f);
    Post(BoardProperty::PowerUpFinished, 9, 0.0f);
    Post(BoardProperty::ViewImpulse, 0, 2.0f);
    // Once the tea has ended, its factor of 0 must not linger, or the 2.0 of this event could not
    // come through.
    EXPECT_FLOAT_EQ(strategy.GetImpulseFactor(), 2.0f);
}

TEST_F(BoardMoveStrategyTest, ViewStartsOnAStartObject) {
    GetLevelData().objectTypes[BoardTest::kCollectableType].attributes = {kAttrViewStart};
    SLevelRecord record = MakeLevel(30, 22);
    record.objects.push_back(BoardTest::MakeObject(BoardTest::kCollectableType, 25, 18));
    CBoardMoveStrategy& strategy = Load(record);
    // The view starts right on the object. Column 25 lies beyond the limit of 24 for requested
    // moves, so the start is not pulled in from the edges.
    EXPECT_EQ(Registration(), (TPoint<float>{25 * 64.0f, 18 * 64.0f}));
    // An update of no length is enough to derive the centre cell, the play window and the visible
    // cells from the starting place.
    strategy.Update(*board, 0.0f);
    EXPECT_EQ(strategy.GetCentreCell(), (TPoint<int32_t>{25, 18}));
    // 25 + 7 + 1 = 33 is cut to the last column, 29. The left edge is 25 - 7 = 18, which is why
    // cell (5, 5) is hidden.
    EXPECT_EQ(board->playWindow.right, 29);
    EXPECT_FALSE(board->GetCell(5, 5)->visible);
    EXPECT_TRUE(Recorded("Property 21 arg 0 value 0 at 25,18"));
    EXPECT_TRUE(Recorded("Property 33 arg 0 value 0 at 0,0"));
}

TEST_F(BoardMoveStrategyTest, LevelWithoutCellSizeKeepsTheViewWhereItIs) {
    SLevelRecord record = MakeLevel(12, 10);
    // Turning pixels into cells divides by this width, so zero would make the view's place NaN or
    // infinite.
    record.cellWidth = 0.0f;
    CBoardMoveStrategy& strategy = Load(record);
    recorder->events.clear();
    Post(BoardProperty::ViewImpulseAt, 4, 0.0f, {11, 9});
    // 200 updates outlast the decay of an impulse of four cells, so the stop is covered too.
    for (int i = 0; i < 200; ++i) strategy.Update(*board, 0.016f);
    EXPECT_FALSE(std::isnan(Registration().x));
    EXPECT_EQ(strategy.GetCentreCell(), (TPoint<int32_t>{0, 0}));
    EXPECT_FALSE(Recorded("Property 21 arg 0 value 0 at 0,0"));
}

TEST_F(BoardMoveStrategyTest, BoardAtNoScaleKeepsTheViewWhereItIs) {
    CBoardMoveStrategy& strategy = Load(MakeLevel(20, 16));
    SetBounds(2, 3, 10, 8);
    const TPoint<float> start = Registration();
    // Clamping and the play window both divide by the scale. With zero there, the update must
    // leave the view and the window alone.
    BoardMovie().SetScale(0.0f, 0.0f);
    const RectI window = board->playWindow;
    strategy.Update(*board, 0.016f);
    EXPECT_EQ(Registration(), start);
    EXPECT_EQ(board->playWindow.right, window.right);
}

// --- Hole borders ---

TEST(HoleBorderPatternTest, EachPatternFitsItsOwnNeighbourhood) {
    // One neighbourhood per pattern ("F" filled, "." empty), clockwise from the top left.
    const char* const cases[17] = {
        "..FFFFFF", "F..FFFFF", "F.FFFFF.", "F.F.FFFF", "FFFFFFFF", "FFF.FFFF", "F.FFFFFF",
        "F.FFFFFF", "FFF.FFFF", "FFF.FFFF", "FFFFF.FF", "F.FFFFFF", "FFF.F.FF", "FFFFFFF.",
        "FFFFF.F.", "F.FFFFF.", "F.F.FFFF",
    };
    // Patterns are numbered from 1 while the table starts at 0, hence the pattern - 1 below.
    for (int32_t pattern = 1; pattern <= 17; ++pattern) {
        bool filled[8];
        for (int side = 0; side < 8; ++side) filled[side] = cases[pattern - 1][side] == 'F';
        const std::vector<int32_t> fitting = MatchHoleBorderPatterns(filled);
        // Looks for the pattern in the list instead of comparing the whole list, because
        // neighbourhoods repeat: patterns 7, 8 and 12 share one text.
        EXPECT_NE(std::find(fitting.begin(), fitting.end(), pattern), fitting.end()) << "pattern " << pattern;
    }
}

TEST(HoleBorderPatternTest, EveryFittingPatternIsListed) {
    const bool surrounded[8] = {true, true, true, true, true, true, true, true};
    EXPECT_EQ(MatchHoleBorderPatterns(surrounded), std::vector<int32_t>({5}));
    // Sides go clockwise from the top left, so index 1 is the cell above. Pattern 1 also has that
    // side open but needs the top left empty as well, so it is not listed.
    const bool openTop[8] = {true, false, true, true, true, true, true, true};
    EXPECT_EQ(MatchHoleBorderPatterns(openTop), std::vector<int32_t>({7, 8, 12}));
    const bool alone[8] = {};
    EXPECT_TRUE(MatchHoleBorderPatterns(alone).empty());
}

TEST_F(BoardMoveStrategyTest, HoleInTheGroundGetsItsBorderPieces) {
    std::string xml;
    for (int number = 1; number <= 17; ++number) {
        xml += TarnEngine::Testing::MovieXml("br" + std::to_string(number), 1, 30, "");
    }
    // The pieces are found by their definition names while the level loads, so all seventeen have
    // to be imported before it.
    world.Import(xml);
    SLevelRecord record = MakeLevel(12, 10);
    CellOf(record, 5, 5) = SLevelCell{BoardTest::kTileNone, 0};
    Load(record);
    const THolder<CCellBase> hole = board->GetCell(5, 5);
    ASSERT_EQ(hole->attachedMovies.size(), 1u);
    const auto* piece = static_cast<const Instance_Movie*>(hole->attachedMovies[0].Get());
    ASSERT_NE(piece, nullptr);
    // All eight neighbours of the hole are ground, and only pattern 5 fits that, so there is one
    // piece.
    EXPECT_EQ(piece->GetDefinitionName(), u"br5");
    EXPECT_FLOAT_EQ(piece->GetScaleX(), 0.890625f);
    EXPECT_EQ(piece->GetX(), hole->position.x);
    // The pieces hang on the hole itself; the ground beside it gets none.
    EXPECT_TRUE(board->GetCell(4, 5)->attachedMovies.empty());
}

// --- Entry presentation ---

// The time until the board starts fading in; the screen's movie plays beside the board.
float FadeStart(CMatchBoard& board, Instance_Movie& screen) {
    float elapsed = 0.0f;
    // Ends after ten seconds if the board never fades in, so the caller's upper limit fails
    // instead of the test hanging. The result is exact only to one step of 0.05 s.
    while (board.GetBoardMovie().Get()->GetOpacity() == 0.0f && elapsed < 10.0f) {
        board.Update(0.05f);
        screen.Update(0.05f);
        elapsed += 0.05f;
    }
    return elapsed;
}

TEST_F(BoardMoveStrategyTest, EntryWaitsLongerOnTheFirstPlayOfAStage) {
    // A screen whose "show" plays five frames and stops.
    world.Import(TarnEngine::Testing::MovieXml(
        "shown_screen", 10, 50, "<Label name=\"show\" frame=\"2\"/><Event frame=\"7\" type=\"stop\"/>"));
    // The screen is swapped before Load, because the board is built around the world's screen.
    world.screen = WeakRef<Instance_Movie>::FromBase(world.ui.GetRoot()->CreateInstance(u"shown_screen", u"shown"));
    ASSERT_NE(world.screen.Get(), nullptr);
    struct Case {
        int32_t levelNumber;
        bool played;
        float wait;
    };
    for (const Case& c : {Case{1, false, 4.0f}, Case{1, true, 0.3f}, Case{2, false, 0.3f}}) {
        SLevelRecord record = MakeLevel(10, 10);
        record.value4 = c.levelNumber;
        world.game.GetCurrentProfile().results.clear();
        // Results are stored under the level's name; an entry there marks the level as played,
        // whatever it holds.
        if (c.played) world.game.GetCurrentProfile().results[record.name] = LevelResult{};
        Load(record);
        // Set by hand, so the last check shows that the end of the entry releases the pause.
        board->SetPauseFlags(kPauseRules);
        EXPECT_EQ(BoardMovie().GetOpacity(), 0.0f);
        const float start = FadeStart(*board, world.Screen());
        // The wait, then the screen's "show" for a tenth of a second.
        EXPECT_GE(start, c.wait + 0.1f) << c.levelNumber << (c.played ? " played" : "");
        // The upper limit leaves 0.2 s, or four steps, after the "show" has ended for rounding and
        // for the order of the two updates.
        EXPECT_LT(start, c.wait + 0.3f) << c.levelNumber << (c.played ? " played" : "");
        // The "show" must have run to its stop on frame 7 before the board begins to appear.
        EXPECT_EQ(world.Screen().GetFrame(), 7);
        // Another second of updates, enough for the fade to reach full opacity.
        for (int i = 0; i < 20; ++i) {
            board->Update(0.05f);
            world.Screen().Update(0.05f);
        }
        EXPECT_EQ(BoardMovie().GetOpacity(), 1.0f);
        EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    }
}

}  // namespace
