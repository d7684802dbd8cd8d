// Internal calls of the 2D physics: the queries and instance-id lookups of
// FenraEngine.Physics2D with its gravity and trigger settings, the rigid
// body's properties and forces, the colliders' trigger, offset, material,
// attached body, size and points, and the contact array of Collision2D.
// Value types pass by pointer; RaycastHit2D, ContactFilter2D and
// ContactPoint2D share their layouts with the native records.

#include <cstddef>
#include <cstring>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Physics2DQueries.h"
#include "Modules/Physics2D/Public/BoxCollider2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/EdgeCollider2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

// The managed records are read and written in place.
static_assert(offsetof(ContactFilter2D, m_LayerMask) == 8 && sizeof(ContactFilter2D) == 28);
// The collider takes the last 8 of the 40 bytes. ConvertHitCollider overwrites exactly those, so
// the offset matters as much as the size.
static_assert(sizeof(RaycastHit2D) == 40 && offsetof(RaycastHit2D, m_Collider) == 32);
// Contacts go to script as they are, with no pass like ConvertHitCollider, so the native record
// must already hold what managed code expects.
static_assert(sizeof(ContactPoint2D) == 56 && offsetof(ContactPoint2D, collider) == 36);

namespace
{
// The managed FenraEngine.Ray: origin, then direction.
struct ScriptingRay
{
    // Script passes a pointer to its own ray, so the two vectors must stay in this order and
    // without extra fields.
    Vector3f origin;
    Vector3f direction;
};

// Results ---------------------------------------------------------------------------------

// The hit's collider becomes its script object, in place.
void ConvertHitCollider(RaycastHit2D& hit)
{
    // A hit without a collider keeps its null, which script reads as a null reference.
    if (hit.m_Collider == nullptr)
        return;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(hit.m_Collider);
    // The reference has to fill the pointer's slot exactly: a larger one would overwrite what
    // follows, a smaller one would leave stale bytes.
    static_assert(sizeof(wrapper) == sizeof(hit.m_Collider));
    // The bytes are copied because the field is typed as a native pointer but now holds a managed
    // reference. From here on, native code must not follow m_Collider, and the same hit must not
    // be converted twice.
    std::memcpy(&hit.m_Collider, &wrapper, sizeof(wrapper));
}

// Null while the 2D physics scripting classes are not available; callers have to check before
// making an array.
ScriptingClassPtr RaycastHit2DClass()
{
    const Physics2DScriptingClasses* classes = GetPhysics2DScriptingClasses();
    return classes != nullptr ? classes->raycastHit2D : nullptr;
}

// A new RaycastHit2D array of copies of the hits, their colliders as script objects; empty for none.
ScriptingArrayPtr ConvertHitsToManagedArray(const RaycastHit2D* hits, size_t count)
{
    ScriptingClassPtr klass = RaycastHit2DClass();
    // Without the element class no array can be made, so the result is null, unlike the empty
    // array returned for no hits.
    if (klass == nullptr)
        return nullptr;
    // The hits are copied first and converted inside the new array, which leaves the caller's list
    // with its native pointers.
    ScriptingArrayPtr array = ScriptingArrayFromValues(klass, hits, count);
    // The null test in the condition covers an array that could not be made; the loop is then
    // skipped and null returned.
    for (size_t i = 0; array != nullptr && i < count; ++i)
        ConvertHitCollider(*static_cast<RaycastHit2D*>(ScriptingArrayElementAddress(array, i, sizeof(RaycastHit2D))));
    return array;
}

// A count of 0 gives an empty array, for which points may be null. The result is null when the
// core classes are missing.
ScriptingArrayPtr Vector2Array(const Vector2f* points, size_t count)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    return core != nullptr ? ScriptingArrayFromValues(core->vector2, points, count) : nullptr;
}

// The managed Vector2 array's elements and length; none for a null array.
const Vector2f* PointsOf(ScriptingArrayPtr points, size_t& count)
{
    // The pointer returned below leads straight into the managed array, without a copy. The count
    // is written in every case, so callers may leave it uninitialised.
    count = static_cast<size_t>(ScriptingArrayLength(points));
    return count != 0 ? static_cast<const Vector2f*>(ScriptingArrayElementAddress(points, 0, sizeof(Vector2f))) : nullptr;
}

