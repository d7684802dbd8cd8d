/*
 * Describes the physics types to the scripting runtime: which methods and fields each one exposes,
 * under which name, parent and attributes. The arrays in physics_tables hold the members, and the
 * FENRA_PHYSICS_CLASSES macro at the end ties each array to its class in a list of initialisers.
 * Static asserts first pin the layout of the records that native code fills. A new script-visible
 * member needs an entry in its array, and a new class needs an entry in the macro as well.
 */
#pragma once

// Registration tables of the 3D physics classes, listed by the core module.

#include <cstddef>

#include "Platform/Orrery/MetadataFlags.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Physics/Colliders.h"
#include "Runtime/Export/Physics/Physics.h"
#include "Runtime/Export/Physics/Rigidbody.h"

namespace FenraEngine::physics_tables
{
// The native side writes these records in their layout.
static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, m_Collider) == 40);
// Two 12-byte vectors, two 4-byte ids and a 4-byte float give 12 + 12 + 4 + 4 + 4 = 36, with no
// padding. Contact points arrive as array elements, so a different size would misplace every point
// after the first.
static_assert(sizeof(ContactPoint) == 36);
// The two vectors take the 24 bytes before offset 40; from there the three 8-byte pointers sit at
// 40, 48 and 56. Checking the first vector, the first pointer and the last pointer therefore
// catches an insertion or a reordering that shifts any of them.
static_assert(offsetof(Collision, m_Impulse) == orrery::kObjectHeaderSize && offsetof(Collision, m_Rigidbody) == 40 &&
              offsetof(Collision, m_Contacts) == 56);

// AddForce and AddTorque are overloaded, so a bare member pointer would be ambiguous; the
// static_cast picks one overload by its parameter types, and the NAMED macro supplies the shared
// script name as text. Each overload needs its own entry: two for AddForce and three for
// AddTorque. The arrays here are inline constexpr, so several source files can include this header
// without duplicate definitions.
inline constexpr orrery::MethodDefinition kRigidbodyMethods[] = {
    ORRERY_METHOD(Rigidbody, get_velocity),
    ORRERY_METHOD(Rigidbody, set_velocity),
    ORRERY_METHOD(Rigidbody, get_isKinematic),
    ORRERY_METHOD(Rigidbody, set_isKinematic),
    ORRERY_METHOD(Rigidbody, set_interpolation),
    ORRERY_METHOD(Rigidbody, set_position),
    ORRERY_METHOD(Rigidbody, set_useGravity),
    ORRERY_METHOD_NAMED("AddForce", static_cast<void (Rigidbody::*)(Vector3)>(&Rigidbody::AddForce)),
    ORRERY_METHOD_NAMED("AddForce", static_cast<void (Rigidbody::*)(Vector3, ForceMode)>(&Rigidbody::AddForce)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody::*)(Vector3)>(&Rigidbody::AddTorque)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody::*)(Vector3, ForceMode)>(&Rigidbody::AddTorque)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody::*)(float, float, float)>(&Rigidbody::AddTorque)),
    ORRERY_METHOD(Rigidbody, GetAccumulatedForce),
    ORRERY_METHOD(Rigidbody, GetAccumulatedTorque),
};

// Holds what all colliders share. The box, sphere and mesh entries in the macro name Collider as
// their parent, so these methods are not repeated in their own tables.
inline constexpr orrery::MethodDefinition kColliderMethods[] = {
    ORRERY_METHOD(Collider, get_enabled),         ORRERY_METHOD(Collider, set_enabled),
    ORRERY_METHOD(Collider, get_isTrigger),       ORRERY_METHOD(Collider, set_isTrigger),
    ORRERY_METHOD(Collider, get_bounds),          ORRERY_METHOD(Collider, get_attachedRigidbody),
};
// Only the box's own members; enabling, trigger state and bounds are in the Collider table.
inline constexpr orrery::MethodDefinition kBoxColliderMethods[] = {
    ORRERY_METHOD(BoxCollider, get_center), ORRERY_METHOD(BoxCollider, set_center),
    ORRERY_METHOD(BoxCollider, get_size),   ORRERY_METHOD(BoxCollider, set_size),
};
inline constexpr orrery::MethodDefinition kSphereColliderMethods[] = {
    ORRERY_METHOD(SphereCollider, get_radius), ORRERY_METHOD(SphereCollider, set_radius),
    ORRERY_METHOD(SphereCollider, get_center), ORRERY_METHOD(SphereCollider, set_center),
};

