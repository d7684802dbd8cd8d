/*
 * Draws opaque objects into a G-buffer, lights it and brings the result to the camera's target.
 * DoDeferredShadingRenderLoop starts one job that sorts and classifies the entries, and
 * RenderGBuffer hands its fence to the draw jobs, which share the DeferredRenderLoop and each draw
 * a slice of its order. Objects that cannot be shaded deferred go to the output's forward list.
 * After the job is waited for, the main thread uses the receiver bounds and layer table for the
 * light list, reflections and lights. In high range the lights write straight into the camera's
 * target; otherwise a final blit copies them, guided by the stencil marks.
 */
#include "Runtime/Camera/DeferredShadingRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectLightProbes.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/IntroSort.h"

namespace
{
// The fifth target is used only when a shadow mask is written to the G-buffer; otherwise four are
// bound.
constexpr int kGBufferTargets = 5;
constexpr int kEventBeforeGBuffer = 4;
constexpr int kEventBeforeFinalPass = 8;
constexpr uint16_t kNoLightmapIndex = 0xFFFF;
// Indices up to 0xFFFD name a static lightmap. 0xFFFE and 0xFFFF do not, and 0xFFFF alone means no
// lightmap.
constexpr uint16_t kLastStaticLightmap = 0xFFFD;
constexpr uint32_t kReceivesShadows = 1u << 8;
constexpr int kGBufferStencilBit = 0x80;
constexpr int kNoLightmapStencilBit = 0x40;
constexpr int kGBufferFormatDefault = 0;
constexpr int kGBufferFormatPrecise = 8;
constexpr uint32_t kTempBufferDynamicScale = 0x40;

int32_t s_DeferredMaterial = 0;
int32_t s_DeferredReflectionsMaterial = 0;

// IDs and keyword indices looked up by name once, so that the per-draw code works with integers.
struct DeferredLoopNames
{
    int gbuffer[kGBufferTargets] = {FastPropertyName::GetID("_CameraGBufferTexture0"),
                                    FastPropertyName::GetID("_CameraGBufferTexture1"),
                                    FastPropertyName::GetID("_CameraGBufferTexture2"),
                                    FastPropertyName::GetID("_CameraGBufferTexture3"),
                                    FastPropertyName::GetID("_CameraGBufferTexture4")};
    int lightBuffer = FastPropertyName::GetID("_LightBuffer");
    int stencilNonBackground = FastPropertyName::GetID("_StencilNonBackground");
    int hdrKeyword = ShaderKeywordRegistry::Register("FENRA_HDR_ON");
    int instancingKeyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
};

const DeferredLoopNames& LoopNames()
{
    // A local static is built on the first call, and C++ makes that initialization thread-safe,
    // which matters because the G-buffer jobs call this too.
    static const DeferredLoopNames s_Properties;
    return s_Properties;
}

const RenderNode& DeferredNodeOf(const DeferredRenderLoop& loop, const RenderObjectEntry& entry)
{
    return loop.context.nodes->GetNode(int(entry.nodeIndex));
}

// The entry's deferred sub-shader: its own choice, or its shader's sub-shader for the deferred path.
int DeferredSubShader(const RenderObjectEntry& entry)
{
    // A result of -1 sends the object to the forward list in the classification and makes the
    // G-buffer job skip it, so both must use this same choice.
    if (entry.subShaderIndex >= 0)
        return entry.subShaderIndex;
    const GloamtexShader* runtime = entry.shader != nullptr ? entry.shader->GetGloamtexShader() : nullptr;
    return runtime != nullptr ? runtime->m_SubShaderForRenderPath[kRenderPathDeferred] : -1;
}

// While this answers 0, the tests against 2 settle one way: no object goes forward because of its
// mode, and none loses stencil bit 0x40 because of it.
int BakedLightingMode(const RenderNode& node)
{
    // No lightmaps are baked in this system yet: every node is lit in realtime.
    (void)node;
    return 0;
}

// Grows the box that the light list is built from. It writes to the shared loop without a lock,
// which works because the classification calls it from one job.
void MergeReceiver(DeferredRenderLoop& loop, const RenderNode& node)
{
    const Vector3f lo = node.worldBounds.m_Center - node.worldBounds.m_Extent;
    const Vector3f hi = node.worldBounds.m_Center + node.worldBounds.m_Extent;
    loop.receiverMin = Vector3f(std::min(loop.receiverMin.x, lo.x), std::min(loop.receiverMin.y, lo.y),
                                std::min(loop.receiverMin.z, lo.z));
    loop.receiverMax = Vector3f(std::max(loop.receiverMax.x, hi.x), std::max(loop.receiverMax.y, hi.y),
                                std::max(loop.receiverMax.z, hi.z));
    loop.receiversFound = true;
}

// A G-buffer node's baked-lighting inputs: lightmap scale-offsets, probe SH,
// probe occlusion (shadow-mask mode 1, probe-lit nodes without a static
// lightmap), its proxy volume and its reflection-probe blend, each uploaded
// only when it differs from the previous node's.
void SetGBufferNodeLighting(const DeferredRenderLoop& loop, const LightingEnvironment& lighting, const RenderNode& node,
                            NodeDrawBatcher& batcher, PassApplyContext& state, PerObjectDrawState& drawState,
                            NodeLightmapSTState& lightmapST, NodeSHState& sh, const ReflectionProbeManager* probes,
                            const RendererProbeBlend& defaultPair)
{
    SetNodeLightmapST(lightmapST, node);
    const int mode = SelectNodeLightingMode(lighting.flags, node, false);
    ApplyNodeSH(sh, lighting, node, mode, batcher, state);
    // With shadowmaskMode 2 the lightmapped nodes are drawn forward and with 0 there is no mask,
    // so the occlusion is asked for in mode 1 alone.
    const bool occlusion = node.lightmapIndex == kNoLightmapIndex && mode > 1 && loop.shadowmaskMode == 1;
    SetProbeOcclusion(drawState, batcher, ComputeNodeProbeOcclusion(lighting, node, occlusion));
    SetDeferredNodeProbeVolume(batcher, drawState, node, mode);
    SetDeferredNodeReflectionProbes(batcher, drawState, node, probes, defaultPair);
}

// What one G-buffer job owns: its copy of the pass state and its slice of the order. The
// constructor retains the loop context and Complete releases it, so the two have to stay paired.
struct GBufferScratch : AsyncCommandScratch
{
    explicit GBufferScratch(RenderLoopContext& loopContext) : context(loopContext) { RetainRenderLoopContext(context); }
    void Complete() override { ReleaseRenderLoopContextReference(&context); }

