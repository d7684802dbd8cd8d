/*
 * Draws one list of render objects, opaque or transparent, with forward lighting. The objects are
 * expanded into passes and per-object light blocks, the passes are sorted in a job, and the sorted
 * list is cut into ranges that device jobs draw, merging neighbouring passes into batches. The
 * loop object carries objects, blocks and passes and is const to the draw jobs; what a job changes
 * lives in its own scratch. The pass list must be complete before its sort is scheduled, because
 * sort and ranges both rely on its final length. Callback nodes are woven in between the passes by
 * render queue.
 */
#include "Runtime/Camera/ForwardRenderLoop.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Utilities/IntroSort.h"

namespace
{
// The two ends are used differently: 2501 is the first queue no longer opaque, while 5000 still
// belongs to the transparent range and gets 1 added where an exclusive end is needed.
constexpr int kOpaqueQueueEnd = 2501;
constexpr int kTransparentQueueEnd = 5000;
constexpr int kVertexLitPath = 0;
// Sorting group words above this limit count as equal to one another in the transparent order.
constexpr uint32_t kNoSortingGroupLimit = 0xFFFFEFFFu;
// Lightmap indices from this value up mean that the node has no lightmap.
constexpr uint16_t kNoLightmap = 0xFFFE;
// Light-block room reserved per object: a block without lights.
constexpr size_t kLightBlockReservePerObject = sizeof(ForwardLightBlock);

// Goes from pass to object to node; the object's node index refers to the queue of the loop's
// context, so that queue must stay unchanged while passes are sorted or drawn.
const RenderNode& NodeOf(const ForwardShaderRenderLoop& loop, const ForwardPassEntry& pass)
{
    return loop.context.nodes->GetNode(int(loop.objects[pass.objectIndex].nodeIndex));
}

int32_t ShaderID(const RenderObjectEntry& object)
{
    // Objects without a shader share the key 0, so they can be compared without a null check in
    // the callers.
    return object.shader != nullptr ? object.shader->GetInstanceID() : 0;
}

// -1 a first, 1 b first, 0 equal.
template<typename T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The static-batch chain shared by both orders, up to the pass index (or the whole opaque chain).
int CompareBatchChain(const ForwardShaderRenderLoop& loop, const ForwardPassEntry& a, const ForwardPassEntry& b,
                      bool coarseFrontToBack, bool wholeChain)
{
    // The comparison ends at the first key that differs. Keys that cost a state change when they
    // alternate come before mesh and distance, which makes equal states neighbours in the list
    // that the draw job later merges.
    const RenderObjectEntry& oa = loop.objects[a.objectIndex];
    const RenderObjectEntry& ob = loop.objects[b.objectIndex];
    const RenderNode& na = NodeOf(loop, a);
    const RenderNode& nb = NodeOf(loop, b);
    const bool batchedA = na.staticBatchSubMeshCount != 0;
    const bool batchedB = nb.staticBatchSubMeshCount != 0;
    // Two static-batched nodes are ordered by material, mesh and first submesh alone, so pieces of
    // one combined mesh follow each other in submesh order. Distance, lightmap and shader are not
    // consulted for them.
    if (batchedA && batchedB)
    {
        if (int c = Order(oa.materialSortKey, ob.materialSortKey))
            return c;
        if (int c = Order(int32_t(na.meshId), int32_t(nb.meshId)))
            return c;
        return Order(na.staticBatchFirstSubMesh, nb.staticBatchFirstSubMesh);
    }
    // Static-batched nodes come before all others, which keeps their runs from being broken up by
    // single nodes.
    if (batchedA != batchedB)
        return batchedA ? -1 : 1;
    if (coarseFrontToBack)
    {
        // The top byte of a float holds its sign and the upper seven exponent bits, so one bucket
        // spans a factor of four. For example -2.0 and -7.0 both give 0xC0 and tie, while -1.0
        // gives 0xBF and sorts before them. Within a bucket the state keys below decide.
        if (int c = Order(std::bit_cast<uint32_t>(oa.sortDistance) >> 24, std::bit_cast<uint32_t>(ob.sortDistance) >> 24))
            return c;
    }
    if (int c = Order(na.LightmapIndices(), nb.LightmapIndices()))
        return c;
    if (int c = Order(ShaderID(oa), ShaderID(ob)))
        return c;
    if (int c = Order(oa.materialSortKey, ob.materialSortKey))
        return c;
    if (int c = Order(a.GetPassIndex(), b.GetPassIndex()))
        return c;
    if (!wholeChain)
        return 0;
    // From here the operands are swapped, so larger mesh keys, distances and type words come
    // first. The transparent order stops before this point because it has already compared
    // distance and type word itself, in ascending order.
    if (int c = Order(ob.meshKey, oa.meshKey))
        return c;
    if (int c = Order(ob.sortDistance, oa.sortDistance))
        return c;
    return Order(nb.typeSortWord, na.typeSortWord);
}

// Puts an object's first accepted pass ahead of later passes. Two first passes, or two later ones,
// tie and leave the decision to the next key.
int FirstPassOrder(const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    const bool firstA = (a.flags & kForwardPassFirstOfObject) != 0;
    const bool firstB = (b.flags & kForwardPassFirstOfObject) != 0;
    return firstA == firstB ? 0 : (firstA ? -1 : 1);
}

// Input of one sort job, allocated by the scheduler and deleted by the job. The loop is only
// pointed to, so it must outlive the sort.
struct SortJobData
{
    ForwardShaderRenderLoop* loop;
    bool opaque;
    bool coarseFrontToBack;
};

// Sorts the pass list in place. Only the entries move; objects and light blocks stay where they
// are, so the object index inside a pass remains valid afterwards.
void RunSortJob(void* userData)
{
    SortJobData* data = static_cast<SortJobData*>(userData);
    ForwardShaderRenderLoop& loop = *data->loop;
    if (data->opaque)
    {
        const bool coarse = data->coarseFrontToBack;
        IntroSort(loop.passes.begin(), loop.passes.end(), [&loop, coarse](const ForwardPassEntry& a, const ForwardPassEntry& b) {
            return ForwardOpaquePassLess(loop, a, b, coarse);
        });
    }
    else
    {
        IntroSort(loop.passes.begin(), loop.passes.end(), [&loop](const ForwardPassEntry& a, const ForwardPassEntry& b) {
            return ForwardTransparentPassLess(loop, a, b);
        });
    }
    // The job owns its data and is the last to use it; the scheduling side must not touch the
    // pointer again.
    FENRA_DELETE(data, kMemTempJobAlloc);
}

// One job's range of the sorted pass list and its own pass state.
struct ForwardShaderRenderLoopScratch : AsyncCommandScratch
{
    explicit ForwardShaderRenderLoopScratch(RenderLoopContext& loopContext) : context(loopContext)
    {
        // The scratch takes its own reference to the context. The destructor does not give it
        // back, so Complete has to run once for each scratch before it is deleted.
        RetainRenderLoopContext(context);
    }
    ~ForwardShaderRenderLoopScratch() override = default;
    void Complete() override { ReleaseRenderLoopContextReference(&context); }

