/*
 * Draws a camera's nodes into its depth and depth-normals textures, or with a replacement shader.
 * The entry points take either the whole node queue or a list of objects and start a pass that
 * holds a reference on the shared storage. The pass first collects sorted-by-key entries, one per
 * drawable material slot; a job then sorts them, and draw jobs go over equal ranges once that sort
 * is done. The depth pass draws shadow caster passes in batches, while the replacement pass draws
 * all passes of the chosen sub-shader entry by entry. The dispatch reaches this code through the
 * hooks set at the end.
 */
#include "Runtime/Camera/DepthPasses.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/IntroSort.h"

namespace
{
// Inclusive: a material at queue 2500 still goes into the depth pass, one at 2501 does not.
constexpr int kLastOpaqueQueue = 2500;
// Both bits must be set for a node to count; one of them alone does not exclude it.
constexpr uint32_t kShadowsOnlyBits = 3u << 6;
constexpr int kEntriesPerJob = 256;
// Up to this many jobs keep their scratch pointers on the stack.
constexpr int kStackJobs = 249;
// The camera's render set-up after drawing into a depth texture (no camera renders in stereo here).
constexpr int kDepthTextureSetupFlags = 36;

// Turns a material slot into a sub-mesh of the mesh actually drawn. A statically batched node owns
// a run of sub-meshes in the batched mesh, and slots past the end of the run repeat its last one:
// with first sub-mesh 10 and count 3, slot 1 gives 11 and slot 5 gives 10 + min(5, 2) = 12.
int NodeSubMesh(const RenderNode& node, int materialIndex)
{
    if (node.staticBatchSubMeshCount == 0)
        return materialIndex;
    return node.staticBatchFirstSubMesh + std::min(materialIndex, int(node.staticBatchSubMeshCount) - 1);
}

// The sub-shader the node's material draws with, or -1.
int SubShaderFor(const SharedMaterialData& material, const ShaderReplacement& replacement)
{
    const GloamtexShader* own = material.shader != nullptr ? material.shader->GetGloamtexShader() : nullptr;
    if (own == nullptr)
        return -1;
    const GloamtexShader* other = replacement.shader != nullptr ? replacement.shader->GetGloamtexShader() : nullptr;
    // A replacement shader without a runtime shader drops the object instead of falling back to
    // the material's own shader.
    if (replacement.shader != nullptr && other == nullptr)
        return -1;
    // The index returned belongs to the replacement shader when there is one, otherwise to the
    // material's own, so callers must look it up in the same shader they chose.
    return SelectReplacementSubShader(*own, other, replacement.tagID, &material);
}

// One (node, material) candidate of either pass: the node, its material slot and its distance.
struct PassCandidate
{
    int nodeIndex;
    int materialIndex;
    // Either the list's sortDistance or the camera-space z of the bounds' centre; it feeds the
    // sort key and nothing else here.
    float distance;
};

// Calls visit for every candidate: each material of every node (distance the
// view depth of its bounds' centre), or each object of the list.
template<typename Visit>
void ForEachCandidate(const RenderNodeQueue& nodes, const RenderObjectList* objects, const Matrix4x4f& worldToCamera,
                      bool skipShadowsOnly, Visit visit)
{
    // Listed objects are passed on as they are: the node kind, material and shadows-only checks
    // below are not applied to them, so the list must already name valid nodes and slots.
    if (objects != nullptr)
    {
        for (const RenderObjectEntry& object : *objects)
            visit(PassCandidate{int(object.nodeIndex), int(object.materialIndex), object.sortDistance});
        return;
    }
    const int count = int(nodes.GetNodes().size());
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes.GetNode(i);
        if (node.nodeKind != kRenderNodeRenderer || node.materialCount == 0 || node.materials == nullptr)
            continue;
        if (skipShadowsOnly && (node.flagWord & kShadowsOnlyBits) == kShadowsOnlyBits)
            continue;
        // Computed once per node, so all of its material slots share the same distance and are
        // told apart by other parts of the sort.
        const float depth = worldToCamera.MultiplyPoint3(node.worldBounds.m_Center).z;
        for (int slot = 0; slot < node.materialCount; ++slot)
            visit(PassCandidate{i, slot, depth});
    }
}