    // A copy per job, since the jobs change keywords and values while they draw.
    PassApplyContext passState;
    RenderLoopContext& context;
    // A half-open range of positions in loop.order, not of entry indices.
    uint32_t first = 0;
    uint32_t end = 0;
    const DeviceStencilState* stencil = nullptr;
};

// Draws one slice of the sorted order. Consecutive nodes with an equal key are collected in the
// batcher, and a change of key flushes what was collected before the new state is set. The loop is
// read only, so jobs can share it.
void GBufferJob(AsyncCommandScratch* base, const AsyncCommandArg* argument)
{
    auto& scratch = static_cast<GBufferScratch&>(*base);
    const auto& loop = static_cast<const DeferredRenderLoop&>(*argument);
    GfxDevice& device = *scratch.device;
    PassApplyContext& state = scratch.passState;
    const RenderNodeQueue& nodes = *loop.context.nodes;
    NodeDrawBatcher batcher(nodes, (loop.flags & 2) != 0, loop.context.cameraType != 4);
    NodeLightmapSTState lightmapST;
    // The trackers and the device are brought to the same starting values before the first node.
    // Uploads are skipped when a value equals the tracked one, so a tracker that disagreed with
    // the device would leave a wrong value in use.
    ResetLightmapSTState(lightmapST, &batcher.GetPerDrawSheet(), device.GetBuiltinParamValues());
    PerObjectDrawState drawState;
    ResetSphericalHarmonics(drawState, device, state);
    ResetProbeOcclusion(drawState, device);
    ResetProbeVolume(drawState, device);
    // The reflections pass is not part of this loop: each node gets its own probe blend.
    const ReflectionProbeManager* probes = GetReflectionProbeManagerPtr();
    const RendererProbeBlend defaultPair = probes != nullptr ? probes->GetProbeData().defaultPair : RendererProbeBlend{};
    ResetReflectionProbes(drawState, device, defaultPair);
    const LightingEnvironment lighting = ServiceRegistry::Get<ForwardLightingService>().CaptureLightingEnvironment();
    NodeSHState sh;

    BatchKey current;
    for (uint32_t i = scratch.first; i < scratch.end; ++i)
    {
        // The order holds entry indices; forwardFlags and entries are both indexed by these and
        // not by the position i.
        const int32_t index = loop.order[i];
        if ((loop.forwardFlags[size_t(index)] & 1) != 0)
            continue;
        const RenderObjectEntry& entry = loop.entries[size_t(index)];
        const int subShaderIndex = DeferredSubShader(entry);
        if (subShaderIndex < 0)
            continue;
        const RenderNode& node = DeferredNodeOf(loop, entry);
        const SharedMaterialData* material = node.materials[entry.materialIndex].material;
        Shader* shader = entry.shader;
        const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
        if (material == nullptr || runtime == nullptr || size_t(subShaderIndex) >= runtime->m_SubShaders.size())
            continue;
        const GloamtexSubShader& sub = *runtime->m_SubShaders[size_t(subShaderIndex)];
        SetGBufferNodeLighting(loop, lighting, node, batcher, state, drawState, lightmapST, sh, probes, defaultPair);
        // The marks add up in one reference value: 0x80 for any G-buffer pixel, 0x40 without a
        // static lightmap, and the layer's bit if it has one. A node without a lightmap whose
        // layer holds bit 3 gets 0x80 | 0x40 | 0x08 = 0xC8.
        int reference = kGBufferStencilBit;
        if (node.lightmapIndex > kLastStaticLightmap && BakedLightingMode(node) < 2)
            reference |= kNoLightmapStencilBit;
        // The clamp is the same as in the classification, so a value outside 0 to 31 finds the bit
        // it was counted under.
        const int layerBit = loop.layers.BitOfLayer(std::clamp(node.layerOrQueue, 0, 31));
        if (layerBit >= 0)
            reference |= 1 << layerBit;
        for (size_t p = 0; p < sub.m_Passes.size(); ++p)
        {
            GloamtexPass& pass = *sub.m_Passes[p];
            if (pass.m_LightMode != kPassLightModeDeferred)
                continue;
            BatchKey key;
            key.material = material;
            key.shader = shader;
            key.pass = &pass;
            key.flags = uint32_t(subShaderIndex) & BatchKey::kSubShaderMask;
            if (node.IsMirrored())
                key.flags |= BatchKey::kOddNegativeScale;
            // The sign of the fade is part of the key, so nodes fading in opposite directions do
            // not share a batch.
            if (node.lodFade != 0.0f)
                key.flags |= BatchKey::kLODFading | (node.lodFade < 0.0f ? BatchKey::kLODFadeNegative : 0u);
            key.lightmapIndices = node.LightmapIndices();
            // A batch is drawn with a single reference value, so nodes with different marks, such
            // as 0xC8 and 0xC4, must not be merged.
            key.stencilRef = reference;
            if (BatchKey::CompareWithStencil(current, key) != 0 || NodeBatchCompatibility(batcher, node, node.drawFlags) != 0)
            {
                // The collected nodes belong to the old state and have to be drawn before it is
                // replaced.
                batcher.Flush();
                current = key;
                SetWorldTransformSign(device, node.IsMirrored());
                batcher.BeginNode(state, *material, *shader, pass, int(p), node.drawFlags, false,
                                  uint32_t(runtime->m_DisableBatching), nullptr);
                // Set after BeginNode, because the marks are added to the reference value the
                // device holds at that point. Bits already in it are kept.
                device.SetStencilState(scratch.stencil, device.GetStencilRefValue() | reference);
            }
            batcher.AddNode(int(entry.nodeIndex), entry.subMeshIndex);
        }
    }
    batcher.Flush();
    state.keywords.Disable(LoopNames().instancingKeyword);
    device.SetFrontFaceFlip(false);
}

struct GBufferTargets
{
    RenderTexture* textures[kGBufferTargets] = {};
    int count = 0;
};

// The G-buffer targets, cleared, then the draws of the opaque entries into them.
void RenderGBuffer(DeferredRenderLoop& loop, Camera& camera, RenderTexture* cameraTarget, bool hdr,
                   RenderSurfaceBase* depthSurface, PassApplyContext& global, JobFence classification,
                   GBufferTargets& targets)
{
    GfxDevice& device = GetGfxDevice();
    device.SetFrontFaceFlip(false);
    GfxStencilState stencilDesc = {};
    stencilDesc.enabled = 1;
    stencilDesc.readMask = 0xFF;
    // 0xCF leaves out bits 0x10 and 0x20, so these draws do not touch the light volumes' mark
    // 0x10. The layer bits 0x0F and the marks 0x40 and 0x80 all lie inside the mask.
    stencilDesc.writeMask = 0xCF;
    stencilDesc.front = {8, 2, 0, 0};
    stencilDesc.back = stencilDesc.front;
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);