    // A private copy of the global pass state, so keyword changes in one job cannot reach another.
    PassApplyContext passState;
    uint32_t first = 0;
    uint32_t end = 0;
    RenderLoopContext& context;
    // Index of the next callback node to look at, and the highest render queue this job has passed
    // so far. Both only move upwards.
    int callbackCursor = -1;
    int queueReached = -1;
    int queueEnd = kOpaqueQueueEnd;
    bool lastJob = false;
    bool shadowMaskFlag = false;
    int targetWidth = 0;
    int targetHeight = 0;
};

// The first callback node of the queue's node list; callback nodes follow the renderer nodes.
int FirstCallbackNode(const RenderNodeQueue& nodes)
{
    // Without a callback node the node count is returned, which leaves the cursor at the end and
    // makes the later cursor loops do nothing.
    const int count = int(nodes.GetNodes().size());
    for (int i = 0; i < count; ++i)
    {
        if (nodes.GetNode(i).nodeKind == kRenderNodeCallback)
            return i;
    }
    return count;
}

// Runs the callback nodes from the cursor whose queue is not above the limit (below it when exclusive).
void RunCallbackNodes(ForwardShaderRenderLoopScratch& scratch, NodeDrawBatcher& batcher, BatchKey& key, int limit,
                      bool exclusive)
{
    // Registered once and kept in a static, so later calls skip the lookup by name.
    static const int instancingKeyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
    const RenderNodeQueue& nodes = *scratch.context.nodes;
    const int count = int(nodes.GetNodes().size());
    // Stops at the first node beyond the limit and does not check the node kind again. This relies
    // on callback nodes being the tail of the list and standing in ascending queue order.
    while (scratch.callbackCursor < count)
    {
        const RenderNode& node = nodes.GetNode(scratch.callbackCursor);
        // With limit 2501 and exclusive set, a node at 2500 still runs and one at 2501 stops the
        // loop; without exclusive, 2501 would run too.
        if (node.layerOrQueue > limit || (exclusive && node.layerOrQueue == limit))
            break;
        // Nodes collected so far come before the callback in draw order, so they have to be drawn
        // before it touches the device.
        batcher.Flush();
        if (!scratch.context.skipCallbackNodes && node.singleDraw != nullptr)
        {
            scratch.passState.keywords.Disable(instancingKeyword);
            // The callback may change any state, so the caller's current key is emptied. The next
            // pass then differs from it and sets up its state again instead of joining the old
            // batch.
            key = BatchKey();
            node.singleDraw(nodes, scratch.callbackCursor, &scratch.passState);
        }
        // The cursor also advances past nodes that were skipped or have no draw function;
        // otherwise the loop would never end.
        ++scratch.callbackCursor;
    }
}

// Draws one range of the sorted passes. State is reset to known defaults first, so that the values
// remembered in drawState match the device from the start. Then each pass either joins the open
// batch or closes it and opens a new one, and at the end the device state is put back.
void ForwardJob(AsyncCommandScratch* base, const AsyncCommandArg* argument)
{
    static const int instancingKeyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
    auto& scratch = static_cast<ForwardShaderRenderLoopScratch&>(*base);
    const auto& loop = static_cast<const ForwardShaderRenderLoop&>(*argument);
    GfxDevice& device = *scratch.device;
    PassApplyContext& state = scratch.passState;
    const RenderNodeQueue& nodes = *loop.context.nodes;

    // Additive lights may set a scissor of their own, so the state found at the start is kept and
    // restored after each such draw and at the end.
    const bool scissorWasEnabled = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    NodeDrawBatcher batcher(nodes, (loop.loopFlags & kForwardLoopDynamicBatching) != 0,
                            (loop.loopFlags & kForwardLoopInstancing) != 0);
    PerObjectDrawState drawState;
    ResetSphericalHarmonics(drawState, device, state);
    const ReflectionProbeManager* probes = GetReflectionProbeManagerPtr();
    const RendererProbeBlend defaultPair = probes != nullptr ? probes->GetProbeData().defaultPair : RendererProbeBlend{};
    ResetReflectionProbes(drawState, device, defaultPair);
    ResetProbeVolume(drawState, device);
    // Scale 1 and offset 0 leave lightmap coordinates as they are until a node brings its own
    // values.
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "fenra_LightmapST", Vector4f(1, 1, 0, 0));
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "fenra_DynamicLightmapST", Vector4f(1, 1, 0, 0));
    ResetLODFade(drawState, device);

    BatchKey current;
    // Points into the loop's light blocks. The pointer stays valid for the whole job because the
    // blocks are complete before any draw job starts.
    const ForwardLightBlock* currentBlock = nullptr;
    // True while the device holds the ambient probe's harmonics and not the ones remembered in
    // drawState.
    bool shAmbientCurrent = false;
    bool forceNewState = false;
    bool vertexLightsCleared = false;
    // Callback nodes below the job's start queue belong to an earlier job or list.
    const RenderNodeQueue& callbackNodes = *scratch.context.nodes;
    while (scratch.callbackCursor < int(callbackNodes.GetNodes().size()) &&
           callbackNodes.GetNode(scratch.callbackCursor).layerOrQueue <= scratch.queueReached)
        ++scratch.callbackCursor;

    for (uint32_t p = scratch.first; p < scratch.end; ++p)
    {
        const ForwardPassEntry& entry = loop.passes[p];
        const RenderObjectEntry& object = loop.objects[entry.objectIndex];
        const RenderNode& node = nodes.GetNode(int(object.nodeIndex));
        // On reaching a higher queue the callbacks up to and including it run first. Going from
        // 2000 to 2450, for example, a callback at 2450 is drawn before the first object of 2450.
        // Objects sort by sorting value before queue, so the queue can fall again; the mark stays
        // at its maximum and no callback is repeated within the job.
        if (object.renderQueue > scratch.queueReached)
        {
            batcher.Flush();
            RunCallbackNodes(scratch, batcher, current, object.renderQueue, false);
            scratch.queueReached = object.renderQueue;
        }
        uint32_t drawFlags = node.drawFlags;
        // Lightmapped nodes and those in lighting mode 4 or 6 give up instancing for this pass.
        // The local copy is changed, not the node.
        if ((entry.flags & kForwardPassLightmappedOrProbeMode) != 0)
            drawFlags &= ~uint32_t(kRenderNodeInstancingWanted);

        const SharedMaterialData* material = node.materials[object.materialIndex].material;
        // The key gathers what must be equal for two nodes to share a batch. Light values, which
        // it does not hold, are compared separately below.
        BatchKey key;
        key.material = material;
        key.shader = object.shader;
        key.pass = entry.pass;
        key.flags = uint32_t(object.subShaderIndex) & BatchKey::kSubShaderMask;
        if (node.IsMirrored())
            key.flags |= BatchKey::kOddNegativeScale;
        // The sign of the fade goes into the key as well, since fading in and fading out must not
        // share a batch. A fade of exactly 0 sets neither flag.
        if (node.lodFade != 0.0f)
            key.flags |= BatchKey::kLODFading | (node.lodFade < 0.0f ? BatchKey::kLODFadeNegative : 0u);
        key.lightmapIndices = node.LightmapIndices();
        // The static lightmap's scale and offset fill the first four entries and the realtime ones
        // the next four.
        std::memcpy(key.lightmapScaleOffsets, node.lightmapScaleOffset, sizeof(node.lightmapScaleOffset));
        std::memcpy(key.lightmapScaleOffsets + 4, node.realtimeLightmapScaleOffset, sizeof(node.realtimeLightmapScaleOffset));
        ForwardLightingService& lighting = ServiceRegistry::Get<ForwardLightingService>();
        ForwardShadowsService& shadows = ServiceRegistry::Get<ForwardShadowsService>();
        const bool receivesShadows = (loop.loopFlags & kForwardLoopShadowedLight) != 0 &&
                                     shadows.ReceivesShadows(*loop.shadows, node);
        if (receivesShadows)
            key.flags |= BatchKey::kReceivesShadows;
        const ForwardLightBlock& block = loop.GetLightBlock(entry.objectIndex);
        const int passType = entry.GetPassType();
        const bool forwardAdd = passType == kPassLightModeForwardAdd;

        // An additive pass always starts new state, and so does the pass after it: the additive
        // draws replace light and shadow values, which the key comparison would not notice.
        bool newState = forwardAdd || forceNewState;
        forceNewState = forwardAdd;
        if (!newState)
        {
            // On the first pass there is no current block, and the null test ahead of the
            // comparison keeps it from being dereferenced. The block contents are compared, not
            // the addresses, so different objects with equal lighting can still be batched.
            newState = BatchKey::Compare(current, key) != 0 || currentBlock == nullptr ||
                       !lighting.ForwardLightBlocksEqual(*currentBlock, block) ||
                       NodeBatchCompatibility(batcher, node, drawFlags) != 0;
        }
        if (newState)
        {
            // The flush must come before the new state is set, or the nodes still waiting would be
            // drawn with the state of the next batch.
            batcher.Flush();
            current = key;
            currentBlock = &block;
            SelectLODFadeKeywords(state, node.lodFade);
            SetWorldTransformSign(device, node.IsMirrored());
        }

        // Per node: level-of-detail fade, spherical harmonics, reflection probes.
        SetLODFade(drawState, batcher, node.lodFade);
        if (passType == kPassLightModeForwardBase)
        {
            // The remembered harmonics are not updated when the ambient probe is set, so they
            // prove nothing while shAmbientCurrent is true. Without that test a base pass after
            // another pass type could keep the ambient values.
            const bool changed = shAmbientCurrent || drawState.shLightingMode != block.lightingMode ||
                                 std::memcmp(drawState.sh, block.sh, sizeof(block.sh)) != 0;
            if (changed)
            {
                SetSphericalHarmonics(batcher, state, block.sh, block.lightingMode != 0);
                std::memcpy(drawState.sh, block.sh, sizeof(block.sh));
                drawState.shLightingMode = block.lightingMode;
                shAmbientCurrent = false;
            }
        }
        else if (!shAmbientCurrent)
        {
            // Passes other than the base pass use the scene's ambient probe; the flag keeps a run
            // of them from setting it again and again.
            SetSphericalHarmonics(batcher, state, loop.lighting.ambientProbe.coefficients, false);
            shAmbientCurrent = true;
        }
        // A node lit through a proxy volume reads its grid of probes.
        if (node.lightProbeProxyVolumeIndex != drawState.probeVolumeIndex ||
            block.lightingMode != drawState.probeVolumeLightingMode)
        {
            // A negative index means no volume. That case, and an index for which no data is
            // found, uses the default volume with the last argument false.
            const ProbeVolumeRecord* volume = node.lightProbeProxyVolumeIndex >= 0
                                                  ? lighting.ProbeVolumeRenderData(node.lightProbeProxyVolumeIndex)
                                                  : nullptr;
            SetProbeVolume(batcher, volume != nullptr ? *volume : GetDefaultProbeVolume(), block.lightingMode,
                           volume != nullptr);
            drawState.probeVolumeIndex = node.lightProbeProxyVolumeIndex;
            drawState.probeVolumeLightingMode = block.lightingMode;
        }
        if (probes != nullptr)
        {
            RendererProbeBlend blend;
            GetRendererProbeBlend(probes->GetProbeData(), node, defaultPair, blend);
            if (!ProbeBlendsEqual(blend, drawState.reflectionProbes))
            {
                SetReflectionProbes(batcher, blend);
                drawState.reflectionProbes = blend;
            }
        }

        Shader* shader = object.shader;
        // Skipping here cannot leave a half-opened batch behind: all three pointers are part of
        // the key, so a following pass that matches this key is skipped as well.
        if (material == nullptr || shader == nullptr || entry.pass == nullptr)
            continue;
        const GloamtexShader* runtime = shader->GetGloamtexShader();
        const uint32_t disableBatching = runtime != nullptr ? uint32_t(runtime->m_DisableBatching) : 0;
        if (forwardAdd)
        {
            // One draw per pixel light, each with its own light values.
            for (int light = 0; light < block.pixelLightCount; ++light)
            {
                lighting.SetupForwardAddLight(block, light, device, state);
                // A node that receives no shadows passes null for the light, so the shadow state
                // of the preceding draw does not carry over to it.
                if (loop.shadows != nullptr)
                    shadows.ApplyLightShadows(*loop.shadows, receivesShadows ? block.GetLights()[light] : nullptr,
                                              device, state);
                // Drawn at once and not collected, because the light values change with the next
                // turn. A block with three pixel lights gives three draws of the same submesh.
                batcher.DrawNodeNow(state, *material, *shader, *entry.pass, entry.GetPassIndex(), int(object.nodeIndex),
                                    object.subMeshIndex, false, &loop.grabs);
                // The light's scissor goes again.
                if (scissorWasEnabled)
                    device.SetScissorRect(savedScissor);
                else
                    device.DisableScissor();
            }
            continue;
        }
        if (newState)
        {
            const bool vertexLitPass = passType == kPassLightModeVertex || passType == kPassLightModeVertexLM;
            if (passType == kPassLightModeForwardBase)
            {
                lighting.SetupForwardBaseLights(block, device, state);
                if (loop.shadows != nullptr)
                    shadows.ApplyLightShadows(*loop.shadows, receivesShadows ? block.mainLight : nullptr, device,
                                              state);
            }
            else if (vertexLitPass || !vertexLightsCleared)
            {
                // Passes without lights clear the eight vertex lights once, until a vertex-lit pass sets them.
                lighting.SetupVertexLights(vertexLitPass ? &block : nullptr, device, state);
                vertexLightsCleared = !vertexLitPass;
            }
            // Only the base pass hands over its light block; for other pass types the object's
            // lighting state is set up without one.
            lighting.SetupObjectLightingState(passType == kPassLightModeForwardBase ? &block : nullptr, node, state);
            const bool noBatching = (entry.flags & kForwardPassObjectHasSeveral) != 0;
            batcher.BeginNode(state, *material, *shader, *entry.pass, entry.GetPassIndex(), drawFlags, noBatching,
                              disableBatching, &loop.grabs);
        }
        // Also reached when no new state was needed: the node then simply joins the batch opened
        // by an earlier pass.
        batcher.AddNode(int(object.nodeIndex), object.subMeshIndex);
    }
    // The last batch is still open when the loop ends. It has to be drawn before keywords, shadows
    // and scissor are reset below.
    batcher.Flush();
    state.keywords.Disable(instancingKeyword);
    if (loop.shadows != nullptr)
        ServiceRegistry::Get<ForwardShadowsService>().ApplyLightShadows(*loop.shadows, nullptr, device, state);
    device.SetFrontFaceFlip(false);
    if (scissorWasEnabled)
        device.SetScissorRect(savedScissor);
    else
        device.DisableScissor();
    // Callbacks above the last object's queue have no pass left to trigger them, so the last job
    // runs them. The opaque list takes those up to 2500 and the transparent list those up to 5000.
    if (scratch.lastJob)
        RunCallbackNodes(scratch, batcher, current, scratch.queueEnd, true);
}
} // namespace

