/*
 * Checks how TimerInstanceList turns stepped frame time into listener calls. The usual test builds
 * an IntervalWorld, adds timers, moves the counter forward with Steps and then calls Update, where
 * due timers reach OnTimer. No clock is passed in, so the list has to find the live FrameClock
 * itself, and that clock reads the hand-driven counter. Several tests let a listener add, remove,
 * release or destroy timers while Update is still working through the list.
 */
#include "engine/core/time/TimerInstance.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "engine/core/time/FrameClock.h"
#include "engine/platform/Clock.h"

using namespace TarnEngine;

namespace {

constexpr int64_t kTimerFrequency = 60'000;
constexpr int64_t kTimerStep = kTimerFrequency / 60;
// 15 steps of 1/60 s, exact in float.
constexpr float QuarterSecond = 0.25f;

class CountingListener : public ITimerListener {
public:
    void OnTimer(const Ref<TimerInstance>& timer) override {
        ++calls;
        if (action) action(timer);
    }
    int calls = 0;
    std::function<void(const Ref<TimerInstance>&)> action;
};

// A frame clock on a hand-driven counter and the timer list that reads it.
struct IntervalWorld {
    explicit IntervalWorld(int64_t frequency = kTimerFrequency) : counter(frequency) {
        clock.Initialize();
        counter.Advance(1);  // keeps every following step strictly more than one step away
    }

    void Steps(int count) {
        for (int step = 0; step < count; ++step) {
            counter.Advance(clock.GetStep());
            clock.Tick();
            // A fatal assertion in a helper leaves only the helper, so a failure here ends Steps
            // but not the test that called it.
            ASSERT_TRUE(clock.IsStepDue());
        }
    }

    // Members are built in this order: the counter has to be the time source before the clock
    // reads it, and it is destroyed last.
    Platform::ManualClock counter;
    FrameClock clock;
    TimerInstanceList timers;
    CountingListener listener;
};

}  // namespace

TEST(TimerInstanceListTest, ListenerHearsEachWholeIntervalAndRemainderIsDropped) {
    struct Case {
        int steps;
        int calls;
    };
    // At 44 steps two intervals of 15 fit and 14 steps are left over. The start moves to step 44,
    // not to 30, so those 14 are lost. At 14 steps nothing is due and the start stays at 0.
    const Case cases[] = {{14, 0}, {15, 1}, {44, 2}, {45, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        IntervalWorld w;
        Ref<TimerInstance> timer = w.timers.AddTimer(QuarterSecond, &w.listener);
        ASSERT_EQ(timer->GetInterval(), 15 * kTimerStep);
        w.Steps(c.steps);
        w.timers.Update();
        EXPECT_EQ(w.listener.calls, c.calls);
        EXPECT_EQ(timer->GetStart(), c.calls > 0 ? w.clock.GetSteppedTicks() : 0);
    }
}

TEST(TimerInstanceListTest, NextIntervalStartsAtTheUpdateThatTicked) {
    IntervalWorld w;
    Ref<TimerInstance> timer = w.timers.AddTimer(QuarterSecond, &w.listener);
    // One interval ticks at step 29 and the next counts from there. At step 30 only one of its 15
    // steps has passed.
    w.Steps(29);
    w.timers.Update();
    w.Steps(1);  // would complete a second interval had the remainder been kept
    w.timers.Update();
    EXPECT_EQ(w.listener.calls, 1);
}

TEST(TimerInstanceListTest, PausedTimeNeverCounts) {
    IntervalWorld w;
    Ref<TimerInstance> timer = w.timers.AddTimer(QuarterSecond, &w.listener);
    timer->SetPaused(true);
    w.Steps(20);
    w.timers.Update();
    // While paused, an update carries the start along to the present. The 20 paused steps exceed
    // the interval, yet after resuming it takes 15 new steps to tick.
    EXPECT_EQ(timer->GetStart(), w.clock.GetSteppedTicks());
    timer->SetPaused(false);
    w.Steps(14);
    w.timers.Update();
    EXPECT_EQ(w.listener.calls, 0);
    w.Steps(1);
    w.timers.Update();
    EXPECT_EQ(w.listener.calls, 1);
}

TEST(TimerInstanceListTest, IntervalBelowShortestIsRefused) {
    // Ordered comparisons with NaN are false, so a plain check for seconds below the minimum would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float seconds : {0.00005f, 0.0f, -1.0f, nan}) {
        SCOPED_TRACE(seconds);
        IntervalWorld w;
        EXPECT_FALSE(w.timers.AddTimer(seconds, &w.listener));
        EXPECT_EQ(w.timers.GetTimerCount(), 0u);
    }
    IntervalWorld w;
    EXPECT_TRUE(w.timers.AddTimer(TimerInstanceList::ShortestInterval, &w.listener));
}

TEST(TimerInstanceListTest, HugeIntervalIsClampedToTheLongestTickCount) {
    IntervalWorld w;
    // 1e30 s times 60,000 ticks is far beyond int64_t, and converting such a float to an integer
    // is undefined in C++, so the limit must be applied before the conversion.
    Ref<TimerInstance> timer = w.timers.AddTimer(1e30f, &w.listener);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->GetInterval(), std::numeric_limits<int64_t>::max());
    w.Steps(60);
    w.timers.Update();
    EXPECT_EQ(w.listener.calls, 0);
}

