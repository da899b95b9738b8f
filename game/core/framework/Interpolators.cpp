/*
 * Computes values along straight lines and through Catmull-Rom splines, and builds the strategy
 * objects in holders that stay empty when allocation fails. A spline needs its duration set before
 * use, because that fixes the length of its segments; a query then finds the segment of t,
 * refreshes the coefficients if the segment changed, and evaluates the cubic. Point and angle
 * queries share those cached coefficients, so even a query changes the object. The line-framed
 * spline runs the same calculation in local coordinates and maps the result onto its segment.
 */
#include "game/core/framework/Interpolators.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float kTwoPi = 6.2831855f;

}  // namespace

template <>
bool DoLineStrategy<float>::Interpolate(float& value, float t) {
    // t is not clamped: from 10 to 20, a t of 1.5 gives 25.
    value = (1.0f - t) * m_start + t * m_end;
    return true;
}

template <>
bool DoLineStrategy<TPoint<float>>::Interpolate(TPoint<float>& value, float t) {
    value = {(1.0f - t) * m_start.x + t * m_end.x, (1.0f - t) * m_start.y + t * m_end.y};
    return true;
}

template <class T>
THolder<DoBaseStrategy<T>> MakeDoNothingStrategy() {
    return THolder<DoBaseStrategy<T>>(new (std::nothrow) DoNothingStrategy<T>);
}

template <class T>
THolder<DoBaseStrategy<T>> MakeDoLineStrategy(const T& start, const T& end) {
    return THolder<DoBaseStrategy<T>>(new (std::nothrow) DoLineStrategy<T>(start, end));
}

// The template bodies are visible only in this source file, so another value type links only once
// it is instantiated here too.
template THolder<DoBaseStrategy<float>> MakeDoNothingStrategy<float>();
template THolder<DoBaseStrategy<TPoint<float>>> MakeDoNothingStrategy<TPoint<float>>();
template THolder<DoBaseStrategy<float>> MakeDoLineStrategy<float>(const float&, const float&);
template THolder<DoBaseStrategy<TPoint<float>>> MakeDoLineStrategy<TPoint<float>>(const TPoint<float>&,
                                                                                   const TPoint<float>&);

DoSplineCalcStrategy::DoSplineCalcStrategy(std::vector<TPoint<float>> points) : m_points(std::move(points)) {}

void DoSplineCalcStrategy::SetDuration(float total) {
    m_totalDuration = total;
    // Four points over a duration of 3 make three segments of length 1; a single point would
    // divide by zero.
    if (m_points.size() > 1) m_segmentDuration = total / static_cast<float>(m_points.size() - 1);
    m_currentSegment = -1;
}

void DoSplineCalcStrategy::PrepareSegment(int segment) {
    if (segment == m_currentSegment) return;
    m_currentSegment = segment;
    const int last = static_cast<int>(m_points.size()) - 1;
    // The ends lack an outer neighbour, so the end point is repeated: with three points, segment 0
    // uses points 0, 0, 1, 2 and segment 2 uses 1, 2, 2, 2.
    const int i2 = std::min(segment + 1, last);
    const TPoint<float> p0 = m_points[static_cast<size_t>(std::max(segment - 1, 0))];
    const TPoint<float> p1 = m_points[static_cast<size_t>(segment)];
    const TPoint<float> p2 = m_points[static_cast<size_t>(i2)];
    const TPoint<float> p3 = m_points[static_cast<size_t>(std::min(i2 + 1, last))];
    // These are twice the curve's coefficients; Evaluate halves the point but not the derivative,
    // which is used only for its direction.
    m_a = p1 * 3.0f - p0 - p2 * 3.0f + p3;
    m_b = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
    m_c = p2 - p0;
    m_d = p1 * 2.0f;
}

// A single point, or a duration without length, has no curve: the answer is
// the first point with no direction, never a division by zero.
void DoSplineCalcStrategy::Evaluate(float t, TPoint<float>& point, TPoint<float>& derivative) {
    if (m_points.size() < 2 || !(m_segmentDuration > 0.0f)) {
        point = m_points.front();
        derivative = {};
        return;
    }
    // t ≤ 0 (and a t that is no number) gives the start.
    const float clamped = t > 0.0f ? std::min(t, m_totalDuration) : 0.0f;
    const int last = static_cast<int>(m_points.size()) - 1;
    // With four points over 3, a t of 1.5 gives segment 1 and u 0.5. A t of 3 gives segment 3, the
    // last point itself, with u 0.
    const int segment = std::min(static_cast<int>(clamped / m_segmentDuration), last);
    PrepareSegment(segment);
    const float u = (clamped - static_cast<float>(segment) * m_segmentDuration) / m_segmentDuration;
    point = (m_a * (u * u * u) + m_b * (u * u) + m_c * u + m_d) * 0.5f;
    derivative = m_a * (3.0f * u * u) + m_b * (2.0f * u) + m_c;
}

bool DoSplineCalcStrategy::Interpolate(TPoint<float>& point, float t) {
    // Evaluate reads the first point, so an empty list must not reach it; the stored point is
    // answered instead.
    if (!m_points.empty()) {
        TPoint<float> derivative;
        Evaluate(t, m_lastPoint, derivative);
    }
    point = m_lastPoint;
    return true;
}

bool DoSplineCalcStrategy::Interpolate(float& angle, float t) {
    if (!m_points.empty()) {
        TPoint<float> point;
        TPoint<float> derivative;
        Evaluate(t, point, derivative);
        // With x passed first, the angle is 0 along +y and a quarter turn along +x.
        m_lastAngle = std::atan2(derivative.x, derivative.y);
    }
    angle = m_lastAngle;
    return true;
}

DoLineSplineStrategy::DoLineSplineStrategy(const TPoint<float>& start, const TPoint<float>& end,
                                           std::vector<TPoint<float>> points)
    : DoSplineCalcStrategy(std::move(points)) {
    const TPoint<float> span = end - start;
    m_origin = start;
    m_axisX = span;
    // Perpendicular to the span and equally long, so local offsets scale with the segment.
    m_axisY = {-span.y, span.x};
    m_angleOffset = std::atan2(span.x, span.y);
    // Without a duration, Evaluate would answer the first point for every t.
    SetDuration(1.0f);
}

bool DoLineSplineStrategy::Interpolate(TPoint<float>& point, float t) {
    TPoint<float> local;
    DoSplineCalcStrategy::Interpolate(local, t);
    // From (10, 0) to (10, 20), local (0.5, 0.25) becomes (5, 10).
    point = m_origin + m_axisX * local.x + m_axisY * local.y;
    return true;
}

bool DoLineSplineStrategy::Interpolate(float& angle, float t) {
    float base = 0.0f;
    DoSplineCalcStrategy::Interpolate(base, t);
    // The sum is not wrapped, so it can exceed a full turn.
    angle = kTwoPi - base + m_angleOffset;
    return true;
}

THolder<DoSplineCalcStrategy> MakeDoSplineCalcStrategy(std::vector<TPoint<float>> points, float duration) {
    THolder<DoSplineCalcStrategy> spline(new (std::nothrow) DoSplineCalcStrategy(std::move(points)));
    if (spline) spline->SetDuration(duration);
    return spline;
}

THolder<DoLineSplineStrategy> MakeDoLineSplineStrategy(const TPoint<float>& start, const TPoint<float>& end,
                                                       std::vector<TPoint<float>> points) {
    return THolder<DoLineSplineStrategy>(new (std::nothrow) DoLineSplineStrategy(start, end, std::move(points)));
}
