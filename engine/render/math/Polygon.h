#pragma once
// Plane geometry on polygons given as point lists: side and orientation tests,
// containment in triangles, the triangulation of simple polygons, and the
// triangulated polygon that hit areas and particle spawn areas test points
// against.
//
// A polygon is an ordered list of points; consecutive points and the last and
// first point form its edges, without a closing duplicate. A triangle list is
// a flat list of points, three consecutive points per triangle.

#include <optional>
#include <vector>

#include "engine/render/math/Rect.h"
#include "game/core/framework/TPoint.h"

namespace TarnEngine {

using Polygon2f = std::vector<TPoint<float>>;

// -1 when c lies in the negative turning direction from the line a->b, else +1
// (collinear points give +1). Triangulation builds on this inclusive answer.
int SideOfLine(const TPoint<float>& a, const TPoint<float>& b, const TPoint<float>& c);

// True when s is on the positive side of, or on, all three edges of the
// triangle p, q, r, which must turn in the positive direction.
bool PointInTriangle(const TPoint<float>& p, const TPoint<float>& q, const TPoint<float>& r, const TPoint<float>& s);

// The distance from x to the segment w-u.
float PointSegmentDistance(const TPoint<float>& x, const TPoint<float>& w, const TPoint<float>& u);

// The side of c relative to the directed line a->b: +1 when the cross product
// (b - a) x (c - a) exceeds 0.00001, 0 when it is exactly 0.00001, else -1.
// The threshold is one-sided, so collinear points give -1; a zero-length line
// has no sides and gives 0.
int PointOrientation(const TPoint<float>& a, const TPoint<float>& b, const TPoint<float>& c);

// The point where the line through a and b meets the line through c and d, or
// nothing for parallel (or degenerate) lines.
std::optional<TPoint<float>> LineIntersection(const TPoint<float>& a, const TPoint<float>& b, const TPoint<float>& c,
                                              const TPoint<float>& d);

// True when every point lies on the same side (by PointOrientation) of every
// edge as the third point lies of the first edge. Fewer than four points are
// convex.
bool IsConvexPolygon(const Polygon2f& polygon);

// Cuts a simple polygon whose vertices turn in the positive direction into
// n - 2 triangles, returned as a triangle list. Fewer than three points, or a
// polygon that offers no ear (one turning only the negative way), give an
// empty list; three points come back as they are. Degenerate outlines (repeated
// or collinear points, NaN) always end with a list or nothing, never a hang.
Polygon2f TriangulatePolygon(const Polygon2f& polygon);

// The point at the index, or nothing when the index is not below the count.
std::optional<TPoint<float>> PolygonPointAt(const Polygon2f& polygon, std::size_t index);

// A position on a polygon's outline that walks round it in either direction.
struct PolygonCursor {
    std::size_t index = 0;
    const Polygon2f* polygon = nullptr;

    // To the next point, from the last back to the first. A cursor whose index
    // is not below the point count stays where it is.
    void Next();
    // To the previous point, from the first round to the last; an index not
    // below the point count stays.
    void Prev();
};

struct Triangle2f {
    TPoint<float> a, b, c;

    void Set(const TPoint<float>& pa, const TPoint<float>& pb, const TPoint<float>& pc);

    // With the triangle's winding w = PointOrientation(a, b, c): a point is
    // inside unless one edge puts it on the side opposite w (for w = 0, unless
    // one puts it on the positive side). Because collinear points read -1, a
    // point on an edge is inside only when the triangle winds the negative way.
    bool Contains(const TPoint<float>& point) const;
};

struct Segment2f {
    TPoint<float> a, b;

    void Set(const TPoint<float>& pa, const TPoint<float>& pb);
};

// An outline made ready for containment tests: its triangles, its bounding
// rectangle and its edges between consecutive outline points.
class TriangulatedPolygon {
public:
    TriangulatedPolygon() = default;
    // An empty outline gives an empty polygon; an outline that does not
    // triangulate keeps its bounding rectangle and edges but no triangles.
    explicit TriangulatedPolygon(const Polygon2f& outline);

    // Inside the bounding rectangle (edges included) and inside a triangle by
    // PointInTriangle, so edges and the diagonals between triangles count as
    // inside.
    bool Contains(const TPoint<float>& point) const;

    const std::vector<Triangle2f>& GetTriangles() const { return m_triangles; }
    const RectF& GetBounds() const { return m_bounds; }
    // The n - 1 segments between consecutive outline points; an outline that
    // is meant to be closed repeats its first point at the end.
    const std::vector<Segment2f>& GetEdges() const { return m_edges; }

private:
    std::vector<Triangle2f> m_triangles;
    RectF m_bounds;
    std::vector<Segment2f> m_edges;
};

}  // namespace TarnEngine
