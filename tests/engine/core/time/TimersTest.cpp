/*
 * Checks when TimerScheduler calls OnTimer and what happens to timers that are changed while it
 * does so. TimerWorld's Update plays one frame of 16 ms: it moves the counter, refreshes the
 * channel times and then runs the scheduler for system and game time, while RecordingOwner writes
 * its ticks to a log that the tests compare. An action stored under a tick's name runs inside that
 * tick, which lets a test add, replace or delete timers and owners in the middle of an update.
 */
#include "engine/core/time/Timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"

using namespace TarnEngine;

namespace {

using Log = std::vector<std::string>;

struct TimerWorld;

// Logs each tick as its name and id ("A1") and runs the world's action for it.
class RecordingOwner : public Timer2 {
public:
    RecordingOwner(std::string name, TimerWorld& world) : m_name(std::move(name)), m_world(world) {}
    void OnTimer(int32_t id) override;

private:
    std::string m_name;
    TimerWorld& m_world;
};

// Time, scheduler and two timer owners A and B, updated as the frame step does
// in steps of 16 ms.
struct TimerWorld {
    // Channel times must be refreshed before the scheduler compares them with due times. Without
    // fullStep, game time neither advances nor has its timers checked. System timers are served
    // first and so come first in the log.
    Log Update(bool fullStep = true) {
        log.clear();
        counter.AdvanceMs(16);
        time.UpdateClampedTime();
        time.UpdateRealTime();
        if (fullStep) time.UpdateChannel(GAME_TIME);
        time.UpdateChannel(SYSTEM_TIME);
        scheduler->Update(SYSTEM_TIME);
        if (fullStep) scheduler->Update(GAME_TIME);
        return log;
    }

    Platform::ManualClock counter;
    TimeManager time;
    std::unique_ptr<TimerScheduler> scheduler = std::make_unique<TimerScheduler>();
    Log log;
    // Run once, by the tick whose name is the key; kept outside the owners so
    // that an action may destroy the owner it runs for.
    std::map<std::string, std::function<void()>> actions;
    // Declared last and so destroyed first, while the scheduler, the log and the actions still
    // exist.
    std::unique_ptr<RecordingOwner> a = std::make_unique<RecordingOwner>("A", *this);
    std::unique_ptr<RecordingOwner> b = std::make_unique<RecordingOwner>("B", *this);
};

void RecordingOwner::OnTimer(int32_t id) {
    const std::string tick = m_name + std::to_string(id);
    m_world.log.push_back(tick);
    auto found = m_world.actions.find(tick);
    if (found == m_world.actions.end()) return;
    // Moved to a local and erased first: the function stays alive while it runs, and a later tick
    // of the same name does not run it again.
    std::function<void()> action = std::move(found->second);
    m_world.actions.erase(found);
    action();  // may destroy this owner: nothing of it is touched afterwards
}

}  // namespace

