// The level screen's board core: the chip kinds it gives the player, the
// board strategies it builds the board with and what they draw on it, a press
// beside the board, the drag swap and the level's end, by hand, by a freed
// boss and by the time running out.

#include "game/screens/level/GameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/base/Random.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/rules/RulesTestSupport.h"
#include "game/core/strategies/BoardBackStrategy.h"
#include "game/core/strategies/BoardEffectStrategy.h"
#include "game/core/strategies/BoardHelpStrategy.h"
#include "game/core/strategies/BoardMapStrategy.h"
#include "game/core/strategies/BoardMoveStrategy.h"
#include "game/core/strategies/BoardStatisticStrategy.h"
#include "game/core/strategies/BossStrategy.h"
#include "game/core/strategies/DefaultBonusStrategy.h"
#include "game/core/strategies/FireStrategy.h"
#include "game/core/strategies/KeyLockStrategy.h"
#include "game/core/strategies/MapPiecesStrategy.h"
#include "game/core/strategies/TooltipStrategy.h"
#include "game/core/strategies/WinesStrategy.h"
#include "game/screens/movies/CDeformLoft.h"
#include "game/screens/movies/MovieTextPopup.h"
#include "support/ScratchUserFolders.h"

namespace RulesTest {
namespace {

using TarnEngine::Testing::MovieXml;

// Pins the exact kinds in their exact order for each pair. The last two rows hold the
// environment's limits: environment 10 gives setting 1 the same list as environment 0, and -1 does
// the same for setting 2, so an index outside the environments still yields playable kinds.
TEST(GameScreenKindsTest, TheChipKindsFollowTheEnvironmentAndSetting12) {
    struct Case {
        float setting;
        int32_t environment;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {
        {1.0f, 0, {9, 2, 3, 13, 6}},     {3.0f, 2, {29, 30, 31, 32, 33}}, {2.0f, 0, {9, 2, 3, 12, 8}},
        {4.0f, 9, {64, 65, 66, 12}},     {0.0f, 1, {24, 25, 26, 27}},     {5.0f, 5, {44, 45, 46, 47}},
        {1.0f, 10, {9, 2, 3, 13, 6}},    {2.0f, -1, {9, 2, 3, 12, 8}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << test.setting << ", environment " << test.environment);
        EXPECT_EQ(GameScreen::ChipKindsFor(test.setting, test.environment), test.kinds);
    }
}

// A test changes the level or the global data first, then calls Open, then drives the screen by
// Tick, Press or the board's own setters. What the board posts to its strategies is read back from
// the recorder.
class GameScreenTest : public testing::Test {
protected:
    // The movies and the dialogs' classes are imported before a test creates a screen, since the
    // screen and its results are made from them by name.
    GameScreenTest() {
        world.ImportPlainMovies();
        world.Import(MovieXml("GameScreen", 1, 30, "") + MovieXml("blackback", 1, 30, "") +
                     MovieXml("LevelCompleteScreen", 1, 30, "") + MovieXml("LevelLostScreen", 1, 30, "") +
                     MovieXml("LevelLost_letters", 4, 30, ""));
        // The result dialogs stand in as plain screens.
        for (const char* dialog : {"LevelCompleteScreen", "LevelLostScreen"}) {
            const auto meta = TarnEngine::Testing::ParseXml(
                std::string("<Meta><Definition name=\"") + dialog +
                "\"><Nuggets><MovieClassNugget><MovieClassName>Screen</MovieClassName></MovieClassNugget></Nuggets>"
                "</Definition></Meta>");
            world.Library().ApplyMeta(*meta);
        }
        world.Screen().Update(0.0f);
        // The level is stored under the name the game itself gives level 0, so the screen finds
        // this record. The map holds a copy: a test that changes the level afterwards must store
        // it again before Open.
        stage = world.game.MakeLevelInfo(0, u"").stageName;
        level = BoardTest::MakeLevel(8, 8, stage);
        GetLevelData().levels[stage] = level;
        // A fixed seed makes the random chips of the board the same in each run, whichever tests
        // ran before.
        TarnEngine::GetThreadRandom().Seed(3);
    }
    // The body runs before the members go, so the screen closes while the world and the screen
    // manager still exist. The shapes are global data, and the paths one test adds would otherwise
    // reach the next.
    ~GameScreenTest() override {
        if (screen) screen->Close(false);
        GetGameData().shapes.clear();
    }

    // A new screen needs a name of its own while a closed one is still there.
    GameScreen& Open(const WString& name = u"") {
        screen = TarnEngine::DynamicCast<GameScreen>(
            screens.CreateScreenOfClass(u"GameScreen", "GameScreen", name, false, true).Get());
        // An ASSERT cannot stand here, because it returns without a value and this method returns
        // a reference.
        EXPECT_NE(screen, nullptr);
        if (!screen->GetBoard()) screen->BuildBoard();
        // Added after the board's own strategies, so the recorder comes last in the list. The
        // fixture keeps its holder, and the tests read the events from the same object the board
        // posts to.
        screen->GetBoard()->AddStrategy(THolder<IBoardStrategy>(recorder));
        screen->Tick(0.0f);  // the first match check
        return *screen;
    }
    CMatchBoard& Board() { return *screen->GetBoard(); }
    // The board's first strategy of the class; its place in the board's list.
    template <class T>
    size_t PlaceOf() {
        // A class that is not in the list gives the list's size, in the way of a find that returns
        // the end, and callers compare against that.
        const auto& strategies = Board().GetStrategies();
        for (size_t place = 0; place < strategies.size(); ++place) {
            if (dynamic_cast<T*>(strategies[place].Get())) return place;
        }
        return strategies.size();
    }
    // A missing strategy fails the test at the expectation, and then at() throws instead of giving
    // a reference to nothing. The static cast is enough because PlaceOf has already matched the
    // type.
    template <class T>
    T& Strategy() {
        const size_t place = PlaceOf<T>();
        EXPECT_LT(place, Board().GetStrategies().size());
        return static_cast<T&>(*Board().GetStrategies().at(place).Get());
    }
    // Frames of the given length until the condition holds; false when it
    // never does. With the interface, every movie's frame runs, not only the screen's.
    template <class Condition>
    bool TickUntil(Condition condition, int frames, float dt = 0.25f, bool wholeInterface = false) {
        for (int frame = 0; frame < frames; ++frame) {
            if (condition()) return true;
            if (wholeInterface) world.ui.Update(dt);
            else screen->Tick(dt);
        }
        return static_cast<bool>(condition());
    }
    // The position is set first because OnMouseDown carries only the sender and the button; the
    // screen has to ask the interface where the mouse is.
    void Press(const TPoint<float>& point, int32_t button = 0) {
        world.ui.SetMousePosition(point);
        screen->OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base>(screen), button);
    }
    // Cells hold their position in the board's own space, while the mouse works in global
    // coordinates.
    TPoint<float> CellPoint(int32_t column, int32_t row) {
        return BoardTest::GlobalOf(Board(), Board().GetCell(column, row)->GetPosition());
    }
    // Prefixes with a number end in a space, so that "Property 17 " does not also count an event
    // numbered 170.
    std::vector<std::string> Events(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& event : recorder->events) {
            if (event.starts_with(prefix)) found.push_back(event);
        }
        return found;
    }