// Physics2D -------------------------------------------------------------------------------

void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance,
                                              const ContactFilter2D* filter, RaycastHit2D* hit)
{
    const PhysicsQuery2D* query = GetPhysicsQuery2D();
    // With room for one hit, a result of 1 means that something was struck. Otherwise, or without
    // a query object, no collider is converted.
    if (query != nullptr && query->Raycast(*origin, *direction, distance, *filter, hit, 1) == 1)
        ConvertHitCollider(*hit);
}

ScriptingArrayPtr Physics2D_INTERNAL_CALL_Internal_RaycastAll(const Vector2f* origin, const Vector2f* direction,
                                                              float distance, const ContactFilter2D* filter)
{
    // The list is temporary native memory, gone on return; script receives the copy made from it.
    // If there is no query object the list stays empty and so does the script's array.
    RaycastHit2DList hits(kMemTempAlloc);
    if (const PhysicsQuery2D* query = GetPhysicsQuery2D())
        query->RaycastAll(*origin, *direction, distance, *filter, hits);
    return ConvertHitsToManagedArray(hits.data(), hits.size());
}

// Fills the array that script supplies and returns how many elements were filled, so repeated
// casts need no new array.
int32_t Physics2D_INTERNAL_CALL_Internal_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction,
                                                         float distance, const ContactFilter2D* filter,
                                                         ScriptingArrayPtr results)
{
    const PhysicsQuery2D* query = GetPhysicsQuery2D();
    const int32_t limit = ScriptingArrayLength(results);
    // Leaves before the address of element 0 is taken, which an empty array does not have.
    if (query == nullptr || limit == 0)
        return 0;
    auto* hits = static_cast<RaycastHit2D*>(ScriptingArrayElementAddress(results, 0, sizeof(RaycastHit2D)));
    const int32_t count = query->Raycast(*origin, *direction, distance, *filter, hits, limit);
    // Stops at count, not at the array's length: later elements may hold script references from an
    // earlier call, and converting those would treat them as native colliders. With 10 elements
    // and 3 hits, indices 0 to 2 are converted.
    for (int32_t i = 0; i < count; ++i)
        ConvertHitCollider(hits[i]);
    return count;
}

void Physics2D_INTERNAL_CALL_Internal_CircleCast(const Vector2f* origin, float radius, const Vector2f* direction,
                                                 float distance, const ContactFilter2D* filter, RaycastHit2D* hit)
{
    const PhysicsQuery2D* query = GetPhysicsQuery2D();
    // Works like the single raycast above: one slot, converted when the result is 1.
    if (query != nullptr && query->CircleCast(*origin, radius, *direction, distance, *filter, hit, 1) == 1)
        ConvertHitCollider(*hit);
}

// Takes a 3D ray and a bare layer mask where the other queries take 2D vectors and a contact
// filter. The results are ordinary 2D hits and share the same conversion.
ScriptingArrayPtr Physics2D_INTERNAL_CALL_GetRayIntersectionAll(const ScriptingRay* ray, float distance, int32_t layerMask)
{
    RaycastHit2DList hits(kMemTempAlloc);
    if (const PhysicsQuery2D* query = GetPhysicsQuery2D())
        query->GetRayIntersectionAll(ray->origin, ray->direction, distance, layerMask, hits);
    return ConvertHitsToManagedArray(hits.data(), hits.size());
}

ScriptingObjectPtr Physics2D_INTERNAL_CALL_Internal_OverlapPoint(const Vector2f* point, const ContactFilter2D* filter)
{
    const PhysicsQuery2D* query = GetPhysicsQuery2D();
    // No query object and no collider at the point both end as a null argument, so script sees the
    // same result for either.
    return GetOrCreateScriptingObject(query != nullptr ? query->OverlapPoint(*point, *filter) : nullptr);
}

ScriptingArrayPtr Physics2D_INTERNAL_CALL_Internal_OverlapPointAll(const Vector2f* point, const ContactFilter2D* filter)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (const PhysicsQuery2D* query = GetPhysicsQuery2D())
        query->OverlapPointAll(*point, *filter, colliders);
    // The colliders are still native pointers here; this call turns them into script objects. The
    // array's element type is the base Collider2D class, so boxes, edges and polygons can share
    // it.
    return ScriptingArrayFromObjects(GetManagedClassOfNativeType(Collider2D::s_ClassTypeRecord), colliders.data(),
                                     colliders.size());
}

