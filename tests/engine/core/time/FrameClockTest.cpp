/*
 * Drives a FrameClock from a counter moved by hand and checks its two jobs, pacing fixed steps and
 * measuring frames. Tick compares the counter with the time stepped so far and takes at most one
 * step, which IsStepDue then reports; a backlog is worked off by ticking again. EndFrame turns the
 * time since the previous frame into the frame rate, its history and the slow time. Settings are
 * read in Initialize, so whatever they come from has to be set up before it.
 */
#include "engine/core/time/FrameClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/platform/Clock.h"

using namespace TarnEngine;

namespace {

// One step is 1000 ticks and one millisecond is 60, so the tick counts used below divide without a
// remainder.
constexpr int64_t Frequency = 60'000;
constexpr int64_t Step = Frequency / 60;

// A frame clock initialised on a hand-driven counter that does not start at 0.
struct ManualFrameClock {
    ManualFrameClock() {
        counter.Advance(123'456);
        clock.Initialize();
    }
    // Declared before the clock so that it exists when the clock is constructed and outlasts it.
    Platform::ManualClock counter{Frequency};
    FrameClock clock;
};

}  // namespace

TEST(FrameClockTest, StepIsDueOnlyWhenMoreThanOneStepPassed) {
    struct Case {
        const char* name;
        int64_t elapsed;
        bool due;
        int64_t steppedTicks;
    };
    // A step needs strictly more than 1000 ticks. Up to 600 steps (10 seconds) behind, a tick
    // takes one step; a single counter tick further, the backlog is dropped and the stepped time
    // stays at 0.
    const Case cases[] = {
        {"nothing elapsed", 0, false, 0},
        {"exactly one step", Step, false, 0},
        {"one step and a tick", Step + 1, true, Step},
        {"600 steps still catch up", 600 * Step, true, Step},
        {"beyond 600 steps resynchronises", 600 * Step + 1, false, 0},
        {"20 second stall resynchronises", 20 * Frequency, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualFrameClock f;
        f.counter.Advance(c.elapsed);
        f.clock.Tick();
        EXPECT_EQ(f.clock.IsStepDue(), c.due);
        EXPECT_EQ(f.clock.GetSteppedTicks(), c.steppedTicks);
    }
}

TEST(FrameClockTest, ResynchronisingStallRestartsStepsFromNow) {
    ManualFrameClock f;
    f.counter.Advance(20 * Frequency);
    f.clock.Tick();
    // Counted from the resynchronising tick this is exactly one step, so not yet due. The 20
    // seconds of the stall are not added to the stepped time.
    f.counter.Advance(Step);
    f.clock.Tick();
    EXPECT_FALSE(f.clock.IsStepDue());
    f.counter.Advance(1);
    f.clock.Tick();
    EXPECT_TRUE(f.clock.IsStepDue());
    EXPECT_EQ(f.clock.GetSteppedTicks(), Step);
}

TEST(FrameClockTest, ResyncForgetsTimeSinceLastStep) {
    ManualFrameClock f;
    f.counter.Advance(5 * Step);
    f.clock.Resync();
    // Without the Resync the clock would be 6 steps behind here and a step would be due.
    f.counter.Advance(Step);
    f.clock.Tick();
    EXPECT_FALSE(f.clock.IsStepDue());
}

TEST(FrameClockTest, FiveSecondStallTakesOneStepPerTick) {
    ManualFrameClock f;
    f.counter.Advance(5 * Frequency);
    int dueTicks = 0;
    for (f.clock.Tick(); f.clock.IsStepDue(); f.clock.Tick()) ++dueTicks;
    // 300 steps behind; the last step is exactly one step away and waits.
    EXPECT_EQ(dueTicks, 299);
    EXPECT_EQ(f.clock.GetSteppedTicks(), 299 * Step);
    EXPECT_DOUBLE_EQ(f.clock.GetSteppedSeconds(), 299.0 / 60.0);
}

TEST(FrameClockTest, FrameStepsWorkOffBacklogTwoStepsPerUpdate) {
    ManualFrameClock f;
    f.counter.Advance(5 * Frequency);
    // Of the 299 steps, the loop's own ticks take the odd ones and the inner ticks the even ones.
    // Pass 150 takes step 299 and its inner tick finds nothing due, which makes 150 updates.
    int updates = 0;
    // A frame step ticks before its single update and once more after it.
    for (f.clock.Tick(); f.clock.IsStepDue(); f.clock.Tick()) {
        ++updates;
        f.clock.Tick();
    }
    EXPECT_EQ(updates, 150);
    EXPECT_EQ(f.clock.GetSteppedTicks(), 299 * Step);
}

TEST(FrameClockTest, FrameTimeIsClampedBetweenOneMillisecondAndOneSecond) {
    struct Case {
        const char* name;
        int64_t frameTicks;
        double framesPerSecond;
    };
    const Case cases[] = {
        {"two seconds count as one", 2 * Frequency, 1.0},
        {"one second", Frequency, 1.0},
        {"half a second", Frequency / 2, 2.0},
        {"one millisecond", Frequency / 1000, 1000.0},
        {"half a millisecond counts as one", Frequency / 2000, 1000.0},
        {"no time at all counts as one millisecond", 0, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualFrameClock f;
        f.counter.Advance(c.frameTicks);
        f.clock.EndFrame();
        EXPECT_NEAR(f.clock.GetFramesPerSecond(), c.framesPerSecond, 1e-6);
    }
}

TEST(FrameClockTest, RateHistoryKeepsTheLastThirtyOldestFirst) {
    ManualFrameClock f;
    for (int frame = 1; frame <= 35; ++frame) {
        f.counter.Advance(frame * Frequency / 1000);  // frame n lasts n ms
        f.clock.EndFrame();
        EXPECT_EQ(f.clock.GetRateHistory().size(), std::min<size_t>(frame, 30));
    }
    // Frames 6 to 35 remain of the 35, so the oldest rate is that of the 6 ms frame.
    EXPECT_NEAR(f.clock.GetRateHistory().front(), 1000.0 / 6, 1e-6);
    EXPECT_NEAR(f.clock.GetRateHistory().back(), 1000.0 / 35, 1e-6);
}

TEST(FrameClockTest, SlowTimeGrowsBelowThresholdAndResetsAboveIt) {
    ManualFrameClock f;
    for (int frame = 0; frame < 3; ++frame) {
        f.counter.Advance(Frequency / 10);  // 10 frames per second
        f.clock.EndFrame();
    }
    // 10 frames per second is under the default threshold of 12, so three frames of 0.1 s add up.
    // The next frame, at 20 per second, clears the whole sum at once.
    EXPECT_NEAR(f.clock.GetSlowTime(), 0.3, 1e-9);
    f.counter.Advance(Frequency / 20);
    f.clock.EndFrame();
    EXPECT_EQ(f.clock.GetSlowTime(), 0.0);

    // With the threshold at 5, a frame at 10 per second no longer counts as slow.
    f.clock.SetSlowThreshold(5.0);
    f.counter.Advance(Frequency / 10);
    f.clock.EndFrame();
    EXPECT_EQ(f.clock.GetSlowTime(), 0.0);
}

TEST(FrameClockTest, InitializeSetsStepAndDefaultSettings) {
    ManualFrameClock f;
    f.clock.SetSlowThreshold(30.0);
    f.clock.SetSlowAlertTime(5.0);
    // This is the second Initialize on this clock; it puts the settings changed above back to
    // their defaults.
    EXPECT_TRUE(f.clock.Initialize());
    EXPECT_EQ(f.clock.GetFrequency(), Frequency);
    EXPECT_EQ(f.clock.GetStep(), Step);
    EXPECT_EQ(f.clock.GetSlowThreshold(), 12.0);
    EXPECT_EQ(f.clock.GetSlowAlertTime(), 20.0);
    EXPECT_TRUE(f.clock.GetRateHistory().empty());
    EXPECT_EQ(FrameClock::GetInstance(), &f.clock);
}

TEST(FrameClockTest, SlowSettingsComeFromEngineXmlThroughTheDocumentCache) {
    const struct {
        const char* fixture;  // null: no document cache
        double threshold;
        double alertSeconds;
    } cases[] = {
        {nullptr, 12.0, 20.0},
        {"no_slow_settings", 12.0, 20.0},
        {"slow_settings", 30.0, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture ? c.fixture : "no cache");
        FileSystemManager files;
        std::optional<XmlDocumentCache> cache;
        if (c.fixture) {
            cache.emplace();
            files.AddSource(new FSLooseFiles(
                FromUtf8(std::string(QUARNEL_SOURCE_DIR "/tests/engine/core/time/fixtures/") + c.fixture + "/"),
                u"System"));
        }
        // Has to come after the cache and the file source, because its constructor calls
        // Initialize, which reads the settings.
        ManualFrameClock manual;
        EXPECT_EQ(manual.clock.GetSlowThreshold(), c.threshold);
        EXPECT_EQ(manual.clock.GetSlowAlertTime(), c.alertSeconds);
    }
}
