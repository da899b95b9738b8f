/*
 * Pins down the conventions of the 3x3 matrix used for 2D transforms: row vectors, translation in
 * the last row, left factor applied first. Small helpers turn the out-parameter calls into
 * expressions, so a test can chain translations, rotations and scales and check where a point
 * lands. The inverse tests build on those conventions and multiply a matrix by its inverse to get
 * back to the identity. Matrices and points are compared approximately, except where a product's
 * third column must be exact or a refused call must leave its output untouched.
 */
#include "engine/render/math/Matrix3.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/render/math/MathExpect.h"
#include "engine/render/math/Vector.h"

using namespace TarnEngine;
using TarnEngine::Testing::ExpectNear;
using TarnEngine::Testing::SameElements;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Matrix3 Rows(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22) {
    return Matrix3{{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}};
}

Matrix3 Translation(float tx, float ty) {
    Matrix3 m;
    m.MakeTranslation(tx, ty);
    return m;
}

Matrix3 Rotation(float radians) {
    Matrix3 m;
    m.MakeRotation(radians);
    return m;
}

// Multiply writes to its first argument; a transformed point meets a first and b second.
Matrix3 Product(const Matrix3& a, const Matrix3& b) {
    Matrix3 m;
    Matrix3::Multiply(m, a, b);
    return m;
}

// The by-value copy p serves as both source and destination, so these calls also require
// TransformPoint to read both coordinates before it overwrites either.
TPoint<float> Transform(const Matrix3& m, TPoint<float> p) {
    Matrix3::TransformPoint(p, p, m);
    return p;
}

}  // namespace

TEST(Matrix3Test, TransformPointUsesRowVectorsWithTranslationInLastRow) {
    struct Case {
        const char* name;
        Matrix3 matrix;
        TPoint<float> point;
        TPoint<float> expected;
    };
    // For a row vector, x' = x * m00 + y * m10 + m20 and y' = x * m01 + y * m11 + m21. The general
    // case therefore takes (1, 1) to (9, 12). The sevens in the third column would change the
    // result if a w were computed and divided by.
    const Case cases[] = {
        {"identity", Matrix3::Identity(), {3, 4}, {3, 4}},
        {"translation", Translation(10, -5), {3, 4}, {13, -1}},
        {"quarter turn", Rotation(std::numbers::pi_v<float> / 2), {1, 0}, {0, 1}},
        {"general", Rows(1, 2, 0, 3, 4, 0, 5, 6, 1), {1, 1}, {1 + 3 + 5, 2 + 4 + 6}},
        {"third column ignored", Rows(1, 0, 7, 0, 1, 7, 0, 0, 7), {2, 3}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Transform(c.matrix, c.point), c.expected);
    }
}

TEST(Matrix3Test, MultiplyAppliesLeftFactorFirst) {
    // Scale works on the values already present, so this relies on a default-constructed matrix
    // being the identity.
    Matrix3 scale;
    scale.Scale(2, 3);
    // Translate then scale: the translation is scaled too.
    ExpectNear(Transform(Product(Translation(1, 1), scale), {0, 0}), {2, 3});
    // Scale then translate: the translation is not.
    ExpectNear(Transform(Product(scale, Translation(1, 1)), {0, 0}), {1, 1});
}

TEST(Matrix3Test, MultiplyAllowsResultToAliasEitherFactorAndForcesAffineThirdColumn) {
    // The nines make a non-affine on purpose: the product must still end in 0, 0, 1 down its third
    // column.
    const Matrix3 a = Rows(1, 2, 9, 3, 4, 9, 5, 6, 9);
    const Matrix3 b = Translation(10, 20);
    const Matrix3 expected = Product(a, b);
    EXPECT_EQ(expected.m[0][2], 0.0f);
    EXPECT_EQ(expected.m[1][2], 0.0f);
    EXPECT_EQ(expected.m[2][2], 1.0f);

    Matrix3 left = a;
    Matrix3::Multiply(left, left, b);
    ExpectNear(left, expected);
    Matrix3 right = b;
    Matrix3::Multiply(right, a, right);
    ExpectNear(right, expected);
}

TEST(Matrix3Test, ScaleFollowsTheMatrix) {
    // The scale comes after the translation: (1, 1) moves to (11, 21) and then becomes (22, 63).
    // Scaling first would give (12, 23).
    Matrix3 m = Translation(10, 20);
    m.Scale(2, 3);
    ExpectNear(Transform(m, {1, 1}), {22, 63});
}

TEST(Matrix3Test, MakeTranslationAndMakeRotationStartFromIdentity) {
    // Starting from all fives shows that no old element survives. The rotation by zero then has to
    // clear the translation left by the call before it.
    Matrix3 m = Rows(5, 5, 5, 5, 5, 5, 5, 5, 5);
    m.MakeTranslation(1, 2);
    ExpectNear(m, Rows(1, 0, 0, 0, 1, 0, 1, 2, 1));
    m.MakeRotation(0);
    ExpectNear(m, Matrix3::Identity());
}