// Only a live rigid body or collider: an id of any other object gives null.
ScriptingObjectPtr Physics2D_GetRigidbodyFromInstanceID(int32_t instanceID)
{
    return GetOrCreateScriptingObject(PPtr<Rigidbody2D>(instanceID).Resolve());
}

ScriptingObjectPtr Physics2D_GetColliderFromInstanceID(int32_t instanceID)
{
    return GetOrCreateScriptingObject(PPtr<Collider2D>(instanceID).Resolve());
}

// Settings before the global managers are loaded: the defaults, unchanged.
void Physics2D_get_gravity_Injected(Vector2f* gravity)
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    *gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
}

void Physics2D_set_gravity_Injected(const Vector2f* gravity)
{
    // Without settings the new gravity is dropped without an error, and the getter goes on
    // reporting its default.
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetGravity(*gravity);
}

ScriptingBool Physics2D_get_queriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Missing settings count as true, matching the way the gravity getter falls back to a default.
    return settings == nullptr || settings->m_QueriesHitTriggers;
}

// Rigidbody2D -----------------------------------------------------------------------------

Rigidbody2D& Body(ScriptingObjectPtr self)
{
    // The result is dereferenced at once, so ScriptingGetSelf is relied on to deal with a missing
    // body itself. The Rigidbody2D calls below add no check of their own.
    return *ScriptingGetSelf<Rigidbody2D>(self);
}

void Rigidbody2D_get_velocity_Injected(ScriptingObjectPtr self, Vector2f* velocity)
{
    *velocity = Body(self).GetVelocity();
}

// Writes go through the body's setter rather than its fields, while simple getters such as the
// gravity scale read a field directly. Keep to that when adding a property, so the setter's own
// work is not bypassed.
void Rigidbody2D_set_velocity_Injected(ScriptingObjectPtr self, const Vector2f* velocity)
{
    Body(self).SetVelocity(*velocity);
}

void Rigidbody2D_set_angularVelocity(ScriptingObjectPtr self, float degreesPerSecond)
{
    // Passed on unconverted: script and body use the same unit.
    Body(self).SetAngularVelocity(degreesPerSecond);
}

void Rigidbody2D_set_drag(ScriptingObjectPtr self, float drag)
{
    Body(self).SetDrag(drag);
}

float Rigidbody2D_get_gravityScale(ScriptingObjectPtr self)
{
    return Body(self).m_GravityScale;
}

void Rigidbody2D_set_gravityScale(ScriptingObjectPtr self, float scale)
{
    Body(self).SetGravityScale(scale);
}

int32_t Rigidbody2D_get_bodyType(ScriptingObjectPtr self)
{
    return Body(self).m_BodyType;
}

void Rigidbody2D_set_bodyType(ScriptingObjectPtr self, int32_t type)
{
    Body(self).SetBodyType(static_cast<RigidbodyType2D>(type), false);
}

void Rigidbody2D_set_simulated(ScriptingObjectPtr self, ScriptingBool simulated)
{
    Body(self).SetSimulated(simulated != 0, true);
}

void Rigidbody2D_set_interpolation(ScriptingObjectPtr self, int32_t mode)
{
    Body(self).SetInterpolation(mode);
}

// The mode arrives as the managed enum's integer and is cast, so the two enums must keep the same
// values.
void Rigidbody2D_AddForce_Injected(ScriptingObjectPtr self, const Vector2f* force, int32_t mode)
{
    Body(self).AddForce(*force, static_cast<ForceMode2D>(mode));
}

void Rigidbody2D_AddTorque(ScriptingObjectPtr self, float torque, int32_t mode)
{
    Body(self).AddTorque(torque, static_cast<ForceMode2D>(mode));
}

// Colliders -------------------------------------------------------------------------------

template<typename T = Collider2D>
T& Collider(ScriptingObjectPtr self)
{
    // Properties shared by the shapes use the default Collider2D; those of one shape name it, as
    // in Collider<BoxCollider2D>. T must match the managed class that the call is registered for.
    return *ScriptingGetSelf<T>(self);
}

