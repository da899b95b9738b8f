// The match board built from generated level records with the scripted
// rules: the grid and its movies, the objects, picking cells by screen
// point, selection and swap, the move kinds, the properties and their
// delivery to the strategies, and the board's frame.

#include "game/core/board/MatchBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/scene/SceneTestSupport.h"
#include "game/core/actions/CellActions.h"
#include "game/core/board/BoardTestSupport.h"

namespace BoardTest {
namespace {

// Holds one world and at most one board at a time. Tests script world.rules, call Load and then
// look at the board or at what the recorder heard.
class MatchBoardTest : public testing::Test {
protected:
    MatchBoardTest() { world.ImportPlainMovies(); }
    // The board is cleared while the world, with its screen movie and piece types, still stands.
    ~MatchBoardTest() override {
        if (board) board->Clear();
    }

    // A board of the level with one recording strategy.
    CMatchBoard& Load(const SLevelRecord& record) {
        if (board) board->Clear();
        // The old board gives its layers' names back before the new one takes them.
        board = {};
        // The copy lives as long as the fixture, so the level outlasts a record that is local to
        // the test.
        level = record;
        // Every load uses the same recorder, so its events pile up until a test clears them.
        board = world.Load(level, {THolder<IBoardStrategy>(recorder)});
        return *board;
    }
    THolder<CCellBase> Cell(int32_t column, int32_t row) { return board->GetCell(column, row); }
    // Runs the board's frames of dt seconds.
    void Run(int frames, float dt = 0.05f) {
        for (int frame = 0; frame < frames; ++frame) board->Update(dt);
    }
    std::vector<std::string> Properties(int32_t index) const { return recorder->Properties(index); }

    // Members are destroyed in reverse order, so the board goes before the world it is drawn in.
    BoardWorld world;
    SLevelRecord level;
    THolder<RecordingStrategy> recorder{new RecordingStrategy};
    THolder<CMatchBoard> board;
};

// --- Loading ---

TEST_F(MatchBoardTest, CellsFollowTheRecordRowByRowAtTheirStepsAroundTheCentreCell) {
    // Unequal steps of 70 and 60 would show up any mix-up of columns and rows. The cell at column
    // 1, row 2 is index 1 + 2 * 4 = 9 and stands at (70, 120).
    SLevelRecord record = MakeLevel(4, 3);
    record.columnStep = 70.0f;
    record.rowStep = 60.0f;
    CellOf(record, 3, 0).tileCode = kTileNone;
    Load(record);
    ASSERT_EQ(board->GetCells().size(), 12u);
    EXPECT_EQ(board->GetSize(), (TPoint<int32_t>{4, 3}));
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            const THolder<CCellBase>& cell = board->GetCells()[static_cast<size_t>(column + row * 4)];
            EXPECT_EQ(cell->column, column);
            EXPECT_EQ(cell->row, row);
            EXPECT_EQ(cell->position, (TPoint<float>{70.0f * column, 60.0f * row}));
            EXPECT_EQ(cell, Cell(column, row));
        }
    }
    // Ground is marked; a hole has no movie, no chip and is never active.
    EXPECT_EQ(Cell(0, 0)->contentMark, 1);
    EXPECT_EQ(Cell(3, 0)->contentMark, -1);
    EXPECT_FALSE(Cell(3, 0)->IsActive());
    EXPECT_FALSE(Cell(3, 0)->object);
    // A hole still has an entry in its tile list; only the movie of that entry is null.
    EXPECT_TRUE(Cell(3, 0)->tiles.front()->movie.IsNull());
    EXPECT_TRUE(Cell(2, 0)->object);
    // The content ends half a cell past the centre of the last one. The step is 70 but the cell
    // stays 64 wide, so the right edge is 210 + 32 = 242 and the bottom 120 + 32 = 152.
    EXPECT_FLOAT_EQ(board->contentRight, 3 * 70.0f + 32.0f);
    EXPECT_FLOAT_EQ(board->contentBottom, 2 * 60.0f + 32.0f);
    // The centre cell (columns / 2, rows / 2) is drawn at the centre of the screen rectangle.
    EXPECT_EQ(GlobalOf(*board, Cell(2, 1)->position), (TPoint<float>{594.0f, 409.0f}));
    EXPECT_EQ(recorder->events.front(), "Init");
}

// A chip code in the record has three outcomes: 9 is kept as it stands, the placeholder kind
// leaves the cell without a chip, and 0 asks the rules for a kind.
TEST_F(MatchBoardTest, LoadingCountsTopTilesKeepsPresetChipsAndDropsPlaceholders) {
    SLevelRecord record = MakeLevel(3, 2);
    CellOf(record, 0, 0) = {kTileCage, 9};
    CellOf(record, 1, 0) = {kTileCage, kPlaceholderKind};
    CellOf(record, 2, 0) = {kTileHard, 0};
    // Has to be set before Load, because chips are picked while the level loads. Each cell gets
    // its own number: column 2 of row 0 gives 12, column 1 of row 1 gives 14.
    world.rules->pickKind = [](int32_t column, int32_t row) { return 10 + column + row * 3; };
    Load(record);
    EXPECT_EQ(board->tileCounts, (std::map<int32_t, int32_t>{{kTileGround, 3}, {kTileCage, 2}, {kTileHard, 1}}));
    EXPECT_EQ(board->tileKinds, (std::set<int32_t>{kTileGround, kTileCage, kTileHard}));
    EXPECT_EQ(board->GetChipKindAt(0, 0), 9);
    EXPECT_EQ(board->GetChipKindAt(1, 0), -1);
    EXPECT_EQ(board->GetChipKindAt(2, 0), 12);
    EXPECT_EQ(board->GetChipKindAt(1, 1), 14);
    // A cell outside the board answers -1, the same as a cell without a chip.
    EXPECT_EQ(board->GetChipKindAt(5, 5), -1);
}