// The C++ members are public, yet they are registered as private, so the metadata presents them to
// scripts as hidden state behind the getters. The list follows the declaration order of the struct
// and includes m_UV, which has no getter in the method table.
inline constexpr orrery::FieldDefinition kRaycastHitFields[] = {
    ORRERY_FIELD(RaycastHit, m_Point, orrery::kFieldPrivate),    ORRERY_FIELD(RaycastHit, m_Normal, orrery::kFieldPrivate),
    ORRERY_FIELD(RaycastHit, m_FaceID, orrery::kFieldPrivate),   ORRERY_FIELD(RaycastHit, m_Distance, orrery::kFieldPrivate),
    ORRERY_FIELD(RaycastHit, m_UV, orrery::kFieldPrivate),       ORRERY_FIELD(RaycastHit, m_Collider, orrery::kFieldPrivate),
};
// The getters that only return a member and the two lookups, get_rigidbody and get_transform,
// which follow the collider, are registered alike.
inline constexpr orrery::MethodDefinition kRaycastHitMethods[] = {
    ORRERY_METHOD(RaycastHit, get_point),     ORRERY_METHOD(RaycastHit, get_normal),
    ORRERY_METHOD(RaycastHit, get_distance),  ORRERY_METHOD(RaycastHit, get_triangleIndex),
    ORRERY_METHOD(RaycastHit, get_collider),  ORRERY_METHOD(RaycastHit, get_rigidbody),
    ORRERY_METHOD(RaycastHit, get_transform),
};
// Both collider ids are listed as fields although the method table offers no getter for them.
inline constexpr orrery::FieldDefinition kContactPointFields[] = {
    ORRERY_FIELD(ContactPoint, m_Point, orrery::kFieldPrivate),
    ORRERY_FIELD(ContactPoint, m_Normal, orrery::kFieldPrivate),
    ORRERY_FIELD(ContactPoint, m_ThisColliderInstanceID, orrery::kFieldPrivate),
    ORRERY_FIELD(ContactPoint, m_OtherColliderInstanceID, orrery::kFieldPrivate),
    ORRERY_FIELD(ContactPoint, m_Separation, orrery::kFieldPrivate),
};
inline constexpr orrery::MethodDefinition kContactPointMethods[] = {
    ORRERY_METHOD(ContactPoint, get_point), ORRERY_METHOD(ContactPoint, get_normal),
    ORRERY_METHOD(ContactPoint, get_separation)};
// All five members after the object header, in declaration order; the header itself is not listed.
inline constexpr orrery::FieldDefinition kCollisionFields[] = {
    ORRERY_FIELD(Collision, m_Impulse, orrery::kFieldPrivate),   ORRERY_FIELD(Collision, m_RelativeVelocity, orrery::kFieldPrivate),
    ORRERY_FIELD(Collision, m_Rigidbody, orrery::kFieldPrivate), ORRERY_FIELD(Collision, m_Collider, orrery::kFieldPrivate),
    ORRERY_FIELD(Collision, m_Contacts, orrery::kFieldPrivate),
};
// get_gameObject has no field behind it: it is worked out from the body or the collider at each
// call.
inline constexpr orrery::MethodDefinition kCollisionMethods[] = {
    ORRERY_METHOD(Collision, get_impulse),    ORRERY_METHOD(Collision, get_relativeVelocity),
    ORRERY_METHOD(Collision, get_rigidbody),  ORRERY_METHOD(Collision, get_collider),
    ORRERY_METHOD(Collision, get_gameObject), ORRERY_METHOD(Collision, get_contacts),
};
// The casts choose among the static overloads of Raycast, so they use plain function pointer types
// instead of member pointers. RaycastAll has a single signature and can be registered by name
// alone.
inline constexpr orrery::MethodDefinition kPhysicsMethods[] = {
    ORRERY_METHOD_NAMED("Raycast", static_cast<bool (*)(Vector3, Vector3)>(&Physics::Raycast)),
    ORRERY_METHOD_NAMED("Raycast", static_cast<bool (*)(Vector3, Vector3, float)>(&Physics::Raycast)),
    ORRERY_METHOD_NAMED("Raycast", static_cast<bool (*)(Vector3, Vector3, float, int32_t, QueryTriggerInteraction)>(
                                       &Physics::Raycast)),
    ORRERY_METHOD(Physics, RaycastAll),
};
}