void Collider2D_set_isTrigger(ScriptingObjectPtr self, ScriptingBool isTrigger)
{
    Collider(self).SetIsTrigger(isTrigger != 0);
}

void Collider2D_set_offset_Injected(ScriptingObjectPtr self, const Vector2f* offset)
{
    Collider(self).SetOffset(*offset);
}

// A collider without a body hands a null on, so script gets null.
ScriptingObjectPtr Collider2D_get_attachedRigidbody(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(Collider(self).GetAttachedRigidbody(true));
}

void Collider2D_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // The collider is given the material's instance id, not a pointer, so the material is not
    // resolved to a native object here.
    Collider(self).SetMaterial(ScriptingWrapperGetInstanceID(material));
}

void BoxCollider2D_set_size_Injected(ScriptingObjectPtr self, const Vector2f* size)
{
    Collider<BoxCollider2D>(self).SetSize(*size);
}

// Returns a new array with copies of the points. Changing an element in script leaves the collider
// as it was until the array is assigned back.
ScriptingArrayPtr EdgeCollider2D_get_points(ScriptingObjectPtr self)
{
    const EdgeCollider2D& edge = Collider<EdgeCollider2D>(self);
    return Vector2Array(edge.m_Points.data(), edge.m_Points.size());
}

void EdgeCollider2D_set_points(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    EdgeCollider2D& edge = Collider<EdgeCollider2D>(self);
    size_t count;
    const Vector2f* values = PointsOf(points, count);
    // A refused set of points is logged and not thrown, so the script carries on after the
    // assignment. A null array arrives here as a null pointer with count 0.
    if (!edge.SetPoints(values, count))
        ErrorString("Invalid points assigned to 2D edge collider.");
}

ScriptingArrayPtr PolygonCollider2D_get_points(ScriptingObjectPtr self)
{
    const Polygon2D& polygon = Collider<PolygonCollider2D>(self).GetPoints();
    // Path 0 does not exist in a polygon without paths, so it must not be asked for. Script still
    // gets an empty array, not null.
    if (polygon.GetPathCount() == 0)
        return Vector2Array(nullptr, 0);
    // Further paths are left out: this property covers the first one alone.
    return Vector2Array(polygon.GetPath(0).data(), polygon.GetPath(0).size());
}

void PolygonCollider2D_SetPath(ScriptingObjectPtr self, int32_t index, ScriptingArrayPtr points)
{
    // Tested before the collider is looked up and before the index is passed on, so a negative
    // index changes nothing.
    if (index < 0)
        RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    PolygonCollider2D& polygon = Collider<PolygonCollider2D>(self);
    size_t count;
    const Vector2f* values = PointsOf(points, count);
    dynamic_array<Vector2f> path(kMemTempAlloc);
    // The points are copied out of the managed array into temporary native memory first. A null or
    // empty array gives an empty path.
    path.assign(values, values + count);
    polygon.GetPoints().SetPath(index, path.data(), path.size());
    // GetPoints hands out the polygon itself, so the edit above bypasses the collider. This call
    // makes the collider take up the new path; without it the shape would stay as before.
    polygon.SanitizeAndRecreate();
}

void PolygonCollider2D_set_pathCount(ScriptingObjectPtr self, int32_t count)
{
    PolygonCollider2D& polygon = Collider<PolygonCollider2D>(self);
    // A negative count is treated as 0. Cast directly, -1 would turn into the largest size_t value
    // and ask for that many paths.
    polygon.GetPoints().SetPathCount(count > 0 ? static_cast<size_t>(count) : 0);
    // The path count was changed directly in the polygon, so the rebuild is needed here as in
    // SetPath.
    polygon.SanitizeAndRecreate();
}

// Collision2D -----------------------------------------------------------------------------

