/*
 * Checks the time functions against the system counter and against ManualClock, which replaces it
 * for as long as it lives.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

using namespace TarnEngine::Platform;

TEST(ClockTest, SystemCounterIsMonotonicNanoseconds) {
    EXPECT_EQ(QueryPerformanceFrequency(), 1'000'000'000);
    const int64_t first = QueryPerformanceCounter();
    const int64_t second = QueryPerformanceCounter();
    EXPECT_LE(first, second);
}

TEST(ClockTest, ManualClockDrivesCounterFrequencyAndTickCount) {
    ManualClock clock(1000);
    EXPECT_EQ(QueryPerformanceFrequency(), 1000);
    EXPECT_EQ(QueryPerformanceCounter(), 0);
    clock.Advance(2500);
    EXPECT_EQ(QueryPerformanceCounter(), 2500);
    EXPECT_EQ(GetTickCount(), 2500u);
}

TEST(ClockTest, TickCountOfLargeCounterKeepsLowBitsWithoutOverflow) {
    ManualClock clock;
    clock.Advance(5'000'000'000'000'000'000);  // 5e9 s: scaling by 1000 first would overflow
    // 5e18 ns are 5e12 ms; the expected value is that number cut to its low 32 bits.
    EXPECT_EQ(GetTickCount(), static_cast<uint32_t>(5'000'000'000'000LL));
}

TEST(ClockTest, SleepUnderManualClockAdvancesItAtOnce) {
    ManualClock clock;
    SleepMs(200);
    SleepMs(1);
    // The counter runs at 1 GHz by default, so 201 ms are 201,000,000 ticks, reached without
    // waiting.
    EXPECT_EQ(clock.GetCounter(), 201'000'000);
    EXPECT_EQ(clock.GetSleptMs(), 201u);
}

TEST(ClockTest, DestroyingManualClockRestoresThePreviousSource) {
    ManualClock outer(100);
    {
        ManualClock inner(200);
        EXPECT_EQ(QueryPerformanceFrequency(), 200);
    }
    // Clocks nest: the inner one hands back to the outer one, not to the system counter.
    EXPECT_EQ(QueryPerformanceFrequency(), 100);
}