TEST(TimerSchedulerTest, CallbacksChangingTimersTakeEffectAtOnceAndNothingFiresTwice) {
    struct Case {
        const char* name;
        bool firstRepeats;
        std::function<void(TimerWorld&)> action;  // run by A1's first tick
        Log firstUpdate;
        Log secondUpdate;
    };
    // All three timers are due at 10 ms, so left alone the first update logs A1, A2, B3, the order
    // they were set in. A timer set during that update, even with interval 0, waits for the second
    // one, which keeps callbacks from prolonging an update without end.
    const Case cases[] = {
        {"removes a later due timer", false, [](TimerWorld& w) { w.a->RemoveTimer(2); },
         {"A1", "B3"}, {}},
        {"removes itself after going back to the scheduler", true,
         [](TimerWorld& w) { w.a->RemoveTimer(1); }, {"A1", "A2", "B3"}, {}},
        {"adds a timer that is already due", false,
         [](TimerWorld& w) { w.a->SetTimer(4, 0.0f, false, SYSTEM_TIME); }, {"A1", "A2", "B3"}, {"A4"}},
        {"replaces the id of a later due timer", false,
         [](TimerWorld& w) { w.a->SetTimer(2, 0.0f, false, SYSTEM_TIME); }, {"A1", "B3"}, {"A2"}},
        {"deletes its own owner", true, [](TimerWorld& w) { w.a.reset(); }, {"A1", "B3"}, {}},
        {"deletes another owner", false, [](TimerWorld& w) { w.b.reset(); }, {"A1", "A2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerWorld w;
        w.a->SetTimer(1, 0.01f, c.firstRepeats, SYSTEM_TIME);
        w.a->SetTimer(2, 0.01f, false, SYSTEM_TIME);
        w.b->SetTimer(3, 0.01f, false, SYSTEM_TIME);
        w.actions["A1"] = [&w, &c] { c.action(w); };
        EXPECT_EQ(w.Update(), c.firstUpdate);
        EXPECT_EQ(w.Update(), c.secondUpdate);
    }
}

TEST(TimerSchedulerTest, OneShotTimerIsGoneBeforeItsOwnerHearsOfIt) {
    TimerWorld w;
    w.a->SetTimer(1, 0.01f, false, SYSTEM_TIME);
    // Starting the id again from its own tick is a new timer, due one interval later.
    w.actions["A1"] = [&w] { w.a->SetTimer(1, 0.02f, false, SYSTEM_TIME); };
    // After the first tick at 16 ms the new timer is due at 36 ms. The update at 32 ms is too
    // early and the one at 48 ms fires it.
    EXPECT_EQ(w.Update(), Log{"A1"});
    EXPECT_EQ(w.Update(), Log{});
    EXPECT_EQ(w.Update(), Log{"A1"});
    EXPECT_EQ(w.Update(), Log{});
}

TEST(TimerSchedulerTest, TimerOnPausedChannelWaitsUntilChannelTimeReachesIt) {
    TimerWorld w;
    w.a->SetTimer(1, 0.5f, false, GAME_TIME);
    w.time.SetChannelPaused(GAME_TIME, true);
    for (int update = 0; update < 40; ++update) EXPECT_EQ(w.Update(), Log{});
    w.time.SetChannelPaused(GAME_TIME, false);
    // 31 updates of 16 ms make 496 ms of game time; the 32nd reaches 500.
    for (int update = 0; update < 31; ++update) EXPECT_EQ(w.Update(), Log{});
    EXPECT_EQ(w.Update(), Log{"A1"});
}

TEST(TimerSchedulerTest, PausedChannelFiresNothingEvenWhenDue) {
    TimerWorld w;
    // An interval of 0 is due without any time passing, so a stopped channel time alone would not
    // hold it back; the pause itself has to.
    w.a->SetTimer(1, 0.0f, false, GAME_TIME);
    w.time.SetChannelPaused(GAME_TIME, true);
    EXPECT_EQ(w.Update(), Log{});
    w.time.SetChannelPaused(GAME_TIME, false);
    EXPECT_EQ(w.Update(), Log{"A1"});
}

TEST(TimerSchedulerTest, PartialStepLeavesGameChannelTimersWaiting) {
    TimerWorld w;
    w.a->SetTimer(1, 0.0f, false, GAME_TIME);
    w.a->SetTimer(2, 0.0f, false, SYSTEM_TIME);
    EXPECT_EQ(w.Update(false), Log{"A2"});
    EXPECT_EQ(w.Update(), Log{"A1"});
}

TEST(TimerSchedulerTest, RepeatingTimerShorterThanAnUpdateFiresOncePerUpdate) {
    // Three intervals of 5 ms fit into 16 ms, but missed ones are not made up. With 0 ms, catching
    // up would never end.
    for (float seconds : {0.005f, 0.0f}) {
        SCOPED_TRACE(seconds);
        TimerWorld w;
        w.a->SetTimer(1, seconds, true, SYSTEM_TIME);
        for (int update = 0; update < 5; ++update) EXPECT_EQ(w.Update(), Log{"A1"});
    }
}

TEST(TimerSchedulerTest, SettingAnIdInUseReplacesTheOldTimer) {
    TimerWorld w;
    w.a->SetTimer(1, 0.01f, false, SYSTEM_TIME);
    w.a->SetTimer(1, 0.04f, false, SYSTEM_TIME);
    // The old timer would fire at 16 ms. The new one is due at 40 ms, so the third update, at 48
    // ms, is the first to reach it.
    EXPECT_EQ(w.Update(), Log{});
    EXPECT_EQ(w.Update(), Log{});
    EXPECT_EQ(w.Update(), Log{"A1"});
    EXPECT_EQ(w.Update(), Log{});
}

TEST(TimerSchedulerTest, RemovingAnIdNotInUseChangesNothing) {
    TimerWorld w;
    w.a->SetTimer(1, 0.01f, false, SYSTEM_TIME);
    w.a->RemoveTimer(7);
    // Ids belong to their owner, so B removing its id 1 must leave A's timer 1 alone.
    w.b->RemoveTimer(1);
    EXPECT_EQ(w.Update(), Log{"A1"});
}

TEST(TimerSchedulerTest, IntervalSecondsAreClampedToMilliseconds) {
    struct Case {
        const char* name;
        float seconds;
        bool firesAtNextUpdate;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // An update reaches exactly 16 ms, and a timer due at that very time fires. Values too large
    // for the range must give a distant due time, not wrap round to one that has already passed.
    const Case cases[] = {
        {"zero", 0.0f, true},
        {"one update", 0.016f, true},
        {"just over one update", 0.017f, false},
        {"negative means at once", -1.0f, true},
        {"negative beyond range", -1e30f, true},
        {"NaN means at once", nan, true},
        {"beyond range", 1e30f, false},
        {"infinite", infinity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerWorld w;
        w.a->SetTimer(1, c.seconds, true, SYSTEM_TIME);
        EXPECT_EQ(w.Update(), c.firesAtNextUpdate ? Log{"A1"} : Log{});
    }
}

TEST(TimerSchedulerTest, TimerOnNumberThatNamesNoChannelIsNotStarted) {
    TimerWorld w;
    w.a->SetTimer(1, 0.0f, false, 2);
    w.a->SetTimer(2, 0.0f, false, -1);
    EXPECT_EQ(w.Update(), Log{});
}

TEST(TimerSchedulerTest, DestroyedSchedulerDetachesTimersThatOutliveIt) {
    TimerWorld w;
    w.a->SetTimer(1, 0.0f, true, SYSTEM_TIME);
    w.a->SetTimer(2, 0.0f, true, GAME_TIME);
    w.b->SetTimer(3, 0.0f, true, SYSTEM_TIME);
    // Timers 1 to 3 are still set here. They have to lose their link to the scheduler, because
    // removing them or destroying their owners later would otherwise reach freed memory. The new
    // scheduler does not take them over.
    w.scheduler.reset();
    w.a->RemoveTimer(1);
    w.a->SetTimer(4, 0.0f, false, SYSTEM_TIME);  // no scheduler: not started
    w.scheduler = std::make_unique<TimerScheduler>();
    EXPECT_EQ(w.Update(), Log{});
    w.a.reset();
    w.b.reset();
    EXPECT_EQ(w.Update(), Log{});
}