TEST(Matrix3Test, RotationMatchesRotate2D) {
    const TPoint<float> point{3, -2};
    for (float radians : {0.3f, 1.0f, -2.5f, 4.0f}) {
        TPoint<float> rotated;
        Rotate2D(rotated, point, radians);
        ExpectNear(Transform(Rotation(radians), point), rotated);
    }
}

TEST(Matrix3Test, IsIdentityLooksOnlyAtTheLinearPartWithinOneThousandth) {
    struct Case {
        const char* name;
        Matrix3 matrix;
        bool expected;
    };
    // The tolerance applies to diagonal and off-diagonal elements in both directions: 1.0009 and
    // 0.9991 pass, 1.001 does not. A translation of any size must not matter, so true does not
    // mean that points stay where they are.
    const Case cases[] = {
        {"identity", Matrix3::Identity(), true},
        {"translated", Translation(100, 200), true},
        {"just inside tolerance", Rows(1.0009f, -0.0009f, 0, 0.0009f, 0.9991f, 0, 0, 0, 1), true},
        {"scaled by a thousandth", Rows(1.001f, 0, 0, 0, 1, 0, 0, 0, 1), false},
        {"sheared", Rows(1, 0, 0, 0.002f, 1, 0, 0, 0, 1), false},
        {"rotated", Rotation(0.1f), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.matrix.IsIdentity(), c.expected) << c.name;
    }
}

TEST(Matrix3Test, InvertMatrix3GivesTheInverseOfWellConditionedMatrices) {
    Matrix3 scaled = Product(Rotation(0.7f), Translation(-3, 8));
    scaled.Scale(2, 0.5f);
    // The non-affine matrix has determinant 2 * (6 - 2) + 1 * (1 - 3) = 6. The last one shows that
    // a determinant of 1e-6 is still accepted.
    const Matrix3 invertible[] = {
        Matrix3::Identity(),
        Translation(5, -7),
        scaled,
        Rows(2, 0, 1, 1, 3, 2, 1, 1, 2),  // not affine: the general inverse
        Rows(1, 0, 0, 0, 1, 0, 0, 0, 1e-6f),  // determinant exactly at the threshold
    };
    for (const Matrix3& m : invertible) {
        Matrix3 inverse;
        ASSERT_TRUE(InvertMatrix3(inverse, m));
        // The general product, third column included.
        Matrix3 product = Matrix3{{}};
        // Multiply would force the third column to 0, 0, 1 and hide errors there, so the sum is
        // written out. It has to start from zeros, since a default matrix already holds the
        // identity.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) product.m[r][c] += m.m[r][k] * inverse.m[k][c];
        ExpectNear(product, Matrix3::Identity());
    }
}

TEST(Matrix3Test, InvertMatrix3RefusesSingularMatricesAndLeavesOutputUnchanged) {
    struct Case {
        const char* name;
        Matrix3 matrix;
    };
    // Determinants below the threshold are refused even if an inverse exists: the tiny scale has
    // 1e-4 * 1e-4 = 1e-8. In the collapsed axis the second row is twice the first. NaN compares
    // false with everything, so a plain "too small" comparison would let it through.
    const Case cases[] = {
        {"determinant 5e-7", Rows(1, 0, 0, 0, 1, 0, 0, 0, 5e-7f)},
        {"zero", Matrix3{{}}},
        {"collapsed axis", Rows(1, 2, 0, 2, 4, 0, 3, 3, 1)},
        {"tiny scale", Rows(1e-4f, 0, 0, 0, 1e-4f, 0, 0, 0, 1)},
        {"not a number", Rows(kNaN, 0, 0, 0, 1, 0, 0, 0, 1)},
        {"infinite", Rows(kInf, 0, 0, 0, 1, 0, 0, 0, 1)},
    };
    // Nine different values, so that even a partial write before the refusal shows up.
    const Matrix3 sentinel = Rows(9, 8, 7, 6, 5, 4, 3, 2, 1);
    for (const Case& c : cases) {
        Matrix3 out = sentinel;
        EXPECT_FALSE(InvertMatrix3(out, c.matrix)) << c.name;
        EXPECT_TRUE(SameElements(out, sentinel)) << c.name;
    }
}

TEST(Matrix3Test, InvertMatrix3MayWriteOverItsInput) {
    const Matrix3 original = Product(Rotation(1.2f), Translation(4, 9));
    Matrix3 m = original;
    ASSERT_TRUE(InvertMatrix3(m, m));
    ExpectNear(Product(original, m), Matrix3::Identity());
}