ForwardShaderRenderLoop::ForwardShaderRenderLoop(RenderLoopContext& loopContext)
    : AsyncCommandArg(kMemTempJobAlloc),
      context(loopContext),
      objects(kMemTempJobAlloc),
      lightBlockOffsets(kMemTempJobAlloc),
      lightBlocks(kMemTempJobAlloc),
      passes(kMemTempJobAlloc),
      grabs(kMemTempJobAlloc)
{
    // The loop keeps its own reference to the context until its destructor runs, independent of
    // the references held by the scratches.
    RetainRenderLoopContext(context);
}

ForwardShaderRenderLoop::~ForwardShaderRenderLoop()
{
    ReleaseRenderLoopContextReference(&context);
}

// Decides whether a pass takes part for one object. A vertex-lit object accepts Always and either
// Vertex or VertexLM, depending on its lightmap. Any other object accepts Always, ForwardBase and,
// only with at least one pixel light, ForwardAdd. The material can still refuse a light mode that
// was accepted.
bool ForwardPassFilter(bool softVegetationEnabled, uint32_t passFlags, int passType, bool lightmapped, bool vertexLit,
                       bool hasPixelLights, const SharedMaterialData& material)
{
    if ((passFlags & kPassFlagSoftVegetation) != 0 && !softVegetationEnabled)
        return false;
    bool accepted = false;
    if (vertexLit)
        accepted = passType == kPassLightModeAlways || (passType == kPassLightModeVertex && !lightmapped) ||
                   (passType == kPassLightModeVertexLM && lightmapped);
    else
        accepted = passType == kPassLightModeAlways || passType == kPassLightModeForwardBase ||
                   (passType == kPassLightModeForwardAdd && hasPixelLights);
    return accepted && !material.DisablesLightMode(passType);
}

