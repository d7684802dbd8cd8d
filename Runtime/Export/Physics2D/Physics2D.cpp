/*
 * Carries calls on the 2D physics API across to the native engine and brings the results back.
 * Each native entry point is held in a function-local static InternalCall, built from its
 * signature string when the method first runs and reused afterwards. Queries that take a layer
 * mask first pack it, with the depth range, into a ContactFilter2D through CreateLegacyFilter,
 * then go through a private Internal_ method that passes vectors and filter by address. Hits hold
 * a collider pointer, while collision records hold instance ids that are looked up again on each
 * read.
 */
#include "Runtime/Export/Physics2D/Physics2D.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/ValueByAddress.h"

namespace FenraEngine
{
using orrery::ArrayOf;
using orrery::InternalCall;

// ContactFilter2D -------------------------------------------------------------------------

namespace
{
// 359.9999 as a single-precision value.
constexpr float kMaximumNormalAngle = 359.9999f;

// Catches both infinities as well as NaN, so a depth limit of -infinity, the default of the short
// query overloads, is replaced by a finite bound.
float FiniteOr(float value, float replacement)
{
    return std::isfinite(value) ? value : replacement;
}

float ClampedAngle(float value, float nanReplacement)
{
    // NaN is tested first because comparisons with it are false, so std::clamp would hand it back
    // unchanged. Infinities need no case of their own: +infinity clamps to 359.9999 and -infinity
    // to 0. Angles are cut off, not wrapped: -30 becomes 0, not 330.
    return std::isnan(value) ? nanReplacement : std::clamp(value, 0.0f, kMaximumNormalAngle);
}
}

// Each range is made finite before its ends are compared, since a NaN would make the comparison
// false and leave the range unordered. The use flags and the layer mask are not touched.
void ContactFilter2D::CheckConsistency()
{
    // The replacement depends on the field, not on the sign of the value: a minDepth of +infinity
    // also becomes -FLT_MAX, which opens the range downwards.
    minDepth = FiniteOr(minDepth, -FLT_MAX);
    maxDepth = FiniteOr(maxDepth, FLT_MAX);
    // Reversed ends are exchanged rather than refused: minDepth 5 with maxDepth -5 becomes -5 to
    // 5.
    if (maxDepth < minDepth)
        std::swap(minDepth, maxDepth);
    minNormalAngle = ClampedAngle(minNormalAngle, 0.0f);
    maxNormalAngle = ClampedAngle(maxNormalAngle, kMaximumNormalAngle);
    // Runs on the clamped values: a minimum of 400 with a maximum of 90 is first cut to 359.9999
    // and 90, then swapped to 90 to 359.9999.
    if (maxNormalAngle < minNormalAngle)
        std::swap(minNormalAngle, maxNormalAngle);
}

// Shared by the mask-taking ray, circle and point queries of Physics2D. The normal angle test and
// both outside flags keep their false defaults, so only layer, depth and trigger settings are
// switched by this filter.
ContactFilter2D ContactFilter2D::CreateLegacyFilter(int32_t layerMask, float minDepth, float maxDepth)
{
    ContactFilter2D filter;
    // Read from the native setting each time a filter is built, so a change of the setting counts
    // from the next query on.
    filter.useTriggers = Physics2D::get_queriesHitTriggers();
    filter.layerMask = layerMask;
    filter.useLayerMask = true;
    filter.useDepth = true;
    filter.minDepth = minDepth;
    filter.maxDepth = maxDepth;
    // Has to follow the depth assignments. With the default limits of -infinity and +infinity it
    // leaves -FLT_MAX and FLT_MAX, so the depth test stays on with the widest finite range.
    filter.CheckConsistency();
    return filter;
}

// Records -------------------------------------------------------------------------------------

Rigidbody2D* RaycastHit2D::get_rigidbody() const
{
    // Compares through the engine's own operator instead of testing the raw pointer, as
    // get_transform and op_Implicit do too. The body is asked for on every call and not stored in
    // the hit.
    return Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::get_transform() const
{
    // The body goes first, so a collider on a child object reports the transform of the body it is
    // attached to, not its own.
    if (Rigidbody2D* body = get_rigidbody(); Object::op_Inequality(body, nullptr))
        return body->get_transform();
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

bool RaycastHit2D::op_Implicit(RaycastHit2D hit)
{
    return Object::op_Inequality(hit.m_Collider, nullptr);
}

Collider2D* Collision2D::get_collider()
{
    // The record stores ids, so each read is a fresh native lookup. A collider destroyed since the
    // collision reads as null, and callers should not expect the answer to stay the same.
    return Physics2D::GetColliderFromInstanceID(m_Collider);
}

Collider2D* Collision2D::get_otherCollider()
{
    return Physics2D::GetColliderFromInstanceID(m_OtherCollider);
}

Rigidbody2D* Collision2D::get_rigidbody()
{
    return Physics2D::GetRigidbodyFromInstanceID(m_Rigidbody);
}

Rigidbody2D* Collision2D::get_otherRigidbody()
{
    return Physics2D::GetRigidbodyFromInstanceID(m_OtherRigidbody);
}

GameObject* Collision2D::get_gameObject()
{
    // Object is qualified because Collision2D derives from orrery::Object, whose name would
    // otherwise be found first inside this class.
    if (Rigidbody2D* body = get_rigidbody(); FenraEngine::Object::op_Inequality(body, nullptr))
        return body->get_gameObject();
    // Reached when there is no body. The collider lookup can give null as well, so its result
    // passes through NullCheck before the member call.
    return orrery::NullCheck(get_collider())->get_gameObject();
}

ArrayOf<ContactPoint2D>* Collision2D::get_contacts()
{
    // A null field means not made yet. The four ids are resolved only on that first read, so a
    // collider or body already gone by then goes into the native call as null.
    if (m_Contacts != nullptr)
        return m_Contacts;
    static InternalCall<ArrayOf<ContactPoint2D>*(Collider2D*, Collider2D*, Rigidbody2D*, Rigidbody2D*, int32_t)> s_Call(
        "FenraEngine.Collision2D::CreateCollisionContacts(FenraEngine.Collider2D,FenraEngine.Collider2D,"
        "FenraEngine.Rigidbody2D,FenraEngine.Rigidbody2D,System.Boolean)");
    // The signature's System.Boolean is passed as a 32-bit 1 or 0, the form used for the other
    // boolean arguments here. get_enabled is true only for a stored value of exactly 1.
    m_Contacts = s_Call(get_collider(), get_otherCollider(), get_rigidbody(), get_otherRigidbody(), get_enabled() ? 1 : 0);
    return m_Contacts;
}

// Components ----------------------------------------------------------------------------------

Vector2 Rigidbody2D::get_velocity()
{
    static InternalCall<void(Rigidbody2D*, Vector2*)> s_Call(
        "FenraEngine.Rigidbody2D::get_velocity_Injected(FenraEngine.Vector2&)");
    // The native getter returns void and delivers the vector through its pointer argument, hence
    // the reference type in the signature. ReadValue turns that into an ordinary return value.
    return ReadValue(s_Call, this);
}

void Rigidbody2D::set_velocity(Vector2 velocity)
{
    static InternalCall<void(Rigidbody2D*, const Vector2*)> s_Call(
        "FenraEngine.Rigidbody2D::set_velocity_Injected(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, velocity);
}

void Rigidbody2D::set_angularVelocity(float degreesPerSecond)
{
    static InternalCall<void(Rigidbody2D*, float)> s_Call("FenraEngine.Rigidbody2D::set_angularVelocity(System.Single)");
    s_Call(this, degreesPerSecond);
}

void Rigidbody2D::set_drag(float drag)
{
    static InternalCall<void(Rigidbody2D*, float)> s_Call("FenraEngine.Rigidbody2D::set_drag(System.Single)");
    s_Call(this, drag);
}

float Rigidbody2D::get_gravityScale()
{
    static InternalCall<float(Rigidbody2D*)> s_Call("FenraEngine.Rigidbody2D::get_gravityScale()");
    return s_Call(this);
}

void Rigidbody2D::set_gravityScale(float scale)
{
    static InternalCall<void(Rigidbody2D*, float)> s_Call("FenraEngine.Rigidbody2D::set_gravityScale(System.Single)");
    s_Call(this, scale);
}

// get_isKinematic is built on this and compares with Kinematic alone, so a static body reads as
// not kinematic.
RigidbodyType2D Rigidbody2D::get_bodyType()
{
    static InternalCall<RigidbodyType2D(Rigidbody2D*)> s_Call("FenraEngine.Rigidbody2D::get_bodyType()");
    return s_Call(this);
}

// Also the target of set_isKinematic, which can only write Kinematic or Dynamic. Reading
// isKinematic on a static body and writing the false back therefore makes it Dynamic.
void Rigidbody2D::set_bodyType(RigidbodyType2D type)
{
    static InternalCall<void(Rigidbody2D*, RigidbodyType2D)> s_Call(
        "FenraEngine.Rigidbody2D::set_bodyType(FenraEngine.RigidbodyType2D)");
    s_Call(this, type);
}

void Rigidbody2D::set_simulated(bool simulated)
{
    static InternalCall<void(Rigidbody2D*, int32_t)> s_Call("FenraEngine.Rigidbody2D::set_simulated(System.Boolean)");
    s_Call(this, simulated ? 1 : 0);
}

void Rigidbody2D::set_interpolation(RigidbodyInterpolation2D mode)
{
    static InternalCall<void(Rigidbody2D*, RigidbodyInterpolation2D)> s_Call(
        "FenraEngine.Rigidbody2D::set_interpolation(FenraEngine.RigidbodyInterpolation2D)");
    s_Call(this, mode);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    static InternalCall<void(Rigidbody2D*, const Vector2*, ForceMode2D)> s_Call(
        "FenraEngine.Rigidbody2D::AddForce_Injected(FenraEngine.Vector2&,FenraEngine.ForceMode2D)");
    // Called directly with the address of the by-value parameter, because a mode follows the
    // vector. The one-argument overload arrives here with ForceMode2D::Force.
    s_Call(this, &force, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    static InternalCall<void(Rigidbody2D*, float, ForceMode2D)> s_Call(
        "FenraEngine.Rigidbody2D::AddTorque(System.Single,FenraEngine.ForceMode2D)");
    s_Call(this, torque, mode);
}

void Collider2D::set_isTrigger(bool isTrigger)
{
    static InternalCall<void(Collider2D*, int32_t)> s_Call("FenraEngine.Collider2D::set_isTrigger(System.Boolean)");
    s_Call(this, isTrigger ? 1 : 0);
}

void Collider2D::set_offset(Vector2 offset)
{
    static InternalCall<void(Collider2D*, const Vector2*)> s_Call(
        "FenraEngine.Collider2D::set_offset_Injected(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, offset);
}

// RaycastHit2D::get_rigidbody relies on this, and its callers have to expect null from a collider
// without a body.
Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    static InternalCall<Rigidbody2D*(Collider2D*)> s_Call("FenraEngine.Collider2D::get_attachedRigidbody()");
    return s_Call(this);
}

void Collider2D::set_sharedMaterial(PhysicsMaterial2D* material)
{
    static InternalCall<void(Collider2D*, PhysicsMaterial2D*)> s_Call(
        "FenraEngine.Collider2D::set_sharedMaterial(FenraEngine.PhysicsMaterial2D)");
    s_Call(this, material);
}

void BoxCollider2D::set_size(Vector2 size)
{
    static InternalCall<void(BoxCollider2D*, const Vector2*)> s_Call(
        "FenraEngine.BoxCollider2D::set_size_Injected(FenraEngine.Vector2&)");
    WriteValue(s_Call, this, size);
}

// Changing the returned array does not move the edge; the changed points have to be given back
// through set_points.
ArrayOf<Vector2>* EdgeCollider2D::get_points()
{
    static InternalCall<ArrayOf<Vector2>*(EdgeCollider2D*)> s_Call("FenraEngine.EdgeCollider2D::get_points()");
    return s_Call(this);
}

// Nothing is checked or returned here, so a caller learns of a refused array only from the log or
// by reading the points back.
void EdgeCollider2D::set_points(ArrayOf<Vector2>* points)
{
    static InternalCall<void(EdgeCollider2D*, ArrayOf<Vector2>*)> s_Call(
        "FenraEngine.EdgeCollider2D::set_points(FenraEngine.Vector2[])");
    s_Call(this, points);
}

// Covers path 0 alone, while SetPath can write others; this class has no reader for those.
ArrayOf<Vector2>* PolygonCollider2D::get_points()
{
    static InternalCall<ArrayOf<Vector2>*(PolygonCollider2D*)> s_Call("FenraEngine.PolygonCollider2D::get_points()");
    return s_Call(this);
}

// Index and array go on unchecked from here; the exception for a negative index is raised behind
// the call.
void PolygonCollider2D::SetPath(int32_t index, ArrayOf<Vector2>* points)
{
    static InternalCall<void(PolygonCollider2D*, int32_t, ArrayOf<Vector2>*)> s_Call(
        "FenraEngine.PolygonCollider2D::SetPath(System.Int32,FenraEngine.Vector2[])");
    s_Call(this, index, points);
}

void PolygonCollider2D::set_pathCount(int32_t count)
{
    static InternalCall<void(PolygonCollider2D*, int32_t)> s_Call("FenraEngine.PolygonCollider2D::set_pathCount(System.Int32)");
    s_Call(this, count);
}

// Physics2D -----------------------------------------------------------------------------------

Vector2 Physics2D::get_gravity()
{
    static InternalCall<void(Vector2*)> s_Call("FenraEngine.Physics2D::get_gravity_Injected(FenraEngine.Vector2&)");
    Vector2 gravity;
    // Gravity belongs to no object, so the call has no instance argument and the local variable
    // receives the value.
    s_Call(&gravity);
    return gravity;
}

void Physics2D::set_gravity(Vector2 gravity)
{
    static InternalCall<void(const Vector2*)> s_Call("FenraEngine.Physics2D::set_gravity_Injected(FenraEngine.Vector2&)");
    s_Call(&gravity);
}

bool Physics2D::get_queriesHitTriggers()
{
    static InternalCall<int32_t()> s_Call("FenraEngine.Physics2D::get_queriesHitTriggers()");
    return s_Call() != 0;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    // Only the depths are sanitised, by the filter. The distance goes on as given, including the
    // infinity that the shorter overloads supply.
    return Internal_Raycast(origin, direction, distance, ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth));
}

int32_t Physics2D::Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter,
                           ArrayOf<RaycastHit2D>* results, float distance)
{
    // Unlike the mask overloads this skips CheckConsistency, so a reversed or non-finite range in
    // the filter reaches the native query unless the caller has run it. Note that distance moves
    // ahead of the filter in the inner call.
    return Internal_RaycastNonAlloc(origin, direction, distance, contactFilter, results);
}

ArrayOf<RaycastHit2D>* Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                             float minDepth, float maxDepth)
{
    return Internal_RaycastAll(origin, direction, distance, ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth));
}

int32_t Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, ArrayOf<RaycastHit2D>* results, float distance,
                                   int32_t layerMask, float minDepth, float maxDepth)
{
    // Shares its native entry point with the filter overload of Raycast; the two differ only in
    // who builds the filter.
    return Internal_RaycastNonAlloc(origin, direction, distance,
                                    ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth), results);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask,
                                   float minDepth, float maxDepth)
{
    return Internal_CircleCast(origin, radius, direction, distance,
                               ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth));
}

