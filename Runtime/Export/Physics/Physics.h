/*
 * Declares the records that native physics fills for scripts and the static entry points that cast
 * rays. The short Raycast overloads only add defaults and end in one of two full versions, one
 * answering yes or no and one also filling a RaycastHit; RaycastAll returns every hit as an array.
 * The records are plain data with getters, and their member order is a contract with the native
 * side.
 */
#pragma once

// FenraEngine.Physics's ray casts with their hit record, and the collision
// record and contact points that "OnCollisionEnter", "OnCollisionStay" and
// "OnCollisionExit" hand to scripts. A direction too short to normalise
// casts nothing.

#include <cmath>
#include <cstdint>

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Collider;
class GameObject;
class Rigidbody;
class Transform;

// The value crosses to the native side as a plain int32, so the numbers must stay as they are.
enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

// Reordering or resizing a member moves the later ones away from where the native side writes
// them; the size and the offset of m_Collider are asserted at compile time.
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    uint32_t m_FaceID = 0;
    float m_Distance = 0.0f;
    Vector2 m_UV;
    Collider* m_Collider = nullptr;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // The unsigned index is reinterpreted as signed, so 0xFFFFFFFF reads as -1.
    int32_t get_triangleIndex() const { return int32_t(m_FaceID); }
    Collider* get_collider() const { return m_Collider; }
    // The collider's attached body; null without collider.
    Rigidbody* get_rigidbody() const;
    // The body's transform, else the collider's; null with neither.
    Transform* get_transform() const;
};

// Names its two colliders by instance id instead of by pointer, so the record holds no object
// references.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID = 0;
    int32_t m_OtherColliderInstanceID = 0;
    float m_Separation = 0.0f;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_separation() const { return m_Separation; }
};

class Collision : public orrery::Object
{
public:
    Vector3 get_impulse() const { return m_Impulse; }
    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Rigidbody* get_rigidbody() const { return m_Rigidbody; }
    Collider* get_collider() const { return m_Collider; }
    // The body's game object, else the collider's.
    GameObject* get_gameObject() const;
    orrery::ArrayOf<ContactPoint>* get_contacts() const { return m_Contacts; }

    // These follow the object header directly, and their offsets are asserted, so new members
    // cannot go in between.
    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    Rigidbody* m_Rigidbody;
    Collider* m_Collider;
    orrery::ArrayOf<ContactPoint>* m_Contacts;
};

class Physics : public orrery::Object
{
public:
    // Every layer but layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;

    // Infinite length leads to the three-argument overload, which adds the layer mask and trigger
    // setting.
    static bool Raycast(Vector3 origin, Vector3 direction) { return Raycast(origin, direction, INFINITY); }
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance)
    {
        // The mask -5 equals ~(1 << 2): all bits set except bit 2.
        return Raycast(origin, direction, maxDistance, kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction interaction);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance)
    {
        return Raycast(origin, direction, hit, maxDistance, kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction interaction);
    static orrery::ArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                  int32_t layerMask, QueryTriggerInteraction interaction);
};
}
