/*
 * Evaluates a smooth curve that passes through its stored points. A parameter is turned into a
 * segment number and a local position, then the four points around that segment are fetched, with
 * substitutes beyond either end, and blended by Catmull-Rom weights. Adding a point changes the
 * step and so rescales the parameter.
 */
#include "engine/render/math/SplinePath.h"

#include <algorithm>
#include <cmath>

namespace TarnEngine {

namespace {

// Far beyond any path a float parameter can still tell segments apart on, and
// far from int overflow when neighbouring control points are read.
constexpr float kSegmentLimit = 16777216.0f;  // 2^24

}  // namespace

TPoint<float> CatmullRomPoint(float u, const TPoint<float>& p0, const TPoint<float>& p1, const TPoint<float>& p2,
                              const TPoint<float>& p3) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    // The weights sum to 1 for any u. At u = 0 only p1 counts and at u = 1 only p2, so
    // neighbouring segments meet; at 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float w0 = (2.0f * u2 - u3 - u) * 0.5f;
    const float w1 = (3.0f * u3 - 5.0f * u2 + 2.0f) * 0.5f;
    const float w2 = (u + 4.0f * u2 - 3.0f * u3) * 0.5f;
    const float w3 = (u3 - u2) * 0.5f;
    return {p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3, p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3};
}

void SplinePath::AddPoint(const TPoint<float>& point) {
    m_points.push_back(point);
    m_step = 1.0f / static_cast<float>(m_points.size());
}

TPoint<float> SplinePath::GetPoint(int index) const {
    const int n = static_cast<int>(m_points.size());
    if (n == 0) return {};
    if (index >= 0 && index < n) return m_points[index];
    // Must come before both extrapolations, which read a second point.
    if (n == 1) return m_points[0];
    if (index < 0) {
        const TPoint<float>& p0 = m_points[0];
        return p0 + (p0 - m_points[1]) * static_cast<float>(index);
    }
    const TPoint<float>& last = m_points[n - 1];
    return last + (last - m_points[n - 2]) * static_cast<float>(index - n);
}

void SplinePath::EvaluateSegment(TPoint<float>& out, float u, int segment) const {
    out = CatmullRomPoint(u, GetPoint(segment - 1), GetPoint(segment), GetPoint(segment + 1), GetPoint(segment + 2));
}

void SplinePath::Evaluate(TPoint<float>& out, float t) const {
    if (m_points.empty()) {
        out = {};
        return;
    }
    // A NaN parameter lands on segment 0, where u stays NaN.
    const float position = std::isnan(t) ? 0.0f : std::clamp(t / m_step, -kSegmentLimit, kSegmentLimit);
    // With 4 points the step is 0.25, so t = 0.6 gives position 2.4, segment 2 and u = 0.4.
    int segment = static_cast<int>(position);
    float u = (t - static_cast<float>(segment) * m_step) / m_step;
    if (u < 0.0f) {
        --segment;
        u = 1.0f - u;
    }
    EvaluateSegment(out, u, segment);
}

}  // namespace TarnEngine