    const GraphicsCaps& caps = GetGraphicsCaps();
    // The normals and lighting targets use the precise format where the device supports it and the
    // default one elsewhere.
    const int precise = caps.supportsRenderTextureFormat[kGBufferFormatPrecise] ? kGBufferFormatPrecise : kGBufferFormatDefault;
    const int width = cameraTarget != nullptr ? cameraTarget->GetDataWidth() : camera.GetPixelRect().width;
    const int height = cameraTarget != nullptr ? cameraTarget->GetDataHeight() : camera.GetPixelRect().height;
    const uint32_t flags = cameraTarget != nullptr && (cameraTarget->GetDescriptor().flags & kRTFlagUseDynamicScale) != 0 &&
                                   caps.hasDynamicResolution
                               ? kTempBufferDynamicScale
                               : 0u;
    const int formats[kGBufferTargets] = {kGBufferFormatDefault, kGBufferFormatDefault, precise, precise, kGBufferFormatDefault};
    const int readWrite[kGBufferTargets] = {0, 0, 1, 1, 1};
    const int slots[kGBufferTargets] = {10, 11, 12, 13, kDeferredSlotGBuffer4};
    for (int i = 0; i < kGBufferTargets; ++i)
    {
        // In high range the camera's own target takes the place of the lighting target, so the
        // lights need no copy at the end.
        if (i == 3 && hdr)
        {
            targets.textures[i] = cameraTarget;
            continue;
        }
        // The slot stays null, which the code below reads as having four targets.
        if (i == 4 && loop.shadowmaskMode != 1)
            continue;
        targets.textures[i] = GetDeferredTemporary(camera, slots[i], width, height, 0, formats[i], flags, readWrite[i],
                                                   "Deferred GBuffer");
    }
    targets.count = kGBufferTargets;

