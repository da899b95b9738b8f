/*
 * Compares the generators with references worked out in the tests, number by number, and checks
 * ranges and per-thread instances. RandomGenerator is seeded from the shared CrtRand sequence, so
 * CrtSrand has to come before Seed for a repeatable run. MersenneTwister takes its seed directly
 * and is held against std::mt19937.
 */
#include "engine/core/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <thread>

#include "engine/platform/CRandom.h"

using namespace TarnEngine;

TEST(RandomGeneratorTest, EachWordXorsTheWordThreeAhead) {
    // The same sequence computed from the seeding rule directly.
    Platform::CrtSrand(1);
    uint32_t words[64];
    for (uint32_t& word : words) {
        word = static_cast<uint32_t>(Platform::CrtRand());
        word ^= static_cast<uint32_t>(Platform::CrtRand()) << 11;
        word ^= static_cast<uint32_t>(Platform::CrtRand()) << 22;
    }
    // Restarts the sequence so that Seed draws the same 3 * 64 = 192 numbers as the loop above.
    Platform::CrtSrand(1);
    RandomGenerator generator;
    generator.Seed();
    int index = 0;
    for (int i = 0; i < 300; ++i) {
        // The index moves before it is used, so the first number is words[1] ^ words[4]; the mask
        // wraps 63 round to 0.
        index = (index + 1) & 63;
        words[index] ^= words[(index + 3) & 63];
        ASSERT_EQ(generator.Next(), words[index]) << "number " << i;
    }
}

TEST(RandomGeneratorTest, RangesStayWithinTheirBounds) {
    RandomGenerator generator;
    Platform::CrtSrand(7);
    generator.Seed();
    for (int i = 0; i < 1000; ++i) {
        const float f = generator.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        const float r = generator.Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        const int32_t n = generator.RangeInt(-5, 5);
        ASSERT_GE(n, -5);
        ASSERT_LE(n, 5);
    }
    EXPECT_EQ(generator.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(generator.RangeInt(1, 1), 1);
    EXPECT_EQ(generator.Scale(0.0f), 0.0f);
    // The bound rounds up to 2^31 as a float: it must come back in range.
    EXPECT_EQ(generator.RangeInt(INT_MAX, INT_MAX), INT_MAX);
}

TEST(MersenneTwisterTest, MatchesTheStandardGeneratorFromTheSameState) {
    constexpr uint32_t seed = 12345;
    std::stringstream state;
    uint32_t word = seed | 1u;
    for (int i = 0; i < 624; ++i, word *= 69069u) state << word << ' ';
    state << 624;  // the standard generator regenerates before its next number
    std::mt19937 reference;
    state >> reference;
    ASSERT_FALSE(state.fail());

    MersenneTwister generator;
    generator.Seed(seed);
    // 2000 numbers use up the 624-word state three times, so regeneration is compared as well as
    // output.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(generator.Next(), reference()) << "number " << i;
}

TEST(MersenneTwisterTest, UnseededGeneratorStartsFromSeed4357) {
    MersenneTwister unseeded;
    MersenneTwister seeded;
    seeded.Seed(4357);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(unseeded.Next(), seeded.Next());
}

TEST(MersenneTwisterTest, EachThreadHasItsOwnGenerator) {
    MersenneTwister* mine = &GetThreadRandom();
    MersenneTwister* other = nullptr;
    // join() makes the other thread's write visible before the pointer is read; the pointer is
    // only compared, never followed.
    std::thread([&other] { other = &GetThreadRandom(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_EQ(mine, &GetThreadRandom());
}