ScriptingArrayPtr Collision2D_CreateCollisionContacts(ScriptingObjectPtr collider, ScriptingObjectPtr otherCollider,
                                                      ScriptingObjectPtr rigidbody, ScriptingObjectPtr otherRigidbody,
                                                      ScriptingBool enabled)
{
    const Physics2DScriptingClasses* classes = GetPhysics2DScriptingClasses();
    // Without the element class there is nothing to build an array of, so the result is null
    // rather than empty.
    if (classes == nullptr || classes->contactPoint2D == nullptr)
        return nullptr;
    dynamic_array<ContactPoint2D> points(kMemTempAlloc);
    // These are arguments and not the object called on, so null is allowed and is tested below.
    auto* first = ScriptingObjectArgument<Collider2D>(collider);
    auto* second = ScriptingObjectArgument<Collider2D>(otherCollider);
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    // Both colliders are required, but a rigid body may be null. If the manager or a collider is
    // missing, the list stays empty and script gets an empty array.
    if (manager != nullptr && first != nullptr && second != nullptr)
        manager->CreateCollisionContacts(first, second, ScriptingObjectArgument<Rigidbody2D>(rigidbody),
                                         ScriptingObjectArgument<Rigidbody2D>(otherRigidbody), enabled != 0, points);
    return ScriptingArrayFromValues(classes->contactPoint2D, points.data(), points.size());
}
}

// The two arguments name the managed class and method, and joined by an underscore they name the
// function above. Suffixes such as _Injected belong to the method name, so a renamed function
// needs its entry here changed too.
FENRA_INTERNAL_CALL(Physics2D, INTERNAL_CALL_Internal_Raycast)
FENRA_INTERNAL_CALL(Physics2D, INTERNAL_CALL_Internal_RaycastAll)
FENRA_INTERNAL_CALL(Physics2D, INTERNAL_CALL_Internal_RaycastNonAlloc)
FENRA_INTERNAL_CALL(Physics2D, INTERNAL_CALL_Internal_CircleCast)
FENRA_INTERNAL_CALL(Physics2D, INTERNAL_CALL_GetRayIntersectionAll)
FENRA_INTERNAL_CALL(Physics2D, INTERNAL_CALL_Internal_OverlapPoint)
FENRA_INTERNAL_CALL(Physics2D, INTERNAL_CALL_Internal_OverlapPointAll)
FENRA_INTERNAL_CALL(Physics2D, GetRigidbodyFromInstanceID)
FENRA_INTERNAL_CALL(Physics2D, GetColliderFromInstanceID)
FENRA_INTERNAL_CALL(Physics2D, get_gravity_Injected)
FENRA_INTERNAL_CALL(Physics2D, set_gravity_Injected)
FENRA_INTERNAL_CALL(Physics2D, get_queriesHitTriggers)
FENRA_INTERNAL_CALL(Rigidbody2D, get_velocity_Injected)
FENRA_INTERNAL_CALL(Rigidbody2D, set_velocity_Injected)
FENRA_INTERNAL_CALL(Rigidbody2D, set_angularVelocity)
FENRA_INTERNAL_CALL(Rigidbody2D, set_drag)
FENRA_INTERNAL_CALL(Rigidbody2D, get_gravityScale)
FENRA_INTERNAL_CALL(Rigidbody2D, set_gravityScale)
FENRA_INTERNAL_CALL(Rigidbody2D, get_bodyType)
FENRA_INTERNAL_CALL(Rigidbody2D, set_bodyType)
FENRA_INTERNAL_CALL(Rigidbody2D, set_simulated)
FENRA_INTERNAL_CALL(Rigidbody2D, set_interpolation)
FENRA_INTERNAL_CALL(Rigidbody2D, AddForce_Injected)
FENRA_INTERNAL_CALL(Rigidbody2D, AddTorque)
FENRA_INTERNAL_CALL(Collider2D, set_isTrigger)
FENRA_INTERNAL_CALL(Collider2D, set_offset_Injected)
FENRA_INTERNAL_CALL(Collider2D, get_attachedRigidbody)
FENRA_INTERNAL_CALL(Collider2D, set_sharedMaterial)
FENRA_INTERNAL_CALL(BoxCollider2D, set_size_Injected)
FENRA_INTERNAL_CALL(EdgeCollider2D, get_points)
FENRA_INTERNAL_CALL(EdgeCollider2D, set_points)
FENRA_INTERNAL_CALL(PolygonCollider2D, get_points)
FENRA_INTERNAL_CALL(PolygonCollider2D, SetPath)
FENRA_INTERNAL_CALL(PolygonCollider2D, set_pathCount)
FENRA_INTERNAL_CALL(Collision2D, CreateCollisionContacts)
