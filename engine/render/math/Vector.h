#pragma once
// Plain vectors of the 2D and 3D math: 2D points are the framework's
// TPoint<float>, 3D vectors and homogeneous points are the records below.

#include "game/core/framework/TPoint.h"

namespace TarnEngine {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A homogeneous point or any other four-component value.
struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
float Vec3Dot(const Vec3& a, const Vec3& b);
Vec3 Vec3Scale(const Vec3& v, float factor);

// Scales v to length 1. A vector of length 0.00001 or less, or one whose
// length is not a finite number, has no usable direction and becomes the zero
// vector, so callers never receive NaN from a degenerate input.
void Vec3Normalize(Vec3& v);

// Both coordinates equal; -0.0 equals 0.0 and NaN equals nothing.
constexpr bool PointsEqual(const TPoint<float>& p, const TPoint<float>& q) { return p.x == q.x && p.y == q.y; }

// out = v rotated by the angle in radians: (x cos a - y sin a, x sin a + y cos a).
// out may be v itself.
void Rotate2D(TPoint<float>& out, const TPoint<float>& v, float radians);

}  // namespace TarnEngine