// One job's range and its own copy of the global property sheet.
struct DepthOrReplacementPassScratch : AsyncCommandScratch
{
    void Complete() override { device = nullptr; }

    // A private copy because the draw jobs switch keywords on it while they run; a shared sheet
    // would let one job change the variants another one draws with.
    PassApplyContext sheet;
    int32_t first = 0;
    int32_t count = 0;
};

// What the sort job needs: the pass, which it does not own, and the order to apply. The draw jobs
// wait on the sort's fence before they read the entries.
template<typename Pass>
struct NodePassSortJob
{
    Pass* pass;
    bool (*less)(const typename Pass::EntryType&, const typename Pass::EntryType&);
};

template<typename Pass>
void RunNodePassSort(void* userData)
{
    auto* job = static_cast<NodePassSortJob<Pass>*>(userData);
    IntroSort(job->pass->entries.begin(), job->pass->entries.end(), job->less);
    // The job frees its own payload, since RunNodePass keeps no hold on it after scheduling.
    FENRA_DELETE(job, kMemTempJobAlloc);
}

// Sorts the entries on a job, runs the draw jobs over their ranges after it and lets the pass go.
template<typename Pass>
void RunNodePass(Pass& pass, AsyncCommandFunction function, const PassApplyContext& globalSheet,
                 bool (*less)(const typename Pass::EntryType&, const typename Pass::EntryType&))
{
    GfxDevice& device = GetGfxDevice();
    JobFence sorted;
    auto* sortJob = FENRA_NEW(NodePassSortJob<Pass>, kMemTempJobAlloc)(NodePassSortJob<Pass>{&pass, less});
    // The entries must be complete before this point, as the sort may start at once. Nothing may
    // add or remove entries from here on.
    ScheduleJobAfter(sorted, &RunNodePassSort<Pass>, sortJob, JobFence());

    // Reading the size while the sort may be running works because sorting moves entries around
    // but does not change their number.
    const int entryCount = int(pass.entries.size());
    // At least 1 even for an empty pass, so the division below never divides by zero; no entries
    // means one job with an empty range.
    const int jobs = NodePassJobCount(entryCount, device.GetRenderJobCount());
    std::array<AsyncCommandScratch*, kStackJobs> onStack{};
    dynamic_array<AsyncCommandScratch*> onHeap(kMemTempJobAlloc);
    AsyncCommandScratch** scratches = onStack.data();
    // The heap array stays empty unless the device offers more jobs than the stack array has room
    // for.
    if (jobs > kStackJobs)
    {
        onHeap.resize_uninitialized(size_t(jobs));
        scratches = onHeap.data();
    }
    const int perJob = entryCount / jobs;
    for (int i = 0; i < jobs; ++i)
    {
        auto* scratch = FENRA_NEW(DepthOrReplacementPassScratch, kMemTempJobAlloc)();
        scratch->sheet.CopyFrom(globalSheet);
        scratch->first = i * perJob;
        // The last job also takes the remainder of the division: 1000 entries over 3 jobs give
        // ranges of 333, 333 and 334, the last starting at 666.
        scratch->count = i + 1 == jobs ? entryCount - scratch->first : perJob;
        scratches[i] = scratch;
    }
    // The sort's fence goes along so that the jobs index the entries in their final order. The
    // scratches are deleted right after this call, so it must be done with them when it returns.
    device.ExecuteAsyncJobs(jobs, function, scratches, &pass, sorted);
    for (int i = 0; i < jobs; ++i)
        FENRA_DELETE(static_cast<DepthOrReplacementPassScratch*>(scratches[i]), kMemTempJobAlloc);
    // The pass is handed to the device to let go of rather than deleted here. Its destructor is
    // what gives back the reference on the shared storage.
    device.ReleaseAsyncCommandArg(&pass);
}

