#pragma once

// Conversions between the three forms of a rotation: unit quaternions,
// rotation matrices and Euler angles (radians) in one of six orders, plus
// rotations built from directions and spherical interpolation.

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Named by the order in which the axis rotations are applied, first letter first.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    kDefaultRotationOrder = kOrderZXY,
};

Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order = kDefaultRotationOrder);
// The inverse of EulerToQuaternion for the same order. At gimbal lock the
// angle of the first-applied rotation comes back 0.
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order = kDefaultRotationOrder);

// The rotation matrix of q, which is not normalised first.
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);
// The unit quaternion of a rotation matrix (of the upper 3x3 of a 4x4).
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf MatrixToQuaternion(const Matrix4x4f& m);

// Shortest-arc spherical interpolation; nearly equal rotations are
// interpolated linearly and normalised.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
// a x b x c.
Quaternionf MultiplyQuaternions3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c);

// The rotation whose z axis is forward and whose y axis lies in the plane of
// forward and up. A zero forward, or one parallel to up, gives false with the
// identity written; a result that is not orthonormal gives false and writes nothing.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
// As LookRotationToMatrix; on false the output is left unchanged.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);

// The rotation that turns the unit vector from onto the unit vector to.
void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& out);
// As FromToRotationMatrix for vectors of any length; the identity when
// either is nearly zero.
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