// Builds no ContactFilter2D: there is no depth range to give, and queriesHitTriggers is not read
// on this side. The mask goes to the native call directly.
ArrayOf<RaycastHit2D>* Physics2D::GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask)
{
    static InternalCall<ArrayOf<RaycastHit2D>*(const Ray*, float, int32_t)> s_Call(
        "FenraEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll(FenraEngine.Ray&,System.Single,System.Int32)");
    return s_Call(&ray, distance, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int32_t layerMask, float minDepth, float maxDepth)
{
    return Internal_OverlapPoint(point, ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth));
}

ArrayOf<Collider2D*>* Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask, float minDepth, float maxDepth)
{
    return Internal_OverlapPointAll(point, ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth));
}

// Serves both collider sides of Collision2D, whose records keep 0 where there is no collider.
Collider2D* Physics2D::GetColliderFromInstanceID(int32_t instanceID)
{
    static InternalCall<Collider2D*(int32_t)> s_Call("FenraEngine.Physics2D::GetColliderFromInstanceID(System.Int32)");
    return s_Call(instanceID);
}

Rigidbody2D* Physics2D::GetRigidbodyFromInstanceID(int32_t instanceID)
{
    static InternalCall<Rigidbody2D*(int32_t)> s_Call("FenraEngine.Physics2D::GetRigidbodyFromInstanceID(System.Int32)");
    return s_Call(instanceID);
}

