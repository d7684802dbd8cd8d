#pragma once

// The renderer that draws a mesh deformed by bones and blend shapes. Each
// frame in which it is visible (or always, when updated off screen) the
// skinned mesh renderer manager hands it to SkinSkinnedMeshRenderers: its
// bone matrices are computed and either the device skins the mesh on the GPU
// or a CPU skin job writes the deformed vertices into the renderer's own
// vertex buffer, which its render nodes draw in place of the mesh's first
// stream. Bones are the Transforms of "m_Bones" or, while it is empty, the
// skeleton bones of the nearest animator above, matched by name hash through
// the animation module, whose bone-matrix job runs after the animator's.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"

class Component;
class GfxDevice;
class JobBatch;
class RenderNodeQueue;
struct GeometryJobInstruction;
struct GPUSkinPoseBuffer;
struct SkinBoneBuffer;
struct SkinMeshInfo;

enum SkinPrepareFlags : uint32_t
{
    // Leave the skinned vertex buffer as it is.
    kSkinPrepareKeepBuffer = 1u << 0,
    kSkinPrepareAllowGPU = 1u << 3,
};

class SkinnedMeshRenderer : public SkinnedMeshRendererBase
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetWithContext() override;
    void Deactivate(int mode) override;
    void AddedToScene() override;
    void RemovedFromScene() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments) override;
    void CopyWorldMatrix() override;

    // SkinnedMeshRendererBase.
    Mesh* GetSkinnedMesh() const override { return m_CachedMesh; }
    void UpdateSkinnedTransformInfo() override;
    bool FillAnimatorSkinningDescription(AnimatorSkinningDescription& description, int matrixCount,
                                         bool includeMeshData, bool perBoneOutput, bool freeAfterUse) override;

    void SetMesh(int32_t meshInstanceID);
    Mesh* GetMesh() const { return m_Mesh.Resolve(); }
    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    void SetRootBone(int32_t transformInstanceID);
    void SetQuality(int32_t bonesPerVertex) { m_Quality = bonesPerVertex; }
    void SetUpdateWhenOffscreen(bool update);
    void SetSkinnedMotionVectors(bool enabled) { m_SkinnedMotionVectors = enabled; }
    void SetLocalAABB(const AABB& box);
    // 0 at or past the stored weights or the mesh's channels (the index is unsigned).
    float GetBlendShapeWeight(uint32_t index) const;
    // Grows the weights to the channel count; an index past it is logged.
    void SetBlendShapeWeight(uint32_t index, float value);
    uint32_t GetBlendShapeChannelCount() const { return m_BlendShapeChannelCount; }
    int GetBonesPerVertex() const { return GetEffectiveQuality(); }

    // Follows "m_Mesh": relinks the mesh's user list and copies its channel count.
    void UpdateCachedMesh();
    // The deleted mesh unlinked its users itself.
    void ForgetCachedMesh();
    void MarkDirtyInManager();

    // The animator path (no "m_Bones"): binds to the nearest animator on the
    // game object or above and maps the mesh's bone name hashes to its skeleton.
    void BindAnimator();
    void UnbindAnimator();
    Component* GetBoundAnimator() const { return m_BoundAnimator; }
    const dynamic_array<int16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }
    int16_t GetRootSkeletonIndex() const { return m_RootSkeletonIndex; }

    // The skinning record of this frame (SkinPrepareFlags); null when the
    // renderer cannot be skinned, with nothing changed. Bone-matrix jobs go
    // into the batch when one is given.
    SkinMeshInfo* PrepareSkin(uint32_t flags, JobBatch* batch = nullptr);
    // The CPU record of the current pose for sampling the skinned surface:
    // matrices computed at once relative to the root matrix (none when the
    // bones do not resolve); no GPU buffer is touched. The caller releases it.
    SkinMeshInfo* PrepareSkinForSampling(const Matrix4x4f& root);
    // Starts the GPU skinning or appends a CPU geometry job to jobs; the record is consumed.
    void DispatchSkin(SkinMeshInfo* info, bool lastGPU, GfxDevice& device, GeometryJobInstruction* jobs, int& jobCount);
    // Prepares, dispatches and runs a CPU job at once; false when preparing fails.
    bool SkinNow();
    // The bounds of the current pose in the root bone's space; false without per-bone boxes.
    bool CalculateSkinnedBounds(AABB& out);
    uint32_t GetGeometryJobFence() const { return m_GeometryJobFence; }

private:
    // The bones and blend shapes one skinning applies; not valid when the renderer cannot be skinned.
    struct SkinChoice
    {
        bool valid = false;
        bool boneSkinning = false;
        bool applyShapes = false;
        int bones = 0;
        // Weights up to the last one above 0.0001.
        int activeShapes = 0;
    };
    SkinChoice ChooseSkinning();
    // The record of the choice with its weights, blend shapes and source; matrices not yet computed.
    SkinMeshInfo* CreateSkinRecord(const SkinChoice& choice);
    void DescribeCPUAttributes(SkinMeshInfo& info) const;
    // The manager's skin matrices relative to root, at once.
    bool CalculateRecordMatrices(SkinMeshInfo& info, const Matrix4x4f& root);
    bool HasSkinWeights() const;
    // The skinned vertex buffer sized and used for this skinning.
    bool EnsureSkinnedBuffer(GfxDevice& device, uint32_t size, uint32_t stride, bool gpu);
    // The device skins the record on the GPU; the record is consumed.
    void SkinRecordOnGPU(SkinMeshInfo* info, bool lastGPU, GfxDevice& device);
    void EndGeometryJob();
    // Whether bones resolve: "m_Bones", or the animator's skeleton (bound now when not yet).
    bool BonesResolve();
    // The animator's skinning of the record's matrices, after the animator's own job.
    bool ScheduleBoneMatrixJob(SkinMeshInfo& info, int bones, JobBatch* batch);

    JobFence m_BoneMatrixJob;
    uint32_t m_GeometryJobFence = 0;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<int16_t> m_SkeletonIndices;
    int16_t m_RootSkeletonIndex = 0;
    Component* m_BoundAnimator = nullptr;
    uint32_t m_BlendShapeChannelCount = 0;
    dynamic_array<float> m_BlendShapeWeights;
    uint32_t m_ChannelsAtLastSkin = 0;
    bool m_BecameVisible = false;
    GPUSkinPoseBuffer* m_PoseBuffer = nullptr;
    // Bone matrices for compute skinning; only on devices with the capability.
    SkinBoneBuffer* m_ComputeBones = nullptr;
    MeshUserNode m_MeshUser;
};

// The manager's skinning dispatch: prepares every renderer, then runs the
// GPU requests and the CPU geometry jobs.
void SkinSkinnedMeshRenderers(SkinnedMeshRendererBase* const* renderers, int count);
// The CPU-path draw of a skinned node; the variant binds the previous frame's positions too.
void DrawSkinnedNode(const RenderNodeQueue& queue, int nodeIndex, void* context);
void DrawSkinnedNodeWithPrevious(const RenderNodeQueue& queue, int nodeIndex, void* context);

class ClassTypeRegistry;
void RegisterClass_SkinnedMeshRenderer(ClassTypeRegistry& registry);
