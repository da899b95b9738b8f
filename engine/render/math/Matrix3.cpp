/*
 * Builds, combines, applies and inverts matrices for 2D points. MakeTranslation and MakeRotation
 * discard what the matrix held, while Scale changes it in place. Multiply and InvertMatrix3 work
 * in a local matrix and copy it out last, so the output may be an input.
 */
#include "engine/render/math/Matrix3.h"

#include <cmath>

namespace TarnEngine {

void Matrix3::MakeTranslation(float tx, float ty) {
    *this = Identity();
    m[2][0] = tx;
    m[2][1] = ty;
}

void Matrix3::MakeRotation(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    *this = Identity();
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
}

void Matrix3::Scale(float sx, float sy) {
    // The last row is scaled too, so a translation of (10, 4) scaled by (2, 3) becomes (20, 12).
    for (auto& row : m) {
        row[0] *= sx;
        row[1] *= sy;
    }
}

bool Matrix3::IsIdentity() const {
    constexpr float kTolerance = 0.001f;
    return std::fabs(m[0][0] - 1.0f) < kTolerance && std::fabs(m[0][1]) < kTolerance &&
           std::fabs(m[1][0]) < kTolerance && std::fabs(m[1][1] - 1.0f) < kTolerance;
}

void Matrix3::TransformPoint(TPoint<float>& out, const TPoint<float>& point, const Matrix3& matrix) {
    const auto& t = matrix.m;
    out = {point.x * t[0][0] + point.y * t[1][0] + t[2][0], point.x * t[0][1] + point.y * t[1][1] + t[2][1]};
}

void Matrix3::Multiply(Matrix3& result, const Matrix3& a, const Matrix3& b) {
    Matrix3 product;
    for (int row = 0; row < 3; ++row) {
        // Only two columns are computed; the third keeps the (0, 0, 1) that product starts with.
        for (int col = 0; col < 2; ++col) {
            product.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col];
        }
    }
    result = product;
}

bool InvertMatrix3(Matrix3& out, const Matrix3& matrix) {
    const auto& a = matrix.m;
    // Cofactors of the first row, reused for the determinant.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float determinant = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The limit is absolute, so a plain uniform scale of 0.0005, with determinant 2.5e-7, is
    // already refused.
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-6f) return false;

    const float r = 1.0f / determinant;
    Matrix3 inverse;
    // Cofactors are stored transposed: those of the first row fill the first column.
    inverse.m[0][0] = c00 * r;
    inverse.m[1][0] = c01 * r;
    inverse.m[2][0] = c02 * r;
    inverse.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * r;
    inverse.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * r;
    inverse.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * r;
    inverse.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * r;
    inverse.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * r;
    inverse.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * r;
    out = inverse;
    return true;
}

}  // namespace TarnEngine