// A refused record must leave nothing half built: no cells, a size of 0 x 0, and strategies that
// never hear Init.
TEST_F(MatchBoardTest, ARecordWithTooFewCellsIsRefusedAndLeavesTheBoardEmptyAndUninitialised) {
    struct Case {
        const char* name;
        int32_t columns, rows, cells;
    };
    // 4 x 4 needs 16 cells and gets 15. 65536 x 65536 is 2 to the power 32, which wraps to 0 in 32
    // bits, so a check made in int would find that no cells are enough.
    const Case cases[] = {
        {"fewer cells", 4, 4, 15},
        {"product beyond int", 65536, 65536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made as 1 x 1 and then overwritten, since MakeLevel multiplies the sizes itself.
        SLevelRecord record = MakeLevel(1, 1);
        record.columns = c.columns;
        record.rows = c.rows;
        record.cells.assign(static_cast<size_t>(c.cells), SLevelCell{kTileGround, 0});
        THolder<RecordingStrategy> strategy(new RecordingStrategy);
        // Built by hand because BoardWorld::Load drops the result of LoadLevel, which is what this
        // test is about.
        THolder<CMatchBoard> refused(new CMatchBoard(world.screen));
        refused->AddStrategy(THolder<IBoardStrategy>(strategy));
        EXPECT_FALSE(refused->LoadLevel(record));
        EXPECT_TRUE(refused->GetCells().empty());
        EXPECT_EQ(refused->GetSize(), (TPoint<int32_t>{0, 0}));
        // On a board with cells this screen point is the middle of the centre cell, so a miss here
        // comes from the board being empty.
        EXPECT_FALSE(refused->GetCellAt(594.0f, 409.0f));
        EXPECT_TRUE(strategy->events.empty());
    }
}

// Unlike a record with too few cells, one without rows or columns is accepted: LoadLevel returns
// true and the strategies get their Init.
TEST_F(MatchBoardTest, ARecordWithoutRowsOrColumnsGivesAnEmptyBoardItsStrategiesStillInitialise) {
    struct Case {
        const char* name;
        int32_t columns, rows, cells;
    };
    // In the last case -2 * -3 is 6, exactly the number of cells given, so the product alone
    // cannot tell this record from a proper one; the signs have to be looked at.
    const Case cases[] = {
        {"nothing", 0, 0, 0},
        {"no rows", 4, 0, 0},
        {"no columns but a cell", 0, 3, 1},
        {"negative columns and rows", -2, -3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SLevelRecord record = MakeLevel(1, 1);
        record.columns = c.columns;
        record.rows = c.rows;
        record.cells.assign(static_cast<size_t>(c.cells), SLevelCell{kTileGround, 0});
        record.objects = {MakeObject(kCollectableType, 0, 0)};
        THolder<RecordingStrategy> strategy(new RecordingStrategy);
        THolder<CMatchBoard> empty(new CMatchBoard(world.screen));
        empty->AddStrategy(THolder<IBoardStrategy>(strategy));
        EXPECT_TRUE(empty->LoadLevel(record));
        EXPECT_TRUE(empty->GetCells().empty());
        EXPECT_EQ(empty->GetSize(), (TPoint<int32_t>{0, 0}));
        EXPECT_FALSE(empty->GetCellAt(594.0f, 409.0f));
        EXPECT_FALSE(empty->GetRandomSettledCell());
        // The object is still made although its cell does not exist; it just has no cell to link
        // to.
        ASSERT_EQ(empty->gameObjects.size(), 1u);
        EXPECT_FALSE(empty->gameObjects.front()->GetCell());
        EXPECT_EQ(strategy->events, std::vector<std::string>{"Init"});
        // A frame and a clear must also work with no cells. The clear takes this board off the
        // screen movie before the next case puts its own there.
        empty->Update(0.1f);
        empty->Clear();
    }
}

TEST_F(MatchBoardTest, CellsBeyondTheRecordsRowsAndColumnsAreIgnored) {
    SLevelRecord record = MakeLevel(2, 2);
    CellOf(record, 1, 1).objectCode = 9;
    // A fifth cell on a 2 x 2 board. If it were read, a cage would appear in the tile counts or
    // chip 10 would take the place of the 9 in the last real cell.
    record.cells.push_back(SLevelCell{kTileCage, 10});
    world.rules->pickKind = [](int32_t, int32_t) { return 3; };
    EXPECT_TRUE(Load(record).GetCells().size() == 4u);
    EXPECT_EQ(board->GetSize(), (TPoint<int32_t>{2, 2}));
    EXPECT_EQ(board->GetChipKindAt(1, 1), 9);
    EXPECT_EQ(board->tileCounts, (std::map<int32_t, int32_t>{{kTileGround, 4}}));
    EXPECT_EQ(recorder->events.front(), "Init");
}

// Attributes come from two places, the lock from the record and the boss mark from the piece type,
// and the object answers for both.
TEST_F(MatchBoardTest, ObjectsAreLinkedToTheirCellAndTurnedScaledAndMarked) {
    SLevelRecord record = MakeLevel(6, 6);
    SBoardObject boss = MakeObject(kBossType, 2, 3, 2, 2);
    boss.rotation = 1.0f;
    boss.scale = 0.5f;
    boss.attributes = {kAttrLock};
    record.objects = {boss, MakeObject(kFrenzyRoomType, 1, 1)};
    Load(record);
    ASSERT_EQ(board->gameObjects.size(), 2u);
    const CGameObjectBase& object = *board->gameObjects[0];
    EXPECT_EQ(object.GetCell(), Cell(2, 3));
    EXPECT_EQ((std::vector<int32_t>{object.column, object.row, object.width, object.height}),
              (std::vector<int32_t>{2, 3, 2, 2}));
    EXPECT_TRUE(object.HasAttribute(kAttrLock));
    EXPECT_TRUE(object.HasAttribute(kAttrBossItem));
    const Instance_Movie* movie = object.GetMovie().Get();
    ASSERT_NE(movie, nullptr);
    // The record's rotation of 1 becomes a quarter turn in radians.
    EXPECT_FLOAT_EQ(movie->GetRotation(), 1.5707963705062866f);
    // The record's scale works on the width alone; the height stays at 1.
    EXPECT_FLOAT_EQ(movie->GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(movie->GetScaleY(), 1.0f);
    EXPECT_EQ(movie->GetPosition(), (TPoint<float>{128.0f, 192.0f}));
    const Instance_Movie* room = board->gameObjects[1]->GetMovie().Get();
    ASSERT_NE(room, nullptr);
    EXPECT_FLOAT_EQ(room->GetRotation(), 0.0f);
    EXPECT_FLOAT_EQ(room->GetScaleX(), 1.0f);
}

// Ground and cage lie on different cells here, so the order checked holds between tile kinds
// across the board, not just within one cell's stack.
TEST_F(MatchBoardTest, DepthOrderPutsGroundBackChipsFrontAndObjectsByTheirFrontFlag) {
    SLevelRecord record = MakeLevel(3, 1);
    CellOf(record, 1, 0).tileCode = kTileCage;
    record.objects = {MakeObject(kBossType, 0, 0), MakeObject(kFrenzyRoomType, 2, 0)};
    Load(record);
    const std::vector<Instance_Base*>& order = board->GetBoardMovie()->GetRenderOrder();
    // Gives the place in the render order, where 0 is drawn first. A movie that is not in the list
    // gives the list's size, one past the last place.
    auto depth = [&](const WeakRef<Instance_Movie>& movie) {
        return std::find(order.begin(), order.end(), movie.Get()) - order.begin();
    };
    const auto ground = depth(Cell(0, 0)->tiles.back()->movie);
    const auto cage = depth(Cell(1, 0)->tiles.back()->movie);
    const auto boss = depth(board->gameObjects[0]->GetMovie());
    const auto room = depth(board->gameObjects[1]->GetMovie());
    // Chips sit in their kind's container, which is drawn in front of the tiles.
    const auto chips = depth(Cell(0, 0)->object->movie->GetParent());
    EXPECT_EQ(room, 0);
    EXPECT_LT(room, ground);
    EXPECT_LT(ground, cage);
    EXPECT_LT(cage, chips);
    EXPECT_EQ(boss, static_cast<long>(order.size()) - 1);
}

// The parameters are the level name, the stored state of the stage and whether the collectable
// should be placed.
class CompletedStageTest : public MatchBoardTest,
                           public testing::WithParamInterface<std::tuple<const char16_t*, int32_t, bool>> {};

// Collectables are not placed again on a stage the player completed, except on the very first stage.
TEST_P(CompletedStageTest, CollectablesAreSkippedOnlyOnACompletedStage) {
    const auto [name, state, placed] = GetParam();
    // The record's stage index 1 reads the second state. It is set before Load because placing the
    // objects depends on it.
    world.game.GetCurrentProfile().progress[3].levelStates = {0, state};
    SLevelRecord record = MakeLevel(3, 3, name);
    record.stageKind = 3;
    record.stageIndex = 1;
    record.objects = {MakeObject(kCollectableType, 1, 1), MakeObject(kBossType, 0, 0)};
    Load(record);
    ASSERT_EQ(board->gameObjects.size(), placed ? 2u : 1u);
    // The boss comes after the collectable in the record, so it is last whether or not the
    // collectable was left out.
    EXPECT_EQ(board->gameObjects.back()->typeIndex, kBossType);
}

// States 0 and 1 still place the collectable, 2 and 3 leave it out. "Stage1_1" places it even in
// state 3.
INSTANTIATE_TEST_SUITE_P(States, CompletedStageTest,
                         testing::Values(std::make_tuple(u"Stage2_2", 0, true), std::make_tuple(u"Stage2_2", 1, true),
                                         std::make_tuple(u"Stage2_2", 2, false),
                                         std::make_tuple(u"Stage2_2", 3, false),
                                         std::make_tuple(u"Stage1_1", 3, true)));

TEST_F(MatchBoardTest, LevelCompletionReadsTheProgressOrJournalAndNeverPastThem) {
    SPlayerProfile& profile = world.game.GetCurrentProfile();
    // Two states are stored for kind 2: index 0 holds 3 and counts as completed, index 1 holds 1
    // and does not. Any other index of that kind, negative or huge, must answer no without reading
    // outside the list.
    profile.progress[2].levelStates = {3, 1};
    profile.journal[4] = 2;
    struct Case {
        int32_t kind, index;
        bool completed;
    };
    const Case cases[] = {
        {0, 0, false},   {2, 0, true},  {2, 1, false}, {2, 2, false}, {2, -1, false},
        {2, 1 << 30, false}, {5, 0, false}, {kJournalKind, 4, true}, {kJournalKind, 3, false},
    };
    for (const Case& c : cases) {
        SLevelRecord record = MakeLevel(1, 1);
        record.stageKind = c.kind;
        record.stageIndex = c.index;
        // Asks the class and not a board; only the record and the current player's profile decide.
        EXPECT_EQ(CMatchBoard::IsLevelCompleted(record), c.completed) << c.kind << " " << c.index;
    }
}

// --- Picking cells ---

TEST_F(MatchBoardTest, ScreenPointsPickCellsByTruncationWithinTheScreenRectangle) {
    Load(MakeLevel(8, 8));
    // Column 0 is centred at 594 - 4 * 64 = 338; its left edge is at 306.
    struct Case {
        // Screen coordinates, not board ones.
        float x, y;
        int32_t column, row;  // -1: no cell
    };
    // The index is the distance from the left edge of column 0 divided by 64 and cut toward zero.
    // At 242.5 that is -63.5 / 64, about -0.99, which becomes column 0; at 241.9 it is just past
    // -1 and falls outside. On the right, 817.9 gives 7.998 and column 7, while 818 gives 8, which
    // is no column.
    const Case cases[] = {
        {338.0f, 153.0f, 0, 0},
        {306.0f, 153.0f, 0, 0},
        {305.9f, 153.0f, 0, 0},   // just left of column 0 still selects it
        {242.5f, 153.0f, 0, 0},   // within one cell width
        {241.9f, 153.0f, -1, -1}, // a whole cell further is outside
        {369.9f, 153.0f, 0, 0},
        {370.0f, 153.0f, 1, 0},
        {594.0f, 409.0f, 4, 4},
        {817.9f, 632.0f, 7, 7},
        {818.0f, 632.0f, -1, -1},
        {173.0f, 409.0f, -1, -1},  // left of the screen rectangle
        {1014.0f, 768.0f, -1, -1},
        {1e30f, 409.0f, -1, -1},
        {-1e30f, -1e30f, -1, -1},
        {std::numeric_limits<float>::quiet_NaN(), 409.0f, -1, -1},
    };
    for (const Case& c : cases) {
        const THolder<CCellBase> cell = board->GetCellAt(c.x, c.y);
        if (c.column < 0) {
            EXPECT_FALSE(cell) << c.x << "," << c.y;
            continue;
        }
        ASSERT_TRUE(cell) << c.x << "," << c.y;
        EXPECT_EQ((TPoint<int32_t>{cell->column, cell->row}), (TPoint<int32_t>{c.column, c.row})) << c.x << "," << c.y;
    }
}

TEST_F(MatchBoardTest, FarPointsOnAHugeScaleNeverOverflowTheCellIndex) {
    Load(MakeLevel(8, 8));
    // Going back through so small a scale turns an offset of about 400 pixels into a coordinate of
    // the order of 1e32. That has to be ruled out as a float, since turning it into an int32_t is
    // undefined.
    board->GetBoardMovie()->SetScale(1e-30f, 1e-30f);
    EXPECT_FALSE(board->GetCellAt(1000.0f, 700.0f));
}

TEST_F(MatchBoardTest, ACellSizeOfZeroOrLessPicksNothing) {
    // NaN fails every comparison, so a test for "zero or less" would let it through; it is refused
    // along with the others.
    for (float size : {0.0f, -64.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SLevelRecord record = MakeLevel(8, 8);
        record.cellWidth = size;
        Load(record);
        EXPECT_FALSE(board->GetCellAt(594.0f, 409.0f)) << size;
        // A fresh record, so that only the height is wrong this time and each side is shown to be
        // checked by itself.
        record = MakeLevel(8, 8);
        record.cellHeight = size;
        Load(record);
        EXPECT_FALSE(board->GetCellAt(594.0f, 409.0f)) << size;
    }
}

// --- Selection and swap ---

TEST_F(MatchBoardTest, SelectionAndSwapAreRefusedUnderEachPauseBitAndSelectionUnderTheLock) {
    Load(MakeLevel(4, 4));
    const THolder<CCellBase> a = Cell(1, 1);
    const THolder<CCellBase> b = Cell(2, 1);
    // Kept to show below that none of the refused calls moved a chip.
    const THolder<CChipBase> chipA = a->object;
    // Either bit is enough to refuse, so each is tried alone and then both together.
    for (BoardPauseType bits : {kPauseActions, kPauseRules, BoardPauseType(kPauseActions | kPauseRules)}) {
        board->SetPauseFlags(bits);
        EXPECT_FALSE(board->SelectCell(a)) << bits;
        EXPECT_FALSE(board->TrySwap(a, b)) << bits;
    }
    board->SetPauseFlags(kPauseNone);
    // A nonzero argument locks the selection and 0 frees it; the value plays no part here.
    board->SetProperty(BoardProperty::PowerUpArmed, 5, 0.0f);
    EXPECT_TRUE(board->IsSelectionLocked());
    EXPECT_FALSE(board->SelectCell(a));
    EXPECT_FALSE(board->GetSelectedCell());
    EXPECT_TRUE(board->GetActions().empty());
    EXPECT_TRUE(Properties(BoardProperty::SwapTried).empty());
    EXPECT_EQ(a->object, chipA);
    board->SetProperty(BoardProperty::PowerUpArmed, 0, 0.0f);
    EXPECT_TRUE(board->SelectCell(a));
    EXPECT_EQ(board->GetSelectedCell(), a);
}

TEST_F(MatchBoardTest, AnEndedLevelsBitsStayWhateverAPauseAResumeARestoreOrTheGamePauseSetsLater) {
    Load(MakeLevel(4, 4));
    const THolder<CCellBase> a = Cell(1, 1);
    const THolder<CCellBase> b = Cell(2, 1);
    // Saved before the end, so that the restore below brings back flags that know nothing of it.
    board->SetPauseFlags(kPauseCovered);
    board->SavePauseFlags();
    board->SetEndPauseFlags(kPauseBoardControls);
    EXPECT_EQ(board->GetPauseFlags(), kPauseBoardControls) << "the end's bits replace the pause";
    struct Case {
        const char* what;
        std::function<void()> set;
        int32_t bits;
    };
    // The cases run in this order on one board, each starting from the flags the one before left.
    // Resuming, by flags or by property, falls back to the end's bits and not to none; a game
    // pause adds its bit to them.
    const Case cases[] = {
        {"resumed", [&] { board->SetPauseFlags(kPauseNone); }, kPauseBoardControls},
        {"covered", [&] { board->SetPauseFlags(kPauseCovered); }, kPauseCovered},
        {"restored", [&] { board->RestorePauseFlags(); }, kPauseCovered},
        {"game resumed", [&] { board->SetProperty(BoardProperty::GamePaused, 0, 0.0f); }, kPauseBoardControls},
        {"game paused", [&] { board->SetProperty(BoardProperty::GamePaused, 0, 1.0f); },
         kPauseBoardControls | kPauseRules},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(board->GetPauseFlags(), c.bits);
        EXPECT_FALSE(board->SelectCell(a));
        EXPECT_FALSE(board->TrySwap(a, b));
    }
    // Acting on the end may change its bits; they stay as the new ones.
    board->SetEndPauseFlags(static_cast<BoardPauseType>(kPauseBoardControls | kPauseRules));
    board->SetPauseFlags(kPauseNone);
    EXPECT_EQ(board->GetPauseFlags(), kPauseBoardControls | kPauseRules);
    EXPECT_EQ(board->GetEndPauseFlags(), kPauseBoardControls | kPauseRules);
}

TEST_F(MatchBoardTest, SelectingPulsesTheCellAndARefusedSelectionClearsIt) {
    Load(MakeLevel(4, 4));
    ASSERT_TRUE(board->SelectCell(Cell(1, 1)));
    // The pulse of the selected cell. A new selection has to finish the old pulse, or two cells
    // would pulse at once.
    const THolder<CActionBase> first = board->GetSelectionAction();
    ASSERT_TRUE(first);
    ASSERT_TRUE(board->SelectCell(Cell(2, 2)));
    EXPECT_TRUE(first->IsFinished());
    const THolder<CActionBase> second = board->GetSelectionAction();
    EXPECT_NE(second, first);
    // A refusal does not leave the former cell selected: selection and pulse both go.
    world.rules->canSelect = false;
    EXPECT_FALSE(board->SelectCell(Cell(3, 3)));
    EXPECT_FALSE(board->GetSelectedCell());
    EXPECT_FALSE(board->GetSelectionAction());
    EXPECT_TRUE(second->IsFinished());
}

TEST_F(MatchBoardTest, AGoodSwapExchangesTheChipsWhenItsActionEnds) {
    Load(MakeLevel(4, 4));
    const THolder<CCellBase> a = Cell(1, 1);
    const THolder<CCellBase> b = Cell(2, 1);
    const THolder<CChipBase> chipA = a->object;
    const THolder<CChipBase> chipB = b->object;
    // The chips match once A's chip stands on B.
    world.rules->matches = [&](CMatchBoard&) {
        return b->object == chipA ? std::vector<TPoint<int32_t>>{{2, 1}, {2, 2}, {2, 3}}
                                   : std::vector<TPoint<int32_t>>{};
    };
    board->SelectCell(a);
    ASSERT_TRUE(board->TrySwap(a, b));
    EXPECT_FALSE(board->GetSelectedCell());
    // Starting the swap leaves each chip with its own cell; they change hands only when the action
    // ends.
    EXPECT_EQ(a->object, chipA);
    EXPECT_EQ((std::vector<std::string>{"Property 58 arg 2 value 1 at 1,1"}), Properties(BoardProperty::SwapTried));
    // The cell the swap starts from, then the one it goes to. The last swap position below is the
    // second of them.
    EXPECT_EQ(recorder->lastSwapExtra, (std::vector<int32_t>{1, 1, 2, 1}));
    EXPECT_EQ(board->GetLastSwapColumn(), 2);
    EXPECT_EQ(board->GetLastSwapRow(), 1);
    // With the rules held, no frame resolves the match. A resolved one would reset the move kind
    // and clear the pending check, which are looked at below.
    board->SetPauseFlags(kPauseRules);
    Run(8);  // 0.4 s: the swap takes 0.3 s and stops a frame after it finished
    EXPECT_EQ(a->object, chipB);
    EXPECT_EQ(b->object, chipA);
    EXPECT_EQ(board->GetMoveKind(), kMoveSwap);
    EXPECT_TRUE(board->IsMatchPending());
}

// A match somewhere else does not make a swap good; it has to take in one of the two swapped
// cells. Here the others lie in column 3 while the swap is in column 1.
TEST_F(MatchBoardTest, ABadSwapOrOneWhoseMatchesMissBothCellsReturnsTheChips) {
    for (bool matchesElsewhere : {false, true}) {
        SCOPED_TRACE(matchesElsewhere ? "matches elsewhere" : "no match");
        Load(MakeLevel(4, 4));
        const THolder<CCellBase> a = Cell(1, 1);
        const THolder<CCellBase> b = Cell(1, 2);
        const THolder<CChipBase> chipA = a->object;
        world.rules->matches = [&](CMatchBoard&) {
            return matchesElsewhere ? std::vector<TPoint<int32_t>>{{3, 0}, {3, 1}, {3, 2}}
                                    : std::vector<TPoint<int32_t>>{};
        };
        ASSERT_TRUE(board->TrySwap(a, b));
        board->SetPauseFlags(kPauseRules);
        Run(5);  // 0.25 s: half way there and back
        EXPECT_TRUE(a->busy);
        // Eleven frames in all, 0.55 s, which is enough for the way there and back.
        Run(6);
        EXPECT_FALSE(a->busy);
        EXPECT_EQ(a->object, chipA);
        EXPECT_NEAR(a->object->movie->GetX(), a->position.x, 1e-3f);
        EXPECT_NEAR(a->object->movie->GetY(), a->position.y, 1e-3f);
        // A swap that came back still counts as the last move, just like a good one.
        EXPECT_EQ(board->GetMoveKind(), kMoveSwap);
        // The script refers to the loop's own variable, so it is taken away before the next pass
        // loads a level.
        world.rules->matches = nullptr;
    }
}

TEST_F(MatchBoardTest, ARefusedSwapChangesNothingAndASkippedActionStillPosts) {
    Load(MakeLevel(4, 4));
    world.rules->canSwap = false;
    EXPECT_FALSE(board->TrySwap(Cell(0, 0), Cell(1, 0)));
    EXPECT_TRUE(Properties(BoardProperty::SwapTried).empty());
    world.rules->canSwap = true;
    // Holds for one swap only: TrySwap clears it, starts no action, and still tells the
    // strategies.
    board->skipNextSwapAction = true;
    EXPECT_TRUE(board->TrySwap(Cell(0, 0), Cell(1, 0)));
    EXPECT_FALSE(board->skipNextSwapAction);
    EXPECT_TRUE(board->GetActions().empty());
    // One event for two attempts, as the refused swap posted none.
    EXPECT_EQ(Properties(BoardProperty::SwapTried).size(), 1u);
}

// --- Move kinds, state and the frame ---

TEST_F(MatchBoardTest, SetMoveKindKeepsASwapOrTheClockButAlwaysAsksForACheck) {
    struct Case {
        int32_t before, set, after;
    };
    // A swap is not overwritten by a weaker kind or by none, and a clock that ran out is not
    // overwritten even by a swap. The check is asked for in every case, also when the kind stays.
    const Case cases[] = {{kMoveNone, kMoveChipsMoved, kMoveChipsMoved},
                          {kMoveChipsMoved, kMoveSwap, kMoveSwap},
                          {kMoveSwap, kMoveChipsMoved, kMoveSwap},
                          {kMoveSwap, kMoveNone, kMoveSwap},
                          {kMoveClockOut, kMoveChipsMoved, kMoveClockOut},
                          {kMoveClockOut, kMoveSwap, kMoveClockOut}};
    for (const Case& c : cases) {
        THolder<CMatchBoard> fresh(new CMatchBoard(world.screen));
        fresh->SetMoveKind(c.before);
        fresh->SetPauseFlags(kPauseRules);
        fresh->SetMoveKind(c.set);
        EXPECT_EQ(fresh->GetMoveKind(), c.after) << c.before << " " << c.set;
        EXPECT_TRUE(fresh->IsMatchPending());
    }
}

TEST_F(MatchBoardTest, ResolvingTellsTheStrategiesAndResetsTheMoveKindUnlessTheClockRanOut) {
    Load(MakeLevel(4, 4));
    // Always the same three cells, so each check finds a match again. They need not touch the
    // swapped cells, since the match is reported at the swap's target.
    world.rules->matches = [](CMatchBoard&) { return std::vector<TPoint<int32_t>>{{0, 0}, {1, 0}, {2, 0}}; };
    board->TrySwap(Cell(1, 1), Cell(2, 1));
    // Ends the swap at once, so the next frame can resolve it without any time passing.
    board->StopAll();
    recorder->events.clear();
    board->Update(0.0f);
    // The order matters: the match first, then property 42, then the strategies' own update.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Match kind 2 at 2,1 cells 3",
                                                          "Property 42 arg 0 value 0 at 0,0", "Update"}));
    EXPECT_EQ(board->GetMoveKind(), kMoveNone);
    EXPECT_FALSE(board->IsMatchPending());

    // The same match after the clock ran out: it is told with kind 3, property 42 is not posted,
    // and the kind stays for later checks.
    recorder->events.clear();
    board->SetMoveKind(kMoveClockOut);
    board->Update(0.0f);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Match kind 3 at 2,1 cells 3", "Update"}));
    EXPECT_EQ(board->GetMoveKind(), kMoveClockOut);
}

TEST_F(MatchBoardTest, PauseBitsHoldTheRulesAndStrategiesOrTheActions) {
    Load(MakeLevel(4, 4));
    board->Update(0.0f);
    // Something that moves, so that a change of the chip's position shows whether actions ran.
    board->AddAction(MakeFallCellAction(board, Cell(1, 0), Cell(1, 1)));
    struct Case {
        BoardPauseType bits;
        bool rulesRun, actionsRun;
    };
    // The two bits are independent: one holds the actions, the other holds the rules together with
    // the strategies.
    const Case cases[] = {{kPauseNone, true, true},
                          {kPauseActions, true, false},
                          {kPauseRules, false, true},
                          {BoardPauseType(kPauseActions | kPauseRules), false, false}};
    for (const Case& c : cases) {
        board->SetPauseFlags(c.bits);
        world.rules->calls.clear();
        recorder->events.clear();
        const TPoint<float> before = Cell(1, 1)->object->movie->GetPosition();
        // A short step, because the same fall must still be under way in the third case. Actions
        // were held in the second, so it has run for just 0.01 s by then.
        board->Update(0.01f);
        const bool moved = !(Cell(1, 1)->object->movie->GetPosition() == before);
        EXPECT_EQ(!world.rules->calls.empty(), c.rulesRun) << c.bits;
        EXPECT_EQ(!recorder->events.empty(), c.rulesRun) << c.bits;
        EXPECT_EQ(moved, c.actionsRun) << c.bits;
    }
    board->SetPauseFlags(kPauseNone);
    board->SavePauseFlags();
    board->SetPauseFlags(kPauseActions);
    // Returns to the flags of the save, not to those set in between.
    board->RestorePauseFlags();
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
}

TEST_F(MatchBoardTest, EachFrameFindsTheHoveredCellMovesTheEffectLayerAlongAndStepsObjectsEvenWhenPaused) {
    world.Import(TarnEngine::Testing::MovieXml("room_anim", 10, 10, ""));
    // Changed before Load, since the object takes its movie from the type while the level loads.
    GetLevelData().objectTypes[kFrenzyRoomType].movie = u"room_anim";
    SLevelRecord record = MakeLevel(8, 8);
    record.objects = {MakeObject(kFrenzyRoomType, 1, 1)};
    Load(record);
    Instance_Movie* room = board->gameObjects[0]->GetMovie().Get();
    ASSERT_NE(room, nullptr);
    room->SetPlaying(true);
    // One cell to the right of the screen point where the board's registration point is drawn.
    world.ui.SetMousePosition({594.0f + 64.0f, 409.0f});
    Instance_Movie* layer = board->GetBoardMovie().Get();
    layer->SetRegistrationPoint(100.0f, 50.0f);
    // At half scale the 64 pixels are 128 board units, so the mouse is at x 100 + 128 = 228. With
    // the cell's half width of 32 that is 260 / 64, column 4; y is 82 / 64, row 1.
    layer->SetScale(0.5f, 0.75f);
    board->SetPauseFlags(BoardPauseType(kPauseActions | kPauseRules));
    board->Update(0.25f);
    // Under the moved and zoomed board the mouse is at (228, 50) in the board's space.
    ASSERT_TRUE(board->GetHoveredCell());
    EXPECT_EQ((TPoint<int32_t>{board->GetHoveredCell()->column, board->GetHoveredCell()->row}),
              (TPoint<int32_t>{4, 1}));
    const Instance_Movie* effects = board->GetEffectMovie().Get();
    EXPECT_EQ((std::vector<float>{effects->GetRegistrationX(), effects->GetRegistrationY(), effects->GetScaleX(),
                                  effects->GetScaleY()}),
              (std::vector<float>{100.0f, 50.0f, 0.5f, 0.75f}));
    // A quarter second at 10 frames a second is 2.5 frames, so frame 2 is showing, although both
    // pause bits are set.
    EXPECT_EQ(room->GetFrame(), 2);
}

TEST_F(MatchBoardTest, AStateChangeAwayFromPlayingEndsTheSelectionAndPostsOnce) {
    Load(MakeLevel(4, 4));
    board->SelectCell(Cell(1, 1));
    const THolder<CActionBase> pulse = board->GetSelectionAction();
    // A loaded board is already playing, so this changes nothing and posts nothing.
    board->SetState(kBoardPlaying);
    EXPECT_TRUE(Properties(BoardProperty::StateChanged).empty());
    board->SetState(kBoardWon);
    // Setting the same state again is silent, hence the single event below.
    board->SetState(kBoardWon);
    EXPECT_EQ(Properties(BoardProperty::StateChanged).size(), 1u);
    EXPECT_TRUE(pulse->IsFinished());
}

TEST_F(MatchBoardTest, StableReportsTheCutSceneFromProperty47OnlyOnceWon) {
    Load(MakeLevel(4, 4));
    // The value stored here is what later turns into the "yes" for the cut scene.
    board->SetProperty(BoardProperty::SpecialLevelStarted, 3, 1.0f);
    recorder->events.clear();
    board->NotifyStable();
    EXPECT_TRUE(recorder->events.empty());
    board->SetState(kBoardWon);
    // The change of state posts a property of its own, which is removed so that only the stable
    // report is left.
    recorder->events.clear();
    board->NotifyStable();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Stable cut scene yes"}));
    EXPECT_TRUE(board->levelResult.opensCutScene);
    EXPECT_EQ(board->levelResult.levelName, u"Stage2_1");
}

// The results fit a margin of four cells inside each edge of the window. From 0 to 8 that leaves
// column 4 and row 4 alone; from 0 to 7 no column is left, however many rows there are.
TEST_F(MatchBoardTest, ANarrowPlayWindowHasNoRandomSettledCell) {
    Load(MakeLevel(12, 12));
    board->SetPlayWindow(0, 0, 7, 11);
    EXPECT_FALSE(board->GetRandomSettledCell());
    board->SetPlayWindow(0, 0, 8, 8);
    const THolder<CCellBase> only = board->GetRandomSettledCell();
    ASSERT_TRUE(only);
    EXPECT_EQ((TPoint<int32_t>{only->column, only->row}), (TPoint<int32_t>{4, 4}));
    // A busy cell is not settled, and with the only candidate gone the answer is no cell.
    only->SetBusy(true);
    EXPECT_FALSE(board->GetRandomSettledCell());
}

TEST_F(MatchBoardTest, ChipsAreRefilledShuffledAndSetByKind) {
    Load(MakeLevel(3, 1));
    const CellList cells{Cell(0, 0), Cell(1, 0), Cell(2, 0)};
    // Kind -1 takes the chip away, so cell 0 is empty afterwards.
    board->SetChipKinds(cells, {-1, 6, 9});
    EXPECT_EQ((std::vector<int32_t>{board->GetChipKindAt(0, 0), board->GetChipKindAt(1, 0), board->GetChipKindAt(2, 0)}),
              (std::vector<int32_t>{-1, 6, 9}));
    // A list of another length than the cells is ignored as a whole. Cell 0 was not given the 3
    // either, as the refill below still finds it empty.
    board->SetChipKinds(cells, {3});
    EXPECT_EQ(board->GetChipKindAt(1, 0), 6);
    world.rules->pickKind = [](int32_t, int32_t) { return 13; };
    // Only cells without a chip are filled; the 6 and the 9 stay.
    board->FillEmptyCells(cells);
    EXPECT_EQ(board->GetChipKindAt(0, 0), 13);
    EXPECT_EQ(board->GetChipKindAt(1, 0), 6);
    board->ShuffleChips(cells);
    // A shuffle may put the kinds in any order, so they are compared as a set with repeats. No
    // chip may be lost or added, and each movie must end up on its new cell.
    std::multiset<int32_t> kinds;
    for (const THolder<CCellBase>& cell : cells) {
        ASSERT_TRUE(cell->object);
        kinds.insert(cell->object->kind);
        EXPECT_EQ(cell->object->movie->GetPosition(), cell->position);
    }
    EXPECT_EQ(kinds, (std::multiset<int32_t>{6, 9, 13}));
}

// --- Properties ---

TEST_F(MatchBoardTest, PropertiesWithSideEffectsSetTheLockTheFlagAndThePauseBits) {
    Load(MakeLevel(2, 2));
    board->SetPauseFlags(kPauseActions);
    // The game pause replaces the flags that were there: the actions bit is gone and only the
    // rules bit is left. Of the values tried here only 1 pauses; 2 resumes.
    board->SetProperty(BoardProperty::GamePaused, 0, 1.0f);
    EXPECT_EQ(board->GetPauseFlags(), kPauseRules);
    board->SetProperty(BoardProperty::GamePaused, 0, 2.0f);
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    EXPECT_FALSE(board->allMapPiecesFound);
    // Posting it is enough; the flag is set even though the argument and the value are 0.
    board->SetProperty(BoardProperty::AllMapPiecesFound, 0, 0.0f);
    EXPECT_TRUE(board->allMapPiecesFound);
    board->SetProperty(BoardProperty::PowerUpArmed, 5, 0.0f);
    EXPECT_TRUE(board->IsSelectionLocked());
    board->SetProperty(BoardProperty::PowerUpArmed, 0, 0.0f);
    EXPECT_FALSE(board->IsSelectionLocked());
    // An index without a side effect just keeps its value; the argument is not what is read back.
    board->SetProperty(33, 1, 7.5f);
    EXPECT_FLOAT_EQ(board->GetProperty(33), 7.5f);
}

TEST_F(MatchBoardTest, AnIndexOutsideTheTableIsIgnoredAndNoExtraDataMeansTheOrigin) {
    Load(MakeLevel(2, 2));
    recorder->events.clear();
    // 80 is the last index of the table, so 81 tests the very edge. Outside it nothing is stored
    // and no strategy is told.
    for (int32_t index : {-1, 81, 1 << 30}) board->SetProperty(index, 1, 1.0f);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FLOAT_EQ(board->GetProperty(81), 0.0f);
    // No cell is given, yet the recorder reads two ints; the board hands over 0,0 in their place.
    board->SetProperty(BoardProperty::CellEffectEnded, 4, 2.0f, nullptr);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"Property 2 arg 4 value 2 at 0,0"}));
}