    if (hdr)
    {
        // The camera's target has to be cleared on its own, with the camera's background, because
        // the joint clear of the G-buffer below writes zeros.
        camera.BindRenderTarget();
        camera.Clear(false);
    }
    // With these clear flags the camera keeps the depth already there, so the G-buffer clears
    // touch colour only and leave depth and stencil as they are.
    const bool keepDepth = camera.GetClearFlags() == 4;
    const uint32_t clearFlags = keepDepth ? kGfxClearColor : kGfxClearAll;
    // The camera's own colour clear under the G-buffer's background (the final pass leaves those pixels alone).
    if (!hdr)
        camera.Clear(false);
    const float white[4] = {1, 1, 1, 1};
    const float zero[4] = {0, 0, 0, 0};
    // The mask target needs white and the others zero, and one clear call writes one colour to all
    // bound targets. It is therefore bound and cleared alone first.
    if (targets.textures[4] != nullptr)
    {
        RenderSurfaceBase* mask = targets.textures[4]->GetColorSurface();
        RenderTexture::SetActiveSurfaces(1, &mask, depthSurface, targets.textures[4], 0, -1, 0, 0);
        device.Clear(clearFlags, white, 1.0f, 0);
    }
    else
    {
        targets.count = 4;
    }
    RenderSurfaceBase* colors[kGBufferTargets] = {};
    int created = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The camera's own target is left out, or the zeros would wipe the background it was just
        // cleared to.
        if (targets.textures[i] != nullptr && targets.textures[i] != cameraTarget)
            colors[created++] = targets.textures[i]->GetColorSurface();
    }
    RenderTexture::SetActiveSurfaces(created, colors, depthSurface, targets.textures[0], 0, -1, 0, 0);
    device.Clear(clearFlags, zero, 1.0f, 0);
    // The clear may have used fewer targets than the draws need. In high range without a mask 3
    // were cleared and 4 are bound; in low range with a mask 4 were cleared and 5 are bound. In
    // low range without a mask both are 4 and the binding stays.
    if (created != targets.count)
    {
        for (int i = 0; i < targets.count; ++i)
            colors[i] = targets.textures[i] != nullptr ? targets.textures[i]->GetColorSurface() : nullptr;
        RenderTexture::SetActiveSurfaces(targets.count, colors, depthSurface, targets.textures[0], 0, -1, 0, 0);
    }

    device.SetViewMatrix(loop.context.worldToCamera);
    camera.InvokeEventCallbacks(kEventBeforeGBuffer);
    const BuildSettings* build = GetBuildSettingsIfExists();
    // The jobs read this flag when they make their batchers, so it is set before they start.
    // Missing build settings count as batching enabled.
    if (build == nullptr || build->GetValues().enableDynamicBatching)
        loop.flags |= 2;

    const uint32_t entryCount = uint32_t(loop.entries.size());
    const uint32_t jobs = uint32_t(std::max(1, device.GetRenderJobCount()));
    // With 1000 entries, 4 jobs and a minimum of 100, a slice is max(100, 251) = 251 and the
    // slices hold 251, 251, 251 and 247. The + 1 makes up for the rounded-down division, so there
    // are never more slices than jobs.
    const uint32_t perJob = std::max(uint32_t(device.GetMinRenderNodesPerJob()), entryCount / jobs + 1);
    dynamic_array<AsyncCommandScratch*> scratches(kMemTempJobAlloc);
    uint32_t first = 0;
    // The body runs once even for an empty list, which yields one job with an empty slice.
    do
    {
        auto* scratch = FENRA_NEW(GBufferScratch, kMemTempJobAlloc)(loop.context);
        // Copies the global state as it is now; later changes to it do not reach the jobs. The
        // high-range keyword goes on the copies, not on the global sheet.
        scratch->passState.CopyFrom(global);
        if (hdr)
            scratch->passState.keywords.Enable(LoopNames().hdrKeyword);
        scratch->first = first;
        scratch->end = std::min(entryCount, first + perJob);
        scratch->stencil = stencil;
        first = scratch->end;
        scratches.push_back(scratch);
    } while (first < entryCount);
    // The jobs read the order, the forward flags and the layer table that the classification
    // writes, hence its fence is passed along.
    device.ExecuteAsyncJobs(int(scratches.size()), &GBufferJob, scratches.data(), &loop, classification);
    camera.InvokeEventCallbacks(kEventBeforeGBuffer + 1);
    for (AsyncCommandScratch* scratch : scratches)
        FENRA_DELETE(static_cast<GBufferScratch*>(scratch), kMemTempJobAlloc);
}

