// Internal calls of 3D physics: FenraEngine.Rigidbody (velocity, position,
// gravity, the kinematic flag, interpolation, forces and torques by force
// mode, and the sums of the forces and torques scripts added), the colliders
// (enabled, trigger, bounds, the box's centre and size, the sphere's radius
// and centre) and FenraEngine.Physics's ray casts. Value types pass by
// pointer; enumerations and booleans as int32.

#include <cmath>
#include <cstring>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Bridges script calls to native bodies, colliders and ray queries. Each property call resolves
// the managed self to its native object anew, keeps nothing between calls and forwards to one
// getter or setter, turning booleans to and from integers on the way. The ray calls have no self:
// they normalize the direction, run the query, then swap the native collider in each hit for its
// managed object before the script reads it. That order matters, because the same pointer field
// means a native collider before the swap and a managed object after it.
Rigidbody& Body3D(ScriptingObjectPtr self)
{
    // Callers get a reference and so have no null case of their own; ScriptingGetSelf has to deal
    // with a missing native object before this dereference.
    return *ScriptingGetSelf<Rigidbody>(self);
}

void Rigidbody_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* velocity)
{
    *velocity = Body3D(self).GetVelocity();
}

void Rigidbody_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f* velocity)
{
    Body3D(self).SetVelocity(*velocity);
}

ScriptingBool Rigidbody_get_isKinematic(ScriptingObjectPtr self)
{
    return Body3D(self).GetIsKinematic() ? 1 : 0;
}

void Rigidbody_set_isKinematic(ScriptingObjectPtr self, ScriptingBool isKinematic)
{
    // A nonzero integer of whatever value counts as true, so the body receives a real bool.
    Body3D(self).SetIsKinematic(isKinematic != 0);
}

void Rigidbody_set_interpolation(ScriptingObjectPtr self, int32_t mode)
{
    // The body takes the mode as one byte, so just the low eight bits of the integer get through.
    Body3D(self).SetInterpolation(static_cast<uint8_t>(mode));
}

void Rigidbody_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector3f* force, int32_t mode)
{
    // The mode is handed on as the raw integer; its meaning and range are left to the body, as in
    // the torque call below.
    Body3D(self).AddForce(*force, mode);
}

void Rigidbody_INTERNAL_CALL_AddTorque(ScriptingObjectPtr self, const Vector3f* torque, int32_t mode)
{
    Body3D(self).AddTorque(*torque, mode);
}

void Rigidbody_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* position)
{
    Body3D(self).SetPosition(*position);
}

void Rigidbody_set_useGravity(ScriptingObjectPtr self, ScriptingBool useGravity)
{
    Body3D(self).SetUseGravity(useGravity != 0);
}

void Rigidbody_GetAccumulatedForce_Injected(ScriptingObjectPtr self, Vector3f* force)
{
    *force = Body3D(self).GetLoads().force;
}

void Rigidbody_GetAccumulatedTorque_Injected(ScriptingObjectPtr self, Vector3f* torque)
{
    *torque = Body3D(self).GetLoads().torque;
}
}

// Colliders ---------------------------------------------------------------------------------

namespace
{
::Collider& Collider3D(ScriptingObjectPtr self)
{
    // Asks for the base collider type, which is enough for the shared properties; the box and
    // sphere calls ask for their own type because centre, size and radius are reached through it.
    return *ScriptingGetSelf<::Collider>(self);
}

ScriptingBool Collider_get_enabled(ScriptingObjectPtr self)
{
    return Collider3D(self).GetEnabled() ? 1 : 0;
}

void Collider_set_enabled(ScriptingObjectPtr self, ScriptingBool enabled)
{
    Collider3D(self).SetEnabled(enabled != 0);
}

ScriptingBool Collider_get_isTrigger(ScriptingObjectPtr self)
{
    return Collider3D(self).GetIsTrigger() ? 1 : 0;
}

void Collider_set_isTrigger(ScriptingObjectPtr self, ScriptingBool isTrigger)
{
    Collider3D(self).SetIsTrigger(isTrigger != 0);
}

ScriptingObjectPtr Collider_get_attachedRigidbody(ScriptingObjectPtr self)
{
    // The collider yields a native body, which a script cannot hold, so its managed object is
    // returned instead.
    return GetOrCreateScriptingObject(Collider3D(self).GetAttachedRigidbody());
}

void Collider_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* bounds)
{
    *bounds = Collider3D(self).GetBounds();
}

