/*
 * Checks the millisecond times a TimeManager derives from a counter moved by hand. An update first
 * takes the clamped and the real time from the counter, then advances the channels by the clamped
 * amount, so a stall shows in full in the real time but moves a channel by the maximum step at
 * most. Channels keep their own current time and can be paused or left out of an update
 * separately.
 */
#include "engine/core/time/TimeManager.h"

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"

using namespace TarnEngine;

namespace {

// A time manager on a hand-driven counter, updated as the frame step does.
struct ManualTime {
    void Update(int64_t gapMs, bool fullStep = true) {
        counter.AdvanceMs(gapMs);
        time.UpdateClampedTime();
        time.UpdateRealTime();
        if (fullStep) time.UpdateChannel(GAME_TIME);
        time.UpdateChannel(SYSTEM_TIME);
    }

    const TimeRecord& Channel(int32_t index) const { return *time.GetChannel(index); }

    Platform::ManualClock counter;
    TimeManager time;
};

}  // namespace

TEST(TimeManagerTest, ChannelsAdvanceByRealTimeCappedAtMaximumStep) {
    struct Case {
        const char* name;
        int64_t gapMs;
        uint32_t deltaMs;
        float deltaSeconds;
    };
    const Case cases[] = {
        {"no time", 0, 0, 0.0f},
        {"10 ms", 10, 10, 0.01f},
        {"16 ms", 16, 16, 0.016f},
        {"a 60 Hz step is cut to 16 ms", 17, 16, 0.016f},
        {"50 ms", 50, 16, 0.016f},
        {"a long stall", 20'000, 16, 0.016f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualTime t;
        t.Update(c.gapMs);
        for (int32_t channel : {SYSTEM_TIME, GAME_TIME}) {
            EXPECT_EQ(t.Channel(channel).previous, 0u);
            EXPECT_EQ(t.Channel(channel).current, c.deltaMs);
            EXPECT_EQ(t.Channel(channel).delta, c.deltaMs);
            EXPECT_FLOAT_EQ(t.Channel(channel).deltaSeconds, c.deltaSeconds);
            EXPECT_FLOAT_EQ(t.time.GetChannelDeltaSeconds(channel), c.deltaSeconds);
        }
        EXPECT_EQ(t.time.GetRealTime().delta, uint32_t(c.gapMs));
        EXPECT_EQ(t.time.GetClampedTime().delta, c.deltaMs);
    }
}

TEST(TimeManagerTest, MaximumStepCanBeRaised) {
    ManualTime t;
    t.time.SetMaxStep(50);
    t.Update(40);
    // The 60 ms are cut to the new limit of 50, so the channel ends at 40 + 50 = 90.
    t.Update(60);
    EXPECT_EQ(t.Channel(SYSTEM_TIME).delta, 50u);
    EXPECT_EQ(t.Channel(SYSTEM_TIME).current, 90u);
}

TEST(TimeManagerTest, PausedChannelStandsStillAndResumesFromItsOwnTime) {
    ManualTime t;
    t.Update(10);
    t.time.SetChannelPaused(GAME_TIME, true);
    t.Update(10);
    t.Update(10);
    EXPECT_EQ(t.Channel(GAME_TIME).delta, 0u);
    EXPECT_EQ(t.Channel(GAME_TIME).deltaSeconds, 0.0f);
    EXPECT_EQ(t.Channel(GAME_TIME).current, 10u);
    EXPECT_EQ(t.Channel(SYSTEM_TIME).current, 30u);

    // The 20 ms spent paused are not made up: the channel goes on from 10 to 20.
    t.time.SetChannelPaused(GAME_TIME, false);
    t.Update(10);
    EXPECT_EQ(t.Channel(GAME_TIME).previous, 10u);
    EXPECT_EQ(t.Channel(GAME_TIME).current, 20u);
}

TEST(TimeManagerTest, PartialStepAdvancesSystemChannelOnly) {
    ManualTime t;
    t.Update(10);
    t.Update(5, false);
    EXPECT_EQ(t.Channel(SYSTEM_TIME).current, 15u);
    EXPECT_EQ(t.Channel(SYSTEM_TIME).delta, 5u);
    EXPECT_EQ(t.Channel(GAME_TIME).current, 10u);
    // The channel was not updated, so its record still holds the 10 ms of the earlier update. A
    // paused channel that is updated gets a delta of 0 instead.
    EXPECT_EQ(t.Channel(GAME_TIME).delta, 10u);
    EXPECT_FLOAT_EQ(t.Channel(GAME_TIME).deltaSeconds, 0.01f);
}

TEST(TimeManagerTest, NumbersThatNameNoChannelAreIgnored) {
    ManualTime t;
    // Writing to a number without a channel does nothing. Reading gives a null record or 0
    // seconds, so a caller of GetChannel has to check the pointer.
    t.time.SetChannelPaused(2, true);
    t.time.UpdateChannel(-1);
    EXPECT_EQ(t.time.GetChannel(2), nullptr);
    EXPECT_EQ(t.time.GetChannel(-1), nullptr);
    EXPECT_EQ(t.time.GetChannelDeltaSeconds(7), 0.0f);
}

TEST(TimeManagerTest, MillisecondsKeepTheLowThirtyTwoBits) {
    Platform::ManualClock counter;
    // 2^32 + 5 ms wraps to 5, as the count starts over about every 49.7 days. The counter moves
    // before the manager is built because the real time is already set on construction.
    counter.AdvanceMs((int64_t(1) << 32) + 5);
    TimeManager time;
    EXPECT_EQ(time.GetMilliseconds(), 5u);
    EXPECT_EQ(time.GetRealTime().current, 5u);
}
