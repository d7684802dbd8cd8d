#include "Runtime/Export/Physics/Colliders.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ValueByAddress.h"
#include "Runtime/Export/Physics/Rigidbody.h"

namespace FenraEngine
{
using orrery::InternalCall;

bool Collider::get_enabled()
{
    static InternalCall<int32_t(Collider*)> s_Call("FenraEngine.Collider::get_enabled()");
    return s_Call(this) != 0;
}

void Collider::set_enabled(bool enabled)
{
    static InternalCall<void(Collider*, int32_t)> s_Call("FenraEngine.Collider::set_enabled(System.Boolean)");
    s_Call(this, enabled ? 1 : 0);
}

bool Collider::get_isTrigger()
{
    static InternalCall<int32_t(Collider*)> s_Call("FenraEngine.Collider::get_isTrigger()");
    return s_Call(this) != 0;
}

void Collider::set_isTrigger(bool isTrigger)
{
    static InternalCall<void(Collider*, int32_t)> s_Call("FenraEngine.Collider::set_isTrigger(System.Boolean)");
    s_Call(this, isTrigger ? 1 : 0);
}

Bounds Collider::get_bounds()
{
    static InternalCall<void(Collider*, Bounds*)> s_Call("FenraEngine.Collider::INTERNAL_get_bounds(FenraEngine.Bounds&)");
    return ReadValue(s_Call, this);
}

Rigidbody* Collider::get_attachedRigidbody()
{
    static InternalCall<Rigidbody*(Collider*)> s_Call("FenraEngine.Collider::get_attachedRigidbody()");
    return s_Call(this);
}

Vector3 BoxCollider::get_center()
{
    static InternalCall<void(BoxCollider*, Vector3*)> s_Call(
        "FenraEngine.BoxCollider::INTERNAL_get_center(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}

void BoxCollider::set_center(Vector3 centre)
{
    static InternalCall<void(BoxCollider*, const Vector3*)> s_Call(
        "FenraEngine.BoxCollider::INTERNAL_set_center(FenraEngine.Vector3&)");
    WriteValue(s_Call, this, centre);
}

Vector3 BoxCollider::get_size()
{
    static InternalCall<void(BoxCollider*, Vector3*)> s_Call(
        "FenraEngine.BoxCollider::INTERNAL_get_size(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}

void BoxCollider::set_size(Vector3 size)
{
    static InternalCall<void(BoxCollider*, const Vector3*)> s_Call(
        "FenraEngine.BoxCollider::INTERNAL_set_size(FenraEngine.Vector3&)");
    WriteValue(s_Call, this, size);
}

float SphereCollider::get_radius()
{
    static InternalCall<float(SphereCollider*)> s_Call("FenraEngine.SphereCollider::get_radius()");
    return s_Call(this);
}

void SphereCollider::set_radius(float radius)
{
    static InternalCall<void(SphereCollider*, float)> s_Call("FenraEngine.SphereCollider::set_radius(System.Single)");
    s_Call(this, radius);
}

Vector3 SphereCollider::get_center()
{
    static InternalCall<void(SphereCollider*, Vector3*)> s_Call(
        "FenraEngine.SphereCollider::INTERNAL_get_center(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}

void SphereCollider::set_center(Vector3 centre)
{
    static InternalCall<void(SphereCollider*, const Vector3*)> s_Call(
        "FenraEngine.SphereCollider::INTERNAL_set_center(FenraEngine.Vector3&)");
    WriteValue(s_Call, this, centre);
}
}