    // Members are built in this order and destroyed in reverse: the scratch folders outlast the
    // world, and the world outlasts the screen manager.
    TestSupport::ScratchUserFolders folders;
    BoardWorld world;
    TarnEngine::ScreenManager screens;
    WString stage;
    SLevelRecord level;
    // Not owned. It has to be null once a test has closed the screen itself, or the destructor
    // would close it a second time.
    GameScreen* screen = nullptr;
    THolder<BoardTest::RecordingStrategy> recorder{new BoardTest::RecordingStrategy};
};

// The four kinds expected here are the first four of the five that setting 1 gives in environment
// 0.
TEST_F(GameScreenTest, ThePlayerGetsTheLevelsChipKindsAndTheScreenRunsOnGameTime) {
    Open();
    EXPECT_EQ(screen->GetTimeChannel(), 1);
    EXPECT_EQ(screen->GetLevelInfo().stageName, stage);
    EXPECT_EQ(world.game.GetCurrentProfile().chipKinds, (std::vector<int32_t>{9, 2, 3, 13}));
    EXPECT_EQ(Board().GetSize(), (TPoint<int32_t>{8, 8}));
}

TEST_F(GameScreenTest, TheBoardRunsItsThirteenStrategiesInTheirOrderBeforeTheTestsRecorder) {
    Open();
    const std::vector<size_t> places = {PlaceOf<CBoardMoveStrategy>(),    PlaceOf<CBoardEffectStrategy>(),
                                        PlaceOf<CMapPiecesStrategy>(),    PlaceOf<CBossStrategy>(),
                                        PlaceOf<CBoardMapStrategy>(),     PlaceOf<CKeyLockStrategy>(),
                                        PlaceOf<CDefaultBonusStrategy>(), PlaceOf<CWinesStrategy>(),
                                        PlaceOf<CBoardStatisticStrategy>(), PlaceOf<CBoardHelpStrategy>(),
                                        PlaceOf<CTooltipStrategy>(),      PlaceOf<CFireStrategy>(),
                                        PlaceOf<CBoardBackStrategy>(),
                                        PlaceOf<BoardTest::RecordingStrategy>()};
    // The three checks work together. The recorder's place is below the list's size and the places
    // ascend, so no other place can be the size that stands for a missing class. No two neighbours
    // being equal means that two classes were not matched by one and the same strategy.
    EXPECT_LT(places.back(), Board().GetStrategies().size());
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
    // The background is the level's environment, drawn in the screen.
    EXPECT_EQ(Strategy<CBoardBackStrategy>().GetBackgroundIndex(), EnvironmentIndex(level));
    ASSERT_TRUE(Strategy<CBoardBackStrategy>().GetBackground());
    EXPECT_EQ(Strategy<CBoardBackStrategy>().GetBackground()->GetParent(), screen);
}

TEST_F(GameScreenTest, AMatchsPointsRiseOnTheEffectLayerAndACollectedPieceFliesAsARibbon) {
    Open();
    world.ui.Update(0.01f);  // the screen's load event builds the board it plays
    // Taken only after the update above: the load builds a board with strategies of its own, and a
    // reference from before it would belong to the earlier board.
    auto& statistics = Strategy<CBoardStatisticStrategy>();
    const TarnEngine::WeakRef<TarnEngine::Instance_Movie> effects = Board().GetEffectMovie();
    ASSERT_TRUE(effects);
    // Counts the popups among the layer's children. If the layer itself is gone the result is -1,
    // which cannot be mistaken for a return to the earlier count.
    const auto popups = [&] {
        std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Base>> children;
        if (!effects) return std::ptrdiff_t{-1};
        effects->GetChildren(children);
        return std::count_if(children.begin(), children.end(),
                             [](const auto& child) { return TarnEngine::DynamicCast<MovieTextPopup>(child.Get()); });
    };
    const auto before = popups();
    statistics.AddScore(Board(), {200, 300}, 250.0f);
    EXPECT_EQ(popups(), before + 1);
    // It rises for a second and goes.
    EXPECT_TRUE(TickUntil([&] { return popups() == before; }, 8, 0.25f, true));

    // Every path of the game data bows out to the side by the trail's length.
    for (int32_t n = 1; n <= 4; ++n) {
        SShape& shape = GetGameData().shapes[TarnEngine::ToUtf8(WString::Format(u"chip_get_%d", n))];
        shape.name = TarnEngine::ToUtf8(WString::Format(u"chip_get_%d", n));
        shape.points = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    }
    const int32_t where[2] = {3, 3};
    Board().SetProperty(BoardProperty::ChipCollected, 5, 0.0f, where);
    auto* ribbon = TarnEngine::DynamicCast<CDeformLoft>(screen->GetChildByPartialName(u"particle_").Get());
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->GetMaterial(), 2);
    // With 20 columns, column 10 is the middle of the ribbon. Its two vertices are the ribbon's
    // two edges there, and their mean is the centre line that is compared with the path.
    ASSERT_EQ(ribbon->GetColumns(), 20);
    // Halfway, from the cell to the top of the screen (a piece of no counter), it stands at the bow.
    const TPoint<float> start = CellPoint(3, 3);
    const TPoint<float> end{512.0f, 10.0f};
    ribbon->LayOut(0.5f);
    const auto& a = ribbon->GetVertex(10, 0);
    const auto& b = ribbon->GetVertex(10, 1);
    const TPoint<float> middle{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    // The trail (dx, dy) turned by a right angle is (-dy, dx), which has the same length. From
    // (300, 400) to (512, 10) the trail is (212, -390) and its middle (406, 205), so the bow
    // stands at (796, 417). The tolerance of 40 units is small against such a bow.
    const TPoint<float> bow{(start.x + end.x) / 2.0f - (end.y - start.y), (start.y + end.y) / 2.0f + (end.x - start.x)};
    EXPECT_NEAR(middle.x, bow.x, 40.0f);
    EXPECT_NEAR(middle.y, bow.y, 40.0f);
    // A weak reference, because the flight's end destroys the ribbon and the plain pointer could
    // not tell.
    const TarnEngine::WeakRef<CDeformLoft> flying(ribbon);
    EXPECT_TRUE(TickUntil([&] { return !flying; }, 8, 0.25f, true)) << "the ribbon stays after its flight";
}

TEST_F(GameScreenTest, FreeingTheCagedBossWinsTheLevelAndTheResultsOpen) {
    // The boss covers columns and rows 3 to 4. The loop lays cage tiles on the ring around it, the
    // 16 cells from 2 to 5 less the 4 under the boss, which makes 12.
    level.objects.push_back(BoardTest::MakeObject(BoardTest::kBossType, 3, 3, 2, 2));
    for (int32_t column = 2; column <= 5; ++column) {
        for (int32_t row = 2; row <= 5; ++row) {
            const bool under = column >= 3 && column <= 4 && row >= 3 && row <= 4;
            if (!under) BoardTest::CellOf(level, column, row) = SLevelCell{BoardTest::kTileCage, 0};
        }
    }
    GetLevelData().levels[stage] = level;
    Open();
    ASSERT_EQ(Strategy<CBossStrategy>().GetBosses().size(), 1u);
    // One frame with the cage complete must leave the boss caged and the level in play, so that
    // the win below can come only from the cage's removal.
    screen->Tick(0.25f);
    EXPECT_EQ(Board().GetState(), kBoardPlaying);
    // The cage goes, as its tiles are destroyed by matches.
    for (int32_t column = 2; column <= 5; ++column) {
        for (int32_t row = 2; row <= 5; ++row) {
            Board().GetCell(column, row)->tiles.back() = CreateTile(Board().GetBoardMovie(), BoardTest::kTileGround);
        }
    }
    // Tiles exchanged directly are not announced to the strategies, so the property is posted by
    // hand, once, after the whole ring is open. The boss is gone within this call, before another
    // frame runs.
    Board().SetProperty(BoardProperty::TileDestroyed, 0, 0.0f);
    EXPECT_TRUE(Strategy<CBossStrategy>().GetBosses().empty());
    ASSERT_TRUE(TickUntil([&] { return screen->GetEndDialog(); }, 120)) << "state " << Board().GetState();
    EXPECT_EQ(Board().GetState(), kBoardWon);
    EXPECT_EQ(screen->GetEndDialog()->GetName(), u"LevelCompleteScreen");
    EXPECT_EQ(screen->FindChildMovie(u"LevelLost_letters"), nullptr);
    // Shown, whether or not its class shows itself.
    const auto& open = screens.GetOpenScreens();
    EXPECT_NE(std::find(open.begin(), open.end(), screen->GetEndDialog().Get()), open.end());
}

TEST_F(GameScreenTest, TheLevelIsLostWhenItsTimeRunsOut) {
    // This field is the level's time limit in seconds, as the test of the empty level reads it
    // back from the statistics.
    level.floatValue2 = 10.0f;
    GetLevelData().levels[stage] = level;
    Open();
    auto& statistics = Strategy<CBoardStatisticStrategy>();
    ASSERT_TRUE(TickUntil([&] { return Board().GetState() != kBoardPlaying; }, 200));
    EXPECT_EQ(Board().GetState(), kBoardLost);
    EXPECT_GE(statistics.GetElapsed(), 10.0f);
    // The clock may pass the limit by less than two frames of 0.25, so the loss is neither early
    // nor late. The 200 frames allowed are 50 seconds, well over the limit.
    EXPECT_LT(statistics.GetElapsed(), 10.5f);
    ASSERT_TRUE(TickUntil([&] { return screen->FindChildMovie(u"LevelLost_letters") != nullptr; }, 8));
    EXPECT_FALSE(screen->GetEndDialog());
    screen->FindChildMovie(u"LevelLost_letters")->SetPlaying(false);  // the letters reach their end
    ASSERT_TRUE(TickUntil([&] { return screen->GetEndDialog(); }, 4));
    EXPECT_EQ(screen->GetEndDialog()->GetName(), u"LevelLostScreen");
}

// With no cells there is nothing to match or select, yet the strategies have to build and tick
// without one. The clock still runs, and the loss at its end shows that the rules were alive.
TEST_F(GameScreenTest, ALevelWithoutCellsIsPlayedOnAnEmptyBoardByEveryStrategy) {
    SLevelRecord empty;
    empty.name = stage;
    empty.floatValue2 = 10.0f;
    GetLevelData().levels[stage] = empty;
    Open();
    EXPECT_TRUE(Board().GetCells().empty());
    EXPECT_EQ(Strategy<CBoardStatisticStrategy>().GetTimeLimit(), 10.0f);
    ASSERT_TRUE(TickUntil([&] { return Board().GetState() != kBoardPlaying; }, 200));
    EXPECT_EQ(Board().GetState(), kBoardLost);
}

TEST_F(GameScreenTest, APressBesideTheCellsClearsTheSelectionAndPostsTheCancel) {
    Open();
    Press(CellPoint(3, 3));
    ASSERT_TRUE(Board().GetSelectedCell());
    // Property 17 is posted once, for the selection. The press beside the cells then posts
    // property 28 with the point of the press.
    EXPECT_EQ(Events("Property 17 ").size(), 1u);
    Press({60.0f, 300.0f});
    EXPECT_FALSE(Board().GetSelectedCell());
    EXPECT_EQ(Events("Property 28 "), (std::vector<std::string>{"Property 28 arg 0 value 0 at 60,300"}));

    // Another button only records where it was pressed.
    Press(CellPoint(2, 2), 2);
    EXPECT_FALSE(Board().GetSelectedCell());
    EXPECT_EQ(screen->GetPressPoint().x, CellPoint(2, 2).x);
    screen->OnMouseUp({}, 2);
    EXPECT_EQ(screen->GetPressPoint().x, 0.0f);
}

// The limit is strict: 15 units do nothing and 16 swap. The expected numbers are column and row of
// the pressed cell, then of its neighbour; rows grow downwards, so a drag of -16 leads from row 3
// to row 2. The diagonal (-12, 12) is about 17 units long although neither axis passes 15, and its
// tie goes to the vertical, to row 4.
TEST_F(GameScreenTest, ADragOfMoreThanFifteenUnitsSwapsAlongItsLongerAxis) {
    struct Case {
        const char* name;
        TPoint<float> drag;
        std::vector<int32_t> swap;  // empty: none
    };
    const Case cases[] = {
        {"fifteen units", {15.0f, 0.0f}, {}},
        {"sixteen to the right", {16.0f, 0.0f}, {3, 3, 4, 3}},
        {"sixteen up", {0.0f, -16.0f}, {3, 3, 3, 2}},
        {"an exact diagonal", {-12.0f, 12.0f}, {3, 3, 3, 4}},
    };
    // The drag is judged at the next frame, or at the release when no frame came between.
    for (const bool releasedFirst : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::Message() << test.name << (releasedFirst ? ", released before a frame" : ""));
            Open(TarnEngine::FromUtf8(test.name) + (releasedFirst ? u" released" : u""));
            const TPoint<float> start = CellPoint(3, 3);
            Press(start);
            world.ui.SetMousePosition({start.x + test.drag.x, start.y + test.drag.y});
            // A release clears the press point, so it has to judge the drag before that. The frame
            // that follows must not swap again, which is why exactly one event is expected in both
            // orders.
            if (releasedFirst) {
                screen->OnMouseUp({}, 0);
                EXPECT_EQ(screen->GetPressPoint().x, 0.0f);
            }
            screen->Tick(0.0f);
            EXPECT_EQ(Events("Property 58 ").size(), test.swap.empty() ? 0u : 1u);
            EXPECT_EQ(recorder->lastSwapExtra, test.swap);
            // Each case starts clean. The pointer is cleared because the screen is closed, and a
            // new recorder replaces the old one, whose events and last swap would count towards
            // the next case.
            screen->Close(false);
            screen = nullptr;
            recorder = THolder<BoardTest::RecordingStrategy>(new BoardTest::RecordingStrategy);
        }
    }
    // From an edge cell towards the outside there is no neighbour to swap with.
    Open(u"off the edge");
    const TPoint<float> edge = CellPoint(0, 3);
    Press(edge);
    // From column 0 the drag leads to column -1. It is long enough to swap, so only the missing
    // neighbour prevents it.
    world.ui.SetMousePosition({edge.x - 16.0f, edge.y});
    screen->Tick(0.0f);
    EXPECT_TRUE(Events("Property 58 ").empty());
    EXPECT_TRUE(Board().GetSelectedCell()) << "the pressed cell stays selected";
}

