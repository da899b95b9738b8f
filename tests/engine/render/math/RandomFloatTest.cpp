/*
 * Compares the random float helpers with a copy of the global generator, so the expected values
 * need no fixed seed.
 */
#include "engine/render/math/RandomFloat.h"

#include <gtest/gtest.h>

#include "engine/core/base/Random.h"

using namespace TarnEngine;

TEST(RandomFloatTest, DegenerateRangesGiveTheirOnlyValue) {
    EXPECT_EQ(RandomFloat(0), 0.0f);
    EXPECT_EQ(RandomFloatRange(2, 2), 2.0f);
}

TEST(RandomFloatTest, EveryCallDrawsTheNextValueOfTheGlobalGenerator) {
    // Copied before the first draw, so twin replays the same two draws in the same order.
    RandomGenerator twin = RandomGenerator::Global();
    const float scaled = RandomFloat(10);
    const float ranged = RandomFloatRange(-4, 6);
    EXPECT_EQ(scaled, twin.Scale(10));
    EXPECT_EQ(ranged, twin.Range(-4, 6));
    EXPECT_GE(scaled, 0.0f);
    EXPECT_LE(scaled, 10.0f);
    EXPECT_GE(ranged, -4.0f);
    EXPECT_LE(ranged, 6.0f);
}
