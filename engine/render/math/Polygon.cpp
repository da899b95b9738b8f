#include "engine/render/math/Polygon.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/math/Powers.h"

namespace TarnEngine {

namespace {

constexpr float kOrientationEpsilon = 0.00001f;

float Cross(const TPoint<float>& u, const TPoint<float>& v) { return u.x * v.y - u.y * v.x; }

float Dot(const TPoint<float>& u, const TPoint<float>& v) { return u.x * v.x + u.y * v.y; }

// The middle vertex of the first triple (k, k + 1, k + 2) that turns the
// positive way (collinear triples count), or nothing when every triple turns
// the negative way.
std::optional<std::size_t> FindConvexVertex(const Polygon2f& polygon) {
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (SideOfLine(polygon[k], polygon[(k + 1) % n], polygon[(k + 2) % n]) == 1) return (k + 1) % n;
    }
    return std::nullopt;
}

// The points from index first around to index last, both included.
Polygon2f CopyPolygonRange(const Polygon2f& polygon, std::size_t first, std::size_t last) {
    const std::size_t n = polygon.size();
    Polygon2f range;
    for (std::size_t i = first;; i = (i + 1) % n) {
        range.push_back(polygon[i]);
        if (i == last) return range;
    }
}

// The vertex inside the ear (u, v, w) farthest from its diagonal w-u; the first
// one wins a tie. Such a vertex would make the ear overlap the rest of the
// polygon, and cutting towards the farthest one keeps both parts simple.
std::optional<std::size_t> FindVertexInsideEar(const Polygon2f& polygon, std::size_t u, std::size_t v, std::size_t w) {
    const std::size_t n = polygon.size();
    std::optional<std::size_t> farthest;
    float farthestDistance = 0.0f;
    for (std::size_t x = (w + 1) % n; x != u; x = (x + 1) % n) {
        if (!PointInTriangle(polygon[u], polygon[v], polygon[w], polygon[x])) continue;
        const float distance = PointSegmentDistance(polygon[x], polygon[w], polygon[u]);
        if (!farthest || distance > farthestDistance) {
            farthest = x;
            farthestDistance = distance;
        }
    }
    return farthest;
}

}  // namespace

int SideOfLine(const TPoint<float>& a, const TPoint<float>& b, const TPoint<float>& c) {
    return Cross(c - a, c - b) < 0.0f ? -1 : 1;
}

bool PointInTriangle(const TPoint<float>& p, const TPoint<float>& q, const TPoint<float>& r, const TPoint<float>& s) {
    return SideOfLine(p, q, s) == 1 && SideOfLine(q, r, s) == 1 && SideOfLine(r, p, s) == 1;
}

float PointSegmentDistance(const TPoint<float>& x, const TPoint<float>& w, const TPoint<float>& u) {
    const float toW = (x - w).Length();
    if (w == u) return toW;
    const TPoint<float> d = u - w;
    const float toU = (x - u).Length();
    if (Dot(x - w, d) <= 0.0f || Dot(x - u, d) >= 0.0f) return std::min(toW, toU);
    const float length = std::sqrt(PowInt(u.x - w.x, 2) + PowInt(u.y - w.y, 2));
    // The squares of an extremely short segment underflow to zero; its ends
    // are then as good an answer as any.
    if (!(length > 0.0f)) return std::min(toW, toU);
    return std::fabs((u.x - w.x) * x.y + (w.y - u.y) * x.x + (w.x * u.y - u.x * w.y)) / length;
}

int PointOrientation(const TPoint<float>& a, const TPoint<float>& b, const TPoint<float>& c) {
    if (a == b) return 0;
    const float k = Cross(b - a, c - a);
    if (k > kOrientationEpsilon) return 1;
    if (k == kOrientationEpsilon) return 0;
    return -1;
}

std::optional<TPoint<float>> LineIntersection(const TPoint<float>& a, const TPoint<float>& b, const TPoint<float>& c,
                                              const TPoint<float>& d) {
    const float denominator = Cross(d - c, b - a);
    if (denominator == 0.0f) return std::nullopt;
    const float s = Cross(a - c, d - c) / denominator;
    if (!std::isfinite(s)) return std::nullopt;
    return a + (b - a) * s;
}

