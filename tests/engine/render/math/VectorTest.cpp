/*
 * Checks the vector and point helpers on ordinary values and at the edges of float arithmetic. The
 * two normalizers differ: Vec3Normalize turns very short and non-finite vectors into zero, while
 * TPoint's Normalize still scales a length of 1e-30 to one.
 */
#include "engine/render/math/Vector.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/render/math/MathExpect.h"

using namespace TarnEngine;
using TarnEngine::Testing::ExpectNear;

namespace {
constexpr float kVectorPi = std::numbers::pi_v<float>;
constexpr float kVectorNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kVectorInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(VectorTest, CrossDotAndScale) {
    ExpectNear(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectNear(Vec3Cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1});
    ExpectNear(Vec3Cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
    EXPECT_FLOAT_EQ(Vec3Dot({1, 2, 3}, {4, -5, 6}), 12);
    ExpectNear(Vec3Scale({1, -2, 3}, 2), {2, -4, 6});
}

TEST(VectorTest, Vec3NormalizeGivesUnitLengthOrZeroForDegenerateVectors) {
    struct Case {
        const char* name;
        Vec3 v, expected;
    };
    // The cut-off of 0.00001 itself belongs to the degenerate side. NaN and infinity end as zero
    // too, instead of spreading into later results.
    const Case cases[] = {
        {"ordinary", {3, 0, 4}, {0.6f, 0, 0.8f}},
        {"just above the threshold", {0, 2e-5f, 0}, {0, 1, 0}},
        {"length 0.000001", {1e-6f, 0, 0}, {0, 0, 0}},
        {"length exactly 0.00001", {0.00001f, 0, 0}, {0, 0, 0}},
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"not a number", {kVectorNaN, 1, 0}, {0, 0, 0}},
        {"infinite", {kVectorInf, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 v = c.v;
        Vec3Normalize(v);
        ExpectNear(v, c.expected);
    }
}

TEST(VectorTest, Rotate2DTurnsCounterClockwiseInRadians) {
    struct Case {
        TPoint<float> v;
        float radians;
        TPoint<float> expected;
    };
    // The rotation is x' = x cos - y sin and y' = x sin + y cos, so (0, -5) turned by a quarter
    // gives x' = 5 and y' = 0.
    const Case cases[] = {
        {{1, 0}, kVectorPi / 2, {0, 1}},
        {{0, -5}, kVectorPi / 2, {5, 0}},
        {{2, 3}, kVectorPi, {-2, -3}},
        {{2, 3}, 0, {2, 3}},
        {{1, 0}, -kVectorPi / 2, {0, -1}},
    };
    for (const Case& c : cases) {
        TPoint<float> out;
        Rotate2D(out, c.v, c.radians);
        ExpectNear(out, c.expected);
        TPoint<float> inPlace = c.v;
        // Output and input are the same object here, so both coordinates have to be read before
        // either is written.
        Rotate2D(inPlace, inPlace, c.radians);
        ExpectNear(inPlace, c.expected);
    }
}

TEST(PointTest, IntPointFromFloatPointTruncatesTowardZero) {
    const TPoint<int> p(TPoint<float>{2.9f, -2.9f});
    // Rounding down would give -3 for the second coordinate.
    EXPECT_EQ(p, (TPoint<int>{2, -2}));
}

TEST(PointTest, NormalizeGivesUnitLengthAndLeavesZeroUnchanged) {
    struct Case {
        const char* name;
        TPoint<float> p, expected;
    };
    // The squares of 1e-30 and 1e30 leave the range of float, one becoming 0 and the other
    // infinity, so a length computed plainly in float would fail both rows.
    const Case cases[] = {
        {"ordinary", {3, -4}, {0.6f, -0.8f}},
        {"zero", {0, 0}, {0, 0}},
        {"negative zero", {-0.0f, 0}, {0, 0}},
        {"tiny", {1e-30f, 0}, {1, 0}},
        {"huge", {1e30f, 1e30f}, {std::numbers::sqrt2_v<float> / 2, std::numbers::sqrt2_v<float> / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPoint<float> p = c.p;
        p.Normalize();
        ExpectNear(p, c.expected);
    }
    EXPECT_TRUE((TPoint<float>{-0.0f, 0}).IsZero());
    EXPECT_FLOAT_EQ((TPoint<float>{3, 4}).Length(), 5);
}

TEST(VectorTest, PointsEqualComparesBothCoordinates) {
    struct Case {
        TPoint<float> p, q;
        bool expected;
    };
    // Comparison follows float equality: -0 equals 0, and NaN differs even from itself.
    const Case cases[] = {
        {{1, 2}, {1, 2}, true},   {{1, 2}, {1, 3}, false}, {{1, 2}, {0, 2}, false},
        {{0, 0}, {-0.0f, 0}, true}, {{kVectorNaN, 0}, {kVectorNaN, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PointsEqual(c.p, c.q), c.expected) << c.p.x << "," << c.p.y;
}
