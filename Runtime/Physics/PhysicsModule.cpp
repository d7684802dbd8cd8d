/*
 * Gives the engine core its way into 3D physics through one module object, which the initialize
 * callback makes and publishes with SetIPhysics and the cleanup callback deletes and withdraws.
 * Many calls only forward to a body, a collider, the manager or a free function. Kit objects and
 * collision records cross the interface as void pointers, so each must come back through the
 * function that casts it to the type it had when it left. The longer work here is describing a
 * collider's shape in world space and gathering the colliders of a hierarchy.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
// Owned by the two callbacks below; not null means the module is initialized.
PhysicsModule* s_Module = nullptr;

void PhysicsModuleInitialize()
{
    // A repeated initialize keeps the existing object, so the pointer already handed to
    // SetIPhysics stays valid.
    if (s_Module != nullptr)
        return;
    s_Module = FENRA_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_Module);
}

void PhysicsModuleBindings() {}

void PhysicsModuleCleanup()
{
    if (s_Module == nullptr)
        return;
    FENRA_DELETE(s_Module, kMemPhysics);
    s_Module = nullptr;
    SetIPhysics(nullptr);
}
}

void RegisterModule_Physics()
{
    // The managed Rigidbody is registered with the core module's classes,
    // where the scripting bridge looks for it; the manager has no managed class.
    PhysicsManager::s_ClassTypeRecord.module = "Physics";
    // The colliders' managed classes are the core module's, as the Rigidbody's.
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    // The module object does not exist yet after registration; it is made when the initialize
    // callback runs.
    callbacks.initialize.Register(&PhysicsModuleInitialize);
    callbacks.bindings.Register(&PhysicsModuleBindings);
    callbacks.cleanup.Register(&PhysicsModuleCleanup);
}

void PhysicsModule::SetBodyState(Rigidbody& body, const PhysicsBodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetBodyState(Rigidbody& body, PhysicsBodyState& state)
{
    // Reads the same four values that SetBodyState writes, so a state taken here can be handed
    // back to it.
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetBodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManager();
    // Without a manager gravity is zero, not the manager's default of -9.81 along y.
    return manager != nullptr ? manager->GetGravity() : Vector3f::zero;
}

bool PhysicsModule::IsBodyKinematic(Rigidbody& body)
{
    return body.GetIsKinematic();
}

void PhysicsModule::SetColliderHeight(Collider& collider, float height)
{
    collider.SetCapsuleHeight(height);
}

void PhysicsModule::DeleteObject(void* pointer)
{
    // The type is lost behind the void pointer, so no destructor runs. The memory must come from
    // the global operator new and hold nothing that needs destroying.
    if (pointer != nullptr)
        ::operator delete(pointer);
}

void PhysicsModule::SyncTransformsIfAuto()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SyncTransformsIfAuto();
}

bool PhysicsModule::GetAutoSyncTransforms()
{
    const PhysicsManager* manager = GetPhysicsManager();
    // Without a manager automatic synchronisation reads as off, and setting it has no effect.
    return manager != nullptr && manager->GetAutoSyncTransforms();
}

void PhysicsModule::SetAutoSyncTransforms(bool enabled)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SetAutoSyncTransforms(enabled);
}

void PhysicsModule::OverlapBoxCollect(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                                      int32_t layerMask, int32_t triggerInteraction,
                                      dynamic_array<Collider*>& collector)
{
    ::OverlapBoxCollect(center, halfExtents, rotation, layerMask, triggerInteraction, collector);
}

bool PhysicsModule::DescribeColliderShape(Object* object, PhysicsColliderShape& description)
{
    // The object may be null or of any class; anything but a collider with a transform is refused
    // before the description is touched.
    if (object == nullptr || !object->IsDerivedFrom(Collider::s_ClassTypeRecord))
        return false;
    auto& collider = static_cast<Collider&>(*object);
    const Transform* transform = collider.GetTransformPtr();
    if (transform == nullptr)
        return false;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // These fields are shared by all kinds and are written before the kind is known. A later
    // false, for an unresolved mesh or another collider class, therefore leaves a partly changed
    // description, and callers must go by the return value.
    description.collider = &collider;
    description.rotation = transform->GetRotation();
    description.mesh = nullptr;
    if (object->IsDerivedFrom(BoxCollider::s_ClassTypeRecord))
    {
        const auto& box = static_cast<BoxCollider&>(collider);
        description.kind = PhysicsColliderShape::kBox;
        description.position = box.GetWorldCenter();
        description.size = Scale(box.GetSize(), scale);
        return true;
    }
    if (object->IsDerivedFrom(SphereCollider::s_ClassTypeRecord))
    {
        const auto& sphere = static_cast<SphereCollider&>(collider);
        // A sphere stays a sphere under uneven scale by taking the largest absolute axis: radius
        // 0.5 under scale (1, -3, 2) gives a diameter of 3.
        const float diameter =
            2.0f * sphere.GetRadius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        description.kind = PhysicsColliderShape::kSphere;
        description.position = sphere.GetWorldCenter();
        description.size = Vector3f(diameter, diameter, diameter);
        return true;
    }
    // Capsules are told by their capsule fields and not by class, so any collider that answers
    // such fields is described here.
    if (const CapsuleFields* capsule = collider.GetCapsuleFields())
    {
        float radius = 0.0f, cylinder = 0.0f;
        collider.GetCapsuleRadiusAndHeight(Vector3f(1.0f, 1.0f, 1.0f), radius, cylinder);
        // The description's capsule lies along y: turn y onto the capsule's axis.
        constexpr float kHalfRoot = 0.70710678f;
        // Direction 0 turns -90 degrees about z, which takes y to x; direction 2 turns 90 degrees
        // about x, which takes y to z. Any other value keeps y.
        const Quaternionf toAxis = capsule->direction == 0   ? Quaternionf(0.0f, 0.0f, -kHalfRoot, kHalfRoot)
                                   : capsule->direction == 2 ? Quaternionf(kHalfRoot, 0.0f, 0.0f, kHalfRoot)
                                                             : Quaternionf::identity;
        const float diameter = 2.0f * radius;
        description.kind = PhysicsColliderShape::kCapsule;
        description.position = collider.GetCapsuleWorldCenter();
        // The axis turn stands on the right, so it acts in the collider's own space before the
        // world rotation.
        description.rotation = description.rotation * toAxis;
        // The height given is the full one, with both caps: radius 0.5 and cylinder 1 give the
        // size (1, 2, 1).
        description.size = Vector3f(diameter, cylinder + diameter, diameter);
        return true;
    }
    if (object->IsDerivedFrom(MeshCollider::s_ClassTypeRecord))
    {
        auto* mesh = PPtr<Mesh>(static_cast<MeshCollider&>(collider).GetMeshID()).Resolve();
        if (mesh == nullptr)
            return false;
        const Matrix3x3f rotationAndScale = transform->GetWorldRotationAndScale();
        description.kind = PhysicsColliderShape::kMesh;
        description.position = transform->GetPosition();
        description.size = Vector3f(rotationAndScale.Get(0, 0), rotationAndScale.Get(1, 1), rotationAndScale.Get(2, 2));
        description.mesh = mesh;
        return true;
    }
    return false;
}

void PhysicsModule::GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                 dynamic_array<Collider*>& colliders)
{
    dynamic_array<Component*> found(kMemTempAlloc);
    GetComponentsInChildren(gameObject, includeInactive, Collider::s_ClassTypeRecord, found);
    // Whatever the caller's list held before is dropped.
    colliders.clear();
    for (Component* component : found)
        colliders.push_back(static_cast<Collider*>(component));
    if (includeDisabled)
        return;
    // A disabled collider is overwritten by the last one and the list shortened, so the order is
    // not kept. The index stays put after a removal because the moved collider has not been tested
    // yet: A (disabled), B, C becomes C, B.
    for (size_t i = 0; i < colliders.size();)
    {
        if (colliders[i]->GetEnabled())
        {
            ++i;
            continue;
        }
        colliders[i] = colliders.back();
        colliders.pop_back();
    }
}

ScriptingObjectPtr PhysicsModule::CollisionToManaged(void* collision)
{
    return collision != nullptr ? ::CollisionToManaged(*static_cast<const CollisionRecord*>(collision)) : nullptr;
}

int32_t PhysicsModule::GetColliderMaterialID(Collider& collider)
{
    return collider.GetMaterialReference().GetInstanceID();
}

int32_t PhysicsModule::GetMeshColliderMeshID(Collider& meshCollider)
{
    // The class is checked before the cast; any other collider answers 0.
    return meshCollider.IsDerivedFrom(MeshCollider::s_ClassTypeRecord)
               ? static_cast<MeshCollider&>(meshCollider).GetMeshID()
               : 0;
}

bool PhysicsModule::Raycast(const Ray& ray, float distance, uint32_t layerMask)
{
    return RaycastTest(ray, distance, int32_t(layerMask), kQueryTriggerUseGlobal);
}

void* PhysicsModule::CookPhysXMesh(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f* transform,
                                   int32_t transformType, float skinWidth)
{
    return ::CookPhysXMesh(mesh, convex, cookingOptions, transform, uint32_t(transformType), skinWidth);
}

void PhysicsModule::CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool otherPlatform,
                                    dynamic_array<uint8_t>& bytes)
{
    ::CookMeshToBytes(mesh, convex, inflate, otherPlatform, bytes);
}

void PhysicsModule::ReleaseKitObject(void* object)
{
    // A cast from void adjusts no address, so the pointer must have been a physkit::Base pointer
    // when it became void.
    if (object != nullptr)
        static_cast<physkit::Base*>(object)->Release();
}

void* PhysicsModule::CreateHeightField(const void* description)
{
    physkit::Physics* physics = GetPhysicsObject();
    if (physics == nullptr || description == nullptr)
        return nullptr;
    // Held as a Base before it turns into void, which is the form ReleaseKitObject expects.
    physkit::Base* field = physics->CreateHeightField(*static_cast<const physkit::HeightFieldDesc*>(description));
    return field;
}

void PhysicsModule::ReleaseKitTriangleMesh(void* mesh)
{
    // Casts first to the type CreateKitMesh returned and only then to Base, so the compiler can
    // adjust the address if Base is not at the start of the mesh.
    if (mesh != nullptr)
        ReleaseKitObject(static_cast<physkit::Base*>(static_cast<physkit::TriangleMesh*>(mesh)));
}

void PhysicsModule::ReleaseKitConvexMesh(void* mesh)
{
    if (mesh != nullptr)
        ReleaseKitObject(static_cast<physkit::Base*>(static_cast<physkit::ConvexMesh*>(mesh)));
}

void* PhysicsModule::CreateKitMesh(bool convex, const void* data, uint32_t length)
{
    physkit::Physics* physics = GetPhysicsObject();
    if (physics == nullptr)
        return nullptr;
    MemoryStream stream(data, length);
    // Each mesh leaves under its own type, not as a Base. A convex mesh must go back through
    // ReleaseKitConvexMesh and a triangle mesh through ReleaseKitTriangleMesh, not straight to
    // ReleaseKitObject.
    return convex ? static_cast<void*>(physics->CreateConvexMesh(stream))
                  : static_cast<void*>(physics->CreateTriangleMesh(stream));
}