bool ForwardOpaquePassLess(const ForwardShaderRenderLoop& loop, const ForwardPassEntry& a, const ForwardPassEntry& b,
                           bool coarseFrontToBack)
{
    const RenderObjectEntry& oa = loop.objects[a.objectIndex];
    const RenderObjectEntry& ob = loop.objects[b.objectIndex];
    if (int c = Order(oa.sortingValue, ob.sortingValue))
        return c < 0;
    if (int c = Order(oa.renderQueue, ob.renderQueue))
        return c < 0;
    // Within a queue the first passes of all objects precede any later pass, so additive passes
    // that follow a base pass come after the base passes of the other objects too.
    if (int c = FirstPassOrder(a, b))
        return c < 0;
    if (int c = CompareBatchChain(loop, a, b, coarseFrontToBack, true))
        return c < 0;
    // Gives different objects with equal keys a fixed order, so it does not depend on how the sort
    // moves them.
    return a.objectIndex < b.objectIndex;
}

// Blending depends on draw order, so distance comes right after sorting value and queue, in
// ascending order. State keys only decide between objects at the same distance, which means
// batches form only where the order allows them.
bool ForwardTransparentPassLess(const ForwardShaderRenderLoop& loop, const ForwardPassEntry& a,
                                const ForwardPassEntry& b)
{
    const RenderObjectEntry& oa = loop.objects[a.objectIndex];
    const RenderObjectEntry& ob = loop.objects[b.objectIndex];
    if (int c = Order(oa.sortingValue, ob.sortingValue))
        return c < 0;
    if (int c = Order(oa.renderQueue, ob.renderQueue))
        return c < 0;
    if (int c = Order(oa.sortDistance, ob.sortDistance))
        return c < 0;
    // Words are compared only if at least one lies within the limit. Two different words above it
    // are treated as equal and the next key decides.
    if (oa.sortingGroupWord != ob.sortingGroupWord &&
        (oa.sortingGroupWord <= kNoSortingGroupLimit || ob.sortingGroupWord <= kNoSortingGroupLimit))
        return oa.sortingGroupWord < ob.sortingGroupWord;
    const RenderNode& na = NodeOf(loop, a);
    const RenderNode& nb = NodeOf(loop, b);
    if (int c = Order(na.typeSortWord, nb.typeSortWord))
        return c < 0;
    // Submeshes of one node share distance and type word, so their material index keeps them in
    // the order of the material list and not in that of the material sort key.
    if (oa.nodeIndex == ob.nodeIndex && oa.materialSortKey != ob.materialSortKey)
        return oa.materialIndex < ob.materialIndex;
    if (int c = FirstPassOrder(a, b))
        return c < 0;
    if (int c = CompareBatchChain(loop, a, b, false, false))
        return c < 0;
    return a.objectIndex < b.objectIndex;
}

