#pragma once

// FenraEngine.Rigidbody: the engine's 3D body as scripts drive it. Every
// member is an internal call answered by the native body, which the physics
// manager simulates in the fixed step; the sums of the forces and torques
// scripts add are read back through GetAccumulatedForce and
// GetAccumulatedTorque.

#include <cstdint>

#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

enum class RigidbodyInterpolation : int32_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};

class Rigidbody : public Component
{
public:
    Vector3 get_velocity();
    void set_velocity(Vector3 velocity);
    bool get_isKinematic();
    void set_isKinematic(bool isKinematic);
    void set_interpolation(RigidbodyInterpolation mode);
    void set_position(Vector3 position);
    void set_useGravity(bool useGravity);
    void AddForce(Vector3 force) { AddForce(force, ForceMode::Force); }
    void AddForce(Vector3 force, ForceMode mode);
    void AddTorque(Vector3 torque) { AddTorque(torque, ForceMode::Force); }
    void AddTorque(Vector3 torque, ForceMode mode);
    void AddTorque(float x, float y, float z) { AddTorque(Vector3(x, y, z), ForceMode::Force); }
    // The sums of the forces and torques added in force and acceleration modes.
    Vector3 GetAccumulatedForce();
    Vector3 GetAccumulatedTorque();
};
}
