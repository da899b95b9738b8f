#include "game/core/SimpleGame.h"

#include <gtest/gtest.h>

#include "engine/core/time/TimeManager.h"

namespace {

using TarnEngine::GAME_TIME;
using TarnEngine::TimeManager;

bool GameTimePaused(const TimeManager& timeManager) { return timeManager.GetChannel(GAME_TIME)->paused; }

TEST(SimpleGameTest, NestedClockPausesResumeGameTimeOnlyAtTheLastResume) {
    TimeManager timeManager;
    SimpleGame game;
    const struct {
        bool pause;
        bool pausedAfter;
    } steps[] = {{true, true}, {true, true}, {false, true}, {false, false}};
    for (const auto& step : steps) {
        game.PauseClock(step.pause);
        EXPECT_EQ(GameTimePaused(timeManager), step.pausedAfter);
    }
}

TEST(SimpleGameTest, SuspendPausesGameTimeOnceUntilResumed) {
    TimeManager timeManager;
    SimpleGame game;
    game.OnSuspend();
    game.OnSuspend();
    EXPECT_TRUE(game.IsSuspended());
    EXPECT_TRUE(GameTimePaused(timeManager));

    game.OnResume();

    EXPECT_FALSE(game.IsSuspended());
    EXPECT_FALSE(GameTimePaused(timeManager));
}

TEST(SimpleGameTest, SuspendKeepsAPauseTakenByTheGameItself) {
    TimeManager timeManager;
    SimpleGame game;
    game.PauseClock(true);
    game.OnSuspend();
    game.OnResume();
    EXPECT_TRUE(GameTimePaused(timeManager));
}

TEST(SimpleGameTest, ResumeWithoutSuspendChangesNothing) {
    TimeManager timeManager;
    SimpleGame game;
    game.PauseClock(true);
    game.OnResume();
    EXPECT_TRUE(GameTimePaused(timeManager));
}

TEST(SimpleGameTest, WindowClosesWhenNoScreenIsOpen) {
    SimpleGame game;
    EXPECT_TRUE(game.OnCloseRequest());
}

}  // namespace