// A strategy may post from inside a delivery. The inner post is carried through to every strategy
// at once, so the second one hears 12 before the 17 that caused it.
TEST_F(MatchBoardTest, NestedPostsReachEveryStrategyBeforeTheOuterPostGoesOn) {
    std::vector<std::string> heard;
    THolder<RecordingStrategy> first(new RecordingStrategy("first"));
    THolder<RecordingStrategy> second(new RecordingStrategy("second"));
    first->shared = second->shared = &heard;
    first->onProperty = [](CMatchBoard& target, int32_t index) {
        // Answers only to 17. The inner post comes back to this same callback with 12, and without
        // the check it would post without end.
        if (index == 17) target.SetProperty(12, 0, 0.0f);
    };
    level = MakeLevel(2, 2);
    board = world.Load(level, {THolder<IBoardStrategy>(first), THolder<IBoardStrategy>(second)});
    // Drops what was heard while loading, such as Init, so that the list starts with the click.
    heard.clear();
    const int32_t cell[2] = {1, 0};
    board->SetProperty(BoardProperty::CellClicked, 0, 0.0f, cell);
    EXPECT_EQ(heard, (std::vector<std::string>{"first: Property 17 arg 0 value 0 at 1,0",
                                               "first: Property 12 arg 0 value 0 at 0,0",
                                               "second: Property 12 arg 0 value 0 at 0,0",
                                               "second: Property 17 arg 0 value 0 at 1,0"}));
}

// Neither a level nor a strategy is needed to store a property; with nobody to tell, the value is
// still kept.
TEST_F(MatchBoardTest, ABoardWithoutStrategiesStoresTheValue) {
    THolder<CMatchBoard> bare(new CMatchBoard(world.screen));
    bare->SetProperty(BoardProperty::ChipMultiplier, 0, 3.0f);
    EXPECT_FLOAT_EQ(bare->GetProperty(BoardProperty::ChipMultiplier), 3.0f);
}

}  // namespace
}  // namespace BoardTest
