/*
 * Forwards each body property and force to the native body through an internal call that is looked
 * up by its managed signature. Every method keeps its own static InternalCall, created on first
 * use, and passes this as the first argument. Vectors travel by address in both directions,
 * booleans as 32-bit integers and enums by value.
 */
#include "Runtime/Export/Physics/Rigidbody.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ValueByAddress.h"

namespace FenraEngine
{
using orrery::InternalCall;

Vector3 Rigidbody::get_velocity()
{
    static InternalCall<void(Rigidbody*, Vector3*)> s_Call("FenraEngine.Rigidbody::INTERNAL_get_velocity(FenraEngine.Vector3&)");
    // The call returns void and delivers the velocity through its Vector3 pointer; ReadValue turns
    // that into a return value.
    return ReadValue(s_Call, this);
}

void Rigidbody::set_velocity(Vector3 velocity)
{
    static InternalCall<void(Rigidbody*, const Vector3*)> s_Call(
        "FenraEngine.Rigidbody::INTERNAL_set_velocity(FenraEngine.Vector3&)");
    WriteValue(s_Call, this, velocity);
}

bool Rigidbody::get_isKinematic()
{
    static InternalCall<int32_t(Rigidbody*)> s_Call("FenraEngine.Rigidbody::get_isKinematic()");
    return s_Call(this) != 0;
}

void Rigidbody::set_isKinematic(bool isKinematic)
{
    static InternalCall<void(Rigidbody*, int32_t)> s_Call("FenraEngine.Rigidbody::set_isKinematic(System.Boolean)");
    // Normalises the flag to exactly 1 or 0 for the 32-bit parameter.
    s_Call(this, isKinematic ? 1 : 0);
}

void Rigidbody::set_interpolation(RigidbodyInterpolation mode)
{
    static InternalCall<void(Rigidbody*, RigidbodyInterpolation)> s_Call(
        "FenraEngine.Rigidbody::set_interpolation(FenraEngine.RigidbodyInterpolation)");
    s_Call(this, mode);
}

void Rigidbody::set_position(Vector3 position)
{
    static InternalCall<void(Rigidbody*, const Vector3*)> s_Call(
        "FenraEngine.Rigidbody::INTERNAL_set_position(FenraEngine.Vector3&)");
    WriteValue(s_Call, this, position);
}

void Rigidbody::set_useGravity(bool useGravity)
{
    static InternalCall<void(Rigidbody*, int32_t)> s_Call("FenraEngine.Rigidbody::set_useGravity(System.Boolean)");
    s_Call(this, useGravity ? 1 : 0);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    // The signature text lists the body as a parameter here, while those of the property calls
    // leave it out; the C++ type has it first in both cases.
    static InternalCall<void(Rigidbody*, const Vector3*, ForceMode)> s_Call(
        "FenraEngine.Rigidbody::INTERNAL_CALL_AddForce(FenraEngine.Rigidbody,FenraEngine.Vector3&,FenraEngine.ForceMode)");
    // The address of the by-value parameter is enough, as it stays valid until the call returns.
    s_Call(this, &force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode)
{
    static InternalCall<void(Rigidbody*, const Vector3*, ForceMode)> s_Call(
        "FenraEngine.Rigidbody::INTERNAL_CALL_AddTorque(FenraEngine.Rigidbody,FenraEngine.Vector3&,FenraEngine.ForceMode)");
    s_Call(this, &torque, mode);
}

Vector3 Rigidbody::GetAccumulatedForce()
{
    // Shaped like get_velocity, with the sum coming back through the pointer, but under an
    // _Injected name.
    static InternalCall<void(Rigidbody*, Vector3*)> s_Call(
        "FenraEngine.Rigidbody::GetAccumulatedForce_Injected(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}

Vector3 Rigidbody::GetAccumulatedTorque()
{
    static InternalCall<void(Rigidbody*, Vector3*)> s_Call(
        "FenraEngine.Rigidbody::GetAccumulatedTorque_Injected(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}
}