void BoxCollider_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* centre)
{
    *centre = ScriptingGetSelf<BoxCollider>(self)->GetCenter();
}

void BoxCollider_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* centre)
{
    ScriptingGetSelf<BoxCollider>(self)->SetCenter(*centre);
}

void BoxCollider_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* size)
{
    *size = ScriptingGetSelf<BoxCollider>(self)->GetSize();
}

void BoxCollider_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* size)
{
    ScriptingGetSelf<BoxCollider>(self)->SetSize(*size);
}

float SphereCollider_get_radius(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<SphereCollider>(self)->GetRadius();
}

void SphereCollider_set_radius(ScriptingObjectPtr self, float radius)
{
    // The radius is passed on as given; sign and size are not checked at this level.
    ScriptingGetSelf<SphereCollider>(self)->SetRadius(radius);
}

void SphereCollider_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* centre)
{
    *centre = ScriptingGetSelf<SphereCollider>(self)->GetCenter();
}

void SphereCollider_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* centre)
{
    ScriptingGetSelf<SphereCollider>(self)->SetCenter(*centre);
}

// Ray casts ------------------------------------------------------------------------------------

constexpr float kShortestDirection = 1e-5f;

// The ray with its direction made unit length; false for a direction too short to have one.
bool NormalizedRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
{
    const float length = Magnitude(direction);
    // Written as a negated "greater than" so that a NaN length is refused too: every comparison
    // with NaN is false, whereas "length <= limit" would let it through to the division.
    if (!(length > kShortestDirection))
        return false;
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). With unit length, distances
    // along the ray are in world units and do not scale with the vector the script passed.
    ray = Ray(origin, direction / length);
    return true;
}

// Replaces the hit's collider by its managed object.
void HitColliderToManaged(RaycastHit& hit)
{
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(hit.collider);
    // The managed pointer is stored in the bytes of the native one, so a difference in size would
    // overwrite the next field or leave part of the old pointer.
    static_assert(sizeof(wrapper) == sizeof(hit.collider));
    // Copied as bytes because the field's declared type is still the native one. From here on
    // native code must not follow hit.collider, and a second pass over the same hit would misread
    // it.
    std::memcpy(&hit.collider, &wrapper, sizeof(wrapper));
}

ScriptingArrayPtr RaycastHitsToManagedArray(const dynamic_array<RaycastHit>& hits)
{
    const PhysicsScriptingClasses* classes = GetPhysicsScriptingClasses();
    // Without the managed hit class no array can be typed, so the script gets null instead of an
    // empty array.
    if (classes == nullptr || classes->raycastHit == nullptr)
        return nullptr;
    // The hits are copied first and converted in the managed array afterwards, which leaves the
    // const source list with its native colliders.
    ScriptingArrayPtr array = ScriptingArrayFromValues(classes->raycastHit, hits.data(), hits.size());
    // The null test sits in the loop condition, so a failed array creation skips the conversion
    // and null is returned.
    for (size_t i = 0; array != nullptr && i < hits.size(); ++i)
        HitColliderToManaged(*static_cast<RaycastHit*>(ScriptingArrayElementAddress(array, i, sizeof(RaycastHit))));
    return array;
}

