#pragma once

// A stand-in skinned renderer (type 2) wired into the skinned mesh renderer
// manager as the skinned mesh renderer component wires itself, on the
// renderer fixture's game objects, with the manager made for each test.

#include <vector>

#include "Runtime/Objects/Modules/AnimatorSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Mesh/Tests/RendererTestFixture.h"

class TestSkinnedRenderer : public SkinnedMeshRendererBase
{
public:
    // Factory only: the object's class record stays the renderer's.
    static ClassTypeRecord s_FactoryRecord;

    TestSkinnedRenderer(MemLabelId label, ObjectCreationMode mode);

    void SetBones(const std::vector<Transform*>& bones);
    void SetRootBone(const Transform* root) { m_RootBone = PPtr<Transform>(root); }
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    void SetStoredAABB(const AABB& box) { m_AABB = box; }
    void SetAABBDirty(bool dirty) { m_DirtyAABB = dirty; }
    void SetQuality(int bonesPerVertex) { m_Quality = bonesPerVertex; }
    void SetSkinnedMotionVectors(bool enabled) { m_SkinnedMotionVectors = enabled; }
    void SetSkinnedBuffers(GfxBuffer* current, GfxBuffer* previous);

    Mesh* GetSkinnedMesh() const override { return mesh; }
    // World matrix without scale and the stored box carried by it.
    void UpdateSkinnedTransformInfo() override;
    bool FillAnimatorSkinningDescription(AnimatorSkinningDescription& description, int matrixCount,
                                         bool includeMeshData, bool perBoneOutput, bool freeAfterUse) override;

    void AddedToScene() override;
    void RemovedFromScene() override;
    void BecameVisible() override;
    void BecameInvisible() override;

    Mesh* mesh = nullptr;
    int fullUpdates = 0;
    // The animator binding the description reports; none when the hierarchy is null.
    TransformAccess animatorTransform = kNullTransformAccess;
};

class SkinnedRendererFixture : public RendererFixture
{
protected:
    SkinnedRendererFixture();
    ~SkinnedRendererFixture() override;

    // A game object at the local position: an inactive root, or an active child of parent.
    GameObject& MakeChild(GameObject* parent, const Vector3f& localPosition = Vector3f(0, 0, 0));
    TestSkinnedRenderer& AddSkinnedRenderer(GameObject& gameObject);
    static Transform& TransformOf(GameObject& gameObject);
    // Bind poses for boneCount bones and one vertex per bone (weight 1) at the points.
    Mesh& MakeSkinnedMesh(const std::vector<Vector3f>& vertexPerBone);
    SkinnedMeshRendererManager& Manager() { return *GetSkinnedMeshRendererManagerPtr(); }

private:
    std::vector<int> m_MeshIDs;
};
