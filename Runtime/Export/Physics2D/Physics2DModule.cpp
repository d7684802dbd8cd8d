// Registration tables of "FenraEngine.Physics2DModule.dll".
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace FenraEngine
{
// The native side writes the collision record's fields in this layout.
static_assert(offsetof(Collision2D, m_Collider) == 16 && offsetof(Collision2D, m_Contacts) == 32 &&
              offsetof(Collision2D, m_RelativeVelocity) == 40 && offsetof(Collision2D, m_Enabled) == 48);

// Named, so that its definitions meet no other module's in a unity unit.
namespace physics2d_module
{
using orrery::ArrayOf;
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::kFieldPrivate;
using orrery::MethodDefinition;

// Every class entry below uses this. Joined with the entry's name it gives the full managed name,
// such as FenraEngine.Collision2D, the same prefix that the internal call signatures in
// Physics2D.cpp spell out.
constexpr const char* kNamespace = "FenraEngine";
// For the enums, the value records and the classes nothing derives from. Collider2D must not get
// it, since the box, edge and polygon colliders name it as their parent.
constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
// Abstract together with sealed is how .NET metadata expresses a static class: it can be neither
// instantiated nor derived from. Only Physics2D uses it.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;

// Listed in the order of the struct. The six flags take bytes 0 to 5, two bytes of padding follow,
// layerMask sits at 8 and the four floats at 12, 16, 20 and 24, which gives the 28 bytes asserted
// in the header. These fields carry no kFieldPrivate, unlike those of the other records.
const FieldDefinition kContactFilterFields[] = {
    ORRERY_FIELD(ContactFilter2D, useTriggers),    ORRERY_FIELD(ContactFilter2D, useLayerMask),
    ORRERY_FIELD(ContactFilter2D, useDepth),       ORRERY_FIELD(ContactFilter2D, useOutsideDepth),
    ORRERY_FIELD(ContactFilter2D, useNormalAngle), ORRERY_FIELD(ContactFilter2D, useOutsideNormalAngle),
    ORRERY_FIELD(ContactFilter2D, layerMask),      ORRERY_FIELD(ContactFilter2D, minDepth),
    ORRERY_FIELD(ContactFilter2D, maxDepth),       ORRERY_FIELD(ContactFilter2D, minNormalAngle),
    ORRERY_FIELD(ContactFilter2D, maxNormalAngle),
};
// CreateLegacyFilter is marked kMethodAssembly, the visibility limited to its own assembly, while
// CheckConsistency keeps the default of the macro.
const MethodDefinition kContactFilterMethods[] = {
    ORRERY_METHOD(ContactFilter2D, CheckConsistency),
    ORRERY_METHOD(ContactFilter2D, CreateLegacyFilter, orrery::kMethodAssembly),
};

// Three vectors of 8 bytes fill 0 to 23, distance and fraction follow at 24 and 28, and the
// collider pointer sits at 32, for 40 bytes in all. This record holds a reference where the
// contact and collision records hold ids.
const FieldDefinition kRaycastHitFields[] = {
    ORRERY_FIELD(RaycastHit2D, m_Centroid, kFieldPrivate), ORRERY_FIELD(RaycastHit2D, m_Point, kFieldPrivate),
    ORRERY_FIELD(RaycastHit2D, m_Normal, kFieldPrivate),   ORRERY_FIELD(RaycastHit2D, m_Distance, kFieldPrivate),
    ORRERY_FIELD(RaycastHit2D, m_Fraction, kFieldPrivate), ORRERY_FIELD(RaycastHit2D, m_Collider, kFieldPrivate),
};
// The fields are private, so these accessors are the way to the values. The last three do more
// than read a field: they test the collider and may call into the native side.
const MethodDefinition kRaycastHitMethods[] = {
    ORRERY_METHOD(RaycastHit2D, get_centroid),  ORRERY_METHOD(RaycastHit2D, get_point),
    ORRERY_METHOD(RaycastHit2D, get_normal),    ORRERY_METHOD(RaycastHit2D, get_distance),
    ORRERY_METHOD(RaycastHit2D, get_fraction),  ORRERY_METHOD(RaycastHit2D, get_collider),
    ORRERY_METHOD(RaycastHit2D, get_rigidbody), ORRERY_METHOD(RaycastHit2D, get_transform),
    ORRERY_METHOD(RaycastHit2D, op_Implicit),
};

// Offsets run without gaps: vectors at 0, 8 and 16, floats at 24, 28 and 32, the four ids at 36 to
// 48 and the enabled flag at 52, 56 bytes in all. A field added or moved here has to change in the
// struct and its asserts together.
const FieldDefinition kContactPointFields[] = {
    ORRERY_FIELD(ContactPoint2D, m_Point, kFieldPrivate),          ORRERY_FIELD(ContactPoint2D, m_Normal, kFieldPrivate),
    ORRERY_FIELD(ContactPoint2D, m_RelativeVelocity, kFieldPrivate), ORRERY_FIELD(ContactPoint2D, m_Separation, kFieldPrivate),
    ORRERY_FIELD(ContactPoint2D, m_NormalImpulse, kFieldPrivate),  ORRERY_FIELD(ContactPoint2D, m_TangentImpulse, kFieldPrivate),
    ORRERY_FIELD(ContactPoint2D, m_Collider, kFieldPrivate),       ORRERY_FIELD(ContactPoint2D, m_OtherCollider, kFieldPrivate),
    ORRERY_FIELD(ContactPoint2D, m_Rigidbody, kFieldPrivate),      ORRERY_FIELD(ContactPoint2D, m_OtherRigidbody, kFieldPrivate),
    ORRERY_FIELD(ContactPoint2D, m_Enabled, kFieldPrivate),
};
// Only the point and the normal have accessors. The solver values, ids and flag are registered as
// private fields without a method to read them.
const MethodDefinition kContactPointMethods[] = {ORRERY_METHOD(ContactPoint2D, get_point),
                                                 ORRERY_METHOD(ContactPoint2D, get_normal)};

// Offsets start at 16, after the part inherited from orrery::Object. Four ids fill 16 to 31, the
// contacts reference is at 32, the relative velocity at 40 and the flag at 48, as the assert at
// the top demands.
const FieldDefinition kCollisionFields[] = {
    ORRERY_FIELD(Collision2D, m_Collider, kFieldPrivate),       ORRERY_FIELD(Collision2D, m_OtherCollider, kFieldPrivate),
    ORRERY_FIELD(Collision2D, m_Rigidbody, kFieldPrivate),      ORRERY_FIELD(Collision2D, m_OtherRigidbody, kFieldPrivate),
    ORRERY_FIELD(Collision2D, m_Contacts, kFieldPrivate),       ORRERY_FIELD(Collision2D, m_RelativeVelocity, kFieldPrivate),
    ORRERY_FIELD(Collision2D, m_Enabled, kFieldPrivate),
};
// get_contacts is the one entry that changes the record, as it fills m_Contacts on its first read.
const MethodDefinition kCollisionMethods[] = {
    ORRERY_METHOD(Collision2D, get_collider),   ORRERY_METHOD(Collision2D, get_otherCollider),
    ORRERY_METHOD(Collision2D, get_rigidbody),  ORRERY_METHOD(Collision2D, get_otherRigidbody),
    ORRERY_METHOD(Collision2D, get_gameObject), ORRERY_METHOD(Collision2D, get_contacts),
    ORRERY_METHOD(Collision2D, get_relativeVelocity), ORRERY_METHOD(Collision2D, get_enabled),
};

// An overloaded name has no single address, so the AddForce and AddTorque lines pick each version
// with a static_cast and give the managed name as a string. The one-argument versions are inline
// in the header but need their own entries to be found by their own parameter lists. A new
// overload needs a further line here.
const MethodDefinition kRigidbodyMethods[] = {
    ORRERY_METHOD(Rigidbody2D, get_velocity),
    ORRERY_METHOD(Rigidbody2D, set_velocity),
    ORRERY_METHOD(Rigidbody2D, set_angularVelocity),
    ORRERY_METHOD(Rigidbody2D, set_drag),
    ORRERY_METHOD(Rigidbody2D, get_gravityScale),
    ORRERY_METHOD(Rigidbody2D, set_gravityScale),
    ORRERY_METHOD(Rigidbody2D, get_bodyType),
    ORRERY_METHOD(Rigidbody2D, set_bodyType),
    ORRERY_METHOD(Rigidbody2D, get_isKinematic),
    ORRERY_METHOD(Rigidbody2D, set_isKinematic),
    ORRERY_METHOD(Rigidbody2D, set_simulated),
    ORRERY_METHOD(Rigidbody2D, set_interpolation),
    ORRERY_METHOD_NAMED("AddForce", static_cast<void (Rigidbody2D::*)(Vector2)>(&Rigidbody2D::AddForce)),
    ORRERY_METHOD_NAMED("AddForce", static_cast<void (Rigidbody2D::*)(Vector2, ForceMode2D)>(&Rigidbody2D::AddForce)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody2D::*)(float)>(&Rigidbody2D::AddTorque)),
    ORRERY_METHOD_NAMED("AddTorque", static_cast<void (Rigidbody2D::*)(float, ForceMode2D)>(&Rigidbody2D::AddTorque)),
};
// Members common to all colliders stand here once. The tables of the derived colliders hold only
// their own additions and reach these through the parent class.
const MethodDefinition kColliderMethods[] = {
    ORRERY_METHOD(Collider2D, set_isTrigger),
    ORRERY_METHOD(Collider2D, set_offset),
    ORRERY_METHOD(Collider2D, get_attachedRigidbody),
    ORRERY_METHOD(Collider2D, set_sharedMaterial),
};
const MethodDefinition kBoxColliderMethods[] = {ORRERY_METHOD(BoxCollider2D, set_size)};
// get_points is listed here and again for the polygon collider because Collider2D declares no such
// method; the two are separate functions with separate native calls.
const MethodDefinition kEdgeColliderMethods[] = {ORRERY_METHOD(EdgeCollider2D, get_points),
                                                 ORRERY_METHOD(EdgeCollider2D, set_points)};
const MethodDefinition kPolygonColliderMethods[] = {ORRERY_METHOD(PolygonCollider2D, get_points),
                                                    ORRERY_METHOD(PolygonCollider2D, SetPath),
                                                    ORRERY_METHOD(PolygonCollider2D, set_pathCount)};

using HitArray = ArrayOf<RaycastHit2D>*;
// Static members are plain functions, so the casts use ordinary function pointer types instead of
// member pointers. Raycast has seven entries: five return a single hit, with two to six arguments,
// and two take a filter and return a count. The private Internal_ methods are left out, so managed
// code enters through the public overloads, where the mask-taking ones build their filter.
const MethodDefinition kPhysicsMethods[] = {
    ORRERY_METHOD(Physics2D, get_gravity),
    ORRERY_METHOD(Physics2D, set_gravity),
    ORRERY_METHOD(Physics2D, get_queriesHitTriggers),
    ORRERY_METHOD_NAMED("Raycast", static_cast<RaycastHit2D (*)(Vector2, Vector2)>(&Physics2D::Raycast)),
    ORRERY_METHOD_NAMED("Raycast", static_cast<RaycastHit2D (*)(Vector2, Vector2, float)>(&Physics2D::Raycast)),
    ORRERY_METHOD_NAMED("Raycast", static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t)>(&Physics2D::Raycast)),
    ORRERY_METHOD_NAMED("Raycast", static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float)>(&Physics2D::Raycast)),
    ORRERY_METHOD_NAMED("Raycast",
                        static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float, float)>(&Physics2D::Raycast)),
    ORRERY_METHOD_NAMED("Raycast", static_cast<int32_t (*)(Vector2, Vector2, ContactFilter2D, HitArray)>(&Physics2D::Raycast)),
    ORRERY_METHOD_NAMED("Raycast",
                        static_cast<int32_t (*)(Vector2, Vector2, ContactFilter2D, HitArray, float)>(&Physics2D::Raycast)),
    ORRERY_METHOD_NAMED("RaycastAll", static_cast<HitArray (*)(Vector2, Vector2, float, int32_t)>(&Physics2D::RaycastAll)),
    ORRERY_METHOD_NAMED("RaycastAll",
                        static_cast<HitArray (*)(Vector2, Vector2, float, int32_t, float, float)>(&Physics2D::RaycastAll)),
    ORRERY_METHOD_NAMED("RaycastNonAlloc",
                        static_cast<int32_t (*)(Vector2, Vector2, HitArray, float, int32_t)>(&Physics2D::RaycastNonAlloc)),
    ORRERY_METHOD_NAMED("RaycastNonAlloc", static_cast<int32_t (*)(Vector2, Vector2, HitArray, float, int32_t, float, float)>(
                                               &Physics2D::RaycastNonAlloc)),
    ORRERY_METHOD_NAMED("CircleCast", static_cast<RaycastHit2D (*)(Vector2, float, Vector2, float)>(&Physics2D::CircleCast)),
    ORRERY_METHOD_NAMED("CircleCast", static_cast<RaycastHit2D (*)(Vector2, float, Vector2, float, int32_t, float, float)>(
                                          &Physics2D::CircleCast)),
    ORRERY_METHOD_NAMED("GetRayIntersectionAll", static_cast<HitArray (*)(Ray)>(&Physics2D::GetRayIntersectionAll)),
    ORRERY_METHOD_NAMED("GetRayIntersectionAll", static_cast<HitArray (*)(Ray, float)>(&Physics2D::GetRayIntersectionAll)),
    ORRERY_METHOD_NAMED("GetRayIntersectionAll",
                        static_cast<HitArray (*)(Ray, float, int32_t)>(&Physics2D::GetRayIntersectionAll)),
    ORRERY_METHOD_NAMED("OverlapPoint", static_cast<Collider2D* (*)(Vector2, int32_t)>(&Physics2D::OverlapPoint)),
    ORRERY_METHOD_NAMED("OverlapPoint",
                        static_cast<Collider2D* (*)(Vector2, int32_t, float, float)>(&Physics2D::OverlapPoint)),
    ORRERY_METHOD_NAMED("OverlapPointAll",
                        static_cast<ArrayOf<Collider2D*>* (*)(Vector2, int32_t)>(&Physics2D::OverlapPointAll)),
    ORRERY_METHOD_NAMED("OverlapPointAll",
                        static_cast<ArrayOf<Collider2D*>* (*)(Vector2, int32_t, float, float)>(&Physics2D::OverlapPointAll)),
    ORRERY_METHOD(Physics2D, GetColliderFromInstanceID),
    ORRERY_METHOD(Physics2D, GetRigidbodyFromInstanceID),
};