ScriptingBool Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                         float maxDistance, int32_t layerMask,
                                                         int32_t triggerInteraction)
{
    Ray ray;
    // The && binds tighter than the ?:, so the whole condition selects 1 or 0. A direction that is
    // too short ends the test before the query, while ray is still unset.
    return NormalizedRay(*origin, *direction, ray) && RaycastTest(ray, maxDistance, layerMask, triggerInteraction) ? 1
                                                                                                                     : 0;
}

ScriptingBool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                                     RaycastHit* hit, float maxDistance, int32_t layerMask,
                                                     int32_t triggerInteraction)
{
    Ray ray;
    if (!NormalizedRay(*origin, *direction, ray))
    {
        // Clears the collider so that a refused direction reads as hitting nothing; the other
        // fields of the hit are left untouched.
        hit->collider = nullptr;
        return 0;
    }
    if (!RaycastClosest(ray, *hit, maxDistance, layerMask, triggerInteraction))
        return 0;
    // Reached just after a successful query, when hit.collider holds a native collider to convert.
    HitColliderToManaged(*hit);
    return 1;
}

ScriptingArrayPtr Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction,
                                                   float maxDistance, int32_t layerMask, int32_t triggerInteraction)
{
    Ray ray;
    // A refused direction takes the same path with an empty list, so it gives the script the same
    // result as a ray that meets nothing.
    if (!NormalizedRay(*origin, *direction, ray))
        return RaycastHitsToManagedArray(dynamic_array<RaycastHit>(kMemTempAlloc));
    // RaycastAll takes the distance last, unlike the two queries above. Integers and floats
    // convert silently, so arguments in the wrong order would still compile.
    return RaycastHitsToManagedArray(RaycastAll(ray, layerMask, triggerInteraction, maxDistance));
}
}

// The two arguments, joined by an underscore, spell the name of a function above: Collider and
// get_enabled give Collider_get_enabled. Rename both together.
FENRA_INTERNAL_CALL(Collider, get_enabled)
FENRA_INTERNAL_CALL(Collider, set_enabled)
FENRA_INTERNAL_CALL(Collider, get_isTrigger)
FENRA_INTERNAL_CALL(Collider, set_isTrigger)
FENRA_INTERNAL_CALL(Collider, get_attachedRigidbody)
FENRA_INTERNAL_CALL(Collider, INTERNAL_get_bounds)
FENRA_INTERNAL_CALL(BoxCollider, INTERNAL_get_center)
FENRA_INTERNAL_CALL(BoxCollider, INTERNAL_set_center)
FENRA_INTERNAL_CALL(BoxCollider, INTERNAL_get_size)
FENRA_INTERNAL_CALL(BoxCollider, INTERNAL_set_size)
FENRA_INTERNAL_CALL(SphereCollider, get_radius)
FENRA_INTERNAL_CALL(SphereCollider, set_radius)
FENRA_INTERNAL_CALL(SphereCollider, INTERNAL_get_center)
FENRA_INTERNAL_CALL(SphereCollider, INTERNAL_set_center)
FENRA_INTERNAL_CALL(Physics, INTERNAL_CALL_Internal_RaycastTest)
FENRA_INTERNAL_CALL(Physics, INTERNAL_CALL_Internal_Raycast)
FENRA_INTERNAL_CALL(Physics, INTERNAL_CALL_RaycastAll)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_set_position)
FENRA_INTERNAL_CALL(Rigidbody, set_useGravity)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_get_velocity)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_set_velocity)
FENRA_INTERNAL_CALL(Rigidbody, get_isKinematic)
FENRA_INTERNAL_CALL(Rigidbody, set_isKinematic)
FENRA_INTERNAL_CALL(Rigidbody, set_interpolation)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_CALL_AddForce)
FENRA_INTERNAL_CALL(Rigidbody, INTERNAL_CALL_AddTorque)
FENRA_INTERNAL_CALL(Rigidbody, GetAccumulatedForce_Injected)
FENRA_INTERNAL_CALL(Rigidbody, GetAccumulatedTorque_Injected)
