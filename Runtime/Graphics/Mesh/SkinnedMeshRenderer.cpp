/*
 * Decides how a skinned mesh is deformed, prepares a SkinMeshInfo for it, and sends that record to
 * the GPU or to a CPU geometry job. The path runs from ChooseSkinning through CreateSkinRecord and
 * PrepareSkin to DispatchSkin, either for one renderer in SkinNow or for many in
 * SkinSkinnedMeshRenderers; Flatten then puts the resulting buffer into a render node. Bone
 * matrices come from an explicit bone list or, when that list is empty, from a job that reads the
 * bound animator's skeleton. Two fences guard shared state: m_BoneMatrixJob must be waited for
 * before the skeleton indices change, and m_GeometryJobFence must be ended before a skinned buffer
 * is deleted, swapped or drawn.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/Graphics/Mesh/BlendShapePropertyBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinBoneBuffer.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord SkinnedMeshRenderer::s_ClassTypeRecord{.base = &Renderer::s_ClassTypeRecord,
                                                                 .factory = &ObjectFactory<SkinnedMeshRenderer>,
                                                                 .className = "SkinnedMeshRenderer",
                                                                 .persistentTypeID = 137,
                                                                 .size = sizeof(SkinnedMeshRenderer),
                                                                 .flagA = true};

namespace
{
// Geometry-job entries of one dispatch on the stack.
constexpr int kStackJobs = 41;
// The renderer-type bit of a node's flag word: the node has skinned motion vectors.
constexpr uint16_t kSkinnedMotionVectorsNodeBit = 1u << 9;

// May return null, so callers test it. Most also require a manager slot other than -1, which makes
// setters harmless on a renderer the manager does not hold.
SkinnedMeshRendererManager* Manager()
{
    return GetSkinnedMeshRendererManagerPtr();
}

void OnMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->MarkDirtyInManager();
}

// The cached mesh is a raw pointer, so it has to be dropped when the mesh goes.
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->ForgetCachedMesh();
}

// Without player settings the answer is no, and skinning falls back to the CPU.
bool GPUSkinningAllowed()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetValues().gpuSkinning && GetGraphicsCaps().hasGPUSkinning;
}

// The OpenGL devices stream the CPU-skinned vertices where they map buffer ranges.
GfxBufferUsage CPUSkinnedBufferUsage(const GfxDevice& device)
{
    const GfxDeviceRenderer kind = device.GetRenderer();
    const bool openGL =
        kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES3x || kind == kGfxRendererOpenGLCore;
    return openGL && GetGraphicsCaps().gles.hasMapBufferRange ? kGfxBufferUsageStream : kGfxBufferUsageDynamic;
}

// The compute upload's hold on a GPU record: the matrices stay until the device uploaded them.
struct SkinRecordBoneData : GPUSkinBoneData
{
    // Takes its own reference and gives it back in the destructor, so SkinRecordOnGPU can release
    // the record at once while the upload still reads the matrices. The copied fence tells the
    // upload when they are complete.
    explicit SkinRecordBoneData(SkinMeshInfo* info) : GPUSkinBoneData(kMemGfxDevice), record(info)
    {
        SkinMeshInfo::AddReference(info);
        fence = info->boneMatrixJob;
        poses = info->boneMatrices;
        boneCount = info->boneCount;
    }
    ~SkinRecordBoneData() override { SkinMeshInfo::Release(record); }
    SkinMeshInfo* record;
};

void DrawSkinnedNodeStreams(const RenderNodeQueue& queue, int nodeIndex, void* context, bool withPrevious)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const auto* record = static_cast<const MeshRenderingData*>(node.typeData);
    // The test for empty sub-meshes must come before the clamp below: with none, last would be -1
    // and the clamp's bounds would be reversed, which is undefined.
    if (record == nullptr || record->sharedData->subMeshes.empty())
        return;
    const auto& arguments = *static_cast<const RenderNodeDrawArguments*>(context);
    MeshVertexStreams streams;
    if (!BuildMeshVertexStreams(*record, arguments.channels, streams, false, withPrevious))
        return;
    GfxDevice& device = GetGfxDevice();
    const int last = int(record->sharedData->subMeshes.size()) - 1;
    // An index out of range is pulled to the nearest sub-mesh: with three of them, 5 draws
    // sub-mesh 2 and -1 draws sub-mesh 0.
    const MeshDrawRange range = GetSubMeshDrawRange(
        *record->sharedData, uint32_t(std::clamp(arguments.subMeshIndex, 0, last)), IsTessellationActive(device));
    if (node.customProperties != nullptr)
        device.ApplyShaderPrograms(node.customProperties);
    DrawMeshRange(device, streams, range, uint32_t(record->sharedData->GetIndexSize()), arguments.channels);
}
} // namespace

void DrawSkinnedNode(const RenderNodeQueue& queue, int nodeIndex, void* context)
{
    DrawSkinnedNodeStreams(queue, nodeIndex, context, false);
}

void DrawSkinnedNodeWithPrevious(const RenderNodeQueue& queue, int nodeIndex, void* context)
{
    DrawSkinnedNodeStreams(queue, nodeIndex, context, true);
}

void RegisterClass_SkinnedMeshRenderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&SkinnedMeshRenderer::s_ClassTypeRecord, &SkinnedMeshRenderer::InitializeClass, nullptr,
                            &SkinnedMeshRenderer::CleanupClass});
}

void SkinnedMeshRenderer::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMeshDelete, &OnMeshDeleted, &Mesh::s_ClassTypeRecord);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMesh, &OnMeshModified, nullptr);
    // Data stored under the name m_LodMesh is read as m_Mesh, the name TransferFields uses.
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterBlendShapeBinding();
    SkinnedMeshRendererManager::SetSkinningDispatch(&SkinSkinnedMeshRenderers);
}

void SkinnedMeshRenderer::CleanupClass()
{
    // Clears the function that InitializeClass installed, so the manager keeps no pointer to it
    // after the class is cleaned up.
    SkinnedMeshRendererManager::SetSkinningDispatch(nullptr);
    ReleaseBlendShapeBinding();
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : SkinnedMeshRendererBase(label, mode), m_BlendShapeWeights(label)
{
}

// A running bone-matrix job reads m_SkeletonIndices through a plain pointer, so the array may not
// be destroyed before the job ends.
SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    WaitForJob(m_BoneMatrixJob);
}

// The names, order and flags of these calls define the stored form, so changing them changes how
// existing data is read. Cached mesh, animator binding and device buffers are runtime state and
// are rebuilt instead.
template<typename TransferFunction>
void SkinnedMeshRenderer::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800000);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Transfer(m_SkinnedMotionVectors, "m_SkinnedMotionVectors", kAlignBytesFlag);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kAlignBytesFlag | 1);
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights", kAlignBytesFlag);
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kAlignBytesFlag | 1);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(SkinnedMeshRenderer, Renderer)

void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    // Work is stopped before its resources go: UnbindAnimator waits for the bone matrices of a
    // bound animator, and EndGeometryJob ends the job that may still be writing the skinned
    // buffer.
    UnbindAnimator();
    EndGeometryJob();
    m_MeshUser.Unlink();
    // Device buffers exist only with a device: the data builder destroys renderers that never had one.
    if (m_PoseBuffer != nullptr)
        GetGfxDevice().DeleteGPUSkinningPoseBuffer(m_PoseBuffer);
    m_PoseBuffer = nullptr;
    if (m_ComputeBones != nullptr)
    {
        ReleaseSkinBoneBuffer(*m_ComputeBones);
        FENRA_DELETE(m_ComputeBones, kMemRenderer);
        m_ComputeBones = nullptr;
    }
    if (m_SkinnedBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(m_SkinnedBuffer);
    if (m_PreviousSkinnedBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(m_PreviousSkinnedBuffer);
    m_SkinnedBuffer = m_PreviousSkinnedBuffer = nullptr;
    SkinnedMeshRendererBase::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GfxDevice& device = GetGfxDevice();
    if (m_PoseBuffer == nullptr)
        m_PoseBuffer = device.CreateGPUSkinningPoseBuffer();
    // The bone buffer is created only for compute skinning. PrepareSkin accepts either this or the
    // pose buffer as a reason to use the GPU.
    if (m_ComputeBones == nullptr && SkinsWithCompute())
        m_ComputeBones = FENRA_NEW(SkinBoneBuffer, kMemRenderer)();
    SkinnedMeshRendererBase::AwakeAfterLoad(mode);
    // Loading may have changed m_Mesh without going through SetMesh, so the cached pointer and the
    // channel count are brought up to date here, before the manager refreshes the renderer.
    UpdateCachedMesh();
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->RefreshRenderer(*this);
    // Motion vectors restart from the next skinning.
    if (m_PreviousSkinnedBuffer != nullptr)
    {
        EndGeometryJob();
        device.DeleteBuffer(m_PreviousSkinnedBuffer);
        m_PreviousSkinnedBuffer = nullptr;
    }
}

void SkinnedMeshRenderer::ResetWithContext()
{
    SkinnedMeshRendererBase::ResetWithContext();
    MarkDirtyInManager();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_SkinnedMotionVectors = true;
    m_AABB = AABB::zero;
}

// Unbinding removes the event registration on the animator. The binding comes back by itself the
// next time BonesResolve needs it.
void SkinnedMeshRenderer::Deactivate(int mode)
{
    SkinnedMeshRendererBase::Deactivate(mode);
    UnbindAnimator();
}

void SkinnedMeshRenderer::AddedToScene()
{
    if (SkinnedMeshRendererManager* manager = Manager())
        manager->AddRenderer(*this);
}

void SkinnedMeshRenderer::RemovedFromScene()
{
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->RemoveRenderer(*this);
}

void SkinnedMeshRenderer::BecameVisible()
{
    SkinnedMeshRendererBase::BecameVisible();
    // Makes the next Flatten skin at once instead of drawing what the buffer held from before.
    // PrepareSkin clears it.
    m_BecameVisible = true;
    if (m_UpdateWhenOffscreen || GetRootBoneID() != 0)
        MarkTransformChanged();
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->SetVisible(*this, true);
}

void SkinnedMeshRenderer::BecameInvisible()
{
    SkinnedMeshRendererBase::BecameInvisible();
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->SetVisible(*this, false);
}

void SkinnedMeshRenderer::MarkDirtyInManager()
{
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->SetDirty(*this);
}

// Mesh and settings ------------------------------------------------------------------

void SkinnedMeshRenderer::SetMesh(int32_t meshInstanceID)
{
    MarkDirtyInManager();
    m_Mesh.SetInstanceID(meshInstanceID);
    UpdateCachedMesh();
}

// Brings everything derived from m_Mesh into line with it. The user link moves only when the mesh
// really changed, but the rest is redone on each call because the same mesh may have new contents.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        BoundsChanged();
        // The link to the former mesh has to go before the same m_MeshUser node is handed to the
        // new one.
        m_MeshUser.Unlink();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshUser, *this);
    }
    m_BlendShapeChannelCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapes().channels.size()) : 0;
    // The skeleton indices were matched against the mesh's bone hashes, so they are dropped here
    // and matched again when next needed.
    UnbindAnimator();
}

// Animator binding -----------------------------------------------------------------------

namespace
{
// The animator dropped its bindings, or goes away.
void OnAnimatorEvent(void* userData, Object*, int eventKind)
{
    if (eventKind == kObjectEventAnimatorBindingsDropped || eventKind == kObjectEventWillDestroy)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindAnimator();
}

// Hashes the characters without the terminator. BindAnimator passes the result to the same
// matching call as the mesh's own hashes, so both must be made the same way.
uint32_t PathHash(const core::string& path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path.c_str(), path.size()));
}
} // namespace

// Translates the mesh's bones into indices of the animator's skeleton, one for each bind pose. On
// failure it leaves m_SkeletonIndices empty, which BonesResolve reads as unresolved. An animator
// kept before a later step fails stays registered until the next UnbindAnimator.
void SkinnedMeshRenderer::BindAnimator()
{
    UnbindAnimator();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Hash i and bind pose i must describe the same bone, because the matrices are later computed
    // index by index. Different counts would pair them wrongly.
    if (hashes.size() != mesh->GetSharedData().bindPose.size())
    {
        ErrorStringWithInstanceID("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    const IAnimation* animation = GetIAnimation();
    const ClassTypeRecord* animatorClass = animation != nullptr ? animation->GetAnimatorClass() : nullptr;
    const GameObject* gameObject = GetGameObjectPtr();
    Component* animator =
        animatorClass != nullptr && gameObject != nullptr ? GetComponentInParents(*gameObject, *animatorClass) : nullptr;
    if (animator == nullptr)
        return;
    // Registered as soon as it is kept, so that no animator outlives its pointer here.
    m_BoundAnimator = animator;
    animator->AddEvent(&OnAnimatorEvent, this);
    // m_RootSkeletonIndex and m_SkeletonIndices are about to be rewritten, and an earlier matrix
    // job may still be reading the array.
    WaitForJob(m_BoneMatrixJob);

    // An animator on the same game object takes skeleton index 0 as the root. Otherwise the root
    // is looked up by the mesh's root bone hash or, when that is 0, by the hash of the path from
    // the animator to this transform.
    if (animator->GetGameObjectPtr() == gameObject)
        m_RootSkeletonIndex = 0;
    else
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        const Transform* own = GetOwnTransform();
        const auto* animatorTransform = static_cast<const Transform*>(GetTransformOf(animator));
        if (rootHash == 0 && own != nullptr)
            rootHash = PathHash(CalculateTransformPath(*own, animatorTransform));
        int16_t root = 0;
        if (rootHash == 0 || !animation->MatchBoneNameHashes(*animator, &rootHash, 1, &root))
            return;
        m_RootSkeletonIndex = root;
    }
    m_SkeletonIndices.resize_uninitialized(hashes.size());
    // A failed match discards the whole array, so no partly filled mapping is ever used.
    if (!animation->MatchBoneNameHashes(*animator, hashes.data(), int(hashes.size()), m_SkeletonIndices.data()))
        m_SkeletonIndices.clear();
}

// Does nothing without a bound animator, so it can be called freely. The event goes first, then
// the job is waited for, and only then is the array it reads cleared.
void SkinnedMeshRenderer::UnbindAnimator()
{
    if (m_BoundAnimator == nullptr)
        return;
    m_BoundAnimator->RemoveEvent(&OnAnimatorEvent, this);
    WaitForJob(m_BoneMatrixJob);
    m_SkeletonIndices.clear();
    m_RootSkeletonIndex = 0;
    m_BoundAnimator = nullptr;
    MarkDirtyInManager();
}

// Describes the matrix work for the animation module. It returns false for a renderer with an
// explicit bone list, whose matrices the manager computes instead, and it may bind the animator
// through BonesResolve.
bool SkinnedMeshRenderer::FillAnimatorSkinningDescription(AnimatorSkinningDescription& description, int matrixCount,
                                                          bool includeMeshData, bool perBoneOutput, bool freeAfterUse)
{
    if (!m_Bones.empty() || m_CachedMesh == nullptr || !BonesResolve())
        return false;
    const IAnimation* animation = GetIAnimation();
    const Component* animatorTransform = GetTransformOf(m_BoundAnimator);
    // The job reads matrixCount entries of the mapping, so a count above the number of matched
    // indices is refused.
    if (animation == nullptr || animation->GetSkinMeshFunction() == nullptr || animatorTransform == nullptr ||
        matrixCount < 0 || size_t(matrixCount) > m_SkeletonIndices.size())
        return false;
    description = {};
    description.animatorBinding = m_BoundAnimator;
    // Borrowed, not copied: the array has to stay unchanged until m_BoneMatrixJob is done, which
    // is why binding, unbinding and the destructor wait for it.
    description.boneMapping = m_SkeletonIndices.data();
    description.rootIndex = m_RootSkeletonIndex;
    description.matrixCount = matrixCount;
    // Acquired only after the last check that can fail, so no failing path leaves a reference
    // behind.
    description.meshData = includeMeshData ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    description.perBoneOutput = perBoneOutput;
    description.freeAfterUse = freeAfterUse;
    description.animatorTransform = static_cast<const Transform*>(animatorTransform)->GetTransformAccess();
    return true;
}

// With no mesh, ChooseSkinning returns an invalid choice. With no channels, GetBlendShapeWeight
// returns 0 and SetBlendShapeWeight rejects each index.
void SkinnedMeshRenderer::ForgetCachedMesh()
{
    MarkDirtyInManager();
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
}

// A list that is not empty takes precedence over the animator: BonesResolve then succeeds at once
// and PrepareSkin computes the matrices from these transforms.
void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    MarkDirtyInManager();
    m_Bones = bones;
}

void SkinnedMeshRenderer::SetRootBone(int32_t transformInstanceID)
{
    MarkDirtyInManager();
    m_RootBone.SetInstanceID(transformInstanceID);
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->RefreshRenderer(*this);
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    // Set before RefreshRenderer, so that the manager finds the new value on the renderer.
    m_UpdateWhenOffscreen = update;
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->RefreshRenderer(*this);
    BoundsChanged();
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    // An explicitly given box is final, so it is no longer marked for recalculation.
    m_DirtyAABB = false;
    if (SkinnedMeshRendererManager* manager = Manager(); manager != nullptr && GetManagerSlot() != -1)
        manager->UpdateCachedLocalAABB(*this, box);
    BoundsChanged();
}

// The stored weights and the mesh's channels can differ in number. With five weights and three
// channels, index 3 gives 0 although a value is stored.
float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    return index < std::min<uint32_t>(uint32_t(m_BlendShapeWeights.size()), m_BlendShapeChannelCount)
               ? m_BlendShapeWeights[index]
               : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float value)
{
    if (index >= m_BlendShapeChannelCount)
    {
        ErrorStringWithInstanceID(FormatString("Array index (%d) is out of bounds (size=%d)", int(index),
                                         int(m_BlendShapeChannelCount)),
                                  GetInstanceID());
        return;
    }
    // Grows straight to the channel count rather than to index + 1: with four channels and no
    // weights, setting index 1 makes four entries, the others 0. A longer array is never
    // shortened.
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_fill(m_BlendShapeChannelCount, 0.0f);
    m_BlendShapeWeights[index] = value;
}

bool SkinnedMeshRenderer::HasSkinWeights() const
{
    return m_CachedMesh != nullptr && !m_CachedMesh->GetSharedData().skin.empty();
}

// Skinning ---------------------------------------------------------------------------------

SkinnedMeshRenderer::SkinChoice SkinnedMeshRenderer::ChooseSkinning()
{
    // The choice starts out invalid and is marked valid only at the end, so each early return
    // below means that nothing is skinned.
    SkinChoice choice;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexData().GetData() == nullptr ||
        mesh->GetVertexCount() == 0)
        return choice;
    choice.bones = int(mesh->GetSharedData().bindPose.size());
    const uint32_t weightLimit = std::min<uint32_t>(uint32_t(m_BlendShapeWeights.size()), m_BlendShapeChannelCount);
    // Searches from the back for the highest weight above 0.0001, and activeShapes is its index
    // plus one. Weights {0, 0.5, 0, 0} give 2, so the record carries the first two and skips the
    // tail. Negative weights do not count as active.
    for (uint32_t i = weightLimit; i-- > 0;)
        if (m_BlendShapeWeights[i] > 0.0001f)
        {
            choice.activeShapes = int(i) + 1;
            break;
        }
    const bool hasShapeVertices = !mesh->GetBlendShapes().vertices.empty();
    if (choice.bones > 0)
    {
        // The skinning loops index the matrices without a range check, so a mesh with an index at
        // or above the bind pose count is refused here.
        if (!mesh->BoneIndicesBelow(uint32_t(choice.bones)))
        {
            ErrorStringWithInstanceID("Bone weights do not match bones.", GetInstanceID());
            return choice;
        }
        // The order matters: BonesResolve may search for an animator and bind it, which is
        // pointless for a mesh without skin weights.
        choice.boneSkinning = HasSkinWeights() && BonesResolve();
    }
    if (choice.boneSkinning)
        choice.applyShapes = choice.activeShapes > 0 && hasShapeVertices;
    else
    {
        // Zero bones keeps matrices out of the record. Shapes may be chosen here with all weights
        // at zero; activeShapes is then 0, and Skin simply copies the vertices.
        choice.bones = 0;
        choice.applyShapes = m_BlendShapeChannelCount != 0 && hasShapeVertices;
    }
    choice.valid = true;
    return choice;
}

// An explicit bone list counts as resolved without looking at its entries. Otherwise the animator
// is bound on demand, and a failed bind is tried again on each call.
bool SkinnedMeshRenderer::BonesResolve()
{
    if (!m_Bones.empty())
        return true;
    if (m_SkeletonIndices.empty())
        BindAnimator();
    return !m_SkeletonIndices.empty();
}

// Needs a valid choice, because m_CachedMesh is dereferenced unchecked. The caller owns the
// returned reference. The matrices are still unwritten, and the source pointers lead into the mesh
// itself.
SkinMeshInfo* SkinnedMeshRenderer::CreateSkinRecord(const SkinChoice& choice)
{
    Mesh& mesh = *m_CachedMesh;
    SkinMeshInfo* info = SkinMeshInfo::Create(choice.bones, choice.activeShapes);
    if (info == nullptr)
        return nullptr;
    // Remembered for SkinRecordOnGPU, which picks the attributes to skin from it.
    m_ChannelsAtLastSkin = mesh.GetChannelMask();
    info->boneCount = choice.bones;
    info->blendShapeCount = choice.applyShapes ? choice.activeShapes : 0;
    info->vertexCount = int32_t(mesh.GetVertexCount());
    if (choice.boneSkinning)
    {
        info->bonesPerVertex = GetBonesPerVertex();
        info->boneWeights = mesh.GetBoneWeights(info->bonesPerVertex);
        if (info->boneWeights == nullptr)
        {
            SkinMeshInfo::Release(info);
            return nullptr;
        }
    }
    else
        info->boneMatrices = nullptr;
    if (choice.applyShapes && choice.activeShapes > 0)
    {
        std::memcpy(info->blendShapeWeights, m_BlendShapeWeights.data(), sizeof(float) * size_t(choice.activeShapes));
        info->blendShapes = &mesh.GetBlendShapes();
    }
    const VertexData& vertexData = mesh.GetVertexData();
    // Only the first vertex stream is skinned, and the output keeps its stride, so attribute
    // offsets are the same on both sides.
    const StreamInfo& stream = vertexData.GetStream(0);
    info->sourceVertices = vertexData.GetData() + stream.offset;
    info->sourceStride = info->destinationStride = stream.stride;
    return info;
}

// Turns on normals and tangents only where they lie in stream 0, the one CPU skinning reads. The
// offsets are stored either way, but they are used only when the matching flag is set.
void SkinnedMeshRenderer::DescribeCPUAttributes(SkinMeshInfo& info) const
{
    const VertexData& vertexData = m_CachedMesh->GetVertexData();
    const StreamInfo& stream = vertexData.GetStream(0);
    const auto channelInStream = [&](int channel) {
        return (stream.channelMask & (1u << channel)) != 0 && vertexData.GetChannel(channel).stream == 0;
    };
    info.hasNormals = channelInStream(kShaderChannelNormal);
    info.hasTangents = channelInStream(kShaderChannelTangent);
    info.normalOffset = vertexData.GetChannel(kShaderChannelNormal).offset;
    info.tangentOffset = vertexData.GetChannel(kShaderChannelTangent).offset;
}

// Fails without a manager. The matrices are computed into the record's own tail, and no fence is
// set on the record here.
bool SkinnedMeshRenderer::CalculateRecordMatrices(SkinMeshInfo& info, const Matrix4x4f& root)
{
    SkinnedMeshRendererManager* manager = Manager();
    return manager != nullptr && manager->CalculateSkinMatrices(*this, root, m_CachedMesh->GetSharedData().bindPose.data(),
                                                                info.boneMatrices, info.boneCount);
}

// Makes a record that is ready for DispatchSkin, or returns null after releasing whatever it had
// built. A batch, when given, collects the bone-matrix job, and its owner must kick it.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(uint32_t flags, JobBatch* batch)
{
    // Cleared before anything can fail, so a failed attempt does not keep asking for immediate
    // skinning.
    m_BecameVisible = false;
    const SkinChoice choice = ChooseSkinning();
    if (!choice.valid)
        return nullptr;
    // Blend shapes are applied only by the CPU code, so a mesh with shapes to apply stays off the
    // GPU even where GPU skinning is allowed.
    const bool gpu = (flags & kSkinPrepareAllowGPU) != 0 && choice.boneSkinning && !choice.applyShapes &&
                     (m_PoseBuffer != nullptr || m_ComputeBones != nullptr) && GPUSkinningAllowed();
    SkinMeshInfo* info = CreateSkinRecord(choice);
    if (info == nullptr)
        return nullptr;
    info->onGPU = gpu;
    if (choice.boneSkinning)
    {
        bool matrices;
        // Without explicit bones the matrices arrive later from a job, and readers have to wait
        // for the record's fence. With them they are complete when the call returns.
        if (m_Bones.empty())
            matrices = ScheduleBoneMatrixJob(*info, choice.bones, batch);
        else
        {
            const Transform* root = GetActualRootBone();
            matrices = root != nullptr && CalculateRecordMatrices(*info, root->GetWorldToLocalMatrixNoScale());
        }
        if (!matrices)
        {
            SkinMeshInfo::Release(info);
            return nullptr;
        }
    }
    // The buffer holds exactly the skinned stream: 1000 vertices of 40 bytes need 40000. With
    // kSkinPrepareKeepBuffer the current buffer is left alone.
    if ((flags & kSkinPrepareKeepBuffer) == 0 &&
        !EnsureSkinnedBuffer(GetGfxDevice(), uint32_t(info->sourceStride) * uint32_t(info->vertexCount),
                             uint32_t(info->sourceStride), gpu))
    {
        SkinMeshInfo::Release(info);
        return nullptr;
    }
    // The GPU path takes its channels and offsets from the mesh in SkinRecordOnGPU instead.
    if (!gpu)
        DescribeCPUAttributes(*info);
    return info;
}

// Prepares a CPU record relative to the given root and leaves the skinned buffer alone. The
// destination is not set, so the caller has to supply one before calling Skin, and has to release
// the record.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForSampling(const Matrix4x4f& root)
{
    const SkinChoice choice = ChooseSkinning();
    if (!choice.valid)
        return nullptr;
    SkinMeshInfo* info = CreateSkinRecord(choice);
    if (info == nullptr)
        return nullptr;
    if (choice.boneSkinning && !CalculateRecordMatrices(*info, root))
    {
        SkinMeshInfo::Release(info);
        return nullptr;
    }
    DescribeCPUAttributes(*info);
    return info;
}

namespace
{
// The bone-matrix job: the animation module's skinning function frees the description.
void RunBoneMatrixJob(void* userData)
{
    // The description belongs to this job. With no skinning function to free it, the other branch
    // must do so.
    auto* description = static_cast<AnimatorSkinningDescription*>(userData);
    const IAnimation* animation = GetIAnimation();
    if (AnimatorSkinMeshFunction skin = animation != nullptr ? animation->GetSkinMeshFunction() : nullptr)
        skin(*description);
    else
        SkinnedMeshRendererBase::ReleaseTemporarySkinningDescription(description);
}
} // namespace

bool SkinnedMeshRenderer::ScheduleBoneMatrixJob(SkinMeshInfo& info, int bones, JobBatch* batch)
{
    AnimatorSkinningDescription* description = CreateTemporarySkinningDescription(info.boneMatrices, bones, true);
    if (description == nullptr)
        return false;
    JobFence* animatorFence = GetIAnimation()->GetAnimatorJobFence(*m_BoundAnimator);
    // A copy taken before the animator's fence is overwritten below; the new job must depend on
    // the old fence, not on itself.
    const JobFence after = animatorFence != nullptr ? *animatorFence : JobFence{};
    if (batch != nullptr)
        batch->ScheduleJob(m_BoneMatrixJob, &RunBoneMatrixJob, description, after);
    else
        ScheduleJobAfter(m_BoneMatrixJob, &RunBoneMatrixJob, description, after);
    // The record and the renderer each keep the fence: Skin and Release wait on the record's copy,
    // while the renderer waits on its own before touching the skeleton indices.
    info.boneMatrixJob = m_BoneMatrixJob;
    // Whoever waits for the animator now waits for the bone matrices too.
    if (animatorFence != nullptr)
        *animatorFence = m_BoneMatrixJob;
    return true;
}

// Keeps the current buffer when its description matches exactly, and otherwise replaces it. A
// change of size, stride or skinning method therefore recreates it.
bool SkinnedMeshRenderer::EnsureSkinnedBuffer(GfxDevice& device, uint32_t size, uint32_t stride, bool gpu)
{
    GfxBufferDesc desc{};
    desc.size = size;
    desc.stride = stride;
    desc.target = kGfxBufferTargetVertex;
    if (gpu && SkinsWithCompute())
    {
        // The compute shader writes it as raw data.
        desc.target = kGfxBufferTargetVertex | kGfxBufferTargetStructured;
        desc.usage = kGfxBufferUsageStatic;
        // The existing ID is carried over so that the comparison below does not fail on the ID
        // alone. It stays 0 when there is no buffer to take it from, and a new one is then
        // allocated before creation.
        desc.id = m_SkinnedBuffer != nullptr ? m_SkinnedBuffer->GetDesc().id : 0;
    }
    else if (gpu)
        desc.usage = kGfxBufferUsageGPUWritten;
    else
        desc.usage = CPUSkinnedBufferUsage(device);
    if (m_SkinnedBuffer != nullptr)
    {
        if (m_SkinnedBuffer->GetDesc() == desc)
            return true;
        // A pending geometry job may still be writing into the buffer about to be deleted.
        EndGeometryJob();
        device.DeleteBuffer(m_SkinnedBuffer);
    }
    if ((desc.target & kGfxBufferTargetStructured) != 0 && desc.id == 0)
        desc.id = device.AllocateBufferID();
    m_SkinnedBuffer = device.CreateBuffer(desc, nullptr, 0);
    return m_SkinnedBuffer != nullptr;
}

// A fence of 0 means that no job is pending. Resetting it makes further calls do nothing, so
// callers need not track whether a job was started.
void SkinnedMeshRenderer::EndGeometryJob()
{
    if (m_GeometryJobFence == 0)
        return;
    GetGfxDevice().EndGeometryJob(m_GeometryJobFence);
    m_GeometryJobFence = 0;
}

// Takes over the caller's reference to info on each path: the GPU path and a missing buffer
// release it here, while a CPU record is released by SkinMeshJob. The jobs array must have room
// for one more entry.
void SkinnedMeshRenderer::DispatchSkin(SkinMeshInfo* info, bool lastGPU, GfxDevice& device,
                                       GeometryJobInstruction* jobs, int& jobCount)
{
    // A renderer tracks only one fence, so the job from the previous skinning must end before a
    // new one takes its place.
    EndGeometryJob();
    if (info->onGPU)
    {
        SkinRecordOnGPU(info, lastGPU, device);
        return;
    }
    if (m_SkinnedBuffer == nullptr)
    {
        SkinMeshInfo::Release(info);
        return;
    }
    // The job reads the vertices through this reference even if the mesh changes meanwhile.
    info->AdoptSourceData(m_CachedMesh->AcquireSharedMeshData());
    m_GeometryJobFence = device.AllocateGeometryJobFence();
    // jobCount moves only for CPU records, so the entries stay contiguous however GPU and CPU
    // renderers are mixed.
    jobs[jobCount++] = {m_GeometryJobFence, &info->deviceOutput, m_SkinnedBuffer, 0,
                        uint32_t(info->sourceStride) * uint32_t(info->vertexCount), nullptr, 0, 0};
}

void SkinnedMeshRenderer::SkinRecordOnGPU(SkinMeshInfo* info, bool lastGPU, GfxDevice& device)
{
    Mesh& mesh = *m_CachedMesh;
    const bool compute = m_ComputeBones != nullptr && SkinsWithCompute();
    // The compute upload holds its own reference and the fence, so nothing waits here. The pose
    // buffer upload is handed the matrices directly, so their job must be finished first.
    if (compute)
        UpdateSkinBoneBuffer(*m_ComputeBones, FENRA_NEW(SkinRecordBoneData, kMemGfxDevice)(info));
    else
    {
        WaitForJob(info->boneMatrixJob);
        device.UpdateSkinPoseBuffer(m_PoseBuffer, info->boneMatrices, info->boneCount);
    }
    MeshVertexStreams streams;
    GfxBuffer* skin = mesh.GetSkinBuffer(info->bonesPerVertex);
    // If a buffer is unavailable the GPU work is skipped, but control still reaches the Release at
    // the end, so the record is not leaked.
    if (m_SkinnedBuffer != nullptr && skin != nullptr &&
        mesh.GetVertexBuffers(streams, mesh.GetVertexData().GetStream(0).channelMask, nullptr, 0) &&
        streams.streamCount > 0)
    {
        const uint32_t vertexCount = uint32_t(info->vertexCount);
        const uint32_t bonesPerVertex = uint32_t(info->bonesPerVertex);
        if (compute)
        {
            // Limits the channels to position, normal and tangent, the ones skinning changes.
            const uint32_t channels = m_ChannelsAtLastSkin & ((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                                              (1u << kShaderChannelTangent));
            device.SkinOnGPUCompute({streams.streams[0].buffer, skin, m_ComputeBones->buffer, m_SkinnedBuffer,
                                     int32_t(vertexCount), int32_t(bonesPerVertex), channels});
        }
        else
        {
            uint32_t mask = kGPUSkinningPosition;
            if (m_ChannelsAtLastSkin & (1u << kShaderChannelNormal))
                mask |= kGPUSkinningNormal;
            if (m_ChannelsAtLastSkin & (1u << kShaderChannelTangent))
                mask |= kGPUSkinningTangent;
            // The skinned channels where the mesh's first stream holds them.
            const VertexData& vertices = mesh.GetVertexData();
            // lastGPU marks the final GPU record of a dispatch and is passed on to the device.
            GPUSkinningRequest request{streams.streams[0], skin, m_PoseBuffer, m_SkinnedBuffer, vertexCount,
                                       bonesPerVertex, mask, lastGPU};
            request.positionOffset = vertices.GetChannel(kShaderChannelVertex).offset;
            request.normalOffset = vertices.GetChannel(kShaderChannelNormal).offset;
            request.tangentOffset = vertices.GetChannel(kShaderChannelTangent).offset;
            device.SkinOnGPU(request);
        }
        GfxDeviceStats& stats = device.GetFrameStats();
        ++stats.skinnedRenderers;
        stats.skinnedVertices += int32_t(vertexCount);
    }
    SkinMeshInfo::Release(info);
}

// Skins this one renderer outside the manager's dispatch. Without a batch the bone-matrix job is
// scheduled straight away, and one instruction is enough because DispatchSkin adds at most one.
bool SkinnedMeshRenderer::SkinNow()
{
    SkinMeshInfo* info = PrepareSkin(kSkinPrepareAllowGPU);
    if (info == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    GeometryJobInstruction job;
    int jobCount = 0;
    DispatchSkin(info, true, device, &job, jobCount);
    if (jobCount != 0)
        device.ScheduleGeometryJobs(&SkinMeshJob, &job, jobCount);
    return true;
}

// Works in two passes: all renderers are prepared first, which gathers their bone-matrix jobs in
// one batch, and only then are the records dispatched. Matrix jobs can thus run side by side
// before anything waits for them.
void SkinSkinnedMeshRenderers(SkinnedMeshRendererBase* const* renderers, int count)
{
    if (count <= 0)
        return;
    dynamic_array<SkinnedMeshRenderer*> prepared(kMemTempAlloc);
    dynamic_array<SkinMeshInfo*> records(kMemTempAlloc);
    prepared.reserve(size_t(count));
    records.reserve(size_t(count));
    int lastGPU = -1;
    JobBatch boneMatrixJobs(0, -1);
    for (int i = 0; i < count; ++i)
    {
        // The list holds base-class pointers, so other renderer types are skipped before the
        // downcast.
        if (!renderers[i]->IsDerivedFrom(SkinnedMeshRenderer::s_ClassTypeRecord))
            continue;
        auto* renderer = static_cast<SkinnedMeshRenderer*>(renderers[i]);
        SkinMeshInfo* info = renderer->PrepareSkin(kSkinPrepareAllowGPU, &boneMatrixJobs);
        if (info == nullptr)
            continue;
        // An index into records, not into renderers. If renderers 0 and 2 use the GPU, 1 is
        // skipped and 3 uses the CPU, there are three records and lastGPU is 1. It stays -1 when
        // none uses the GPU.
        if (info->onGPU)
            lastGPU = int(records.size());
        // prepared and records grow together, so entry i of one always belongs to entry i of the
        // other.
        prepared.push_back(renderer);
        records.push_back(info);
    }
    // Must come before the dispatch loop, which may wait for a record's bone matrices on the pose
    // buffer path.
    boneMatrixJobs.Kick();
    GeometryJobInstruction stackJobs[kStackJobs];
    dynamic_array<GeometryJobInstruction> heapJobs(kMemTempAlloc);
    GeometryJobInstruction* jobs = stackJobs;
    // Up to 41 records use the stack array, and 42 or more go to the heap. The size is an upper
    // bound, since GPU records add no entry.
    if (records.size() > size_t(kStackJobs))
    {
        heapJobs.resize_uninitialized(records.size());
        jobs = heapJobs.data();
    }
    GfxDevice& device = GetGfxDevice();
    int jobCount = 0;
    for (size_t i = 0; i < records.size(); ++i)
        prepared[i]->DispatchSkin(records[i], int(i) == lastGPU, device, jobs, jobCount);
    if (jobCount != 0)
        device.ScheduleGeometryJobs(&SkinMeshJob, jobs, jobCount);
}

// Turns the vertices skinned last into the previous ones for motion vectors. The pending job is
// ended first, because it writes into the buffer that changes roles here.
void SkinnedMeshRenderer::CopyWorldMatrix()
{
    SkinnedMeshRendererBase::CopyWorldMatrix();
    if (m_SkinnedMotionVectors)
    {
        EndGeometryJob();
        SwapSkinnedBuffers();
    }
}

// Render nodes -------------------------------------------------------------------------------

int SkinnedMeshRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    if (m_CachedMesh == nullptr)
        return -1;
    // Changed mesh data is uploaded before any skinning, because the GPU path below reads the
    // mesh's own vertex buffers.
    if ((m_CachedMesh->GetChangeFlags() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)) != 0)
        m_CachedMesh->UploadMeshData();
    // Skins on the spot only when the renderer has just become visible or has no buffer yet;
    // otherwise the buffer already filled is used. If that fails, no node is made.
    if ((m_BecameVisible || m_SkinnedBuffer == nullptr) && !SkinNow())
        return -1;
    // Ends the job started by SkinNow or by an earlier dispatch, so the buffer is complete before
    // a node refers to it.
    EndGeometryJob();
    const int index = FlattenToRenderNode(nodes, arguments);
    RenderNode& node = nodes[index];
    node.meshId = m_CachedMesh->GetMeshID();
    auto* record = static_cast<MeshRenderingData*>(arguments.pageCursor->Allocate(int(sizeof(MeshRenderingData))));
    // The record may be null when the page has no room; the node is still returned, and its draw
    // functions return early on null typeData.
    if (record != nullptr)
        SetupMeshRenderingData(*record, *m_CachedMesh, nullptr, GetInstanceID(), m_SkinnedBuffer,
                               m_PreviousSkinnedBuffer);
    node.typeData = record;
    // The bit is set or cleared explicitly, so the result does not depend on what the word held,
    // and the other bits are kept.
    if (m_SkinnedMotionVectors)
        node.flagWord |= kSkinnedMotionVectorsNodeBit;
    else
        node.flagWord &= uint16_t(~kSkinnedMotionVectorsNodeBit);
    // The two draw entries differ only in whether the previous vertex streams are requested along
    // with the current ones.
    node.singleDraw = &DrawSkinnedNode;
    node.customDraw = &DrawSkinnedNodeWithPrevious;
    node.batchDraw = nullptr;
    node.release = &ReleaseMeshNode;
    return index;
}