// Expands to a comma-separated list of class definitions with no comma after the last, ready to be
// placed inside an array initialiser. Type names such as Rigidbody and Component are unqualified,
// so it must be expanded where the names of FenraEngine are visible. The initialisers are
// designated and have to keep the order in which the definition struct declares its members. Enums
// carry only their value field, Collider stays unsealed because three classes derive from it, and
// Physics is both abstract and sealed, which is how .NET metadata marks a static class. A line
// comment inside the macro would swallow the continued lines after it.
#define FENRA_PHYSICS_CLASSES                                                                                         \
    {.namespaceName = "FenraEngine", .name = "ForceMode", ORRERY_CLASS(ForceMode), .parent = &orrery::ClassOf<orrery::Enum>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<ForceMode>},        \
    {.namespaceName = "FenraEngine", .name = "RigidbodyInterpolation", ORRERY_CLASS(RigidbodyInterpolation),          \
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,           \
     .fields = orrery::kEnumValueField<RigidbodyInterpolation>},                                                       \
    {.namespaceName = "FenraEngine", .name = "QueryTriggerInteraction", ORRERY_CLASS(QueryTriggerInteraction),        \
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,           \
     .fields = orrery::kEnumValueField<QueryTriggerInteraction>},                                                      \
    {.namespaceName = "FenraEngine", .name = "Rigidbody", ORRERY_CLASS(Rigidbody),                                    \
     .parent = &orrery::ClassOf<Component>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,               \
     .methods = physics_tables::kRigidbodyMethods},                                                                    \
    {.namespaceName = "FenraEngine", .name = "Collider", ORRERY_CLASS(Collider), .parent = &orrery::ClassOf<Component>, \
     .typeAttributes = orrery::kTypePublic, .methods = physics_tables::kColliderMethods},                              \
    {.namespaceName = "FenraEngine", .name = "BoxCollider", ORRERY_CLASS(BoxCollider),                                \
     .parent = &orrery::ClassOf<Collider>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,                \
     .methods = physics_tables::kBoxColliderMethods},                                                                  \
    {.namespaceName = "FenraEngine", .name = "SphereCollider", ORRERY_CLASS(SphereCollider),                          \
     .parent = &orrery::ClassOf<Collider>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,                \
     .methods = physics_tables::kSphereColliderMethods},                                                               \
    {.namespaceName = "FenraEngine", .name = "MeshCollider", ORRERY_CLASS(MeshCollider),                              \
     .parent = &orrery::ClassOf<Collider>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},               \
    {.namespaceName = "FenraEngine", .name = "RaycastHit", ORRERY_CLASS(RaycastHit),                                  \
     .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,       \
     .fields = physics_tables::kRaycastHitFields, .methods = physics_tables::kRaycastHitMethods},                      \
    {.namespaceName = "FenraEngine", .name = "ContactPoint", ORRERY_CLASS(ContactPoint),                              \
     .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,       \
     .fields = physics_tables::kContactPointFields, .methods = physics_tables::kContactPointMethods},                  \
    {.namespaceName = "FenraEngine", .name = "Collision", ORRERY_CLASS(Collision),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic,                               \
     .fields = physics_tables::kCollisionFields, .methods = physics_tables::kCollisionMethods},                        \
    {.namespaceName = "FenraEngine", .name = "Physics", ORRERY_CLASS(Physics), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed,                              \
     .methods = physics_tables::kPhysicsMethods}