// Draws one range of sorted entries with their shadow caster passes. Neighbouring entries whose
// batch key matches and whose nodes are compatible are gathered in the batcher; a difference in
// either flushes what was gathered and begins a new batch. The sort order therefore decides how
// long the batches get.
void DepthPassJob(AsyncCommandScratch* base, const AsyncCommandArg* argument)
{
    static const int instancingKeyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
    auto& scratch = static_cast<DepthOrReplacementPassScratch&>(*base);
    const auto& pass = static_cast<const DepthPass&>(*argument);
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = *pass.storage.queue;
    NodeDrawBatcher batcher(nodes, pass.dynamicBatching != 0, pass.instancing != 0);
    PerObjectDrawState drawState;
    ResetLODFade(drawState, device);

    device.SetViewMatrix(pass.worldToCamera);
    // The caster passes are used here for the camera's depth and not for a light's shadow map, so
    // the bias is set to zero.
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "fenra_LightShadowBias", Vector4f(0, 0, 0, 0));
    ServiceRegistry::Get<ForwardShadowsService>().SetShadowCasterKeywords(scratch.sheet, pass.shadowProjection);

    BatchKey current;
    for (int i = scratch.first; i < scratch.first + scratch.count; ++i)
    {
        const DepthPassEntry& entry = pass.entries[size_t(i)];
        const RenderNode& node = nodes.GetNode(entry.nodeIndex);
        const SharedMaterialData* material = node.materials[entry.materialIndex].material;
        int passIndex = 0;
        // Looked up again because the entry stores the shader and sub-shader but not the pass;
        // passIndex is filled in by the same call.
        GloamtexPass* caster = entry.shader->GetShadowCasterPassForSubShader(entry.subShaderIndex, &passIndex);
        if (material == nullptr || caster == nullptr)
            continue;
        BatchKey key;
        key.material = material;
        key.shader = entry.shader;
        key.pass = caster;
        // The sub-shader index shares the flags word with the state bits, so a change of
        // sub-shader, mirroring or LOD fade sign splits the batch.
        key.flags = uint32_t(entry.subShaderIndex) & BatchKey::kSubShaderMask;
        if (node.IsMirrored())
            key.flags |= BatchKey::kOddNegativeScale;
        // The key holds whether the node fades and the sign, not the amount: -0.5 sets both bits,
        // 0.25 and 0.75 set just the first and compare equal.
        if (node.lodFade != 0.0f)
            key.flags |= BatchKey::kLODFading | (std::signbit(node.lodFade) ? BatchKey::kLODFadeNegative : 0u);
        // The same value for all entries, so that differing lightmaps do not split a batch in a
        // pass that writes depth.
        key.lightmapIndices = 0xFFFFFFFFu;
        SetLODFade(drawState, batcher, node.lodFade);
        if (BatchKey::Compare(current, key) != 0 || NodeBatchCompatibility(batcher, node, node.drawFlags) != 0)
        {
            // Must come before the keywords and the transform sign change, because the nodes
            // gathered so far belong to the previous state.
            batcher.Flush();
            current = key;
            SelectLODFadeKeywords(scratch.sheet, node.lodFade);
            SetWorldTransformSign(device, node.IsMirrored());
            const GloamtexShader* runtime = entry.shader->GetGloamtexShader();
            batcher.BeginNode(scratch.sheet, *material, *entry.shader, *caster, passIndex, node.drawFlags, false,
                              runtime != nullptr ? uint32_t(runtime->m_DisableBatching) : 0u, nullptr);
        }
        batcher.AddNode(entry.nodeIndex, NodeSubMesh(node, entry.materialIndex));
    }
    // Draws the last batch, which no later key change would flush.
    batcher.Flush();
    scratch.sheet.keywords.Disable(instancingKeyword);
}

