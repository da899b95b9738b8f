#pragma once
// 4x4 transforms in the Direct3D 9 layout: sixteen floats row by row, points
// are row vectors multiplied from the left, the translation is the last row.
// These serve the 3D camera of mesh models and the device's world, view and
// projection transforms.

#include <array>

#include "engine/render/math/Vector.h"

namespace TarnEngine {

struct Matrix4 {
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

    // The default matrix is the identity.
    static constexpr Matrix4 Identity() { return Matrix4{}; }
    static constexpr Matrix4 Zero() { return Matrix4{{}}; }
    // Maps clip space to texture space: scales x, y and z by 0.5, then adds 0.5.
    static constexpr Matrix4 Bias() {
        return Matrix4{{{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f, 1.0f}}};
    }

    // Takes the sixteen values column by column and stores them row by row.
    void Set(const std::array<float, 16>& columnMajor);

    // out = a x b. out may be a or b.
    static void Multiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
};

// The inverse by cofactors. A matrix whose determinant is zero, or whose
// reciprocal determinant is not a finite number, has no usable inverse: the
// answer is false and out is left as it was.
bool Matrix4Inverse(Matrix4& out, const Matrix4& matrix);

// The row vector v times the matrix.
Vec4 Matrix4TransformVec4(const Matrix4& matrix, const Vec4& v);

// Sets the translation part (the last row's x, y and z); the rest stays.
void Matrix4SetTranslation(Matrix4& matrix, float x, float y, float z);

// Perspective projection: rows [2n/(r-l) 0 0 0; 0 2n/(t-b) 0 0;
// (r+l)/(r-l) (t+b)/(t-b) (f+n)/(f-n) 1; 0 0 -2fn/(f-n) 0]. Equal bounds on an
// axis would divide by zero: such a frustum is refused with false and out is
// left as it was.
bool Matrix4Frustum(Matrix4& out, float left, float right, float bottom, float top, float zNear, float zFar);

// Perspective projection with the vertical field of view in degrees:
// h = tan(fov * pi / 360) * near, frustum (-h*aspect, h*aspect, -h, h, near, far).
// Refused like Matrix4Frustum when the view has no extent.
bool Matrix4Perspective(Matrix4& out, float fovDegrees, float aspect, float zNear, float zFar);

// View matrix of a camera at eye looking at target: forward = target - eye,
// side = up x forward, up' = forward x side, all normalised; a point maps to
// ((p - eye) . side, (p - eye) . up', (p - eye) . forward). A camera whose eye
// is its target, or whose up is parallel to its view, gets zero axes rather
// than NaN.
void Matrix4LookAt(Matrix4& out, const Vec3& eye, const Vec3& target, const Vec3& up);

// Rotation by the angle in radians about a unit axis, for row vectors.
void RotationMatrixFromAxisAngle(Matrix4& out, const Vec3& axis, float radians);

}  // namespace TarnEngine
