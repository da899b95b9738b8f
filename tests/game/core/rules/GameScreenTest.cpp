// The level screen's board core: the chip kinds it gives the player, a
// press beside the board, the drag swap and the level's end.

#include "game/screens/GameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/base/Random.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/rules/RulesTestSupport.h"
#include "support/ScratchUserFolders.h"

namespace RulesTest {
namespace {

using TarnEngine::Testing::MovieXml;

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

class GameScreenTest : public testing::Test {
protected:
    GameScreenTest() {
        world.ImportPlainMovies();
        world.Import(MovieXml("GameScreen", 1, 30, "") + MovieXml("blackback", 1, 30, "") +
                     MovieXml("LevelCompleteScreen", 1, 30, "") + MovieXml("LevelLostScreen", 1, 30, "") +
                     MovieXml("LevelLost_letters", 4, 30, ""));
        world.Screen().Update(0.0f);
        stage = world.game.MakeLevelInfo(0, u"").stageName;
        level = BoardTest::MakeLevel(8, 8, stage);
        GetLevelData().levels[stage] = level;
        TarnEngine::GetThreadRandom().Seed(3);
    }
    ~GameScreenTest() override {
        if (screen) screen->Close(false);
    }

    // A new screen needs a name of its own while a closed one is still there.
    GameScreen& Open(const WString& name = u"") {
        screen = TarnEngine::DynamicCast<GameScreen>(
            screens.CreateScreenOfClass(u"GameScreen", "GameScreen", name, false, true).Get());
        EXPECT_NE(screen, nullptr);
        if (!screen->GetBoard()) screen->BuildBoard();
        screen->GetBoard()->AddStrategy(THolder<IBoardStrategy>(recorder));
        screen->Tick(0.0f);  // the first match check
        return *screen;
    }
    CMatchBoard& Board() { return *screen->GetBoard(); }
    void Press(const TPoint<float>& point, int32_t button = 0) {
        world.ui.SetMousePosition(point);
        screen->OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base>(screen), button);
    }
    TPoint<float> CellPoint(int32_t column, int32_t row) {
        return BoardTest::GlobalOf(Board(), Board().GetCell(column, row)->GetPosition());
    }
    std::vector<std::string> Events(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& event : recorder->events) {
            if (event.starts_with(prefix)) found.push_back(event);
        }
        return found;
    }

    TestSupport::ScratchUserFolders folders;
    BoardWorld world;
    TarnEngine::ScreenManager screens;
    WString stage;
    SLevelRecord level;
    GameScreen* screen = nullptr;
    THolder<BoardTest::RecordingStrategy> recorder{new BoardTest::RecordingStrategy};
};

TEST_F(GameScreenTest, ThePlayerGetsTheLevelsChipKindsAndTheScreenRunsOnGameTime) {
    Open();
    EXPECT_EQ(screen->GetTimeChannel(), 1);
    EXPECT_EQ(screen->GetLevelInfo().stageName, stage);
    EXPECT_EQ(world.game.GetCurrentProfile().chipKinds, (std::vector<int32_t>{9, 2, 3, 13}));
    EXPECT_EQ(Board().GetSize(), (TPoint<int32_t>{8, 8}));
}

TEST_F(GameScreenTest, APressBesideTheCellsClearsTheSelectionAndPostsTheCancel) {
    Open();
    Press(CellPoint(3, 3));
    ASSERT_TRUE(Board().GetSelectedCell());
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
            if (releasedFirst) {
                screen->OnMouseUp({}, 0);
                EXPECT_EQ(screen->GetPressPoint().x, 0.0f);
            }
            screen->Tick(0.0f);
            EXPECT_EQ(Events("Property 58 ").size(), test.swap.empty() ? 0u : 1u);
            EXPECT_EQ(recorder->lastSwapExtra, test.swap);
            screen->Close(false);
            screen = nullptr;
            recorder = THolder<BoardTest::RecordingStrategy>(new BoardTest::RecordingStrategy);
        }
    }
}

TEST_F(GameScreenTest, TheResultsOpenOneSecondAfterTheWinAndOnlyOnce) {
    Open();
    Board().SetState(kBoardWon);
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
    for (int frame = 0; frame < 12; ++frame) screen->Tick(0.25f);
    EXPECT_EQ(Events("Stable").size(), 1u);
    EXPECT_EQ(Board().GetPauseFlags(), kPauseBoardControls | kPauseRules);
    EXPECT_TRUE(world.game.GetCurrentProfile().results.contains(stage));
}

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
    for (int frame = 0; frame < 8; ++frame) screen->Tick(0.25f);
    EXPECT_FALSE(screen->GetEndDialog());
    letters->SetPlaying(false);  // the letters reach their end
    screen->Tick(0.25f);
    screen->Tick(0.25f);
    ASSERT_TRUE(screen->GetEndDialog());
    EXPECT_EQ(screen->GetEndDialog()->GetName(), u"LevelLostScreen");
}

}  // namespace
}  // namespace RulesTest
