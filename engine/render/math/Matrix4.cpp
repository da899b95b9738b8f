/*
 * Builds, multiplies and inverts 4x4 matrices for row vectors. A point passes through a view
 * matrix from Matrix4LookAt, which puts depth along positive z, and then through a projection from
 * Matrix4Frustum, which copies that depth into w. Matrix4Perspective only works out symmetric
 * bounds and leaves the matrix and the refusal of bad input to Matrix4Frustum. Functions that can
 * fail write their output only on success.
 */
#include "engine/render/math/Matrix4.h"

#include <cmath>
#include <numbers>

namespace TarnEngine {

namespace {

bool AllFinite(const Matrix4& matrix) {
    for (const auto& row : matrix.m) {
        for (float value : row) {
            if (!std::isfinite(value)) return false;
        }
    }
    return true;
}

Vec3 Subtract(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

void Matrix4::Set(const std::array<float, 16>& columnMajor) {
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            // Input element 3, the bottom of the first column, lands in m[3][0].
            m[row][col] = columnMajor[col * 4 + row];
        }
    }
}

void Matrix4::Multiply(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    // The sums accumulate in place, so they must start from zero; a default matrix would add the
    // identity to the result. The local product also keeps a and b unchanged while they are still
    // being read.
    Matrix4 product = Zero();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            for (int k = 0; k < 4; ++k) {
                product.m[row][col] += a.m[row][k] * b.m[k][col];
            }
        }
    }
    out = product;
}

bool Matrix4Inverse(Matrix4& out, const Matrix4& matrix) {
    const auto& a = matrix.m;
    // 2x2 minors of the upper two rows (s) and of the lower two rows (c).
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    // Each minor of the upper rows is paired with the lower minor of the other two columns: s0
    // covers columns 0 and 1, c5 columns 2 and 3.
    const float determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (determinant == 0.0f) return false;
    const float r = 1.0f / determinant;
    // Catches what the zero test lets through: a NaN determinant, or one so small, such as 1e-39,
    // that its reciprocal overflows.
    if (!std::isfinite(r)) return false;

    Matrix4 inverse;
    auto& b = inverse.m;
    // The twelve minors serve again here: the first two columns of the inverse use the lower-row
    // minors, the last two the upper-row ones.
    b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * r;
    b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * r;
    b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * r;
    b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * r;
    b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * r;
    b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * r;
    b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * r;
    b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * r;
    b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * r;
    b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * r;
    b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * r;
    b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * r;
    b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * r;
    b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * r;
    b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * r;
    b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * r;
    out = inverse;
    return true;
}

Vec4 Matrix4TransformVec4(const Matrix4& matrix, const Vec4& v) {
    const auto& a = matrix.m;
    // With w = 1 the last row is added as a translation; with w = 0 it drops out, as suits a
    // direction. The result is not divided by w.
    return {v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0] + v.w * a[3][0],
            v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1] + v.w * a[3][1],
            v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2] + v.w * a[3][2],
            v.x * a[0][3] + v.y * a[1][3] + v.z * a[2][3] + v.w * a[3][3]};
}

void Matrix4SetTranslation(Matrix4& matrix, float x, float y, float z) {
    matrix.m[3][0] = x;
    matrix.m[3][1] = y;
    matrix.m[3][2] = z;
}

bool Matrix4Frustum(Matrix4& out, float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4 frustum = Matrix4::Zero();
    frustum.m[0][0] = 2.0f * zNear / (right - left);
    frustum.m[1][1] = 2.0f * zNear / (top - bottom);
    frustum.m[2][0] = (right + left) / (right - left);
    frustum.m[2][1] = (top + bottom) / (top - bottom);
    // After division by w, depth runs from -1 at zNear to 1 at zFar. With planes 1 and 3 this
    // entry is 2 and m[3][2] is -3, so z = 1 gives -1 / 1 and z = 3 gives 3 / 3.
    frustum.m[2][2] = (zFar + zNear) / (zFar - zNear);
    frustum.m[2][3] = 1.0f;
    frustum.m[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
    // One check after the fact covers all three divisions, since a zero extent leaves an infinity
    // or NaN in the matrix.
    if (!AllFinite(frustum)) return false;
    out = frustum;
    return true;
}

bool Matrix4Perspective(Matrix4& out, float fovDegrees, float aspect, float zNear, float zFar) {
    // Dividing by 360 halves the angle as well as converting it to radians: 90 degrees gives a
    // tangent of about 1, so h is about zNear.
    const float h = std::tan(fovDegrees * std::numbers::pi_v<float> / 360.0f) * zNear;
    return Matrix4Frustum(out, -h * aspect, h * aspect, -h, h, zNear, zFar);
}

void Matrix4LookAt(Matrix4& out, const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 forward = Subtract(target, eye);
    Vec3Normalize(forward);
    Vec3 side = Vec3Cross(up, forward);
    Vec3Normalize(side);
    // The given up need not be perpendicular to the view; it only fixes side, and the true up axis
    // is rebuilt from forward and side.
    Vec3 upAxis = Vec3Cross(forward, side);
    Vec3Normalize(upAxis);

    const Vec3 axes[3] = {side, upAxis, forward};
    out = Matrix4::Identity();
    for (int col = 0; col < 3; ++col) {
        // Axes go into columns because a row vector is dotted with each column.
        out.m[0][col] = axes[col].x;
        out.m[1][col] = axes[col].y;
        out.m[2][col] = axes[col].z;
        // Moves the eye to the origin. An eye at (0, 0, -5) looking at the origin has forward (0,
        // 0, 1), so the entry is 5 and the target lands 5 units ahead.
        out.m[3][col] = -Vec3Dot(axes[col], eye);
    }
}

void RotationMatrixFromAxisAngle(Matrix4& out, const Vec3& axis, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    out = Matrix4::Identity();
    // A quarter turn about z has c = 0, s = 1 and t = 1, so the first row becomes (0, 1, 0) and
    // the x axis turns onto y, the same direction as Matrix3::MakeRotation.
    out.m[0][0] = t * x * x + c;
    out.m[0][1] = t * x * y + s * z;
    out.m[0][2] = t * x * z - s * y;
    out.m[1][0] = t * x * y - s * z;
    out.m[1][1] = t * y * y + c;
    out.m[1][2] = t * y * z + s * x;
    out.m[2][0] = t * x * z + s * y;
    out.m[2][1] = t * y * z - s * x;
    out.m[2][2] = t * z * z + c;
}

}  // namespace TarnEngine
