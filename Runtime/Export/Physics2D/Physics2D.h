#pragma once

// The managed 2D physics API ("FenraEngine.Physics2DModule.dll"): the query
// class Physics2D with the default arguments of its overloads, the rigid body
// and collider components, and the records that carry query and collision
// results. Simulation and queries are native; ContactFilter2D, RaycastHit2D
// and ContactPoint2D are laid out as the native records they are read into.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Collider2D;
class Rigidbody2D;

enum class RigidbodyType2D : int32_t
{
    Dynamic = 0,
    Kinematic = 1,
    Static = 2,
};

enum class ForceMode2D : int32_t
{
    // Accumulated until the next step.
    Force = 0,
    // An immediate change of velocity.
    Impulse = 1,
};

enum class RigidbodyInterpolation2D : int32_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};

// Which colliders a query reports.
struct ContactFilter2D
{
    bool useTriggers = false;
    bool useLayerMask = false;
    bool useDepth = false;
    bool useOutsideDepth = false;
    bool useNormalAngle = false;
    bool useOutsideNormalAngle = false;
    int32_t layerMask = 0;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
    // Degrees.
    float minNormalAngle = 0.0f;
    float maxNormalAngle = 0.0f;

    // Non-finite depths become the float range, angles are held to [0, 359.9999]; both ranges run upwards.
    void CheckConsistency();
    // The filter of the overloads that take a layer mask: triggers as Physics2D.queriesHitTriggers, layer
    // and depth tests on, sanitised.
    static ContactFilter2D CreateLegacyFilter(int32_t layerMask, float minDepth, float maxDepth);
};

struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Collider2D* m_Collider = nullptr;

    Vector2 get_centroid() const { return m_Centroid; }
    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    float get_fraction() const { return m_Fraction; }
    Collider2D* get_collider() const { return m_Collider; }
    // The collider's attached body; null without collider.
    Rigidbody2D* get_rigidbody() const;
    // The body's transform, else the collider's; null with neither.
    Transform* get_transform() const;
    // A hit with a live collider.
    static bool op_Implicit(RaycastHit2D hit);
};

struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    // Solver values of the point.
    Vector2 m_RelativeVelocity;
    float m_Separation = 0.0f;
    float m_NormalImpulse = 0.0f;
    float m_TangentImpulse = 0.0f;
    // Instance ids, 0 for none.
    int32_t m_Collider = 0;
    int32_t m_OtherCollider = 0;
    int32_t m_Rigidbody = 0;
    int32_t m_OtherRigidbody = 0;
    int32_t m_Enabled = 0;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
};

class PhysicsMaterial2D : public Object
{
};