TEST(TimerInstanceListTest, ReleasedTimerLeavesTheListAtTheNextUpdate) {
    IntervalWorld w;
    Ref<TimerInstance> timer = w.timers.AddTimer(QuarterSecond, &w.listener);
    EXPECT_EQ(w.timers.GetTimerCount(), 1u);
    // Drops the test's only reference; being in the list does not keep a timer ticking. Its 15
    // steps are complete at the update, yet it is removed without a call.
    timer.Release();
    w.Steps(15);
    w.timers.Update();
    EXPECT_EQ(w.timers.GetTimerCount(), 0u);
    EXPECT_EQ(w.listener.calls, 0);
}

TEST(TimerInstanceListTest, TimerWithoutListenerOnlyMovesItsStart) {
    IntervalWorld w;
    Ref<TimerInstance> timer = w.timers.AddTimer(QuarterSecond, nullptr);
    w.Steps(20);
    w.timers.Update();
    EXPECT_EQ(timer->GetStart(), w.clock.GetSteppedTicks());
}

TEST(TimerInstanceListTest, IntervalOfZeroTicksTicksOncePerUpdate) {
    IntervalWorld w(1000);  // 0.0005 s of a 1 kHz counter truncates to no tick at all
    Ref<TimerInstance> timer = w.timers.AddTimer(0.0005f, &w.listener);
    // An interval of 0 cannot serve as a divisor for counting the intervals passed, so the rule
    // here is one call per update, however many steps went by.
    ASSERT_EQ(timer->GetInterval(), 0);
    for (int update = 1; update <= 3; ++update) {
        w.Steps(2);
        w.timers.Update();
        EXPECT_EQ(w.listener.calls, update);
    }
}

TEST(TimerInstanceListTest, TimerRemovedByItsListenerTicksOnce) {
    IntervalWorld w;
    Ref<TimerInstance> timer = w.timers.AddTimer(QuarterSecond, &w.listener);
    w.listener.action = [&w](const Ref<TimerInstance>& ticking) { w.timers.RemoveTimer(ticking.Get()); };
    // Three intervals are due in this one update. The listener removes the timer during the first
    // call, and the other two must then be skipped.
    w.Steps(45);
    w.timers.Update();
    EXPECT_EQ(w.listener.calls, 1);
    EXPECT_EQ(w.timers.GetTimerCount(), 0u);
    w.Steps(15);
    w.timers.Update();
    EXPECT_EQ(w.listener.calls, 1);
}

TEST(TimerInstanceListTest, TimerRemovedOrReleasedByAnEarlierListenerNeverTicks) {
    struct Case {
        const char* name;
        std::function<void(TimerInstanceList&, Ref<TimerInstance>&)> drop;
    };
    const Case cases[] = {
        {"removed", [](TimerInstanceList& list, Ref<TimerInstance>& later) { list.RemoveTimer(later.Get()); }},
        {"released", [](TimerInstanceList&, Ref<TimerInstance>& later) { later.Release(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntervalWorld w;
        CountingListener laterListener;
        Ref<TimerInstance> first = w.timers.AddTimer(QuarterSecond, &w.listener);
        Ref<TimerInstance> later = w.timers.AddTimer(QuarterSecond, &laterListener);
        // Both timers are due at step 15 and the first one added is served first, so the second is
        // dropped after Update has begun but before its turn.
        w.listener.action = [&](const Ref<TimerInstance>&) { c.drop(w.timers, later); };
        w.Steps(15);
        w.timers.Update();
        EXPECT_EQ(w.listener.calls, 1);
        EXPECT_EQ(laterListener.calls, 0);
    }
}

// Owns its timer and listens to it, as a paused effect does.
class SelfDestroyingOwner : public ITimerListener {
public:
    SelfDestroyingOwner(std::unique_ptr<SelfDestroyingOwner>& holder, int& calls)
        : m_holder(holder), m_calls(calls) {}
    void Start() { m_timer = TimerInstanceList::GetInstance()->AddTimer(QuarterSecond, this); }
    void OnTimer(const Ref<TimerInstance>&) override {
        // Counted before the reset, because m_calls is reached through the object that the reset
        // destroys.
        ++m_calls;
        m_holder.reset();  // destroys this listener and drops its timer
    }

private:
    std::unique_ptr<SelfDestroyingOwner>& m_holder;
    int& m_calls;
    Ref<TimerInstance> m_timer;
};

TEST(TimerInstanceListTest, ListenerDestroyedWithItsTimerIsNotCalledAgain) {
    IntervalWorld w;
    int calls = 0;
    std::unique_ptr<SelfDestroyingOwner> owner;
    owner = std::make_unique<SelfDestroyingOwner>(owner, calls);
    owner->Start();
    w.Steps(45);  // three intervals due
    w.timers.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owner, nullptr);
}

TEST(TimerInstanceListTest, TimerAddedByAListenerWaitsForTheNextUpdate) {
    IntervalWorld w;
    CountingListener addedListener;
    Ref<TimerInstance> added;
    Ref<TimerInstance> timer = w.timers.AddTimer(QuarterSecond, &w.listener);
    w.listener.action = [&](const Ref<TimerInstance>&) {
        if (!added) added = w.timers.AddTimer(TimerInstanceList::ShortestInterval, &addedListener);
    };
    w.Steps(15);
    w.timers.Update();
    EXPECT_EQ(addedListener.calls, 0);
    w.Steps(1);
    w.timers.Update();
    // The exact count is left open, since one step of 1/60 s holds many of the shortest intervals.
    EXPECT_GT(addedListener.calls, 0);
}

TEST(TimerInstanceListTest, NoTimerWithoutAFrameClock) {
    TimerInstanceList timers;
    CountingListener listener;
    EXPECT_FALSE(timers.AddTimer(1.0f, &listener));
    timers.Update();
}