JobFence SortForwardPasses(ForwardShaderRenderLoop& loop, bool opaque, bool coarseFrontToBack)
{
    // The job starts without a dependency. Until the returned fence is done the pass list must be
    // neither read nor changed, though its length can be used because sorting does not alter it.
    JobFence fence;
    SortJobData* data = FENRA_NEW(SortJobData, kMemTempJobAlloc)(SortJobData{&loop, opaque, coarseFrontToBack});
    ScheduleJobAfter(fence, &RunSortJob, data, JobFence());
    return fence;
}

// Fills the loop in one walk over the objects: lighting mode, subshader, light block, shadow
// receivers and finally the accepted passes. The order matters, since the block needs the object
// flags and the pass filter needs the block's pixel light count.
void BuildForwardPasses(ForwardShaderRenderLoop& loop, RenderObjectList& objects, int renderingPath)
{
    const RenderNodeQueue& nodes = *loop.context.nodes;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool softVegetation = quality != nullptr && quality->GetCurrent().softVegetation;
    const bool vertexLitPath = renderingPath == kVertexLitPath;
    // Without quality settings, or on the vertex-lit path, no pixel lights are allowed.
    loop.lighting.pixelLightCount = quality != nullptr && !vertexLitPath ? quality->GetCurrent().pixelLightCount : 0;
    loop.objects.assign(objects.begin(), objects.end());
    loop.lightBlockOffsets.reserve(objects.size());
    loop.lightBlocks.reserve(objects.size() * kLightBlockReservePerObject);

    for (uint32_t k = 0; k < uint32_t(objects.size()); ++k)
    {
        RenderObjectEntry& entry = objects[k];
        const RenderNode& node = nodes.GetNode(int(entry.nodeIndex));
        const SharedMaterialData* material = node.materials[entry.materialIndex].material;
        const bool lightmapped = node.lightmapIndex < kNoLightmap;
        const uint32_t lightingMode = uint32_t(SelectNodeLightingMode(loop.lighting.flags, node, false));
        uint32_t objectFlags = (lightmapped ? kForwardObjectLightmapped : 0u) | lightingMode << kForwardObjectLightingModeShift;

        const GloamtexShader* runtime = entry.shader != nullptr ? entry.shader->GetGloamtexShader() : nullptr;
        int subShader = entry.subShaderIndex;
        if (subShader == -1 && runtime != nullptr)
        {
            // The forward subshader is tried first, except on the vertex-lit path. If there is
            // none, the vertex subshader for lightmapped or plain objects is taken and the object
            // is marked vertex-lit, which changes the passes accepted later.
            subShader = vertexLitPath ? -1 : runtime->m_SubShaderForRenderPath[kRenderPathForward];
            if (subShader == -1)
            {
                subShader = runtime->m_SubShaderForRenderPath[lightmapped ? kRenderPathVertexLightmapped : kRenderPathVertex];
                objectFlags |= kForwardObjectVertexLit;
            }
        }
        entry.subShaderIndex = int16_t(subShader);
        // An index of -1 or one past the end gives null; such an object gets a light block but no
        // passes.
        const GloamtexSubShader* sub = runtime != nullptr && subShader >= 0 && size_t(subShader) < runtime->m_SubShaders.size()
                                           ? runtime->m_SubShaders[size_t(subShader)]
                                           : nullptr;
        const bool vertexLit = (objectFlags & kForwardObjectVertexLit) != 0;
        // These limits go into the object flags before the light block is built, because the block
        // is built from those flags.
        if (sub != nullptr && !vertexLit)
        {
            if (!sub->m_HasForwardAddPass)
                objectFlags |= kForwardObjectNoForwardAdd;
            if (sub->m_ForwardBaseOnlyDirectional)
                objectFlags |= kForwardObjectOnlyDirectional;
        }
        // The offset is taken before appending, so it marks the start of this object's block.
        // Offsets are stored instead of pointers because the array may move as it grows. Every
        // object gets a block, even one without passes, so that the object index finds the right
        // one.
        loop.lightBlockOffsets.push_back(uint32_t(loop.lightBlocks.size()));
        ServiceRegistry::Get<ForwardLightingService>().AppendForwardLightBlock(loop.lightBlocks, loop.lighting,
                                                                               objectFlags, node, entry.nodeIndex);
        if (loop.shadows != nullptr && !vertexLitPath)
            ServiceRegistry::Get<ForwardShadowsService>().CollectShadowReceivers(
                *loop.shadows, loop.GetLightBlock(k), node, sub != nullptr && sub->m_ForwardAddShadows);
        if (sub == nullptr || material == nullptr)
            continue;

        const bool hasPixelLights = loop.GetLightBlock(k).pixelLightCount > 0;
        auto accepted = [&](const GloamtexPass& pass) {
            return ForwardPassFilter(softVegetation, pass.m_PassFlags, pass.m_LightMode, lightmapped, vertexLit,
                                     hasPixelLights, *material);
        };
        // Only one, or more than one, matters here, so counting stops at two. With a base and an
        // additive pass and one pixel light both are accepted and marked as several; without pixel
        // lights the additive pass drops out and the base pass stays single.
        int acceptedCount = 0;
        for (const GloamtexPass* pass : sub->m_Passes)
        {
            if (accepted(*pass) && ++acceptedCount == 2)
                break;
        }
        bool first = true;
        const bool lightmappedOrProbeMode = lightmapped || lightingMode == 4 || lightingMode == 6;
        for (size_t i = 0; i < sub->m_Passes.size(); ++i)
        {
            GloamtexPass* pass = sub->m_Passes[i];
            if (!accepted(*pass))
                continue;
            // The index counts all passes of the subshader, including refused ones. If pass 0 is
            // refused and pass 1 accepted, the entry holds index 1 and still gets the first-pass
            // flag.
            uint32_t flags = uint32_t(i) & kForwardPassIndexMask;
            flags |= uint32_t(pass->m_LightMode) << kForwardPassTypeShift;
            if (first)
                flags |= kForwardPassFirstOfObject;
            if (acceptedCount > 1)
                flags |= kForwardPassObjectHasSeveral;
            if (lightmappedOrProbeMode)
                flags |= kForwardPassLightmappedOrProbeMode;
            if (pass->m_Kind == kGloamtexPassGrab)
            {
                if (loop.context.camera != nullptr && PrepareGrabPass(loop.grabs, *pass, *loop.context.camera))
                    flags |= kForwardPassGrabbed;
                // Set even if the grab could not be prepared. It forces the whole list into a
                // single job later.
                loop.loopFlags |= kForwardLoopGrabPass;
            }
            first = false;
            loop.passes.push_back({pass, k, flags});
        }
    }
}