void RunSortAndClassify(void* userData)
{
    // Both steps run in one job because the classification walks the sorted order, which puts the
    // forward list in drawing order as well.
    auto& loop = *static_cast<DeferredRenderLoop*>(userData);
    SortDeferredNodes(loop);
    ClassifyDeferredNodes(loop);
}

// Copies the lighting target to the camera's target, used outside high range. The depth surface is
// bound along with the colour so that the stencil test can tell drawn pixels from background.
void RenderFinalPass(Camera& camera, Material& material, RenderTexture* cameraTarget, RenderTexture* lighting,
                     RenderSurfaceBase* depthSurface, PassApplyContext& global)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* color = cameraTarget != nullptr ? cameraTarget->GetColorSurface() : nullptr;
    RenderTexture::SetActiveSurfaces(1, &color, depthSurface, cameraTarget, 0, -1, 0, 0);
    const DeviceBackendFlagScope backendFlag(&device, true);
    // 128 is the G-buffer mark 0x80. It is set on the global sheet and on the material, so the
    // shader finds it through either.
    global.properties.SetFloat(LoopNames().stencilNonBackground, 0, 128.0f);
    material.SetFloat(LoopNames().stencilNonBackground, 128.0f);
    // EndDeferredPath later puts the camera's view back.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (lighting != nullptr)
        global.properties.AssignTexture(TexturePropertyName(LoopNames().lightBuffer), lighting);
    camera.InvokeEventCallbacks(kEventBeforeFinalPass);
    // The blit keeps the bound depth so that the stencil holds the G-buffer's marks.
    BlitMaterial(nullptr, cameraTarget, material, 1, 0);
    camera.InvokeEventCallbacks(kEventBeforeFinalPass + 1);
}
}  // namespace