// Draws one range of sorted entries with the sub-shader picked for each. Unlike the depth job it
// compares no batch keys: each entry sets its own fade and transform sign and is drawn at once,
// which keeps the sorted order on screen.
void ReplacementPassJob(AsyncCommandScratch* base, const AsyncCommandArg* argument)
{
    static const int instancingKeyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
    auto& scratch = static_cast<DepthOrReplacementPassScratch&>(*base);
    const auto& pass = static_cast<const ReplacementPass&>(*argument);
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = *pass.storage.queue;
    NodeDrawBatcher batcher(nodes, pass.dynamicBatching != 0, true);
    device.SetViewMatrix(pass.worldToCamera);
    for (int i = scratch.first; i < scratch.first + scratch.count; ++i)
    {
        const ReplacementPassEntry& entry = pass.entries[size_t(i)];
        const RenderNode& node = nodes.GetNode(entry.nodeIndex);
        const SharedMaterialData* material = node.materials[entry.materialIndex].material;
        const GloamtexShader* runtime = entry.shader->GetGloamtexShader();
        // The cast also turns a negative index into a huge one, so this single comparison rejects
        // both ends of the range.
        if (material == nullptr || runtime == nullptr || size_t(entry.subShaderIndex) >= runtime->m_SubShaders.size())
            continue;
        SetLODFadeOnDevice(device, scratch.sheet, entry.lodFade);
        SetWorldTransformSign(device, node.IsMirrored());
        const GloamtexSubShader& sub = *runtime->m_SubShaders[size_t(entry.subShaderIndex)];
        // All passes of an entry are drawn before the next entry starts, so a multi-pass shader
        // finishes one object at a time.
        for (size_t p = 0; p < sub.m_Passes.size(); ++p)
            batcher.DrawNodeNow(scratch.sheet, *material, *entry.shader, *sub.m_Passes[p], int(p), entry.nodeIndex,
                                NodeSubMesh(node, entry.materialIndex), false, nullptr);
    }
    scratch.sheet.keywords.Disable(instancingKeyword);
}

bool DynamicBatchingEnabled()
{
    // Without build settings dynamic batching counts as enabled.
    const BuildSettings* build = GetBuildSettingsIfExists();
    return build == nullptr || build->GetValues().enableDynamicBatching;
}

void StartDepthPass(const RenderObjectList* objects, const Matrix4x4f& worldToCamera, CameraSharedRenderData& storage,
                    const ShaderReplacement& replacement, bool noDynamicBatching, const PassApplyContext& globalSheet)
{
    if (!IsGfxDeviceCreated() || storage.queue == nullptr)
        return;
    auto* pass = FENRA_NEW(DepthPass, kMemTempJobAlloc)(storage);
    pass->worldToCamera = worldToCamera;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Falls back to projection 1 when there are no quality settings; the draw jobs use the value
    // to choose the shadow caster keywords.
    pass->shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    pass->dynamicBatching = DynamicBatchingEnabled() && !noDynamicBatching;
    // Needs pass->worldToCamera to be set already, as the distances in the sort keys are worked
    // out from it.
    BuildDepthPassEntries(*pass, *storage.queue, objects, replacement);
    RunNodePass(*pass, &DepthPassJob, globalSheet, &DepthPassEntryLess);
}

void StartReplacementPass(const RenderObjectList* objects, const Matrix4x4f& worldToCamera,
                          CameraSharedRenderData& storage, const ShaderReplacement& replacement,
                          const PassApplyContext& globalSheet)
{
    // Checked before the pass is created, because the draw jobs dereference the queue without
    // testing it.
    if (!IsGfxDeviceCreated() || storage.queue == nullptr)
        return;
    auto* pass = FENRA_NEW(ReplacementPass, kMemTempJobAlloc)(storage);
    pass->worldToCamera = worldToCamera;
    pass->dynamicBatching = DynamicBatchingEnabled();
    BuildReplacementPassEntries(*pass, *storage.queue, objects, replacement);
    RunNodePass(*pass, &ReplacementPassJob, globalSheet, &ReplacementPassEntryLess);
}
}  // namespace