// Cuts the sorted passes into consecutive half-open ranges, at most one per job. 100 passes, 4
// jobs and a minimum of 10 give a chunk of 26 and the ranges 0-26, 26-52, 52-78 and 78-100; a
// minimum of 40 gives 0-40, 40-80 and 80-100. A grab pass leads to one range.
void ComputeForwardJobRanges(uint32_t passCount, int parallelJobs, bool grabPass, int minPassesPerJob,
                             dynamic_array<ForwardJobRange>& out)
{
    const uint32_t jobs = grabPass ? 1u : uint32_t(std::max(parallelJobs, 1));
    // The added 1 makes up for the rounding of the division, which could otherwise yield one range
    // too many, and keeps the chunk above zero so that the loop below advances.
    const uint32_t chunk = std::max(uint32_t(minPassesPerJob), passCount / jobs + 1);
    out.clear();
    uint32_t first = 0;
    // Runs at least once: an empty list still yields the range 0-0, and its job runs the callback
    // nodes.
    do
    {
        const uint32_t end = std::min(passCount, first + chunk);
        out.push_back({first, end});
        first = end;
    } while (first < passCount);
}

namespace
{
// After the passes are built and their sort started: the camera's target and
// events, the loop's flags, the jobs, the events after them and the loop's release.
void PerformForwardRendering(ForwardShaderRenderLoop& loop, JobFence sortFence, RenderLoopContext& context,
                             bool deferredFallback, bool clearCamera, bool opaque, uint32_t setupFlags)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    PassApplyContext& global = *gGlobalPassApplyContext;
    // Shadow maps are drawn first because the result decides the loop flags, and these must be
    // final before the draw jobs read them.
    if (loop.shadows != nullptr &&
        ServiceRegistry::Get<ForwardShadowsService>().RenderShadowMaps(*loop.shadows, setupFlags))
        loop.loopFlags |= kForwardLoopShadowedLight | kForwardLoopShadowsEnabled;
    device.SetViewMatrix(context.worldToCamera);
    if (clearCamera)
        camera.Clear(false);
    camera.InvokeEventCallbacks(opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha);

