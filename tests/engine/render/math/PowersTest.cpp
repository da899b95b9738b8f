/*
 * Checks integer and float power helpers at the ends of their ranges, and a rectangle that grows
 * to take in points. The tests are independent tables of inputs and expected results; the edge
 * values in them are part of the contract.
 */
#include "engine/render/math/Powers.h"

#include <climits>

#include <gtest/gtest.h>

#include "engine/render/math/Rect.h"

using namespace TarnEngine;

TEST(PowersTest, IsPowerOfTwoCountsZero) {
    struct Case {
        std::uint32_t n;
        bool expected;
    };
    // Zero passes, as it does with the usual n & (n - 1) test, so callers that need a real size
    // must rule it out themselves.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {6, false}, {1024, true}, {0x80000000u, true},
                          {0xFFFFFFFFu, false}};
    for (const Case& c : cases) EXPECT_EQ(IsPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(PowersTest, NextPowerOfTwoIsAlwaysAboveAndZeroWhenItWouldNotFit) {
    struct Case {
        std::uint32_t n;
        std::uint32_t expected;
    };
    // The result is strictly greater than n: 8 gives 16, not 8, and 0 gives 2. From 0x80000000 up
    // the next power would be 2^32, which does not fit, hence 0.
    const Case cases[] = {{0, 2},           {1, 2},           {2, 4},          {8, 16},        {16, 32},
                          {17, 32},         {1000, 1024},     {0x40000000u, 0x80000000u},      {0x7FFFFFFFu, 0x80000000u},
                          {0x80000000u, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) EXPECT_EQ(NextPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(PowersTest, PowIntSquaresRepeatedlyAndInvertsNegativeExponents) {
    struct Case {
        float x;
        std::int32_t n;
        float expected;
    };
    // An exponent of 0 gives 1 even for base 0. INT_MIN has no positive counterpart in 32 bits, so
    // it cannot simply be negated.
    const Case cases[] = {
        {2, -2, 0.25f}, {7.5f, 0, 1},  {0, 0, 1},       {3, 3, 27},          {2, 10, 1024},
        {-2, 3, -8},    {0.5f, -3, 8}, {2, 31, 2147483648.0f}, {1, INT_MIN, 1}, {1, INT_MAX, 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PowInt(c.x, c.n), c.expected) << c.x << "^" << c.n;
}

TEST(RectTest, ContainsIncludesEdgesAndExtendGrowsJustEnough) {
    RectF rect(1, 2, 1, 2);
    // The first point moves left and bottom, the second right and top; bottom is the larger y.
    rect.Extend({-3, 5});
    rect.Extend({4, 0});
    rect.Extend({0, 1});  // already inside: no change
    EXPECT_EQ(rect.left, -3);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 4);
    EXPECT_EQ(rect.bottom, 5);

    struct Case {
        TPoint<float> p;
        bool expected;
    };
    const Case cases[] = {{{0, 0}, true},  {{-3, 5}, true},  {{4, 2}, true},
                          {{4.01f, 2}, false}, {{0, -0.01f}, false}, {{0, 5.01f}, false}};
    for (const Case& c : cases) EXPECT_EQ(rect.Contains(c.p), c.expected) << c.p.x << "," << c.p.y;
}
