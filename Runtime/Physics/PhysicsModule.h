#pragma once

// The 3D physics module: its registration with the engine (class records
// named "Physics", the module's initialize and clean-up) and the interface
// through which the engine core reaches it.

#include "Runtime/Objects/Modules/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void OverlapBoxCollect(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                           int32_t layerMask, int32_t triggerInteraction, dynamic_array<Collider*>& collector) override;
    bool DescribeColliderShape(Object* object, PhysicsColliderShape& description) override;
    void GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                      dynamic_array<Collider*>& colliders) override;
    void SetBodyState(Rigidbody& body, const PhysicsBodyState& state) override;
    void GetBodyState(Rigidbody& body, PhysicsBodyState& state) override;
    Vector3f GetBodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    bool IsBodyKinematic(Rigidbody& body) override;
    void SetColliderHeight(Collider& collider, float height) override;
    ScriptingObjectPtr CollisionToManaged(void* collision) override;
    int32_t GetColliderMaterialID(Collider& collider) override;
    int32_t GetMeshColliderMeshID(Collider& meshCollider) override;
    void* CookPhysXMesh(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f* transform,
                        int32_t transformType, float skinWidth) override;
    void CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool otherPlatform,
                         dynamic_array<uint8_t>& bytes) override;
    // object: a kit object seen as its physkit::Base.
    void ReleaseKitObject(void* object) override;
    // description: a physkit::HeightFieldDesc; the field answered as its physkit::Base.
    void* CreateHeightField(const void* description) override;
    void ReleaseKitTriangleMesh(void* mesh) override;
    void ReleaseKitConvexMesh(void* mesh) override;
    void* CreateKitMesh(bool convex, const void* data, uint32_t length) override;
    void DeleteObject(void* pointer) override;
    void SyncTransformsIfAuto() override;
    bool GetAutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool enabled) override;
    bool Raycast(const Ray& ray, float distance, uint32_t layerMask) override;
};

void RegisterModule_Physics();