    const BuildSettings* build = GetBuildSettingsIfExists();
    // Missing build settings count as batching allowed; the deferred fallback always goes without
    // it.
    if (!deferredFallback && (build == nullptr || build->GetValues().enableDynamicBatching))
        loop.loopFlags |= kForwardLoopDynamicBatching;
    if (context.cameraType != 4)
        loop.loopFlags |= kForwardLoopInstancing;

    dynamic_array<ForwardJobRange> ranges(kMemTempJobAlloc);
    // The sort may still be running here. That is fine, because only the length of the list is
    // read, not its entries.
    ComputeForwardJobRanges(uint32_t(loop.passes.size()), device.GetRenderJobCount(),
                            (loop.loopFlags & kForwardLoopGrabPass) != 0, device.GetMinRenderNodesPerJob(), ranges);
    const QualitySettings* quality = GetQualitySettingsPtr();
    dynamic_array<AsyncCommandScratch*> scratches(kMemTempJobAlloc);
    const int firstCallback = FirstCallbackNode(*context.nodes);
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        auto* scratch = FENRA_NEW(ForwardShaderRenderLoopScratch, kMemTempJobAlloc)(context);
        scratch->passState.CopyFrom(global);
        scratch->first = ranges[i].first;
        scratch->end = ranges[i].end;
        scratch->callbackCursor = firstCallback;
        // The transparent list starts at 2500, so its jobs skip the callbacks that belong to the
        // opaque list. The opaque list starts at -1 and skips none with a queue of 0 or more.
        scratch->queueReached = opaque ? -1 : kOpaqueQueueEnd - 1;
        scratch->queueEnd = opaque ? kOpaqueQueueEnd : kTransparentQueueEnd + 1;
        scratch->lastJob = i + 1 == ranges.size();
        scratch->shadowMaskFlag = quality != nullptr && quality->GetCurrent().shadowmaskMode == 0;
        scratch->targetWidth = device.GetActiveRenderTargetWidth();
        scratch->targetHeight = device.GetActiveRenderTargetHeight();
        scratches.push_back(scratch);
    }
    // The sort fence goes along because the jobs read the pass list the sort is still ordering.
    // The scratches are deleted right after the call, so the device must be done with them when it
    // returns.
    device.ExecuteAsyncJobs(int(scratches.size()), &ForwardJob, scratches.data(), &loop, sortFence);
    for (AsyncCommandScratch* scratch : scratches)
        FENRA_DELETE(static_cast<ForwardShaderRenderLoopScratch*>(scratch), kMemTempJobAlloc);

    // Set again so that the event callbacks see the camera's matrix, whatever the jobs and
    // callback nodes left behind.
    device.SetViewMatrix(context.worldToCamera);
    // Relies on each after event directly following its before event in the enumeration.
    camera.InvokeEventCallbacks(opaque ? kCameraEventBeforeForwardOpaque + 1 : kCameraEventBeforeForwardAlpha + 1);
    if (loop.shadows != nullptr)
        ServiceRegistry::Get<ForwardShadowsService>().EndForwardShadows(loop.shadows);
    loop.shadows = nullptr;
    // Hands the loop to the device for release. It must not be used after this line, neither here
    // nor in the caller.
    device.ReleaseAsyncCommandArg(&loop);
}
}  // namespace