RaycastHit2D Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D filter)
{
    static InternalCall<void(const Vector2*, const Vector2*, float, const ContactFilter2D*, RaycastHit2D*)> s_Call(
        "FenraEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(FenraEngine.Vector2&,FenraEngine.Vector2&,System.Single,"
        "FenraEngine.ContactFilter2D&,FenraEngine.RaycastHit2D&)");
    // Starts with a null collider, so a hit that the native call leaves unfilled converts to false
    // through op_Implicit.
    RaycastHit2D hit;
    s_Call(&origin, &direction, distance, &filter, &hit);
    return hit;
}

ArrayOf<RaycastHit2D>* Physics2D::Internal_RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                      ContactFilter2D filter)
{
    static InternalCall<ArrayOf<RaycastHit2D>*(const Vector2*, const Vector2*, float, const ContactFilter2D*)> s_Call(
        "FenraEngine.Physics2D::INTERNAL_CALL_Internal_RaycastAll(FenraEngine.Vector2&,FenraEngine.Vector2&,"
        "System.Single,FenraEngine.ContactFilter2D&)");
    return s_Call(&origin, &direction, distance, &filter);
}

int32_t Physics2D::Internal_RaycastNonAlloc(Vector2 origin, Vector2 direction, float distance, ContactFilter2D filter,
                                            ArrayOf<RaycastHit2D>* results)
{
    static InternalCall<int32_t(const Vector2*, const Vector2*, float, const ContactFilter2D*, ArrayOf<RaycastHit2D>*)>
        s_Call("FenraEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc(FenraEngine.Vector2&,"
               "FenraEngine.Vector2&,System.Single,FenraEngine.ContactFilter2D&,FenraEngine.RaycastHit2D[])");
    // The addresses are those of this method's own by-value copies, valid until the call returns.
    // Hits land in the caller's array, and the count returned is what tells filled entries from
    // stale ones.
    return s_Call(&origin, &direction, distance, &filter, results);
}