TEST_F(GameScreenTest, TheResultsOpenOneSecondAfterTheWinAndOnlyOnce) {
    Open();
    Board().SetState(kBoardWon);
    // This frame notices the win and starts the wait; the second counts from here. Three more
    // frames make 0.75 with no dialog, and the fourth reaches 1.0 and opens it. Until then only
    // the controls are paused and the rules still run.
    screen->Tick(0.25f);
    EXPECT_TRUE(screen->IsEndPending());
    EXPECT_EQ(Board().GetPauseFlags(), kPauseBoardControls);
    for (int frame = 0; frame < 3; ++frame) {
        screen->Tick(0.25f);
        EXPECT_FALSE(screen->GetEndDialog());
        EXPECT_TRUE(Events("Stable").empty());
    }
    screen->Tick(0.25f);
    EXPECT_TRUE(screen->GetEndDialog());
    EXPECT_EQ(Board().GetPauseFlags(), kPauseBoardControls | kPauseRules);
    // Three more seconds in the won state. A second opening would show as another "Stable" event
    // or as changed pause flags.
    for (int frame = 0; frame < 12; ++frame) screen->Tick(0.25f);
    EXPECT_EQ(Events("Stable").size(), 1u);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseBoardControls | kPauseRules);
    EXPECT_TRUE(world.game.GetCurrentProfile().results.contains(stage));
}

