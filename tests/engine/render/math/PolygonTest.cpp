/*
 * Covers 2D outline geometry, from side-of-line tests up to ear-by-ear results such as triangle
 * lists and point containment. The central rule is how collinear points count: SideOfLine calls
 * them positive, PointOrientation negative, and the triangle and polygon tests inherit the
 * difference as edges that are inside or outside. Winding matters as well, since triangulation
 * accepts positive outlines and gives nothing for negative ones of more than three points. Shared
 * outlines feed the convexity, triangulation, cursor and containment tests, so changing one
 * affects several expectations.
 */
#include "engine/render/math/Polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/math/MathExpect.h"

using namespace TarnEngine;
using TarnEngine::Testing::ExpectNear;

namespace {

constexpr float kPolygonNaN = std::numeric_limits<float>::quiet_NaN();

// Outlines named for what they show; all but the reversed ones turn the
// positive way (counter-clockwise with y up).
const Polygon2f kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Polygon2f kSquareReversed = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
const Polygon2f kLShape = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};  // notch at top right
const Polygon2f kUShape = {{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
const Polygon2f kDart = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};  // reflex vertex at (3, 5)
const Polygon2f kStar = {{10, 0},   {13, 6},  {20, 7},  {15, 12}, {16, 20},
                         {10, 16},  {4, 20},  {5, 12},  {0, 7},   {7, 6}};
const Polygon2f kSquareWithEdgeMidpoint = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
const Polygon2f kSquareWithRepeatedCorner = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}};

// Half the cross product of (b - a) and (c - a), positive for a counter-clockwise turn with y up:
// (0, 0), (10, 0), (0, 10) gives 50. The sign lets the triangulation test detect flipped
// triangles, which an absolute area would hide.
float SignedArea(const TPoint<float>& a, const TPoint<float>& b, const TPoint<float>& c) {
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Shoelace sum over the closed outline; the modulo joins the last point to the first. For kSquare
// the terms are 0, 100, 100 and 0, which gives an area of 100. Reversing the outline negates it.
float OutlineArea(const Polygon2f& outline) {
    float twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const TPoint<float>& p = outline[i];
        const TPoint<float>& q = outline[(i + 1) % outline.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2;
}

Polygon2f Reversed(Polygon2f outline) {
    std::reverse(outline.begin(), outline.end());
    return outline;
}

}  // namespace

TEST(PolygonTest, SideOfLineCountsCollinearPointsAsPositive) {
    struct Case {
        TPoint<float> a, b, c;
        int expected;
    };
    // A zero cross product counts as positive, so points on the line, beyond its end, or tested
    // against a zero-length line all give 1. Callers cannot tell "on the line" from "left of it".
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 5}, 1},
        {{0, 0}, {10, 0}, {5, -5}, -1},
        {{0, 0}, {10, 0}, {5, 0}, 1},
        {{0, 0}, {10, 0}, {20, 0}, 1},
        {{0, 0}, {0, 0}, {3, 4}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(SideOfLine(c.a, c.b, c.c), c.expected);
}