bool IsConvexPolygon(const Polygon2f& polygon) {
    const std::size_t n = polygon.size();
    if (n < 4) return true;
    const int side = PointOrientation(polygon[0], polygon[1], polygon[2]);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t next = (i + 1) % n;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || j == next) continue;
            if (PointOrientation(polygon[i], polygon[next], polygon[j]) != side) return false;
        }
    }
    return true;
}

Polygon2f TriangulatePolygon(const Polygon2f& polygon) {
    if (polygon.size() < 3) return {};
    // Every cut leaves two parts each smaller than the piece they came from,
    // so the work ends. Parts wait on an explicit stack (the first part on
    // top) rather than in nested calls, so a long outline cannot exhaust the
    // call stack, and the triangles still come out first part first.
    Polygon2f triangles;
    std::vector<Polygon2f> pending{polygon};
    while (!pending.empty()) {
        const Polygon2f piece = std::move(pending.back());
        pending.pop_back();
        const std::size_t n = piece.size();
        if (n == 3) {
            triangles.insert(triangles.end(), piece.begin(), piece.end());
            continue;
        }
        const std::optional<std::size_t> v = FindConvexVertex(piece);
        if (!v) return {};
        const std::size_t u = (*v + n - 1) % n;
        const std::size_t w = (*v + 1) % n;
        if (const std::optional<std::size_t> x = FindVertexInsideEar(piece, u, *v, w)) {
            pending.push_back(CopyPolygonRange(piece, *x, *v));
            pending.push_back(CopyPolygonRange(piece, *v, *x));
        } else {
            pending.push_back(CopyPolygonRange(piece, w, u));
            pending.push_back({piece[u], piece[*v], piece[w]});
        }
    }
    return triangles;
}

std::optional<TPoint<float>> PolygonPointAt(const Polygon2f& polygon, std::size_t index) {
    if (index >= polygon.size()) return std::nullopt;
    return polygon[index];
}

void PolygonCursor::Next() {
    const std::size_t n = polygon ? polygon->size() : 0;
    if (index < n) index = (index + 1) % n;
}

void PolygonCursor::Prev() {
    const std::size_t n = polygon ? polygon->size() : 0;
    if (index < n) index = (index + n - 1) % n;
}

void Triangle2f::Set(const TPoint<float>& pa, const TPoint<float>& pb, const TPoint<float>& pc) {
    a = pa;
    b = pb;
    c = pc;
}

bool Triangle2f::Contains(const TPoint<float>& point) const {
    const int excluded = PointOrientation(a, b, c) > 0 ? -1 : 1;
    const int sides[] = {PointOrientation(a, b, point), PointOrientation(b, c, point), PointOrientation(c, a, point)};
    return std::none_of(std::begin(sides), std::end(sides), [excluded](int side) { return side == excluded; });
}

void Segment2f::Set(const TPoint<float>& pa, const TPoint<float>& pb) {
    a = pa;
    b = pb;
}

TriangulatedPolygon::TriangulatedPolygon(const Polygon2f& outline) {
    if (outline.empty()) return;
    const Polygon2f corners = TriangulatePolygon(outline);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        m_triangles.push_back({corners[i], corners[i + 1], corners[i + 2]});
    }
    m_bounds = RectF(outline[0].x, outline[0].y, outline[0].x, outline[0].y);
    for (std::size_t i = 1; i < outline.size(); ++i) {
        m_bounds.Extend(outline[i]);
        m_edges.push_back({outline[i - 1], outline[i]});
    }
}

bool TriangulatedPolygon::Contains(const TPoint<float>& point) const {
    return m_bounds.Contains(point) &&
           std::any_of(m_triangles.begin(), m_triangles.end(),
                       [&point](const Triangle2f& t) { return PointInTriangle(t.a, t.b, t.c, point); });
}

}  // namespace TarnEngine