// The start stage is set before Open, because the level info made with the screen carries the test
// mark. Eight frames are two seconds, past the wait of one, so the dialog is open and the missing
// result is not merely late.
TEST_F(GameScreenTest, AWinOfATestStartIsNotRecorded) {
    GetLevelData().startStage = stage;
    Open();
    EXPECT_TRUE(screen->GetLevelInfo().testStart);
    Board().SetState(kBoardWon);
    for (int frame = 0; frame < 8; ++frame) screen->Tick(0.25f);
    EXPECT_TRUE(screen->GetEndDialog());
    EXPECT_FALSE(world.game.GetCurrentProfile().results.contains(stage));
}

TEST_F(GameScreenTest, ALostLevelShowsItsLettersThenTheLostDialog) {
    Open();
    Board().SetState(kBoardLost);
    for (int frame = 0; frame < 5; ++frame) screen->Tick(0.25f);
    TarnEngine::Instance_Movie* letters = screen->FindChildMovie(u"LevelLost_letters");
    ASSERT_NE(letters, nullptr);
    // Two more seconds pass with the letters still playing: the lost dialog waits for their end
    // and not for a fixed time.
    for (int frame = 0; frame < 8; ++frame) screen->Tick(0.25f);
    EXPECT_FALSE(screen->GetEndDialog());
    letters->SetPlaying(false);  // the letters reach their end
    screen->Tick(0.25f);
    screen->Tick(0.25f);
    ASSERT_TRUE(screen->GetEndDialog());
    EXPECT_EQ(screen->GetEndDialog()->GetName(), u"LevelLostScreen");
}

}  // namespace
// A suspend while the level loads: the screen keeps the mask and its save,
// and the board built afterwards takes both.
TEST_F(GameScreenTest, APauseAndASaveBeforeTheBoardIsBuiltHoldTheNewBoard) {
    // Created directly and not by Open, which would build the board at once.
    screen = TarnEngine::DynamicCast<GameScreen>(
        screens.CreateScreenOfClass(u"GameScreen", "GameScreen", u"", false, true).Get());
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->GetBoard()) << "the board is built on the screen's load";
    // The save keeps the rules pause, and the next call replaces the mask instead of adding to it,
    // so the screen then reports the suspension alone.
    screen->SetPause(kPauseRules);
    screen->SavePauseState();
    screen->SetPause(kPauseSuspended);
    EXPECT_EQ(screen->GetPause(), kPauseSuspended);

    screen->BuildBoard();
    EXPECT_EQ(Board().GetPauseFlags(), kPauseSuspended);
    // The restore comes after the build, so the saved mask has to reach the new board as well as
    // the screen.
    screen->RestorePauseState();
    EXPECT_EQ(Board().GetPauseFlags(), kPauseRules);
    EXPECT_EQ(screen->GetPause(), kPauseRules);
}

