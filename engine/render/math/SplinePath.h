#pragma once
// A Catmull-Rom path through a list of points, with straight extrapolation
// beyond both ends. The parameter step is 1 / point count, so t = k / n is
// point k and t between (n - 1) / n and 1 runs past the last point.

#include <vector>

#include "game/core/framework/TPoint.h"

namespace TarnEngine {

// The uniform Catmull-Rom point at parameter u of the control points p0..p3:
// (p0 (2u^2 - u^3 - u) + p1 (3u^3 - 5u^2 + 2) + p2 (u + 4u^2 - 3u^3) + p3 (u^3 - u^2)) / 2,
// in single precision.
TPoint<float> CatmullRomPoint(float u, const TPoint<float>& p0, const TPoint<float>& p1, const TPoint<float>& p2,
                              const TPoint<float>& p3);

class SplinePath {
public:
    // Appends the point; the step becomes 1 / the new point count.
    void AddPoint(const TPoint<float>& point);

    std::size_t GetPointCount() const { return m_points.size(); }
    float GetStep() const { return m_step; }

    // Point `index`, for any index. Inside the path it is the stored point.
    // Below 0 it is p0 + (p0 - p1) * index, so index -1 reads p1 (not the
    // mirror of p1); from n on it is p(n-1) + (p(n-1) - p(n-2)) * (index - n),
    // so index n repeats the last point. A path of one point has no direction
    // to extrapolate in and reads that point everywhere; an empty path reads
    // (0, 0).
    TPoint<float> GetPoint(int index) const;

    // out = the Catmull-Rom point at local parameter u of segment i, whose
    // control points are GetPoint(i - 1) .. GetPoint(i + 2).
    void EvaluateSegment(TPoint<float>& out, float u, int segment) const;

    // out = the path at parameter t: segment i = t / step truncated toward
    // zero, u = (t - i * step) / step; when u < 0 the segment before is taken
    // with u = 1 - u. An empty path gives (0, 0). Parameters so far outside
    // the path that their segment index would not fit an int use the
    // farthest segment that does; a NaN parameter gives a NaN point.
    void Evaluate(TPoint<float>& out, float t) const;

private:
    std::vector<TPoint<float>> m_points;
    float m_step = 0.0f;
};

}  // namespace TarnEngine