// The receiver box starts inside out, with its minimum at +infinity and maximum at -infinity, so
// the first merged object replaces both corners without a special case.
DeferredRenderLoop::DeferredRenderLoop(RenderLoopContext& loopContext)
    : AsyncCommandArg(kMemTempJobAlloc),
      context(loopContext),
      entries(kMemTempJobAlloc),
      forwardFlags(kMemTempJobAlloc),
      order(kMemTempJobAlloc),
      receiverMin(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::infinity()),
      receiverMax(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity())
{
}

// Turns the three-way result into the strict "comes first" test a sort needs; equal entries answer
// false both ways.
bool CompareDeferredNodes(const DeferredRenderLoop& loop, const RenderObjectEntry& a, const RenderObjectEntry& b)
{
    return CompareDeferredPathEntries(*loop.context.nodes, a, b, loop.distanceSort) < 0;
}

void SortDeferredNodes(DeferredRenderLoop& loop)
{
    // Only the indices move. The entries stay in place, so forwardFlags keeps matching them.
    IntroSort(loop.order.begin(), loop.order.end(), [&loop](int32_t a, int32_t b) {
        return CompareDeferredNodes(loop, loop.entries[size_t(a)], loop.entries[size_t(b)]);
    });
}

// Decides for each entry between the G-buffer and the forward list, and gathers the shadow
// receivers' bounds and the layers drawn deferred. It runs in the job after the sort; the main
// thread may read its results only once the fence has been waited for.
void ClassifyDeferredNodes(DeferredRenderLoop& loop)
{
    const float shadowDistance = CurrentShadowDistance();
    const Vector3f forward = AbsoluteViewForward(loop.context.worldToCamera);
    uint32_t layerMask = 0;
    for (const int32_t index : loop.order)
    {
        RenderObjectEntry& entry = loop.entries[size_t(index)];
        const RenderNode& node = DeferredNodeOf(loop, entry);
        const bool near = IsWithinShadowDistance(entry, node.worldBounds.m_Extent, forward, shadowDistance);
        const bool receiver = near && (node.flagWord & kReceivesShadows) != 0;
        if (DeferredSubShader(entry) < 0)
        {
            if (receiver)
                MergeReceiver(loop, node);
            if (loop.forwardList != nullptr)
                loop.forwardList->push_back(entry);
            continue;
        }
        const bool staticLightmap = node.lightmapIndex <= kLastStaticLightmap;
        // A static lightmap, say index 3, goes forward when the main light is subtractive. When
        // the mask does not fit the G-buffer (mode 2), each index but 0xFFFF goes forward, 0xFFFE
        // included.
        const bool forward = ((staticLightmap || BakedLightingMode(node) >= 2) && loop.subtractiveLight) ||
                             (node.lightmapIndex != kNoLightmapIndex && loop.shadowmaskMode == 2);
        if (forward)
        {
            if (receiver)
                MergeReceiver(loop, node);
            if (loop.forwardList != nullptr)
                loop.forwardList->push_back(entry);
            // This entry does have a deferred sub-shader, so without the flag the G-buffer job
            // would draw it a second time.
            loop.forwardFlags[size_t(index)] |= 1;
            continue;
        }
        if (receiver)
            MergeReceiver(loop, node);
        layerMask |= 1u << std::clamp(node.layerOrQueue, 0, 31);
    }
    // There are four stencil bits, so they go only to layers that were drawn deferred and that
    // some light leaves out. With layers 0, 8 and 9 drawn and 9 and 12 excluded, layer 9 alone
    // gets one, bit 3.
    BuildLayerStencilTable(loop.layers, layerMask & loop.excludedLayers);
}