// The developer keys answer in cheat mode alone, and only while the board is
// not paused: T arms the TNT, numpad plus fills the four resources, R loses.
TEST_F(GameScreenTest, DeveloperKeysActOnlyInCheatModeOnAnUnpausedBoard) {
    Open();
    const auto key = [&](int32_t code) { screen->OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base>(screen), code); };
    // The same key is tried outside cheat mode, on a paused board and finally on a running one in
    // cheat mode. Only the last may lose the level, and it shows that the first two were refused
    // and not just unknown.
    key('R');
    EXPECT_EQ(Board().GetState(), kBoardPlaying) << "outside cheat mode";
    SetCheatModeForTesting(true);
    Board().SetPauseFlags(kPauseRules);
    key('R');
    EXPECT_EQ(Board().GetState(), kBoardPlaying) << "on a paused board";
    Board().SetPauseFlags(kPauseNone);

    key(107);
    // One event for each of the four resources, and exactly one of them is argument 4 with the
    // value 100.
    EXPECT_EQ(Events("Property 64 ").size(), 4u);
    EXPECT_EQ(Events("Property 64 arg 4 value 100").size(), 1u);
    key('T');
    const TPoint<float> cell = CellPoint(3, 3);
    Press(cell);
    EXPECT_FALSE(Board().GetSelectedCell()) << "the armed TNT takes the press, not the selection";
    key('R');
    EXPECT_EQ(Board().GetState(), kBoardLost);
    // Cheat mode is global and would otherwise stay on for the tests that run after this one.
    SetCheatModeForTesting(false);
}

}  // namespace RulesTest