template<typename Entry>
NodePassArg<Entry>::NodePassArg(CameraSharedRenderData& sharedStorage) : AsyncCommandArg(kMemTempJobAlloc), storage(sharedStorage)
{
    // Keeps the storage, and with it the node queue the jobs read, alive for as long as the pass
    // exists. The destructor gives the reference back.
    storage.AddRef();
}

template<typename Entry>
NodePassArg<Entry>::~NodePassArg()
{
    storage.Release();
}

// The constructor and destructor are defined in this source file, so both entry types have to be
// instantiated here for other files to link against them.
template struct NodePassArg<DepthPassEntry>;
template struct NodePassArg<ReplacementPassEntry>;

// Packs the sort order into 64 bits, most significant first: sub-shader (8 bits), batched mesh
// (14), distance (10), material (8), first sub-mesh (8) and mesh id (16). Each part is masked or
// shifted to its width so that it cannot spill into its neighbour; larger values wrap and merely
// sort less well.
uint64_t DepthPassSortKey(int subShaderIndex, const RenderNode& node, float distance, uint16_t materialSortIndex)
{
    const bool batched = node.staticBatchSubMeshCount != 0;
    // Nodes that are not statically batched share the highest value, which puts them after the
    // batched ones of the same sub-shader, where distance then orders them.
    const uint64_t batchedMesh = batched ? (node.meshId & 0x3FFFu) : 0x3FFFu;
    // Shifting the float's bits right by 22 leaves the sign, the exponent and one mantissa bit, so
    // distances fall into two steps per power of two: 4.0 and 5.0 both give 258, 6.0 gives 259 and
    // 8.0 gives 260. Within a step the material decides, with its lowest bit dropped, so sort
    // indices 6 and 7 count as equal.
    return uint64_t(uint32_t(subShaderIndex) & 0xFFu) << 56 | batchedMesh << 42 |
           uint64_t(std::bit_cast<uint32_t>(distance) >> 22) << 32 | uint64_t((materialSortIndex >> 1) & 0xFFu) << 24 |
           uint64_t(node.staticBatchFirstSubMesh & 0xFFu) << 16 | uint64_t(node.meshId & 0xFFFFu);
}

// Collects the opaque material slots that have a shadow caster pass, each with its sort key. The
// entries are left in visiting order; RunNodePass sorts them.
void BuildDepthPassEntries(DepthPass& pass, const RenderNodeQueue& nodes, const RenderObjectList* objects,
                           const ShaderReplacement& replacement)
{
    ForEachCandidate(nodes, objects, pass.worldToCamera, true, [&](const PassCandidate& candidate) {
        const RenderNode& node = nodes.GetNode(candidate.nodeIndex);
        const RenderNodeMaterial& slot = node.materials[candidate.materialIndex];
        if (slot.material == nullptr || slot.material->shader == nullptr)
            return;
        const GloamtexShader* own = slot.material->shader->GetGloamtexShader();
        // A custom queue of 0 or more overrides the shader's. A material without a runtime shader
        // counts as 2000 here and is then dropped by SubShaderFor.
        const int queue = slot.customRenderQueue >= 0 ? slot.customRenderQueue : (own != nullptr ? own->m_RenderQueue : 2000);
        if (queue > kLastOpaqueQueue)
            return;
        const int subShader = SubShaderFor(*slot.material, replacement);
        if (subShader < 0)
            return;
        Shader* shader = replacement.shader != nullptr ? replacement.shader : slot.material->shader;
        int passIndex = 0;
        // An object whose sub-shader has no shadow caster pass leaves nothing in the depth
        // texture.
        if (shader->GetShadowCasterPassForSubShader(subShader, &passIndex) == nullptr)
            return;
        pass.entries.push_back({DepthPassSortKey(subShader, node, candidate.distance, slot.material->sortIndex),
                                candidate.nodeIndex, subShader, shader, candidate.materialIndex});
    });
}