TEST(PolygonTest, PointOrientationThresholdIsOneSidedSoCollinearPointsAreNegative) {
    struct Case {
        const char* name;
        TPoint<float> a, b, c;
        int expected;
    };
    // k = (b - a) x (c - a); along the line (10, 0) it is 10 * c.y.
    const Case cases[] = {
        {"left", {0, 0}, {10, 0}, {5, 5}, 1},
        {"right", {0, 0}, {10, 0}, {5, -5}, -1},
        {"collinear", {0, 0}, {10, 0}, {5, 0}, -1},
        {"collinear, line reversed", {10, 0}, {0, 0}, {5, 0}, -1},
        {"collinear beyond the line's end", {0, 0}, {10, 0}, {20, 0}, -1},
        {"above zero but not above the threshold", {0, 0}, {10, 0}, {5, 5e-7f}, -1},
        {"just below zero", {0, 0}, {10, 0}, {5, -5e-7f}, -1},
        {"k exactly at the threshold", {0, 0}, {1, 0}, {5, 0.00001f}, 0},
        {"just above the threshold", {0, 0}, {10, 0}, {5, 2e-6f}, 1},
        {"zero-length line", {0, 0}, {0, 0}, {3, 4}, 0},
        {"zero-length line, c on it", {2, 2}, {2, 2}, {2, 2}, 0},
        {"not a number", {0, 0}, {10, 0}, {kPolygonNaN, 1}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PointOrientation(c.a, c.b, c.c), c.expected) << c.name;
}

TEST(PolygonTest, PointInTriangleIncludesTheBoundaryOfPositiveTriangles) {
    const TPoint<float> p{0, 0}, q{10, 0}, r{0, 10};
    struct Case {
        const char* name;
        TPoint<float> s;
        bool expected;
    };
    // Points on an edge count as inside, in line with SideOfLine, so two triangles that share an
    // edge leave no gap between them. In return the corners must be given in positive order.
    const Case cases[] = {
        {"inside", {2, 2}, true},     {"on an edge", {5, 0}, true}, {"on the long edge", {5, 5}, true},
        {"on a corner", {0, 10}, true}, {"outside", {8, 8}, false}, {"beyond an edge's end", {15, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PointInTriangle(p, q, r, c.s), c.expected) << c.name;
    // Swapping q and r reverses the winding, and a point well inside is then rejected.
    EXPECT_FALSE(PointInTriangle(p, r, q, {2, 2})) << "a negative triangle contains nothing";
}

TEST(PolygonTest, PointSegmentDistanceMeasuresToTheNearestPointOfTheSegment) {
    struct Case {
        const char* name;
        TPoint<float> x, w, u;
        float expected;
    };
    // Past either end the distance is taken to that end, not to the infinite line: (-3, 4) is 5
    // away from (0, 0), although the line itself is only 4 away. In the slanted case the nearest
    // point is (5, 5), at a distance of sqrt(50).
    const Case cases[] = {
        {"above the middle", {5, 5}, {0, 0}, {10, 0}, 5},
        {"before the start", {-3, 4}, {0, 0}, {10, 0}, 5},
        {"after the end", {13, -4}, {0, 0}, {10, 0}, 5},
        {"on the segment", {4, 0}, {0, 0}, {10, 0}, 0},
        {"slanted segment", {0, 10}, {0, 0}, {10, 10}, 7.0710678f},
        {"zero-length segment", {3, 4}, {0, 0}, {0, 0}, 5},
        // Its squared length underflows to zero; the ends answer instead of a
        // division by zero.
        {"vanishing segment", {5e-24f, 1}, {0, 0}, {1e-23f, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(PointSegmentDistance(c.x, c.w, c.u), c.expected, 1e-5f) << c.name;
}

TEST(PolygonTest, LineIntersectionMeetsCrossingLinesAndRefusesParallelOnes) {
    const auto crossing = LineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0});
    ASSERT_TRUE(crossing.has_value());
    ExpectNear(*crossing, {5, 5});
    // The arguments are points on unbounded lines, so a meeting point outside both given stretches
    // counts: (5, 0) lies well past the first pair, which ends at x = 1. Callers that want
    // segments must check the range themselves.
    const auto beyondSegments = LineIntersection({0, 0}, {1, 0}, {5, -1}, {5, 1});
    ASSERT_TRUE(beyondSegments.has_value());
    ExpectNear(*beyondSegments, {5, 0});

    // Parallel lines, the same line given twice and a line without direction are all refused: the
    // cross product of their directions is zero, and dividing by it would give no usable point.
    EXPECT_FALSE(LineIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5}).has_value());
    EXPECT_FALSE(LineIntersection({0, 0}, {10, 0}, {20, 0}, {30, 0}).has_value());
    EXPECT_FALSE(LineIntersection({0, 0}, {0, 0}, {0, 5}, {10, 5}).has_value());
}

TEST(PolygonTest, IsConvexPolygonRequiresEveryPointOnTheSameStrictSideOfEveryEdge) {
    struct Case {
        const char* name;
        Polygon2f polygon;
        bool expected;
    };
    // Either winding is accepted, but the sides must agree. From four points up, one extra point
    // on an edge's line is enough to fail, and so is closing the outline by repeating its first
    // point. Three points pass even when they are collinear, so true does not guarantee an area.
    const Case cases[] = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, true},
        {"triangle the other way", {{0, 0}, {0, 10}, {10, 0}}, true},
        {"three collinear points", {{0, 0}, {5, 0}, {10, 0}}, true},
        {"square", kSquare, true},
        {"square reversed", kSquareReversed, true},
        {"square closed by repeating its first point", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false},
        {"reversed square closed", {{0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}}, false},
        {"square with a point on its first edge", kSquareWithEdgeMidpoint, false},
        {"square with a point on a later edge", {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}, false},
        {"dart", kDart, false},
        {"L shape", kLShape, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsConvexPolygon(c.polygon), c.expected) << c.name;
}

TEST(PolygonTest, TriangulatePolygonCoversPositiveOutlinesExactlyAndRefusesNegativeOnes) {
    struct Case {
        const char* name;
        Polygon2f outline;
        std::size_t triangles;
    };
    // An outline of n points gives n - 2 triangles: 6 points of the L give 4, 10 points of the
    // star give 8. Midpoints and repeated corners are not dropped first; they count like other
    // points and can produce triangles without area. Negative outlines and those with fewer than
    // three points give an empty result.
    const Case cases[] = {
        {"square", kSquare, 2},
        {"square reversed", kSquareReversed, 0},
        {"L shape", kLShape, 4},
        {"L shape reversed", Reversed(kLShape), 0},
        {"U shape", kUShape, 6},
        {"dart", kDart, 2},
        {"star", kStar, 8},
        {"collinear point on an edge", kSquareWithEdgeMidpoint, 3},
        {"repeated corner", kSquareWithRepeatedCorner, 3},
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 1},
        {"two points", {{0, 0}, {10, 0}}, 0},
        {"no points", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is a flat list in which three consecutive points form one triangle.
        const Polygon2f result = TriangulatePolygon(c.outline);
        ASSERT_EQ(result.size(), 3 * c.triangles);
        // A refused negative outline has a negative area, which an empty result could not match.
        if (c.triangles == 0) continue;
        // No overlaps and no gaps: the triangles' areas add up to the outline's,
        // every triangle turns the positive way (or has no area), and every
        // corner is an outline point.
        float area = 0;
        for (std::size_t i = 0; i < result.size(); i += 3) {
            const float a = SignedArea(result[i], result[i + 1], result[i + 2]);
            // With the sum below this rules out overlaps: a flipped triangle would subtract its
            // area and could cancel an overlap elsewhere.
            EXPECT_GE(a, 0) << "triangle " << i / 3;
            area += a;
        }
        EXPECT_NEAR(area, OutlineArea(c.outline), 1e-3f);
        for (const TPoint<float>& corner : result) {
            // Exact equality is intended: corners must be copies of outline points, not newly
            // computed ones.
            EXPECT_NE(std::find(c.outline.begin(), c.outline.end(), corner), c.outline.end());
        }
    }
}

TEST(PolygonTest, TriangulatePolygonReturnsThreePointsUnchangedWhateverTheirShape) {
    // With exactly three points there is nothing to cut, so neither winding nor area is checked.
    // This is the one size at which a negative outline is not refused; callers that need positive
    // triangles must check the turn themselves.
    const Polygon2f cases[] = {
        {{0, 0}, {5, 0}, {10, 0}},   // collinear: no area
        {{0, 0}, {0, 10}, {10, 0}},  // negative turn
    };
    for (const Polygon2f& outline : cases) EXPECT_EQ(TriangulatePolygon(outline), outline);
}

TEST(PolygonTest, TriangulatePolygonEndsOnDegenerateOutlines) {
    struct Case {
        const char* name;
        Polygon2f outline;
    };
    // There is no single right answer for these, so the test asks for two things: the call
    // returns, and the result is either empty or complete. For the seven equal points that means 0
    // or 15 points. A search for the next corner to cut that finds none must give up instead of
    // looping, including when NaN or infinity spoils its comparisons.
    const Case cases[] = {
        {"all points equal", Polygon2f(7, TPoint<float>{1, 1})},
        {"all points on a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"line folded back", {{0, 0}, {4, 0}, {2, 0}, {6, 0}}},
        {"self-intersecting bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
        {"not a number", {{0, 0}, {10, 0}, {kPolygonNaN, 5}, {10, 10}, {0, 10}}},
        {"infinite", {{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        const std::size_t size = TriangulatePolygon(c.outline).size();
        EXPECT_TRUE(size == 0 || size == 3 * (c.outline.size() - 2)) << c.name << ": " << size;
    }
}

TEST(PolygonTest, TriangleContainsItsInsideWhicheverWayItWindsAndItsEdgesOnlyWhenNegative) {
    // The same three corners in both orders, so that differences in the results come from the
    // winding alone.
    Triangle2f positive;
    positive.Set({0, 0}, {10, 0}, {0, 10});
    Triangle2f negative;
    negative.Set({0, 0}, {0, 10}, {10, 0});
    struct Case {
        const char* name;
        TPoint<float> point;
        bool inPositive, inNegative;
    };
    // A point is inside if its orientation to the edges matches the triangle's own. Collinear
    // points read -1, so on an edge they disagree with a positive triangle and agree with a
    // negative one. PointInTriangle has a different rule: it includes the edges of positive
    // triangles and rejects negative ones.
    const Case cases[] = {
        {"inside", {2, 2}, true, true},
        {"on an edge", {5, 0}, false, true},
        {"on the long edge", {5, 5}, false, true},
        {"on a corner", {0, 0}, false, true},
        {"outside", {8, 8}, false, false},
        {"on an edge's line beyond the triangle", {15, 0}, false, false},
        {"below", {2, -1}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positive.Contains(c.point), c.inPositive) << c.name;
        EXPECT_EQ(negative.Contains(c.point), c.inNegative) << c.name;
    }
}

TEST(PolygonTest, TriangleWithoutAreaContainsOnlyItsLine) {
    // Its winding reads -1, so only points that no edge puts on the positive
    // side are inside: those on its line.
    Triangle2f flat;
    flat.Set({0, 0}, {10, 0}, {20, 0});
    struct Case {
        TPoint<float> point;
        bool expected;
    };
    // (5, 5) is on the positive side of the first edge and (5, -5) on that of the edge leading
    // back, so both are out. (30, 0) is on the line but past the corners and still counts as
    // inside, since nothing limits the extent.
    const Case cases[] = {{{5, 0}, true}, {{30, 0}, true}, {{5, 5}, false}, {{5, -5}, false}};
    for (const Case& c : cases) EXPECT_EQ(flat.Contains(c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST(PolygonTest, PolygonPointAtAnswersOnlyForIndicesBelowTheCount) {
    EXPECT_EQ(PolygonPointAt(kSquare, 0), kSquare[0]);
    EXPECT_EQ(PolygonPointAt(kSquare, 3), kSquare[3]);
    // Index 4 equals the number of points, the first index that must give no value.
    EXPECT_FALSE(PolygonPointAt(kSquare, 4).has_value());
    EXPECT_FALSE(PolygonPointAt(Polygon2f{}, 0).has_value());
}

TEST(PolygonTest, PolygonCursorWrapsRoundTheOutlineAndStaysWhenOutOfRange) {
    struct Case {
        const char* name;
        std::size_t start, afterNext, afterPrev;
    };
    // Wrapping works in both directions: from 3 forward to 0 and from 0 back to 3. The index is
    // unsigned, so stepping back from 0 needs the wrap to avoid a huge value. At or beyond the
    // count the cursor stays put and is not clamped into range.
    const Case cases[] = {
        {"first", 0, 1, 3},
        {"middle", 2, 3, 1},
        {"last", 3, 0, 2},
        {"at the count", 4, 4, 4},
        {"far beyond", 99, 99, 99},
    };
    for (const Case& c : cases) {
        // The cursor holds a pointer to the outline, which must therefore outlive it.
        PolygonCursor forward{c.start, &kSquare};
        forward.Next();
        EXPECT_EQ(forward.index, c.afterNext) << c.name;
        PolygonCursor backward{c.start, &kSquare};
        backward.Prev();
        EXPECT_EQ(backward.index, c.afterPrev) << c.name;
    }
    const Polygon2f empty;
    // With no points even index 0 is out of range, so neither step may take a remainder by the
    // count of zero.
    PolygonCursor onEmpty{0, &empty};
    onEmpty.Next();
    onEmpty.Prev();
    EXPECT_EQ(onEmpty.index, 0u);
}

TEST(PolygonTest, TriangulatedPolygonContainsItsInsideAndNotItsNotch) {
    const TriangulatedPolygon lShape(kLShape);
    const TriangulatedPolygon square(kSquare);
    struct Case {
        const char* name;
        const TriangulatedPolygon& polygon;
        TPoint<float> point;
        bool expected;
    };
    // The notch at (15, 15) lies within the bounds 0..20, so the rectangle can only reject early;
    // the triangles decide. Points on the cut between two triangles must be inside, or the polygon
    // would have a seam: (5, 5) is on both diagonals of the square, (2, 8) on the one from (10, 0)
    // to (0, 10). That calls for a test that includes edges, unlike Triangle2f::Contains on
    // positive triangles.
    const Case cases[] = {
        {"L, lower arm", lShape, {15, 5}, true},
        {"L, upper arm", lShape, {5, 15}, true},
        {"L, corner of the notch", lShape, {10, 10}, true},
        {"L, notch inside the bounding rectangle", lShape, {15, 15}, false},
        {"L, outside the bounding rectangle", lShape, {25, 5}, false},
        {"square, centre on the shared diagonal", square, {5, 5}, true},
        {"square, another point of the diagonal", square, {2, 8}, true},
        {"square, corner", square, {10, 10}, true},
        {"square, edge", square, {10, 4}, true},
        {"square, just outside", square, {10.01f, 4}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.polygon.Contains(c.point), c.expected) << c.name;
}

TEST(PolygonTest, TriangulatedPolygonKeepsBoundsAndOpenEdgesEvenWithoutTriangles) {
    // The negative outline yields no triangles, so (5, 5) is outside although the bounds contain
    // it. Bounds and edges come from the points alone and stay usable.
    const TriangulatedPolygon reversed(kSquareReversed);
    EXPECT_TRUE(reversed.GetTriangles().empty());
    EXPECT_FALSE(reversed.Contains({5, 5}));
    const RectF& bounds = reversed.GetBounds();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 10);
    EXPECT_EQ(bounds.bottom, 10);
    // Edges join consecutive points only; a closed outline repeats its start.
    ASSERT_EQ(reversed.GetEdges().size(), 3u);
    EXPECT_EQ(reversed.GetEdges()[0].a, kSquareReversed[0]);
    EXPECT_EQ(reversed.GetEdges()[2].b, kSquareReversed[3]);

    // Without points there is nothing to contain, whatever the bounds hold.
    const TriangulatedPolygon empty{Polygon2f{}};
    EXPECT_TRUE(empty.GetTriangles().empty());
    EXPECT_TRUE(empty.GetEdges().empty());
    EXPECT_FALSE(empty.Contains({0, 0}));
}