// Ties each managed name to its C++ type, parent and tables. Designated initialisers must follow
// the declaration order of ClassDefinition, and members not named keep their defaults, as
// typeAttributes does for Collision2D and Collider2D. Plain Object, the parent of
// PhysicsMaterial2D, is the engine's class, while Collision2D and Physics2D derive from
// orrery::Object. A new type needs an entry here in addition to its own tables.
const orrery::ClassDefinition kPhysics2DModuleClasses[] = {
    {.namespaceName = kNamespace, .name = "RigidbodyType2D", ORRERY_CLASS(RigidbodyType2D), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<RigidbodyType2D>},
    {.namespaceName = kNamespace, .name = "ForceMode2D", ORRERY_CLASS(ForceMode2D), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<ForceMode2D>},
    {.namespaceName = kNamespace, .name = "RigidbodyInterpolation2D", ORRERY_CLASS(RigidbodyInterpolation2D),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealed, .fields = orrery::kEnumValueField<RigidbodyInterpolation2D>},
    {.namespaceName = kNamespace, .name = "ContactFilter2D", ORRERY_CLASS(ContactFilter2D), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSealed, .fields = kContactFilterFields, .methods = kContactFilterMethods},
    {.namespaceName = kNamespace, .name = "RaycastHit2D", ORRERY_CLASS(RaycastHit2D), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSealed, .fields = kRaycastHitFields, .methods = kRaycastHitMethods},
    {.namespaceName = kNamespace, .name = "ContactPoint2D", ORRERY_CLASS(ContactPoint2D), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSealed, .fields = kContactPointFields, .methods = kContactPointMethods},
    {.namespaceName = kNamespace, .name = "Collision2D", ORRERY_CLASS(Collision2D), .parent = &ClassOf<orrery::Object>,
     .fields = kCollisionFields, .methods = kCollisionMethods},
    {.namespaceName = kNamespace, .name = "PhysicsMaterial2D", ORRERY_CLASS(PhysicsMaterial2D), .parent = &ClassOf<Object>,
     .typeAttributes = kSealed},
    {.namespaceName = kNamespace, .name = "Rigidbody2D", ORRERY_CLASS(Rigidbody2D), .parent = &ClassOf<Component>,
     .typeAttributes = kSealed, .methods = kRigidbodyMethods},
    {.namespaceName = kNamespace, .name = "Collider2D", ORRERY_CLASS(Collider2D), .parent = &ClassOf<Behaviour>,
     .methods = kColliderMethods},
    {.namespaceName = kNamespace, .name = "BoxCollider2D", ORRERY_CLASS(BoxCollider2D), .parent = &ClassOf<Collider2D>,
     .typeAttributes = kSealed, .methods = kBoxColliderMethods},
    {.namespaceName = kNamespace, .name = "EdgeCollider2D", ORRERY_CLASS(EdgeCollider2D), .parent = &ClassOf<Collider2D>,
     .typeAttributes = kSealed, .methods = kEdgeColliderMethods},
    {.namespaceName = kNamespace, .name = "PolygonCollider2D", ORRERY_CLASS(PolygonCollider2D), .parent = &ClassOf<Collider2D>,
     .typeAttributes = kSealed, .methods = kPolygonColliderMethods},
    {.namespaceName = kNamespace, .name = "Physics2D", ORRERY_CLASS(Physics2D), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kPhysicsMethods},
};
// The name is written without the .dll ending. This definition and the tables it refers to have
// static storage, so they stay valid after registration for as long as the process runs.
const orrery::AssemblyDefinition kPhysics2DModuleAssembly{"FenraEngine.Physics2DModule", kPhysics2DModuleClasses};
}
}

// Calling it again does nothing, so several start-up paths may call it without agreeing on who is
// first.
void RegisterEnginePhysics2DModule()
{
    // The initialiser of a local static runs once even when threads arrive together; the later
    // ones wait until it has finished. Should it throw, the variable counts as not initialised and
    // the next call tries again.
    static const bool s_Registered = [] {
        // Fully qualified because this function stands at global scope, outside both namespaces.
        // The true returned afterwards only gives the static something to hold.
        orrery::RegisterAssembly(FenraEngine::physics2d_module::kPhysics2DModuleAssembly);
        return true;
    }();
    (void)s_Registered;
}