void BuildReplacementPassEntries(ReplacementPass& pass, const RenderNodeQueue& nodes, const RenderObjectList* objects,
                                 const ShaderReplacement& replacement)
{
    // Differs from the depth pass in what it keeps: shadows-only nodes are not skipped, there is
    // no queue limit, so transparent materials are included, and no caster pass is required.
    ForEachCandidate(nodes, objects, pass.worldToCamera, false, [&](const PassCandidate& candidate) {
        const RenderNode& node = nodes.GetNode(candidate.nodeIndex);
        const RenderNodeMaterial& slot = node.materials[candidate.materialIndex];
        if (slot.material == nullptr || slot.material->shader == nullptr)
            return;
        const int subShader = SubShaderFor(*slot.material, replacement);
        if (subShader < 0)
            return;
        Shader* shader = replacement.shader != nullptr ? replacement.shader : slot.material->shader;
        pass.entries.push_back({DepthPassSortKey(subShader, node, candidate.distance, slot.material->sortIndex),
                                candidate.nodeIndex, subShader, shader, candidate.materialIndex, node.lodFade,
                                node.sortingValue, node.sortingGroupWord, node.typeSortWord});
    });
}

bool DepthPassEntryLess(const DepthPassEntry& a, const DepthPassEntry& b)
{
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    // Slots of one node can end up with equal keys, for instance when they share a material; the
    // slot index then gives them a fixed order.
    return a.materialIndex < b.materialIndex;
}

// The node's sorting value outranks the packed key, so explicit sorting wins over sub-shader, mesh
// and distance. The last tie-break runs the other way: the larger typeSortWord draws first.
bool ReplacementPassEntryLess(const ReplacementPassEntry& a, const ReplacementPassEntry& b)
{
    if (a.sortingValue != b.sortingValue)
        return a.sortingValue < b.sortingValue;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.typeSortWord > b.typeSortWord;
}

// One job per started block of 256 entries, capped by the device: 255 entries give 1 job, 256 give
// 2 and 600 give 3. A device that reports 0 jobs still gets 1.
int NodePassJobCount(int entryCount, int deviceJobs)
{
    return std::max(1, std::min(deviceJobs, entryCount / kEntriesPerJob + 1));
}

void RenderSceneDepthPass(const Matrix4x4f& worldToCamera, CameraSharedRenderData& storage,
                          const ShaderReplacement& replacement, bool noDynamicBatching, const PassApplyContext& globalSheet)
{
    if (storage.queue == nullptr || storage.queue->GetNodes().empty())
        return;
    // A null list means the whole node queue.
    StartDepthPass(nullptr, worldToCamera, storage, replacement, noDynamicBatching, globalSheet);
}

void RenderDepthPass(const RenderObjectList& objects, const Matrix4x4f& worldToCamera, CameraSharedRenderData& storage,
                     const ShaderReplacement& replacement, bool noDynamicBatching, const PassApplyContext& globalSheet)
{
    // An empty list returns here, before a pass is allocated or any job is scheduled.
    if (objects.empty())
        return;
    StartDepthPass(&objects, worldToCamera, storage, replacement, noDynamicBatching, globalSheet);
}

void RenderSceneReplacementPass(const Matrix4x4f& worldToCamera, CameraSharedRenderData& storage, Shader& shader,
                                int tagID, const PassApplyContext& globalSheet)
{
    if (storage.queue == nullptr || storage.queue->GetNodes().empty())
        return;
    StartReplacementPass(nullptr, worldToCamera, storage, ShaderReplacement{&shader, tagID}, globalSheet);
}

void RenderReplacementPass(const RenderObjectList& objects, const Matrix4x4f& worldToCamera,
                           CameraSharedRenderData& storage, const ShaderReplacement& replacement,
                           const PassApplyContext& globalSheet)
{
    if (objects.empty())
        return;
    StartReplacementPass(&objects, worldToCamera, storage, replacement, globalSheet);
}

