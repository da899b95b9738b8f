#include "game/core/framework/Interpolators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Point = TPoint<float>;

TEST(InterpolatorsTest, LinesMixStartAndEndAndNothingLeavesTheValue) {
    float value = 7.0f;
    EXPECT_TRUE(MakeDoLineStrategy(2.0f, 4.0f)->Interpolate(value, 0.25f));
    EXPECT_FLOAT_EQ(value, 2.5f);
    Point point{9.0f, 9.0f};
    EXPECT_TRUE(MakeDoLineStrategy(Point{0, 0}, Point{10, -20})->Interpolate(point, 0.5f));
    EXPECT_EQ(point, (Point{5.0f, -10.0f}));
    EXPECT_FALSE(MakeDoNothingStrategy<float>()->Interpolate(value, 0.5f));
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_FALSE(MakeDoNothingStrategy<Point>()->Interpolate(point, 0.5f));
    EXPECT_EQ(point, (Point{5.0f, -10.0f}));
}

TEST(InterpolatorsTest, SplinePointsAlongAStraightLine) {
    // The end segments repeat their end point as the outer neighbour, so the
    // curve starts and ends slowly: halfway through the first segment it has
    // gone 7/16 of it, halfway through the last one 9/16.
    const struct {
        float t;
        Point expected;
    } cases[] = {
        {0.5f, {0.4375f, 0.0f}}, {1.5f, {1.5625f, 0.0f}}, {0.0f, {0.0f, 0.0f}}, {-3.0f, {0.0f, 0.0f}},
        {1.0f, {1.0f, 0.0f}},    {2.0f, {2.0f, 0.0f}},    {5.0f, {2.0f, 0.0f}},
    };
    THolder<DoSplineCalcStrategy> spline = MakeDoSplineCalcStrategy({{0, 0}, {1, 0}, {2, 0}}, 2.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        Point point;
        EXPECT_TRUE(spline->Interpolate(point, c.t));
        EXPECT_NEAR(point.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(point.y, c.expected.y, 1e-5f);
        float angle = 0.0f;
        EXPECT_TRUE(spline->Interpolate(angle, c.t));
        // The curve runs along +x: atan2 of (dx, dy) is a quarter turn.
        EXPECT_NEAR(angle, 1.5707964f, 1e-5f);
    }
}

TEST(InterpolatorsTest, SplineWithoutLengthAnswersItsPoint) {
    const struct {
        const char* what;
        std::vector<Point> points;
        float duration;
    } cases[] = {
        {"one point", {{3, 4}}, 2.0f},
        {"duration 0", {{3, 4}, {8, 8}}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        THolder<DoSplineCalcStrategy> spline = MakeDoSplineCalcStrategy(c.points, c.duration);
        for (const float t : {0.0f, 0.5f, 3.0f}) {
            Point point{-1, -1};
            EXPECT_TRUE(spline->Interpolate(point, t));
            EXPECT_EQ(point, (Point{3.0f, 4.0f}));
            float angle = -1.0f;
            EXPECT_TRUE(spline->Interpolate(angle, t));
            EXPECT_FALSE(std::isnan(angle));
        }
    }
}

TEST(InterpolatorsTest, SplineWithoutPointsKeepsItsLastAnswer) {
    THolder<DoSplineCalcStrategy> spline = MakeDoSplineCalcStrategy({}, 1.0f);
    Point point{5, 5};
    EXPECT_TRUE(spline->Interpolate(point, 0.5f));
    EXPECT_EQ(point, (Point{0.0f, 0.0f}));
}

TEST(InterpolatorsTest, LineSplineMapsItsFrameOntoTheSegment) {
    // (0, 0) lies on the start, (1, 0) on the end, +y a quarter turn left of the segment.
    THolder<DoLineSplineStrategy> spline =
        MakeDoLineSplineStrategy(Point{100, 100}, Point{100, 200}, {{0, 0}, {0.5f, 0.5f}, {1, 0}});
    const struct {
        float t;
        Point expected;
    } cases[] = {{0.0f, {100, 100}}, {0.5f, {50, 150}}, {1.0f, {100, 200}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        Point point;
        EXPECT_TRUE(spline->Interpolate(point, c.t));
        EXPECT_NEAR(point.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(point.y, c.expected.y, 1e-3f);
    }
    // At the top of the arc the curve runs parallel to the segment.
    float angle = 0.0f;
    EXPECT_TRUE(spline->Interpolate(angle, 0.5f));
    EXPECT_NEAR(angle, 6.2831855f - 1.5707964f + std::atan2(0.0f, 100.0f), 1e-4f);
}

TEST(InterpolatorsTest, SplineHeldThroughEitherInterfaceLivesUntilTheLastHolder) {
    THolder<DoBaseStrategy<float>> angles;
    {
        THolder<DoSplineCalcStrategy> spline = MakeDoSplineCalcStrategy({{0, 0}, {1, 0}}, 1.0f);
        angles = spline;
        THolder<DoBaseStrategy<Point>> points = spline;
    }
    float angle = 0.0f;
    EXPECT_TRUE(angles->Interpolate(angle, 0.5f));
    EXPECT_NEAR(angle, 1.5707964f, 1e-5f);
}

}  // namespace
