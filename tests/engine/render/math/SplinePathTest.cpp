/*
 * Pins down how a spline path turns a parameter into a point. Evaluate spreads t over the path in
 * steps of 1/n for n points, picks a segment and blends the four points around it, while GetPoint
 * supplies points for indices outside the path. The tests check these layers singly and together,
 * including paths too short to have a segment.
 */
#include "engine/render/math/SplinePath.h"

#include <cmath>
#include <limits>

#include "engine/render/math/MathExpect.h"

using namespace TarnEngine;
using TarnEngine::Testing::ExpectNear;

namespace {

SplinePath PathOf(std::initializer_list<TPoint<float>> points) {
    SplinePath path;
    for (const TPoint<float>& p : points) path.AddPoint(p);
    return path;
}

// The start value is no expected result here, so a call that writes nothing shows up as a
// mismatch.
TPoint<float> At(const SplinePath& path, float t) {
    TPoint<float> out{-99, -99};
    path.Evaluate(out, t);
    return out;
}

}  // namespace

TEST(SplinePathTest, StepIsTheReciprocalOfThePointCount) {
    SplinePath path;
    EXPECT_EQ(path.GetStep(), 0.0f);
    path.AddPoint({0, 0});
    EXPECT_EQ(path.GetStep(), 1.0f);
    path.AddPoint({1, 0});
    path.AddPoint({2, 0});
    EXPECT_FLOAT_EQ(path.GetStep(), 1.0f / 3);

    const SplinePath copy = path;
    EXPECT_EQ(copy.GetPointCount(), 3u);
    EXPECT_EQ(copy.GetStep(), path.GetStep());
}

TEST(SplinePathTest, GetPointExtrapolatesBeyondBothEnds) {
    const SplinePath path = PathOf({{0, 0}, {10, 0}, {20, 0}});
    struct Case {
        int index;
        TPoint<float> expected;
    };
    // Past the end the last step is continued from index n on: index 4 gives 20 + (4 - 3) * 10 =
    // 30.
    const Case cases[] = {
        {-2, {20, 0}},  // below 0 the direction folds forward
        {-1, {10, 0}},  // p1, not the mirror point (-10, 0)
        {0, {0, 0}},   {1, {10, 0}}, {2, {20, 0}},
        {3, {20, 0}},  // index n repeats the last point
        {4, {30, 0}},  {6, {50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ExpectNear(path.GetPoint(c.index), c.expected);
    }
}

TEST(SplinePathTest, EvaluatePassesThroughEveryPointAndCurvesBetween) {
    const SplinePath straight = PathOf({{0, 0}, {10, 0}, {20, 0}});
    const SplinePath bent = PathOf({{0, 0}, {10, 10}, {20, 0}});
    struct Case {
        const char* name;
        const SplinePath& path;
        float t;
        TPoint<float> expected;
    };
    // With three points, t = 1/6 is the middle of segment 0. For the bent path its four points are
    // (10, 10), (0, 0), (10, 10) and (20, 0), and the weights at one half are -1, 9, 9 and -1
    // sixteenths, so x = (-10 + 0 + 90 - 20) / 16 = 3.75.
    const Case cases[] = {
        {"start", straight, 0, {0, 0}},
        {"second point", straight, 1.0f / 3, {10, 0}},
        {"last point", straight, 2.0f / 3, {20, 0}},
        {"end of range repeats the last point", straight, 1, {20, 0}},
        {"beyond the range", straight, 2, {50, 0}},
        {"bent, first half segment", bent, 1.0f / 6, {3.75f, 5}},
        {"bent, middle", bent, 1.0f / 3, {10, 10}},
        // The end reads index n as the last point again, so this half is flatter.
        {"bent, second half segment", bent, 0.5f, {15.625f, 5.625f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(At(c.path, c.t), c.expected, 1e-3f);
    }
}

TEST(SplinePathTest, EvaluateSegmentUsesTheFourSurroundingPoints) {
    const SplinePath path = PathOf({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    TPoint<float> out;
    // Segment 1 runs from point 1 to point 2, so indices 0 to 3 are all real points and nothing is
    // extrapolated.
    path.EvaluateSegment(out, 0.5f, 1);
    ExpectNear(out, CatmullRomPoint(0.5f, {0, 0}, {10, 10}, {20, 0}, {30, 10}));
    path.EvaluateSegment(out, 0, 2);
    ExpectNear(out, {20, 0});
    path.EvaluateSegment(out, 1, 2);
    ExpectNear(out, {30, 10});
}

TEST(SplinePathTest, CatmullRomWeightsSumToOne) {
    const TPoint<float> p{7, -3};
    for (float u : {-0.5f, 0.0f, 0.25f, 0.5f, 1.0f, 1.5f}) {
        // Four equal inputs reduce the blend to p times the sum of the weights.
        ExpectNear(CatmullRomPoint(u, p, p, p, p), p);
    }
}

TEST(SplinePathTest, ShortPathsReadTheirOnlyPointOrTheOrigin) {
    const SplinePath empty;
    ExpectNear(empty.GetPoint(-1), {0, 0});
    ExpectNear(empty.GetPoint(3), {0, 0});
    ExpectNear(At(empty, 0.5f), {0, 0});

    const SplinePath single = PathOf({{4, 5}});
    for (int index : {-3, -1, 0, 1, 7}) ExpectNear(single.GetPoint(index), {4, 5});
    for (float t : {-1.0f, 0.0f, 0.7f, 3.0f}) ExpectNear(At(single, t), {4, 5});
}

TEST(SplinePathTest, ParametersFarOutsideThePathNeitherOverflowNorCrash) {
    const SplinePath path = PathOf({{0, 0}, {10, 0}, {20, 0}});
    // With three points, 1e9 leads to an index near 3e9, more than a 32-bit int holds; converting
    // it without a bound would be undefined behaviour.
    for (float t : {1e6f, -1e6f, 1e9f, -1e9f}) {
        const TPoint<float> p = At(path, t);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << t;
    }
    // Only the return matters here; the coordinates are not checked.
    for (float t : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1e30f}) {
        At(path, t);
    }
    EXPECT_TRUE(std::isnan(At(path, std::numeric_limits<float>::quiet_NaN()).x));
}
