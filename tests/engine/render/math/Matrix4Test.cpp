/*
 * Checks the 4x4 matrix used for 3D: element order, products, inverse, projection and view
 * matrices. Helpers build matrices on top of a default-constructed identity and send points
 * through Matrix4TransformVec4 with w = 1, either dropping w or dividing by it. Products apply the
 * left factor first, and the inverse, perspective and frustum functions report failure through
 * their return value. Refused calls are given a sentinel matrix, which must come back element for
 * element.
 */
#include "engine/render/math/Matrix4.h"

#include <cmath>
#include <limits>

#include "engine/render/math/MathExpect.h"

using namespace TarnEngine;
using TarnEngine::Testing::ExpectNear;
using TarnEngine::Testing::SameElements;

namespace {

Matrix4 Translation(float x, float y, float z) {
    Matrix4 m;
    Matrix4SetTranslation(m, x, y, z);
    return m;
}

// Only the diagonal is written; the other elements rely on the default constructor giving the
// identity.
Matrix4 Scaling(float x, float y, float z) {
    Matrix4 m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

Matrix4 Product(const Matrix4& a, const Matrix4& b) {
    Matrix4 m;
    Matrix4::Multiply(m, a, b);
    return m;
}

// The check does not stop the test: if the matrix is refused, the default one is returned and
// later comparisons run on that.
Matrix4 Perspective(float fov, float aspect, float zNear, float zFar) {
    Matrix4 m;
    EXPECT_TRUE(Matrix4Perspective(m, fov, aspect, zNear, zFar));
    return m;
}

// The point in normalised device coordinates (after the divide by w).
Vec3 Project(const Matrix4& m, const Vec3& p) {
    const Vec4 clip = Matrix4TransformVec4(m, {p.x, p.y, p.z, 1});
    return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
}

// Drops w instead of dividing by it, so it suits affine matrices; projections need Project.
Vec3 TransformPoint(const Matrix4& m, const Vec3& p) {
    const Vec4 r = Matrix4TransformVec4(m, {p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

}  // namespace

TEST(Matrix4Test, SetReadsColumnsAndStoresRows) {
    std::array<float, 16> values{};
    for (int i = 0; i < 16; ++i) values[i] = static_cast<float>(i);
    Matrix4 m;
    m.Set(values);
    // The flat array runs down the columns: values[1] lands in m[1][0] and values[4] in m[0][1].
    // Passing row-ordered data would load the transpose.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(m.m[row][col], static_cast<float>(col * 4 + row));
}

TEST(Matrix4Test, ConstantsHoldTheirValues) {
    EXPECT_TRUE(SameElements(Matrix4::Zero(), Matrix4{{}}));
    EXPECT_TRUE(SameElements(Matrix4::Identity(), Scaling(1, 1, 1)));
    // The bias maps clip space -1..1 onto texture space 0..1.
    ExpectNear(Matrix4TransformVec4(Matrix4::Bias(), {-1, -1, -1, 1}), {0, 0, 0, 1});
    ExpectNear(Matrix4TransformVec4(Matrix4::Bias(), {1, 1, 1, 1}), {1, 1, 1, 1});
}

TEST(Matrix4Test, TranslationMovesPointsButNotDirections) {
    const Matrix4 m = Translation(1, 2, 3);
    // Translation is weighted by w: a point with w = 1 moves, a direction with w = 0 does not.
    ExpectNear(Matrix4TransformVec4(m, {1, 1, 1, 1}), {2, 3, 4, 1});
    ExpectNear(Matrix4TransformVec4(m, {1, 1, 1, 0}), {1, 1, 1, 0});
}

TEST(Matrix4Test, MultiplyAppliesLeftFactorFirstAndMayAliasItsResult) {
    const Matrix4 scale = Scaling(2, 2, 2);
    const Matrix4 move = Translation(1, 0, 0);
    // Moving first takes the origin to x = 1, which the scale doubles to 2. In the other order the
    // scale leaves the origin alone and the move adds 1.
    ExpectNear(TransformPoint(Product(move, scale), {0, 0, 0}), {2, 0, 0});
    ExpectNear(TransformPoint(Product(scale, move), {0, 0, 0}), {1, 0, 0});

    Matrix4 aliased = move;
    Matrix4::Multiply(aliased, aliased, scale);
    ExpectNear(aliased, Product(move, scale));
}

TEST(Matrix4Test, InverseUndoesInvertibleMatrices) {
    Matrix4 rotation;
    RotationMatrixFromAxisAngle(rotation, {0, 0.6f, 0.8f}, 1.1f);
    Matrix4 general;
    // Symmetric, so the column order of Set makes no difference; its determinant is 85.
    general.Set({2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 0, 0, 1, 5});
    // The uniform scale of 1e-3 has determinant 1e-9 and must still be inverted, so the limit of
    // 1e-6 that holds for 3x3 matrices must not be carried over.
    const Matrix4 invertible[] = {
        Matrix4::Identity(), Translation(4, -5, 6), Product(rotation, Translation(1, 2, 3)),
        Perspective(75, 4.0f / 3.0f, 1, 1500), general, Scaling(1e-3f, 1e-3f, 1e-3f),
    };
    for (const Matrix4& m : invertible) {
        Matrix4 inverse;
        ASSERT_TRUE(Matrix4Inverse(inverse, m));
        ExpectNear(Product(m, inverse), Matrix4::Identity());
    }
}

TEST(Matrix4Test, InverseRefusesSingularMatricesAndLeavesOutputUnchanged) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Row 1 becomes (1, 0, 0, 0), the same as row 0, so the determinant is zero although no row is
    // empty.
    Matrix4 repeatedRow = Matrix4::Identity();
    repeatedRow.m[1][0] = 1;
    repeatedRow.m[1][1] = 0;
    struct Case {
        const char* name;
        Matrix4 matrix;
    };
    // Three factors of 1e-15 give a determinant of about 1e-45, less than the smallest positive
    // float.
    const Case cases[] = {
        {"zero", Matrix4::Zero()},
        {"flattened axis", Scaling(1, 1, 0)},
        {"repeated row", repeatedRow},
        {"determinant below the smallest float", Scaling(1e-15f, 1e-15f, 1e-15f)},
        {"not a number", Scaling(kNaN, 1, 1)},
    };
    const Matrix4 sentinel = Translation(7, 7, 7);
    for (const Case& c : cases) {
        Matrix4 out = sentinel;
        EXPECT_FALSE(Matrix4Inverse(out, c.matrix)) << c.name;
        EXPECT_TRUE(SameElements(out, sentinel)) << c.name;
    }
}

TEST(Matrix4Test, PerspectiveMapsTheFrustumOntoTheUnitCube) {
    // The field of view is in degrees and vertical. At 90 degrees the half-height equals the
    // distance, and the aspect of 2 doubles the half-width: at z = 1 the right edge is x = 2, at z
    // = 100 the top edge is y = 100. Depth runs from -1 at the near plane to 1 at the far plane.
    const Matrix4 m = Perspective(90, 2, 1, 100);
    struct Case {
        const char* name;
        Vec3 point;
        Vec3 expected;
    };
    const Case cases[] = {
        {"near centre", {0, 0, 1}, {0, 0, -1}},
        {"far centre", {0, 0, 100}, {0, 0, 1}},
        {"near right edge", {2, 0, 1}, {1, 0, -1}},
        {"far top edge", {0, 100, 100}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Project(m, c.point), c.expected);
    }
}

TEST(Matrix4Test, FrustumWithoutExtentIsRefusedAndLeavesOutputUnchanged) {
    struct Case {
        const char* name;
        float fov, aspect, zNear, zFar;
    };
    // Any of these would leave the frustum without width, height or depth, or put the near plane
    // through the eye.
    const Case cases[] = {
        {"zero field of view", 0, 1, 1, 100},
        {"zero aspect", 75, 0, 1, 100},
        {"near equals far", 75, 1, 10, 10},
        {"zero near plane", 75, 1, 0, 100},
    };
    const Matrix4 sentinel = Translation(3, 3, 3);
    for (const Case& c : cases) {
        Matrix4 out = sentinel;
        EXPECT_FALSE(Matrix4Perspective(out, c.fov, c.aspect, c.zNear, c.zFar)) << c.name;
        EXPECT_TRUE(SameElements(out, sentinel)) << c.name;
    }
    Matrix4 out = sentinel;
    // The pair 2, 2 spans nothing, so the frustum is flat even though its planes at 1 and 10 are
    // valid.
    EXPECT_FALSE(Matrix4Frustum(out, -1, 1, 2, 2, 1, 10));
    EXPECT_TRUE(SameElements(out, sentinel));
}

TEST(Matrix4Test, LookAtPutsTheEyeAtTheOriginLookingDownPositiveZ) {
    Matrix4 view;
    // The view keeps distances: the target lies 5 units from the eye and so ends up at z = 5,
    // while x and y pass through unchanged.
    Matrix4LookAt(view, {0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(TransformPoint(view, {0, 0, -5}), {0, 0, 0});
    ExpectNear(TransformPoint(view, {0, 0, 0}), {0, 0, 5});
    ExpectNear(TransformPoint(view, {1, 2, 0}), {1, 2, 5});

    // From the side: the target direction becomes +z, up stays +y.
    Matrix4LookAt(view, {10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(TransformPoint(view, {0, 0, 0}), {0, 0, 10});
    ExpectNear(TransformPoint(view, {0, 3, 0}), {0, 3, 10});
}

TEST(Matrix4Test, LookAtWithoutADirectionGivesFiniteValues) {
    struct Case {
        const char* name;
        Vec3 eye, target, up;
    };
    // Each case leaves a zero-length vector where an axis is needed: no viewing direction, an up
    // vector whose cross product with the view vanishes, or no up at all. Dividing by such a
    // length would fill the matrix with NaN, so only finiteness is required, not a particular
    // orientation.
    const Case cases[] = {
        {"eye on target", {1, 2, 3}, {1, 2, 3}, {0, 1, 0}},
        {"up along the view", {0, 0, 0}, {0, 5, 0}, {0, 1, 0}},
        {"no up", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Matrix4 view;
        Matrix4LookAt(view, c.eye, c.target, c.up);
        for (const auto& row : view.m)
            for (float value : row) EXPECT_TRUE(std::isfinite(value)) << c.name;
    }
}
