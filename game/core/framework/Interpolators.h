#pragma once
// Interpolators: objects that give a value for a parameter t, used by the
// actions that move, scale, turn and fade things. An interpolator that has no
// value for t leaves the caller's value as it was.

#include <vector>

#include "game/core/framework/RefCount.h"
#include "game/core/framework/TPoint.h"

template <class T>
class DoBaseStrategy : public KV::CRefCount {
public:
    // Writes the value at t and answers true, or answers false and leaves value alone.
    virtual bool Interpolate(T& value, float t) {
        static_cast<void>(value);
        static_cast<void>(t);
        return false;
    }
};

template <class T>
class DoNothingStrategy : public DoBaseStrategy<T> {};

template <class T>
class DoLineStrategy : public DoBaseStrategy<T> {
public:
    DoLineStrategy(const T& start, const T& end) : m_start(start), m_end(end) {}
    bool Interpolate(T& value, float t) override;

private:
    T m_start;
    T m_end;
};

// A Catmull-Rom spline through control points, t running from 0 to the total
// duration. Its point interface gives the curve's point, its angle interface
// the curve's direction at the same t.
class DoSplineCalcStrategy : public DoBaseStrategy<TPoint<float>>, public DoBaseStrategy<float> {
public:
    explicit DoSplineCalcStrategy(std::vector<TPoint<float>> points);

    // Spreads the segments evenly over the total.
    void SetDuration(float total);

    bool Interpolate(TPoint<float>& point, float t) override;
    bool Interpolate(float& angle, float t) override;

    // Both bases count references; the point interface's count is the object's.
    int32_t AddRef() override { return DoBaseStrategy<TPoint<float>>::AddRef(); }
    int32_t Release() override { return DoBaseStrategy<TPoint<float>>::Release(); }

protected:
    // The point and the derivative at t, from the coefficients of t's segment.
    void Evaluate(float t, TPoint<float>& point, TPoint<float>& derivative);

private:
    void PrepareSegment(int segment);

    TPoint<float> m_a, m_b, m_c, m_d;
    std::vector<TPoint<float>> m_points;
    float m_totalDuration = 0.0f;
    float m_segmentDuration = 0.0f;
    int m_currentSegment = -1;
    TPoint<float> m_lastPoint;
    float m_lastAngle = 0.0f;
};

// A spline whose control points are given in the frame of the segment from a
// start point S to an end point E: (0, 0) lies on S and (1, 0) on E. Its
// parameter runs from 0 to 1.
class DoLineSplineStrategy : public DoSplineCalcStrategy {
public:
    DoLineSplineStrategy(const TPoint<float>& start, const TPoint<float>& end, std::vector<TPoint<float>> points);

    bool Interpolate(TPoint<float>& point, float t) override;
    bool Interpolate(float& angle, float t) override;

private:
    float m_angleOffset = 0.0f;
    TPoint<float> m_axisX;
    TPoint<float> m_axisY;
    TPoint<float> m_origin;
};

template <class T>
THolder<DoBaseStrategy<T>> MakeDoNothingStrategy();
template <class T>
THolder<DoBaseStrategy<T>> MakeDoLineStrategy(const T& start, const T& end);
// The spline over the points, with its total duration.
THolder<DoSplineCalcStrategy> MakeDoSplineCalcStrategy(std::vector<TPoint<float>> points, float duration);
THolder<DoLineSplineStrategy> MakeDoLineSplineStrategy(const TPoint<float>& start, const TPoint<float>& end,
                                                       std::vector<TPoint<float>> points);
