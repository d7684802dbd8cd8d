#pragma once

// The mesh collider: the convex hull of a Mesh, or its triangles. Where it
// can, it shares the kit mesh the Mesh keeps for its colliders (default
// cooking options, no transform) and puts the Transform's scale on the
// shape; with other options, a skewed Transform or a stale shared mesh it
// cooks a private kit mesh with the scale baked in, which lives as long as
// its shape. A concave (triangle) collider is no trigger and sits on no
// simulated body: such a collider builds no shape and reports why at the
// next step. A body keeps its concave colliders so that they rebuild when it
// turns kinematic.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"

class MeshCollider final : public Collider
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    // The handlers of the mesh's change and deletion messages.
    static void InitializeClass();

    static constexpr int32_t kDefaultCookingOptions = 14;
    static constexpr int32_t kInflateConvexMesh = 1;

    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    ~MeshCollider() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Refused with an error on a concave collider.
    void SetIsTrigger(bool trigger) override;
    void Create(const Rigidbody* ignoredRigidbody) override;
    void Cleanup() override;
    void ScaleChanged() override;
    void TransformChanged(bool centreChanged) override;

    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    int32_t GetMeshID() const { return m_Mesh.GetInstanceID(); }
    void SetSharedMesh(int32_t meshInstanceID);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    int32_t GetCookingOptions() const { return m_CookingOptions; }
    bool IsMeshDirty() const { return m_MeshDirty; }
    void MarkMeshDirty() { m_MeshDirty = true; }
    bool IsConcaveRuleMessageQueued() const { return m_ConcaveRuleMessage.IsLinked(); }

    // The collider's place in its body's list of concave colliders.
    PhysicsListNode<MeshCollider> m_BodyLink;

    bool UsesSharedMesh() const { return m_Shared; }

private:
    // The kit mesh to use (shared or private) and the scale to put on it, or
    // null; a private mesh it replaces comes back in replaced.
    void* GetPhysXMesh(Vector3f& scale, bool& shared, void*& replaced);
    void CreateFromPhysXMesh(void* kitMesh, const Rigidbody* ignoredRigidbody, const Vector3f& scale);
    void ReleasePrivateMesh(void* kitMesh);

    bool m_Convex = false;
    bool m_Shared = false;
    PPtr<Mesh> m_Mesh;
    int32_t m_MeshInUse = 0;
    MeshUserNode m_MeshUser;
    DeferredPhysicsMessage m_ConcaveRuleMessage;
    bool m_MeshDirty = true;
    int32_t m_CookingOptions = kDefaultCookingOptions;
    float m_SkinWidth = 0.01f;
    float m_CookedSkinWidth = 0.0f;
    int32_t m_OptionsInUse = kDefaultCookingOptions;
    // The private kit mesh of the shape (convex or triangle by m_Convex at its cooking), or null.
    void* m_PrivateMesh = nullptr;
    bool m_PrivateMeshConvex = false;
};

void RegisterClass_MeshCollider(ClassTypeRegistry& registry);
