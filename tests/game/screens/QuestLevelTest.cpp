// Quest levels of the demo played in process on the manual clock, each by a
// test start: on the boss level the known first move breaks the last cage
// tile, the boss is carried off and the results open, while the tester's
// profile records nothing, and the level's end gives the game clock back; on
// the ten-second level the time runs out, the lost letters play and the lost
// dialog follows.

#include <gtest/gtest.h>

#include "engine/core/time/TimeManager.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/strategies/BossStrategy.h"
#include "game/core/strategies/BoardStatisticStrategy.h"
#include "game/screens/GameScreen.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;

// The game clock's largest step; a small window keeps the software device's frames short.
constexpr int kFrameMs = 50;
constexpr int kWindowWidth = 256;
constexpr int kWindowHeight = 192;

class QuestLevelTest : public testing::Test {
protected:
    explicit QuestLevelTest(const WString& stage) : demo(false, stage, kWindowWidth, kWindowHeight) {}

    ScreenManager& Screens() { return *ScreenManager::GetInstance(); }
    GameScreen* Level() { return DynamicCast<GameScreen>(Screens().FindScreen(u"GameScreen")); }
    CMatchBoard& Board() { return *Level()->GetBoard(); }
    template <class T>
    T* Strategy() {
        for (const THolder<IBoardStrategy>& strategy : Board().GetStrategies()) {
            if (T* found = dynamic_cast<T*>(strategy.Get())) return found;
        }
        return nullptr;
    }
    // A left press on the cell, where the player sees it.
    void Press(int32_t column, int32_t row) {
        const THolder<CCellBase> cell = Board().GetCell(column, row);
        ASSERT_TRUE(cell);
        TPoint<float> point = cell->GetPosition();
        if (Instance_Movie* movie = Board().GetBoardMovie().Get()) movie->LocalToGlobal(point.x, point.y);
        UserInterface::GetInstance()->SetMousePosition(point);
        Level()->OnMouseDown(WeakRef<Instance_Base>(Level()), 0);
        Level()->OnMouseUp(WeakRef<Instance_Base>(Level()), 0);
    }
    // Frames until the condition holds; false when it never does.
    template <class Condition>
    bool FramesUntil(Condition condition, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            if (condition()) return true;
            demo.Frames(1, kFrameMs);
        }
        return static_cast<bool>(condition());
    }

    TestSupport::DemoGame demo;
};

class BossLevelTest : public QuestLevelTest {
protected:
    BossLevelTest() : QuestLevelTest(u"Boss_2") {}
};

TEST_F(BossLevelTest, TheKnownMoveFreesTheBossAndTheResultsOpenWithNothingRecorded) {
    ASSERT_TRUE(demo.started);
    ASSERT_TRUE(FramesUntil([&] { return Level() && Level()->GetBoard(); }, 60));
    ASSERT_TRUE(FramesUntil([&] { return Board().GetPauseFlags() == kPauseNone; }, 120)) << "the board never opened";
    ASSERT_NE(Strategy<CBossStrategy>(), nullptr);
    ASSERT_EQ(Strategy<CBossStrategy>()->GetBosses().size(), 1u);
    EXPECT_TRUE(Level()->GetLevelInfo().testStart);

    Press(3, 4);
    Press(3, 5);
    ASSERT_TRUE(FramesUntil([&] { return Strategy<CBossStrategy>()->GetBosses().empty(); }, 120))
        << "the boss was never freed";
    ASSERT_TRUE(FramesUntil([&] { return Screens().FindScreen(u"LevelCompleteScreen") != nullptr; }, 300))
        << "state " << Board().GetState();
    EXPECT_EQ(Board().GetState(), kBoardWon);
    EXPECT_EQ(Screens().FindScreen(u"LevelLostScreen"), nullptr);
    EXPECT_FALSE(CGameData::GetInstance()->GetCurrentProfile().results.contains(u"Boss_2"));

    // The level goes and the game clock, held for the dialog, runs again for the next one.
    const TimeRecord* gameTime = TimeManager::GetInstance()->GetChannel(GAME_TIME);
    ASSERT_NE(gameTime, nullptr);
    EXPECT_TRUE(gameTime->paused);
    Level()->Close(false);
    EXPECT_FALSE(gameTime->paused);
}

class ClockLevelTest : public QuestLevelTest {
protected:
    ClockLevelTest() : QuestLevelTest(u"Clock_2") {}
};

TEST_F(ClockLevelTest, TheTimeRunsOutTheLettersPlayAndTheLostDialogFollows) {
    ASSERT_TRUE(demo.started);
    ASSERT_TRUE(FramesUntil([&] { return Level() && Level()->GetBoard(); }, 60));
    const auto* statistics = Strategy<CBoardStatisticStrategy>();
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->GetTimeLimit(), 10.0f);
    // Ten seconds of play and the entry before it.
    ASSERT_TRUE(FramesUntil([&] { return Level()->FindChildMovie(u"LevelLost_letters") != nullptr; }, 400));
    EXPECT_EQ(Board().GetState(), kBoardLost);
    EXPECT_GE(statistics->GetElapsed(), 10.0f);
    EXPECT_EQ(Screens().FindScreen(u"LevelLostScreen"), nullptr) << "the lost dialog waits for the letters";
    ASSERT_TRUE(FramesUntil([&] { return Screens().FindScreen(u"LevelLostScreen") != nullptr; }, 300));
    EXPECT_EQ(Screens().FindScreen(u"LevelCompleteScreen"), nullptr);
}

}  // namespace
