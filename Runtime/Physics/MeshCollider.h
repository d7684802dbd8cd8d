#pragma once

// The mesh collider: the convex hull of a Mesh, or its triangles. A concave
// (triangle) collider is no trigger and sits on no simulated body: such a
// collider builds no shape and reports why at the next step. The kit mesh is
// the collider's own, built from the mesh's positions and triangles with the
// Transform's scale as the mesh scale; a body keeps its concave colliders so
// that they rebuild when it turns kinematic.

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

private:
    // A kit mesh of the collider's own, and the scale to put on it; false without one.
    bool BuildKitMesh(Vector3f& scale);
    void ReleaseKitMesh();
    void CreateFromKitMesh(const Rigidbody* ignoredRigidbody, const Vector3f& scale);

    bool m_Convex = false;
    PPtr<Mesh> m_Mesh;
    int32_t m_MeshInUse = 0;
    MeshUserNode m_MeshUser;
    DeferredPhysicsMessage m_ConcaveRuleMessage;
    bool m_MeshDirty = true;
    int32_t m_CookingOptions = kDefaultCookingOptions;
    float m_SkinWidth = 0.01f;
    float m_CookedSkinWidth = 0.0f;
    int32_t m_OptionsInUse = kDefaultCookingOptions;
    physkit::TriangleMesh* m_TriangleMesh = nullptr;
    physkit::ConvexMesh* m_ConvexMesh = nullptr;
};

void RegisterClass_MeshCollider(ClassTypeRegistry& registry);