void DoDeferredShadingRenderLoop(RenderLoopContext& context, RenderObjectList& objects, DeferredPathOutput& output)
{
    if (context.camera == nullptr || context.nodes == nullptr || context.cullResults == nullptr ||
        !IsGfxDeviceCreated() || gGlobalPassApplyContext == nullptr)
        return;
    output.depthTexture = nullptr;
    output.normalsTexture = nullptr;
    output.separateDepth = false;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    Material* material =
        settings != nullptr ? GetBuiltinShaderMaterial(settings->GetBuiltinShaderSetting(kBuiltinShaderDeferred),
                                                       s_DeferredMaterial, 2)
                            : nullptr;
    if (material == nullptr)
        return;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    PassApplyContext& global = *gGlobalPassApplyContext;
    // Taken before the path changes a keyword, so that EndDeferredPath can put the set back.
    const ShaderKeywordSet savedKeywords = global.keywords;

    // Allocated and not local, because the device gets it as the jobs' argument and takes it back
    // through ReleaseAsyncCommandArg.
    auto* loop = FENRA_NEW(DeferredRenderLoop, kMemTempJobAlloc)(context);
    loop->entries.assign(objects.begin(), objects.end());
    loop->forwardFlags.resize_uninitialized(loop->entries.size());
    std::fill(loop->forwardFlags.begin(), loop->forwardFlags.end(), uint8_t(0));
    loop->order.resize_uninitialized(loop->entries.size());
    for (size_t i = 0; i < loop->order.size(); ++i)
        loop->order[i] = int32_t(i);
    // The classification job fills this list, so the main thread leaves it alone until WaitForJob
    // has returned.
    loop->forwardList = &output.forwardObjects;

    const ActiveLights* lights = context.cullResults->activeLights;
    DeferredLightingService& deferredLighting = ServiceRegistry::Get<DeferredLightingService>();
    loop->subtractiveLight = deferredLighting.DeferredSubtractiveMainLight(lights);
    // A shadow mask in use goes into a fifth G-buffer target, or, on devices of
    // fewer targets, sends the lightmapped objects forward.
    loop->shadowmaskMode = !context.cullResults->GetOutput().shadowMaskActive ? 0
                           : GetGraphicsCaps().maxMRTs < 5                    ? 2
                                                                              : 1;
    loop->excludedLayers = deferredLighting.DeferredExcludedLayers(lights);
    JobFence classification;
    // The job reads the subtractive flag, mask mode and excluded layers, so all three are set
    // before it is scheduled.
    ScheduleJobAfter(classification, &RunSortAndClassify, loop, JobFence());

    const Vector4f fade = SetDeferredFadeAndAmbient(context, camera);
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();

    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    if (cameraTarget != nullptr)
        cameraTarget->Create();
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool hdr = camera.GetHDR() && graphics != nullptr && graphics->GetActiveTierSettings().useHDR;
    RenderSurfaceBase* depthSurface = DeferredDepthSurface(camera, cameraTarget);

    GBufferTargets targets;
    RenderGBuffer(*loop, camera, cameraTarget, hdr, depthSurface, global, classification, targets);
    output.depthTexture = targets.textures[0];
    // From here on the receiver bounds, the forward list and the layer table are complete.
    WaitForJob(classification);
    // The margin gives flat receivers, such as a floor of zero height, a box 0.02 thick. Without
    // receivers the box stays inside out, and receiversFound tells the lights so.
    if (loop->receiversFound)
    {
        loop->receiverMin -= Vector3f(0.01f, 0.01f, 0.01f);
        loop->receiverMax += Vector3f(0.01f, 0.01f, 0.01f);
    }
    // Each shadowed light's shadow map starts preparing while the depth is finished.
    DeferredLightList* lightList =
        deferredLighting.BuildDeferredLightList(context, MinMaxAABB(loop->receiverMin, loop->receiverMax));
    // The objects drawn forward later leave their depth for the screen-space shadows and the depth texture.
    if (DeferredPathNeedsForwardDepth(context))
    {
        RenderForwardReceiversDepth(context, targets.textures[0], output.forwardObjects, depthSurface,
                                    (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0);
        // The depth pass bound G-buffer target 0 as its colour, so the camera's own target is
        // bound again.
        if (hdr)
            camera.BindRenderTarget();
    }
    SetDeferredDepthDecodeParameters(device, global);

    // Starts as null because ResolveDeferredDepth leaves it alone on devices that need no copy.
    RenderTexture* resolved = nullptr;
    const int depthFormat = cameraTarget != nullptr ? cameraTarget->GetDescriptor().depthFormat : 2;
    // The copy is taken after the forward objects' depth was added, so it contains them too.
    if (ResolveDeferredDepth(camera, device, depthFormat, resolved))
    {
        output.depthTexture = resolved;
        output.separateDepth = true;
    }
    AssignDeferredSceneDepth(global, resolved, depthSurface);
    for (int i = 0; i < targets.count; ++i)
    {
        if (targets.textures[i] != nullptr)
            global.properties.AssignTexture(TexturePropertyName(LoopNames().gbuffer[i]), targets.textures[i]);
    }

    // Repeats the value from SetDeferredFadeAndAmbient, so a different one set during the G-buffer
    // or depth draws does not reach the lights.
    SetBuiltinVectorByName(builtins, "fenra_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    DeferredLightingSetup lighting;
    lighting.context = &context;
    lighting.camera = &camera;
    lighting.material = material;
    lighting.sheet = &global;
    lighting.lightingTarget = targets.textures[3];
    lighting.depthSurface = depthSurface;
    lighting.normals = targets.textures[2];
    lighting.layers = &loop->layers;
    lighting.shadowFade = fade;
    lighting.hdr = hdr;
    lighting.receiversFound = loop->receiversFound;
    // The reflection probes, drawn into their buffer and added to the lighting target before the lights.
    Material* reflections = settings != nullptr ? GetBuiltinShaderMaterial(
                                                      settings->GetBuiltinShaderSetting(kBuiltinShaderDeferredReflections),
                                                      s_DeferredReflectionsMaterial, 1)
                                                : nullptr;
    if (reflections != nullptr)
    {
        // A copy of the setup with another material, so the lights below still use the deferred
        // shading material.
        DeferredLightingSetup probes = lighting;
        probes.material = reflections;
        DeferredReflectionsService& deferredReflections = ServiceRegistry::Get<DeferredReflectionsService>();
        RenderTexture* buffer = deferredReflections.RenderDeferredReflections(probes, cameraTarget);
        deferredReflections.CompositeDeferredReflections(probes, buffer);
    }
    if (lightList != nullptr)
        deferredLighting.RenderDeferredLights(lighting, *lightList);

    // The lighting is already in the camera's target. The two events are still raised, so
    // callbacks attached to the final pass run in both modes.
    if (hdr)
    {
        camera.InvokeEventCallbacks(kEventBeforeFinalPass);
        camera.InvokeEventCallbacks(kEventBeforeFinalPass + 1);
    }
    else
    {
        RenderFinalPass(camera, *material, cameraTarget, targets.textures[3], depthSurface, global);
    }
    // Made before EndDeferredPath, because it changes the active target and that call binds the
    // camera's again.
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        output.normalsTexture = RenderDepthNormalsFromGBuffer(camera);
    if (camera.GetClearStencilAfterLightingPass())
    {
        // The steps above may have left another target bound. Only the stencil is cleared, so the
        // depth remains for later draws.
        camera.BindRenderTarget();
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(kGfxClearStencil, zero, 1.0f, 0);
    }

    EndDeferredPath(context, global, savedKeywords);
    deferredLighting.ReleaseDeferredLightList(lightList);
    // Released last, since the lighting setup points at the layer table inside the loop.
    device.ReleaseAsyncCommandArg(loop);
}

namespace
{
void DeferredShadingHook(RenderLoopContext& context, RenderObjectList& objects, DeferredPathOutput& output)
{
    DoDeferredShadingRenderLoop(context, objects, output);
}
}  // namespace

void InstallDeferredShadingRenderLoop(bool installed)
{
    // Uninstalling stores null, so callers of this entry have to test it first.
    GetRenderLoopCalls().deferredShading = installed ? &DeferredShadingHook : nullptr;
}
