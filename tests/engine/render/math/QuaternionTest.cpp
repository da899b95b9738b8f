/*
 * Checks quaternions stored as x, y, z, w, from the bare product up to conversions to and from
 * matrices. A shared table of unit rotations runs through the vector product, the matrix
 * conversion and the way back, so the different routes to a rotation are compared with each other.
 * Fixed numeric cases anchor the product, the handedness and the behaviour for zero, tiny or NaN
 * input. Comparisons are by component, so where the sign of a quaternion is free a separate helper
 * lines it up first.
 */
#include "engine/render/math/Quaternion.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/render/math/MathExpect.h"

using namespace TarnEngine;
using TarnEngine::Testing::ExpectNear;

namespace {

constexpr float kHalfSqrt2 = std::numbers::sqrt2_v<float> / 2;
constexpr float kPi = std::numbers::pi_v<float>;

// Goes through Vec4 to reuse the shared comparison. It is strict about sign: q and -q do not match
// here.
void ExpectNear(const Quaternion& actual, const Quaternion& expected) {
    Testing::ExpectNear(Vec4{actual.x, actual.y, actual.z, actual.w}, Vec4{expected.x, expected.y, expected.z, expected.w});
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
    // A negative dot product means that the two point into opposite halves of 4D space; negating
    // one then brings equal rotations onto the same components.
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    ExpectNear(dot < 0 ? Quaternion{-actual.x, -actual.y, -actual.z, -actual.w} : actual, expected);
}

Vec3 RotatedPoint(const Matrix4& m, const Vec3& p) {
    const Vec4 r = Matrix4TransformVec4(m, {p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

// Unit rotations about each axis and a few general ones.
const Quaternion kRotations[] = {
    {0, 0, 0, 1},
    {0, 0, kHalfSqrt2, kHalfSqrt2},
    {1, 0, 0, 0},
    {0, 1, 0, 0},
    {0, 0, 1, 0},
    {0.5f, 0.5f, 0.5f, 0.5f},
    QuaternionFromAxisAngle({0, 0.6f, 0.8f}, 2.9f),
    QuaternionFromAxisAngle({0.48f, 0.6f, 0.64f}, -1.3f),
};

}  // namespace

TEST(QuaternionTest, MultiplyIsTheHamiltonProduct) {
    struct Case {
        const char* name;
        Quaternion a, b, expected;
    };
    // The product is not commutative: i j gives k, j i gives -k. In the general case w = 4 * 8 -
    // (1 * 5 + 2 * 6 + 3 * 7) = -6 and x = 4 * 5 + 1 * 8 + 2 * 7 - 3 * 6 = 24.
    const Case cases[] = {
        {"identity on the left", {0, 0, 0, 1}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"identity on the right", {1, 2, 3, 4}, {0, 0, 0, 1}, {1, 2, 3, 4}},
        {"i j = k", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"j i = -k", {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}},
        {"i i = -1", {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, -1}},
        {"general", {1, 2, 3, 4}, {5, 6, 7, 8}, {24, 48, 48, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(QuaternionMultiply(c.a, c.b), c.expected);
    }
}

TEST(QuaternionTest, MultiplyVectorIsTheProductWithAPureQuaternion) {
    const Vec3 v{1.5f, -2, 0.25f};
    for (const Quaternion& q : kRotations) {
        ExpectNear(QuaternionMultiplyVector(q, v), QuaternionMultiply(q, {v.x, v.y, v.z, 0}));
    }
}

TEST(QuaternionTest, ComputeWTakesTheNegativeRootOrZero) {
    struct Case {
        Vec3 xyz;
        float expectedW;
    };
    // w is rebuilt from unit length as -sqrt(1 - x² - y² - z²): 0.6 gives -sqrt(0.64) = -0.8. In
    // the last case the squares add up to 1.28, and the root of a negative number would be NaN, so
    // w becomes 0.
    const Case cases[] = {
        {{0, 0, 0}, -1},
        {{0.6f, 0, 0}, -0.8f},
        {{0, 0.48f, 0.64f}, -0.6f},
        {{0.8f, 0.8f, 0}, 0},  // beyond unit length
    };
    for (const Case& c : cases) {
        // The 123 is a stale w that must be overwritten and must not enter the calculation.
        Quaternion q{c.xyz.x, c.xyz.y, c.xyz.z, 123};
        QuaternionComputeW(q);
        EXPECT_NEAR(q.w, c.expectedW, 1e-6f);
    }
}

TEST(QuaternionTest, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Quaternion q, expected;
    };
    // The square of 1e-20 is 1e-40, below the normal float range, yet the result must still have
    // unit length. Zero has no direction and stays zero instead of turning into NaN.
    const Case cases[] = {
        {"scalar", {0, 0, 0, 2}, {0, 0, 0, 1}},
        {"all equal", {3, 3, 3, 3}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"already unit", {0, 0, kHalfSqrt2, kHalfSqrt2}, {0, 0, kHalfSqrt2, kHalfSqrt2}},
        {"tiny", {0, 1e-20f, 0, 0}, {0, 1, 0, 0}},
        {"zero", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = c.q;
        QuaternionNormalize(q);
        ExpectNear(q, c.expected);
    }
    // With a NaN component the quaternion is left as it is: w keeps its 1 instead of becoming NaN
    // through the division.
    Quaternion broken{kNaN, 0, 0, 1};
    QuaternionNormalize(broken);
    EXPECT_TRUE(std::isnan(broken.x));
    EXPECT_EQ(broken.w, 1.0f);
}

TEST(QuaternionTest, RotatePointTurnsVectorsAboutTheAxis) {
    struct Case {
        const char* name;
        Quaternion q;
        Vec3 point, expected;
    };
    // The third turn about the diagonal cycles the axes, x to y. The zero quaternion collapses
    // points to the origin, so a quaternion has to be set or normalised before it can rotate
    // anything.
    const Case cases[] = {
        {"identity", {0, 0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
        {"quarter turn about z", {0, 0, kHalfSqrt2, kHalfSqrt2}, {1, 0, 0}, {0, 1, 0}},
        {"half turn about x", {1, 0, 0, 0}, {0, 1, 1}, {0, -1, -1}},
        {"point on the axis", {0, 0, kHalfSqrt2, kHalfSqrt2}, {0, 0, 4}, {0, 0, 4}},
        {"third turn about the diagonal", {0.5f, 0.5f, 0.5f, 0.5f}, {1, 0, 0}, {0, 1, 0}},
        {"zero quaternion", {0, 0, 0, 0}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(QuaternionRotatePoint(c.q, c.point), c.expected);
    }
}

TEST(QuaternionTest, MatrixOfAQuaternionRotatesLikeTheQuaternion) {
    const Vec3 points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2, 0.5f}};
    for (const Quaternion& q : kRotations) {
        Matrix4 m;
        QuaternionToMatrix(m, q);
        for (const Vec3& p : points) ExpectNear(RotatedPoint(m, p), QuaternionRotatePoint(q, p));
    }
}

TEST(QuaternionTest, MatrixToQuaternionRecoversTheRotationOnEveryBranch) {
    // The identity and general rotations take the trace branch; the half turns
    // about x, y and z have a negative trace and take the largest-diagonal ones.
    for (const Quaternion& q : kRotations) {
        Matrix4 m;
        QuaternionToMatrix(m, q);
        // The conversion may return either sign for the same rotation, so a plain component
        // comparison could fail on a correct result.
        ExpectSameRotation(MatrixToQuaternion(m), q);
    }
}

TEST(QuaternionTest, AxisAngleQuaternionAndAxisAngleMatrixAgree) {
    struct Case {
        Vec3 axis;
        float radians;
    };
    // Covers a negative angle, a half turn, and a zero angle, which must give the identity
    // whatever the axis.
    const Case cases[] = {
        {{1, 0, 0}, kPi / 2}, {{0, 1, 0}, -kPi / 3}, {{0, 0, 1}, kPi}, {{0.48f, 0.6f, 0.64f}, 0.7f}, {{0, 0.6f, 0.8f}, 0},
    };
    for (const Case& c : cases) {
        Matrix4 fromQuaternion;
        QuaternionToMatrix(fromQuaternion, QuaternionFromAxisAngle(c.axis, c.radians));
        Matrix4 direct;
        RotationMatrixFromAxisAngle(direct, c.axis, c.radians);
        // Agreement alone would not reveal both routes turning the wrong way, hence the fixed
        // quarter turn below.
        ExpectNear(direct, fromQuaternion);
    }
    // Right-handed: a quarter turn about z takes x to y.
    Matrix4 quarter;
    RotationMatrixFromAxisAngle(quarter, {0, 0, 1}, kPi / 2);
    ExpectNear(RotatedPoint(quarter, {1, 0, 0}), {0, 1, 0});
}