// Runs the whole sequence for one list: lighting and shadows are gathered, passes built, sorted
// and drawn. Missing input ends it before anything is allocated or changed, and nothing is drawn.
void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectList& objects, bool opaque,
                               bool deferredFallback, bool clearCamera, uint32_t setupFlags)
{
    if (context.camera == nullptr || context.nodes == nullptr || context.cullResults == nullptr ||
        !IsGfxDeviceCreated())
        return;
    PassApplyContext* global = gGlobalPassApplyContext;
    if (global == nullptr)
        return;
    // The loop keeps the global keyword words as it found them.
    const ShaderKeywordSet savedKeywords = global->keywords;

    auto* loop = FENRA_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)(context);
    ForwardLightingService& lighting = ServiceRegistry::Get<ForwardLightingService>();
    loop->lighting = lighting.CaptureLightingEnvironment();
    loop->lighting.activeLights = context.cullResults->activeLights;
    loop->shadows = ServiceRegistry::Get<ForwardShadowsService>().BeginForwardShadows(context, opaque);
    if (loop->lighting.activeLights != nullptr)
    {
        JobFence lists;
        lighting.ScheduleObjectLightLists(context.cullResults->GetOutput().renderingPath, *context.nodes,
                                          *loop->lighting.activeLights, loop->objectLights, lists);
        // The light lists must be finished here, since building the light blocks reads them on
        // this thread.
        WaitForJob(lists);
        // Points into the loop itself, which works because the loop stays at one heap address
        // until it is released. Without active lights the pointer is not set here.
        loop->lighting.objectLights = &loop->objectLights;
    }
    BuildForwardPasses(*loop, objects, context.cullResults->GetOutput().renderingPath);
    // The GLES device turns coarse front-to-back ordering off for the default sort mode.
    const JobFence sortFence = SortForwardPasses(*loop, opaque, false);
    PerformForwardRendering(*loop, sortFence, context, deferredFallback, clearCamera, opaque, setupFlags);
    global->keywords = savedKeywords;
}

namespace
{
// Adapts the render loop's hook to the full call. The camera is never cleared on this way, and the
// deferred fallback is read from the setup flags, which are also passed on whole.
void ForwardHook(RenderLoopContext& context, RenderObjectList& objects, bool opaque, uint32_t setupFlags)
{
    const bool deferredFallback = (setupFlags & kForwardSetupDeferredFallback) != 0;
    DoForwardShaderRenderLoop(context, objects, opaque, deferredFallback, false, setupFlags);
}
} // namespace

void InstallForwardRenderLoop(bool installed)
{
    // Removing the loop sets the hook to null, so whoever calls it has to test for that.
    GetRenderLoopCalls().forward = installed ? &ForwardHook : nullptr;
}
