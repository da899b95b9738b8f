/*
 * Compares points, vectors and matrices element by element with an absolute tolerance, as
 * non-fatal checks that report each element that is off. The matrix overloads pass their size to
 * one shared template.
 */
#pragma once
// Near-equality checks shared by the math tests.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/math/Matrix3.h"
#include "engine/render/math/Matrix4.h"
#include "engine/render/math/Vector.h"

namespace TarnEngine::Testing {

constexpr float kTolerance = 1e-4f;

inline void ExpectNear(const TPoint<float>& actual, const TPoint<float>& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const Vec4& actual, const Vec4& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// N cannot be deduced from the arguments, so callers name it.
template <int N, class Matrix>
void ExpectNear(const Matrix& actual, const Matrix& expected, float tolerance = kTolerance) {
    for (int row = 0; row < N; ++row) {
        for (int col = 0; col < N; ++col) {
            // Row and column are printed side by side: "element 12" is row 1, column 2.
            EXPECT_NEAR(actual.m[row][col], expected.m[row][col], tolerance) << "element " << row << col;
        }
    }
}

inline void ExpectNear(const Matrix3& actual, const Matrix3& expected, float tolerance = kTolerance) {
    // The explicit <3> can only match the template, so this does not call itself.
    ExpectNear<3>(actual, expected, tolerance);
}

inline void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = kTolerance) {
    ExpectNear<4>(actual, expected, tolerance);
}

// Exact, element by element: for checking that an output was left untouched.
template <class Matrix>
bool SameElements(const Matrix& a, const Matrix& b) {
    // Walks the element array as one run of floats. Values are compared with ==, so 0 equals -0,
    // and a matrix holding a NaN does not even equal itself.
    return std::equal(&a.m[0][0], &a.m[0][0] + sizeof(a.m) / sizeof(float), &b.m[0][0]);
}

}  // namespace TarnEngine::Testing
