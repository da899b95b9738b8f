#pragma once
// Rotations of the skeletal mesh models, stored as unit quaternions
// (x, y, z vector part, w scalar part).

#include "engine/render/math/Matrix4.h"
#include "engine/render/math/Vector.h"

namespace TarnEngine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// The Hamilton product a (x) b.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);

// q (x) (v, 0).
Quaternion QuaternionMultiplyVector(const Quaternion& q, const Vec3& v);

// Completes a unit quaternion of which only x, y and z are stored: w is the
// negative root of 1 - x^2 - y^2 - z^2, or 0 when that is negative.
void QuaternionComputeW(Quaternion& q);

// Scales q to length 1 in place; a zero quaternion (or one whose length is not
// a number) stays as it is.
void QuaternionNormalize(Quaternion& q);

// v rotated by q: q (x) v (x) conjugate(q), the conjugate normalised first.
Vec3 QuaternionRotatePoint(const Quaternion& q, const Vec3& v);

// The rotation by the angle in radians about a unit axis.
Quaternion QuaternionFromAxisAngle(const Vec3& axis, float radians);

// The rotation matrix of a unit quaternion, for row vectors: transforming a
// point with it equals QuaternionRotatePoint.
void QuaternionToMatrix(Matrix4& out, const Quaternion& q);

// The quaternion of a rotation matrix (row vectors), by the trace when it is
// positive, else from the largest diagonal element.
Quaternion MatrixToQuaternion(const Matrix4& matrix);

}  // namespace TarnEngine