// Fills the camera's depth texture and then its depth-normals texture from the same object list.
// Each has its own conditions: skipDepth and the depth texture capability affect just the first,
// and the second is still drawn when the first is left out.
void RenderDepthTexturesForQueue(RenderLoopContext& context, RenderObjectList& objects, RenderTexture* depthTarget,
                                 RenderTexture* depthNormalsTexture, bool depthTargetIsSeparate, bool skipDepth)
{
    if (depthTarget == nullptr || objects.empty() || context.camera == nullptr || context.cullResults == nullptr ||
        !context.cullResults->HasSharedRenderData() || gGlobalPassApplyContext == nullptr || !IsGfxDeviceCreated())
        return;
    Camera& camera = *context.camera;
    CameraSharedRenderData& storage = context.cullResults->GetSharedRenderData();
    const PassApplyContext& sheet = *gGlobalPassApplyContext;
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // The depth surface the camera itself renders with; a camera without a target texture uses the
    // back buffer's.
    const RenderSurfaceHandle cameraDepth =
        cameraTarget != nullptr ? cameraTarget->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();

    if (!skipDepth && GetGraphicsCaps().hasDepthTextures && (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0)
    {
        if (depthTargetIsSeparate)
        {
            RenderTexture::SetActive(depthTarget);
        }
        else
        {
            // Without a separate target, the colour surface of the depth texture is paired with
            // the camera's own depth surface, so this pass also writes the depth the camera goes
            // on to use.
            const RenderSurfaceHandle color = depthTarget->GetColorSurface();
            RenderTexture::SetActiveSurfaces(1, &color, cameraDepth, depthTarget, 0, -1, 0, 0);
        }
        RenderDepthPass(objects, context.worldToCamera, storage, ShaderReplacement{}, false, sheet);
        // The pass changed the render target and the view matrix, so the camera has to set up its
        // rendering again before anything else is drawn.
        camera.SetupRender(kDepthTextureSetupFlags);
    }

    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (depthNormalsTexture == nullptr || (camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) == 0 ||
        settings == nullptr)
        return;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(kBuiltinShaderDepthNormals);
    // Mode 0 turns the depth-normals shader off. The cast also gives null when the setting
    // resolves to something that is not a Shader, and the texture is then left undrawn.
    Shader* shader = setting.mode != 0 ? dynamic_cast<Shader*>(setting.shader.Resolve()) : nullptr;
    if (shader == nullptr)
        return;
    const RenderSurfaceHandle normals = depthNormalsTexture->GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &normals, cameraDepth, depthNormalsTexture, 0, -1, 0, 0);
    static const int renderType = TagNameRegistry::Register("RenderType");
    // The replacement's sub-shader is selected per material through the RenderType tag, so
    // materials for which no match is found are left out of the texture.
    RenderReplacementPass(objects, context.worldToCamera, storage, ShaderReplacement{shader, renderType}, sheet);
    camera.SetupRender(kDepthTextureSetupFlags);
}

namespace
{
void SceneDepthPassHook(Camera& camera, CameraSharedRenderData& storage)
{
    // The draw jobs copy their sheets from the global one, so without it there is nothing to draw
    // with and the hook does nothing.
    if (gGlobalPassApplyContext != nullptr)
        RenderSceneDepthPass(camera.GetWorldToCameraMatrix(), storage, ShaderReplacement{}, false,
                             *gGlobalPassApplyContext);
}

void SceneReplacementPassHook(Camera& camera, CameraSharedRenderData& storage, Shader& shader, int tagID)
{
    if (gGlobalPassApplyContext != nullptr)
        RenderSceneReplacementPass(camera.GetWorldToCameraMatrix(), storage, shader, tagID, *gGlobalPassApplyContext);
}
}  // namespace

// Sets or clears the three hooks together. Passing false puts null in each of them, so callers of
// these hooks have to expect null.
void InstallDepthPasses(bool installed)
{
    RenderLoopCalls& calls = GetRenderLoopCalls();
    calls.sceneDepthPass = installed ? &SceneDepthPassHook : nullptr;
    calls.sceneReplacementPass = installed ? &SceneReplacementPassHook : nullptr;
    calls.depthTexturesForQueue = installed ? &RenderDepthTexturesForQueue : nullptr;
}
