/*
 * Copies components one for one in x, y, z, w order, without scaling, change of handedness or
 * normalising, so a rotation that must be of unit length has to be so before the call.
 */
#pragma once

// Engine vectors, rotations and poses to the physics kit's and back.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline physkit::Vec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
inline physkit::Quat ToKit(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Vector3f ToVector(const physkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Quaternionf ToQuaternion(const physkit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
inline physkit::Pose ToKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    return {ToKit(position), ToKit(rotation)};
}