class Rigidbody2D : public Component
{
public:
    Vector2 get_velocity();
    void set_velocity(Vector2 velocity);
    // Degrees per second.
    void set_angularVelocity(float degreesPerSecond);
    void set_drag(float drag);
    float get_gravityScale();
    void set_gravityScale(float scale);
    RigidbodyType2D get_bodyType();
    void set_bodyType(RigidbodyType2D type);
    bool get_isKinematic() { return get_bodyType() == RigidbodyType2D::Kinematic; }
    // True gives Kinematic, false Dynamic (also on a static body).
    void set_isKinematic(bool isKinematic) { set_bodyType(isKinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    void set_simulated(bool simulated);
    void set_interpolation(RigidbodyInterpolation2D mode);
    void AddForce(Vector2 force) { AddForce(force, ForceMode2D::Force); }
    void AddForce(Vector2 force, ForceMode2D mode);
    void AddTorque(float torque) { AddTorque(torque, ForceMode2D::Force); }
    void AddTorque(float torque, ForceMode2D mode);
};

class Collider2D : public Behaviour
{
public:
    void set_isTrigger(bool isTrigger);
    void set_offset(Vector2 offset);
    Rigidbody2D* get_attachedRigidbody();
    // Null clears the collider's own material.
    void set_sharedMaterial(PhysicsMaterial2D* material);
};

class BoxCollider2D : public Collider2D
{
public:
    void set_size(Vector2 size);
};

class EdgeCollider2D : public Collider2D
{
public:
    // A new array on every read.
    orrery::ArrayOf<Vector2>* get_points();
    // Fewer than two points are refused with a logged error.
    void set_points(orrery::ArrayOf<Vector2>* points);
};

class PolygonCollider2D : public Collider2D
{
public:
    // The points of path 0; empty without paths.
    orrery::ArrayOf<Vector2>* get_points();
    // ArgumentException for a negative index.
    void SetPath(int32_t index, orrery::ArrayOf<Vector2>* points);
    void set_pathCount(int32_t count);
};

// The record a collision message carries, filled natively from the receiver's side.
class Collision2D : public orrery::Object
{
public:
    Collider2D* get_collider();
    Collider2D* get_otherCollider();
    Rigidbody2D* get_rigidbody();
    Rigidbody2D* get_otherRigidbody();
    // The body's game object, else the collider's.
    GameObject* get_gameObject();
    // Made on the first read and kept: later changes of the contact are not seen.
    orrery::ArrayOf<ContactPoint2D>* get_contacts();
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    bool get_enabled() const { return m_Enabled == 1; }

    int32_t m_Collider;
    int32_t m_OtherCollider;
    int32_t m_Rigidbody;
    int32_t m_OtherRigidbody;
    orrery::ArrayOf<ContactPoint2D>* m_Contacts;
    Vector2 m_RelativeVelocity;
    int32_t m_Enabled;
};

class Physics2D : public orrery::Object
{
public:
    // Every layer but layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;
    static constexpr float kInfinity = INFINITY;

    static Vector2 get_gravity();
    static void set_gravity(Vector2 gravity);
    static bool get_queriesHitTriggers();

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction) { return Raycast(origin, direction, kInfinity); }
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance)
    {
        return Raycast(origin, direction, distance, kDefaultRaycastLayers);
    }
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        return Raycast(origin, direction, distance, layerMask, -kInfinity);
    }
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth)
    {
        return Raycast(origin, direction, distance, layerMask, minDepth, kInfinity);
    }
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth);
    static int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter,
                           orrery::ArrayOf<RaycastHit2D>* results)
    {
        return Raycast(origin, direction, contactFilter, results, kInfinity);
    }
    // The caller's filter goes to the native side as it is.
    static int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter,
                           orrery::ArrayOf<RaycastHit2D>* results, float distance);

    static orrery::ArrayOf<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        return RaycastAll(origin, direction, distance, layerMask, -kInfinity, kInfinity);
    }
    // Empty when nothing is hit.
    static orrery::ArrayOf<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth);
    static int32_t RaycastNonAlloc(Vector2 origin, Vector2 direction, orrery::ArrayOf<RaycastHit2D>* results,
                                   float distance, int32_t layerMask)
    {
        return RaycastNonAlloc(origin, direction, results, distance, layerMask, -kInfinity, kInfinity);
    }
    // At most the array's length of hits, from index 0.
    static int32_t RaycastNonAlloc(Vector2 origin, Vector2 direction, orrery::ArrayOf<RaycastHit2D>* results,
                                   float distance, int32_t layerMask, float minDepth, float maxDepth);

    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance)
    {
        return CircleCast(origin, radius, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
    }
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask,
                                   float minDepth, float maxDepth);

    static orrery::ArrayOf<RaycastHit2D>* GetRayIntersectionAll(Ray ray) { return GetRayIntersectionAll(ray, kInfinity); }
    static orrery::ArrayOf<RaycastHit2D>* GetRayIntersectionAll(Ray ray, float distance)
    {
        return GetRayIntersectionAll(ray, distance, kDefaultRaycastLayers);
    }
    static orrery::ArrayOf<RaycastHit2D>* GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask);

    static Collider2D* OverlapPoint(Vector2 point, int32_t layerMask) { return OverlapPoint(point, layerMask, -kInfinity, kInfinity); }
    static Collider2D* OverlapPoint(Vector2 point, int32_t layerMask, float minDepth, float maxDepth);
    static orrery::ArrayOf<Collider2D*>* OverlapPointAll(Vector2 point, int32_t layerMask)
    {
        return OverlapPointAll(point, layerMask, -kInfinity, kInfinity);
    }
    static orrery::ArrayOf<Collider2D*>* OverlapPointAll(Vector2 point, int32_t layerMask, float minDepth, float maxDepth);

    // Null for 0 and for ids of anything but a live collider or rigid body.
    static Collider2D* GetColliderFromInstanceID(int32_t instanceID);
    static Rigidbody2D* GetRigidbodyFromInstanceID(int32_t instanceID);

private:
    static RaycastHit2D Internal_Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D filter);
    static orrery::ArrayOf<RaycastHit2D>* Internal_RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                              ContactFilter2D filter);
    static int32_t Internal_RaycastNonAlloc(Vector2 origin, Vector2 direction, float distance, ContactFilter2D filter,
                                            orrery::ArrayOf<RaycastHit2D>* results);
    static RaycastHit2D Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                            ContactFilter2D filter);
    static Collider2D* Internal_OverlapPoint(Vector2 point, ContactFilter2D filter);
    static orrery::ArrayOf<Collider2D*>* Internal_OverlapPointAll(Vector2 point, ContactFilter2D filter);
};

static_assert(offsetof(ContactFilter2D, layerMask) == 8 && sizeof(ContactFilter2D) == 28);
static_assert(sizeof(RaycastHit2D) == 40 && offsetof(RaycastHit2D, m_Collider) == 32);
static_assert(sizeof(ContactPoint2D) == 56 && offsetof(ContactPoint2D, m_Collider) == 36);
}

// Makes "FenraEngine.Physics2DModule.dll" known to the managed runtime, once per process.
void RegisterEnginePhysics2DModule();
