#pragma once

// What the skinned mesh renderer manager reads and writes of a renderer of
// type 2: its bones and root bone, its bounds settings, its two skinned
// vertex buffers, its slot in the manager, and the few operations the
// manager asks of it. The skinned mesh renderer component derives from it.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Serialization/PPtr.h"

class GfxBuffer;
class Mesh;
class Transform;
struct AnimatorSkinningDescription;
struct Matrix4x4f;

class SkinnedMeshRendererBase : public Renderer
{
public:
    SkinnedMeshRendererBase(MemLabelId label, ObjectCreationMode mode);

    // The renderer of type 2 on the game object, or null.
    static SkinnedMeshRendererBase* FindOnGameObject(const GameObject* gameObject);

    // The slot in the manager, -1 while not managed; written by the manager only.
    int32_t GetManagerSlot() const { return m_ManagerSlot; }
    void SetManagerSlot(int32_t slot) { m_ManagerSlot = slot; }

    // "m_Bones" (instance ids) and "m_RootBone" (0 when unset).
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    int32_t GetRootBoneID() const { return m_RootBone.GetInstanceID(); }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    bool GetSkinnedMotionVectors() const { return m_SkinnedMotionVectors; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    // "m_AABB": the local bounds kept for the mesh's pose.
    const AABB& GetStoredAABB() const { return m_AABB; }
    GfxBuffer* GetSkinnedBuffer() const { return m_SkinnedBuffer; }
    GfxBuffer* GetPreviousSkinnedBuffer() const { return m_PreviousSkinnedBuffer; }
    // Motion vectors read the last frame's buffer while the next skinning writes the other one.
    void SwapSkinnedBuffers();

    // The live Transform of the instance id (nothing is loaded), or null.
    static Transform* FindLiveTransform(int32_t instanceID);
    // The own Transform, or null without a game object.
    Transform* GetOwnTransform() const;
    // The Transform of "m_RootBone" when it is loaded, else the own one.
    Transform* GetActualRootBone() const;
    // The mesh's bind-pose count, 0 without a mesh.
    int GetBindposeCount() const;
    // "m_Quality", or the current quality level's bones per vertex when it is 0.
    int GetEffectiveQuality() const;

    // The mesh of "m_Mesh", null without one.
    virtual Mesh* GetSkinnedMesh() const = 0;
    // The full update of the transform information on the main thread (world
    // matrix, type, bounds); recomputes "m_AABB" while it is dirty.
    virtual void UpdateSkinnedTransformInfo() = 0;
    // Binds to the animator when not yet bound and fills the description for
    // matrixCount matrices with a null output; false without an animator
    // binding, a bone mapping or the animation module's skinning function.
    virtual bool FillAnimatorSkinningDescription(AnimatorSkinningDescription& description, int matrixCount,
                                                 bool includeMeshData, bool perBoneOutput, bool freeAfterUse);

    // A description from TempJobAlloc, freed after use, writing count
    // matrices to output; null when it cannot be filled or output is refused.
    AnimatorSkinningDescription* CreateTemporarySkinningDescription(Matrix4x4f* output, int count,
                                                                    bool includeMeshData = false);
    // What the skinning function does after use: drops the mesh data reference and frees the description.
    static void ReleaseTemporarySkinningDescription(AnimatorSkinningDescription* description);
    // Refuses (logged) an output that is not 16-byte aligned.
    static bool SetSkinningOutput(AnimatorSkinningDescription& description, Matrix4x4f* output);

protected:
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB::zero;
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinnedMotionVectors = true;
    bool m_DirtyAABB = true;
    GfxBuffer* m_SkinnedBuffer = nullptr;
    GfxBuffer* m_PreviousSkinnedBuffer = nullptr;

private:
    int32_t m_ManagerSlot = -1;
};