RaycastHit2D Physics2D::Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                            ContactFilter2D filter)
{
    static InternalCall<void(const Vector2*, float, const Vector2*, float, const ContactFilter2D*, RaycastHit2D*)> s_Call(
        "FenraEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(FenraEngine.Vector2&,System.Single,"
        "FenraEngine.Vector2&,System.Single,FenraEngine.ContactFilter2D&,FenraEngine.RaycastHit2D&)");
    RaycastHit2D hit;
    // Argument order matters: the radius stands between origin and direction, and swapping it with
    // the distance would still compile, as both are floats.
    s_Call(&origin, radius, &direction, distance, &filter, &hit);
    return hit;
}

Collider2D* Physics2D::Internal_OverlapPoint(Vector2 point, ContactFilter2D filter)
{
    static InternalCall<Collider2D*(const Vector2*, const ContactFilter2D*)> s_Call(
        "FenraEngine.Physics2D::INTERNAL_CALL_Internal_OverlapPoint(FenraEngine.Vector2&,FenraEngine.ContactFilter2D&)");
    // Gives one collider or none directly as the return value, so no output record is needed as in
    // the casts.
    return s_Call(&point, &filter);
}

ArrayOf<Collider2D*>* Physics2D::Internal_OverlapPointAll(Vector2 point, ContactFilter2D filter)
{
    static InternalCall<ArrayOf<Collider2D*>*(const Vector2*, const ContactFilter2D*)> s_Call(
        "FenraEngine.Physics2D::INTERNAL_CALL_Internal_OverlapPointAll(FenraEngine.Vector2&,"
        "FenraEngine.ContactFilter2D&)");
    return s_Call(&point, &filter);
}
}
