/*
 * Small vector operations without shared state; normalising takes its length from the dot product
 * and its result from the scaling function.
 */
#include "engine/render/math/Vector.h"

#include <cmath>

namespace TarnEngine {

Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Vec3Scale(const Vec3& v, float factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

void Vec3Normalize(Vec3& v) {
    const float length = std::sqrt(Vec3Dot(v, v));
    if (length > 0.00001f && std::isfinite(length)) {
        v = Vec3Scale(v, 1.0f / length);
    } else {
        v = Vec3{};
    }
}

void Rotate2D(TPoint<float>& out, const TPoint<float>& v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Both coordinates are computed before out is written, so v.x is still intact for the second
    // one when out is v.
    out = {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace TarnEngine
