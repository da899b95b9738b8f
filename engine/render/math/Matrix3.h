#pragma once
// 2D affine transform in the row-vector convention: a point (x, y) maps to
// (x*m00 + y*m10 + m20, x*m01 + y*m11 + m21). The translation lives in the
// last row, and the product a x b applies a first, then b.

#include "game/core/framework/TPoint.h"

namespace TarnEngine {

struct Matrix3 {
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    // The default matrix is the identity.
    static constexpr Matrix3 Identity() { return Matrix3{}; }

    // Sets the matrix to the identity followed by a translation by (tx, ty).
    void MakeTranslation(float tx, float ty);

    // Sets the matrix to a rotation by the angle in radians:
    // (x, y) -> (x cos r - y sin r, x sin r + y cos r).
    void MakeRotation(float radians);

    // Follows the matrix by a scale: the first column (m00, m10, m20) is
    // multiplied by sx, the second by sy.
    void Scale(float sx, float sy);

    // True when the 2x2 linear part is within 0.001 of the identity in every
    // element; the translation is not looked at (callers that care about
    // whole-pixel placement test it on its own).
    bool IsIdentity() const;

    // out = point transformed by matrix; the third column is not used. out may
    // be the same object as point.
    static void TransformPoint(TPoint<float>& out, const TPoint<float>& point, const Matrix3& matrix);

    // result = a x b (a applies first) for affine matrices; the third column of
    // the result is (0, 0, 1). result may be a or b.
    static void Multiply(Matrix3& result, const Matrix3& a, const Matrix3& b);
};

// The general 3x3 inverse by cofactors. When the determinant's magnitude is
// below 1e-6, or the determinant is not a finite number, the matrix counts as
// singular: the answer is false and out is left as it was.
bool InvertMatrix3(Matrix3& out, const Matrix3& matrix);

}  // namespace TarnEngine
