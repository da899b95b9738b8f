/*
 * Builds, combines and applies rotations held as quaternions, and converts them to and from
 * matrices. A point is rotated by multiplying it with the quaternion on the left and the conjugate
 * on the right. The functions share no state, and the matrix conversions count on unit quaternions
 * and pure rotation matrices without checking for them.
 */
#include "engine/render/math/Quaternion.h"

#include <cmath>

namespace TarnEngine {

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
    Quaternion r;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    r.x = a.x * b.w + b.x * a.w + a.y * b.z - b.y * a.z;
    r.y = a.y * b.w + b.y * a.w + a.z * b.x - b.z * a.x;
    r.z = a.z * b.w + b.z * a.w + b.y * a.x - a.y * b.x;
    return r;
}

Quaternion QuaternionMultiplyVector(const Quaternion& q, const Vec3& v) {
    Quaternion r;
    r.w = -q.x * v.x - q.y * v.y - q.z * v.z;
    r.x = q.y * v.z + v.x * q.w - v.y * q.z;
    r.y = v.y * q.w + v.x * q.z - q.x * v.z;
    r.z = q.x * v.y + q.w * v.z - q.y * v.x;
    return r;
}

void QuaternionComputeW(Quaternion& q) {
    const float t = 1.0f - q.x * q.x - q.y * q.y - q.z * q.z;
    q.w = t < 0.0f ? 0.0f : -std::sqrt(t);
}

void QuaternionNormalize(Quaternion& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated test so that NaN, which compares false with everything, also leaves
    // here before the division.
    if (!(length > 0.0f)) return;
    const float r = 1.0f / length;
    q = {q.x * r, q.y * r, q.z * r, q.w * r};
}

// Only the conjugate is scaled, so the result carries q's length: a q of length 2 returns the
// rotated point at twice its distance from the origin. The product's w is zero apart from rounding
// and is dropped.
Vec3 QuaternionRotatePoint(const Quaternion& q, const Vec3& v) {
    Quaternion conjugate{-q.x, -q.y, -q.z, q.w};
    QuaternionNormalize(conjugate);
    const Quaternion r = QuaternionMultiply(QuaternionMultiplyVector(q, v), conjugate);
    return {r.x, r.y, r.z};
}

Quaternion QuaternionFromAxisAngle(const Vec3& axis, float radians) {
    // q acts on a point from both sides, so each side carries half the angle: 90 degrees about z
    // gives z = w = 0.7071.
    const float s = std::sin(radians * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f)};
}

void QuaternionToMatrix(Matrix4& out, const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    out = Matrix4::Identity();
    out.m[0][0] = 1.0f - 2.0f * (yy + zz);
    out.m[0][1] = 2.0f * (xy + wz);
    out.m[0][2] = 2.0f * (xz - wy);
    out.m[1][0] = 2.0f * (xy - wz);
    out.m[1][1] = 1.0f - 2.0f * (xx + zz);
    out.m[1][2] = 2.0f * (yz + wx);
    out.m[2][0] = 2.0f * (xz + wy);
    out.m[2][1] = 2.0f * (yz - wx);
    out.m[2][2] = 1.0f - 2.0f * (xx + yy);
}

Quaternion MatrixToQuaternion(const Matrix4& matrix) {
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        // For a unit quaternion the trace is 4w^2 - 1 and m[1][2] - m[2][1] is 4wx, so dividing by
        // 4w leaves x. The identity has trace 3, which gives s = 4 and w = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        return {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s};
    }
    // Away from a positive trace, w is small and dividing by it loses
    // precision; start from the largest vector component instead.
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        // A half turn about x has the diagonal 1, -1, -1, so s is 4 and x comes out as 1.
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;  // 4x
        return {0.25f * s, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s};
    }
    if (m[1][1] >= m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;  // 4y
        return {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    }
    const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;  // 4z
    return {(m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
}

}  // namespace TarnEngine
