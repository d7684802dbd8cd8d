#pragma once

// The 3D physics module's interface as the engine core reaches it (GetIPhysics
// in Runtime/Objects/ModuleInterfaces.h); null while no physics module is
// registered. The operations stand in slot order; each answers neutrally
// (nothing, null, false, zero) where the module has nothing to give.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Collider;
class GameObject;
class Mesh;
class Object;
class Rigidbody;
struct Matrix4x4f;
struct Ray;

// What a collider looks like in the world.
struct PhysicsColliderShape
{
    enum Kind : int32_t
    {
        kMesh = 0,
        kBox = 1,
        kSphere = 2,
        kCapsule = 3,
    };
    Collider* collider = nullptr;
    Kind kind = kMesh;
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity;
    Vector3f size = Vector3f::zero;
    Mesh* mesh = nullptr;
};

// A body's pose and velocities, as legacy networking sends them.
struct PhysicsBodyState
{
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity;
    Vector3f velocity = Vector3f::zero;
    Vector3f angularVelocity = Vector3f::zero;
};

// The cooking options of the kit meshes that a mesh shares with its colliders.
inline constexpr int32_t kSharedMeshCookingOptions = 14;

class IPhysics
{
public:
    virtual ~IPhysics() = default;

    virtual void OverlapBoxCollect(const Vector3f& /*center*/, const Vector3f& /*halfExtents*/,
                                   const Quaternionf& /*rotation*/, int32_t /*layerMask*/,
                                   int32_t /*triggerInteraction*/, dynamic_array<Collider*>& /*collector*/)
    {
    }
    // False for anything but a collider.
    virtual bool DescribeColliderShape(Object* /*object*/, PhysicsColliderShape& /*description*/) { return false; }
    virtual void GetColliders(GameObject& /*gameObject*/, bool /*includeInactive*/, bool /*includeDisabled*/,
                              dynamic_array<Collider*>& /*colliders*/)
    {
    }
    virtual void SetBodyState(Rigidbody& /*body*/, const PhysicsBodyState& /*state*/) {}
    virtual void GetBodyState(Rigidbody& /*body*/, PhysicsBodyState& /*state*/) {}
    virtual Vector3f GetBodyVelocity(Rigidbody& /*body*/) { return Vector3f::zero; }
    virtual Vector3f GetGravity() { return Vector3f::zero; }
    virtual bool IsBodyKinematic(Rigidbody& /*body*/) { return false; }
    virtual void SetColliderHeight(Collider& /*collider*/, float /*height*/) {}
    // The managed Collision object of a native 3D collision passed to a script message.
    virtual ScriptingObjectPtr CollisionToManaged(void* /*collision*/) { return ScriptingObjectPtr(); }
    virtual int32_t GetColliderMaterialID(Collider& /*collider*/) { return 0; }
    virtual int32_t GetMeshColliderMeshID(Collider& /*meshCollider*/) { return 0; }
    // A kit convex or triangle mesh cooked from the mesh; null when it cannot be built.
    virtual void* CookPhysXMesh(Mesh& /*mesh*/, bool /*convex*/, int32_t /*cookingOptions*/,
                                const Matrix4x4f* /*transform*/, int32_t /*transformType*/, float /*skinWidth*/)
    {
        return nullptr;
    }
    virtual void CookMeshToBytes(Mesh& /*mesh*/, bool /*convex*/, bool /*inflate*/, bool /*otherPlatform*/,
                                 dynamic_array<uint8_t>& /*bytes*/)
    {
    }
    virtual void Reserved() {}
    // Any object the kit made for the module (a height field, a mesh), by its own release.
    virtual void ReleaseKitObject(void* /*object*/) {}
    // A kit height field from the kit's description; null when it is none.
    virtual void* CreateHeightField(const void* /*description*/) { return nullptr; }
    // A mesh's shared kit meshes.
    virtual void ReleaseKitTriangleMesh(void* mesh) { ReleaseKitObject(mesh); }
    virtual void ReleaseKitConvexMesh(void* mesh) { ReleaseKitObject(mesh); }
    // A kit mesh read from cooked bytes (null data: length zeroed bytes).
    virtual void* CreateKitMesh(bool /*convex*/, const void* /*data*/, uint32_t /*length*/) { return nullptr; }
    virtual void DeleteObject(void* /*pointer*/) {}
    // SyncTransforms when the settings sync automatically, and that setting.
    virtual void SyncTransformsIfAuto() {}
    virtual bool GetAutoSyncTransforms() { return false; }
    virtual void SetAutoSyncTransforms(bool /*enabled*/) {}

    // Whether the ray hits any collider of the layer mask within the distance.
    virtual bool Raycast(const Ray& /*ray*/, float /*distance*/, uint32_t /*layerMask*/) { return false; }
};
