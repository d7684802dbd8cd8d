/*
 * Draws a light's shadow map into a pooled texture: a grid of cascade tiles for a directional
 * light, six cube faces for a point light, one full view for any other. RenderShadowMap waits for
 * the set-up job, then copies slices of the casters into one scratch per job and pass. For each
 * pass it sets the view and the bias, runs the light's command buffers before and after, and hands
 * that pass's scratches to the device's async jobs. Each job filters its slice, builds sort keys,
 * sorts them and feeds a batcher, starting a new batch when state must change. The jobs read the
 * shared header, and the view and bias must be set before they are started.
 */
#include "Runtime/GI/Enlighten/ShadowMapRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/GI/Enlighten/ShadowMapSetup.h"
#include "Runtime/GI/Enlighten/ShadowShaderState.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Graphics/Mesh/Billboard/BillboardSupport.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/IntroSort.h"

namespace
{
// A divisor for the job count, not a floor on the slice size: 129 casters round up to two jobs, of
// 64 and 65 casters.
constexpr int kMinCastersPerJob = 128;
constexpr int kFilterPoint = 0;
constexpr int kFilterBilinear = 1;
// Renderer types 5 to 8 (particles, lines, trails) draw without normal bias.
constexpr int kFirstUnbiasedType = 5;
constexpr int kLastUnbiasedType = 8;
constexpr int kTwoSidedCasting = 2;

// One job of one shadow pass: its slice of the casters and its pass state.
struct ShadowMapJobHeaderScratch : AsyncCommandScratch
{
    // Each job has its own copy, because the batcher works on this state while other jobs of the
    // pass do the same.
    PassApplyContext passState;
    uint32_t flags = 1;
    // Records are copied, but their draw ranges still index the header's draw array and their
    // bounds are pointers, so both must outlive the job.
    dynamic_array<ShadowCasterRecord> casters{kMemTempJobAlloc};
    bool dynamicBatching = false;
    // The cascade number, the cube face, or 0 for a spot light. It picks the bit tested in a
    // caster's cascadeMask, or the face matrices of a point light.
    int32_t passIndex = 0;
};

// Reads the casting mode packed into the node's flag word. Value 2 means two-sided casting, which
// goes into the sort key and turns culling off for the batch.
int CastingMode(const RenderNode& node)
{
    return int((node.flagWord & kRendererFlagCastShadowsMask) >> kRendererFlagCastShadowsShift);
}

// Relies on the unbiased renderer types being consecutive numbers; a type added outside 5 to 8
// would get the normal bias.
bool UnbiasedType(const RenderNode& node)
{
    const int type = int(node.flagWord & kRendererFlagTypeMask);
    return type >= kFirstUnbiasedType && type <= kLastUnbiasedType;
}

// The sign of the world matrix's determinant. A mirrored node, such as one scaled by (-1, 1, 1),
// gives -1: its triangles wind the other way, so the front face must be flipped. A matrix
// flattened to zero volume gives 0 and is drawn unflipped.
int Handedness(const RenderNode& node)
{
    const float determinant = node.worldMatrix.GetDeterminant();
    return determinant > 0.0f ? 1 : (determinant < 0.0f ? -1 : 0);
}

// Draws one slice's casters that the pass mask or the face visibility keeps.
void RenderShadowCasterRange(const ShadowMapJobHeader& header, ShadowMapJobHeaderScratch& scratch,
                             const bool* faceVisible)
{
    GfxDevice& device = *scratch.device;
    // Batches may replace the view and world matrices, so both are kept here and put back after
    // the last flush.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const RenderNodeQueue& nodes = *header.nodes;
    // Without face visibility the cascade mask decides: a mask of 5 draws the caster in passes 0
    // and 2 only. A spot light's single pass is number 0, so its casters need bit 0 set.
    const int mask = 1 << scratch.passIndex;
    dynamic_array<ShadowCasterSortEntry> entries(kMemTempJobAlloc);
    for (size_t i = 0; i < scratch.casters.size(); ++i)
    {
        const ShadowCasterRecord& caster = scratch.casters[i];
        const bool visible = faceVisible != nullptr ? faceVisible[i] : (caster.cascadeMask & mask) != 0;
        if (visible)
            BuildShadowCasterSortKeys(caster, int(i), nodes, header.draws, header.cull.worldToClip, entries);
    }
    // Sorting brings equal material and batching bits together, which keeps the number of batches
    // low in the loop below.
    IntroSort(entries.begin(), entries.end(),
              [](const ShadowCasterSortEntry& a, const ShadowCasterSortEntry& b) { return a.key < b.key; });
    // Counts draws rather than objects: a caster with three draws that is kept in two cascades
    // adds six.
    device.GetFrameStats().shadowCasters += int32_t(entries.size());
    // Returning here is fine without any restoring, since no device state has been changed yet.
    if (entries.empty())
        return;

    device.SetUserDepthBias(1.0f, 1.0f);
    NodeDrawBatcher batcher(nodes, scratch.dynamicBatching, true);
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    // The starting values of biasKind, handedness and lastTop match no real entry: kinds are 0 or
    // 1, signs run from -1 to 1, and a key shifted right by 40 fits in 24 bits. The first entry
    // therefore starts a batch.
    int biasKind = -1;
    int handedness = 2;
    uint64_t lastTop = ~uint64_t(0);
    int biasSlot = 0;
    FindBuiltinVector("fenra_LightShadowBias", &biasSlot);
    // Read once before the loop, because the loop overwrites this vector. Taking it again later
    // could pick up the version whose z, the normal bias, has been zeroed.
    const Vector4f bias = builtins.vectors[biasSlot];
    for (const ShadowCasterSortEntry& entry : entries)
    {
        const ShadowCasterRecord& caster = scratch.casters[size_t(entry.casterIndex)];
        const ShadowDrawRecord& draw = header.draws[size_t(entry.drawIndex)];
        const RenderNode& node = nodes.GetNode(caster.nodeIndex);
        const int kind = UnbiasedType(node) ? 1 : 0;
        if (kind != biasKind)
        {
            // Nodes already gathered must be drawn before the bias changes, or they would be drawn
            // with the next kind's value.
            batcher.Flush();
            SetBuiltinVectorByName(builtins, "fenra_LightShadowBias",
                                   kind == 1 ? Vector4f(bias.x, bias.y, 0.0f, bias.w) : bias);
        }
        const int sign = Handedness(node);
        // The two-sided bit and the 23 material bits. The batching bits, sub mesh and depth below
        // them only order the draws; whether nodes can share a batch is asked of
        // NodeBatchCompatibility.
        const uint64_t top = entry.key >> 40;
        const bool newBatch = top != lastTop || sign != handedness || kind != biasKind ||
                              NodeBatchCompatibility(batcher, node, node.drawFlags) != 0;
        if (newBatch)
        {
            batcher.Flush();
            // Needs no test of its own in newBatch: the two-sided bit is part of top, so a change
            // of casting mode starts a new batch. Mode 0 turns culling off and -1 lifts the
            // override.
            device.SetForceCullMode(CastingMode(node) == kTwoSidedCasting ? 0 : -1);
            device.SetFrontFaceFlip(sign < 0);
            const GloamtexShader* runtime = draw.shader != nullptr ? draw.shader->GetGloamtexShader() : nullptr;
            const GloamtexSubShader* sub =
                runtime != nullptr && size_t(draw.subShader) < runtime->m_SubShaders.size()
                    ? runtime->m_SubShaders[size_t(draw.subShader)]
                    : nullptr;
            const int passIndex = sub != nullptr ? sub->FindShadowCasterPass() : -1;
            // A draw with no shader, sub shader, shadow caster pass or material is left out.
            // lastTop stays as it was, so the next draw with the new material is looked up afresh
            // instead of joining the previous batch.
            if (passIndex < 0 || draw.material == nullptr)
                continue;
            batcher.BeginNode(scratch.passState, *draw.material, *draw.shader, *sub->m_Passes[size_t(passIndex)],
                              passIndex, node.drawFlags, false, uint32_t(runtime->m_DisableBatching), nullptr);
            lastTop = top;
            handedness = sign;
            biasKind = kind;
        }
        // Reached both for a fresh batch and for a node that joins the current one; the caster can
        // appear several times, once per draw.
        batcher.AddNode(caster.nodeIndex, draw.subMesh);
    }
    // The last batch is still pending after the loop and must go out before the matrices, depth
    // bias and cull mode are reset.
    batcher.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetUserDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(-1);
    // The function-local static registers the keyword once, even when several jobs get here
    // together, as C++ makes the other threads wait for the first.
    static const int instancing = ShaderKeywordRegistry::Register("INSTANCING_ON");
    scratch.passState.keywords.Disable(instancing);
}

// The entry point of one job. Cascades and the spot view rely on the cascade mask computed
// earlier; a point light has no such mask per face, so its casters are tested here against the
// face of this pass.
void RenderShadowCastersJob(AsyncCommandScratch* base, const AsyncCommandArg* argument)
{
    auto& scratch = static_cast<ShadowMapJobHeaderScratch&>(*base);
    const auto& header = static_cast<const ShadowMapJobHeader&>(*argument);
    if (header.lightType != kLightPoint)
    {
        RenderShadowCasterRange(header, scratch, nullptr);
        return;
    }
    Plane planes[6];
    ExtractProjectionPlanes(header.faceProjections[scratch.passIndex] * header.faceViews[scratch.passIndex], planes);
    // Runs parallel to the scratch's casters, entry i for caster i. Every element is written by
    // the loop below, so it can start uninitialized. Each record's bounds pointer must be set for
    // a point light.
    dynamic_array<bool> visible(kMemTempJobAlloc);
    visible.resize_uninitialized(scratch.casters.size());
    for (size_t i = 0; i < scratch.casters.size(); ++i)
        visible[i] = TestPlanesAABB(*scratch.casters[i].bounds, planes, 4);
    RenderShadowCasterRange(header, scratch, visible.data());
}

// Runs the pass's scratches (their pass index already set) after the set-up job.
void RunShadowPass(ShadowMapJobHeader& header, dynamic_array<ShadowMapJobHeaderScratch*>& scratches, int first,
                   int count, const PassApplyContext& context)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = first; i < first + count; ++i)
    {
        ShadowMapJobHeaderScratch& scratch = *scratches[size_t(i)];
        // Copied at the start of each pass, not when the scratches are made, so that whatever the
        // light's command buffers left in the context reaches the jobs.
        scratch.passState.CopyFrom(context);
        scratch.passState.keywords.Disable(30);
        scratch.passState.keywords.Disable(31);
    }
    // The cast treats an array of derived pointers as base pointers, which needs
    // AsyncCommandScratch to stay the first and only base, at the same address. The slots from
    // first to first + count must all belong to one pass.
    device.ExecuteAsyncJobs(count, &RenderShadowCastersJob,
                            reinterpret_cast<AsyncCommandScratch* const*>(scratches.data() + first), &header,
                            header.setupFence);
}

void RunLightEvent(ShadowMapJobHeader& header, int event, int mask, PassApplyContext& context)
{
    header.light->commandBuffers.ExecuteCommandBuffers(event, mask, context, *header.nodes);
}

// Decides whether the directional normal bias is enlarged for soft filtering. Every condition must
// hold: a light of shadow type 2, device support, and quality settings that allow soft shadows at
// a distance above zero.
bool SoftShadowBias(const ShadowMapJobHeader& header)
{
    const ShadowCaps caps = GetShadowCaps();
    return header.shadowType == 2 && caps.softShadows && header.useCascadedShadowMaps && header.hasShadows &&
           header.hasSoftShadows && !caps.forbidsSoftShadows && header.qualityShadows > 1 &&
           header.shadowDistance > 0.0f;
}

bool BillboardsFaceCameraPosition()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
}

// The viewer's position of a view matrix.
Vector3f ViewerPosition(const Matrix4x4f& view)
{
    // The inverse of a view matrix maps view space to world space, so its translation is where the
    // viewer stands.
    Matrix4x4f viewToWorld;
    InvertMatrix4x4(view, viewToWorld);
    return viewToWorld.GetPosition();
}

// The view of one shadow pass: the device's camera planes and the billboards' orientation follow it.
void SetShadowPassView(GfxDevice& device, BillboardScope& billboards, const Matrix4x4f& projection,
                       const Matrix4x4f& view, const Matrix4x4f& billboardView, const Vector3f& viewer)
{
    // The matrices go first, because the frustum planes are then updated from the device's state.
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    UpdateDeviceFrustumPlanes(device);
    billboards.SetupBillboardsInScope(BillboardsFaceCameraPosition(), billboardView, viewer);
}

// Colour and depth both go to 1, the far end, so a texel that no caster covers leaves its receiver
// lit.
void ClearShadowMap(GfxDevice& device)
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kGfxClearAll, white, 1.0f, 0);
}
}  // namespace

// Rounds the caster count up to whole groups of 128, capped by the suggestion: 300 casters give
// (300 + 127) / 128 = 3 jobs even if 8 are suggested. No casters give 0 jobs, and the passes then
// only clear the map and run the command buffers.
int ShadowCasterJobsPerPass(int casterCount, int suggestedJobs)
{
    return std::min(suggestedJobs, (casterCount + kMinCastersPerJob - 1) / kMinCastersPerJob);
}

// Appends one entry per draw of the caster. From the top, the key holds 1 two-sided bit, 23
// material bits, 16 batching bits and 24 low bits, so material changes, the costliest, are kept
// fewest. Any change to this layout must also change the shift by 40 in RenderShadowCasterRange.
void BuildShadowCasterSortKeys(const ShadowCasterRecord& caster, int casterIndex, const RenderNodeQueue& nodes,
                               const dynamic_array<ShadowDrawRecord>& draws, const Matrix4x4f& worldToClip,
                               dynamic_array<ShadowCasterSortEntry>& entries)
{
    const RenderNode& node = nodes.GetNode(caster.nodeIndex);
    const Vector3f centre = node.worldBounds.m_Center;
    const float z = worldToClip.Get(2, 0) * centre.x + worldToClip.Get(2, 1) * centre.y +
                    worldToClip.Get(2, 2) * centre.z + worldToClip.Get(2, 3);
    const float w = worldToClip.Get(3, 0) * centre.x + worldToClip.Get(3, 1) * centre.y +
                    worldToClip.Get(3, 2) * centre.z + worldToClip.Get(3, 3);
    // The depth of the bounds' centre in the camera's clip space, not the light's. The clamp keeps
    // centres outside the depth range within 14 bits, and a zero w counts as depth 0 to avoid the
    // division.
    const float depth = w != 0.0f ? std::clamp(z / w, 0.0f, 1.0f) : 0.0f;
    const uint64_t depthTerm = uint64_t(int(depth * 16383.0f));
    const uint64_t twoSided = CastingMode(node) == kTwoSidedCasting ? 1u : 0u;
    const uint64_t batching = uint64_t(node.drawCompatibility & 0xFFFFu);
    for (int64_t d = caster.firstDraw; d < caster.endDraw; ++d)
    {
        const ShadowDrawRecord& draw = draws[size_t(d)];
        // Draws without a material share the value 0, as does a material whose sort index is 0.
        const uint64_t material = draw.material != nullptr ? uint64_t(draw.material->sortIndex & 0x7FFFFFu) : 0u;
        uint64_t low = 0;
        // Statically batched nodes are ordered by sub mesh range, so neighbours in the combined
        // mesh follow each other: first 12 and count 3 give 12 * 256 + 3 = 3075. Other nodes are
        // ordered by sub mesh, then by depth.
        if (node.staticBatchSubMeshCount != 0)
            low = (uint64_t(node.staticBatchFirstSubMesh) << 8 | node.staticBatchSubMeshCount) & 0xFFFFFFu;
        else
            low = (depthTerm & 0x3FFFu) | (uint64_t(draw.subMesh & 0xFF) << 16);
        // For example, sub mesh 2 at depth 0.5 has a depth term of 8191 and low bits of 2 * 65536
        // + 8191 = 139263. The fields must not overlap, which is why each was masked to its width
        // before this.
        entries.push_back({twoSided << 63 | material << 40 | batching << 24 | low, int32_t(casterIndex), int32_t(d)});
    }
}

// Returns the filled map, or null when there is no pool or device or the texture can't be had. The
// map comes from the temporary buffer pool and is not released here on success, so the caller has
// to give it back.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, PassApplyContext& context, uint32_t renderTextureFlags)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr || !IsGfxDeviceCreated())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    // The device kinds here take no depth setting of their own.
    const int depthSetting = 1;
    RenderTexture* map = pool->GetTempBufferWithParameters(header.width, header.height, depthSetting,
                                                           header.textureFormat, header.isCube ? kTempBufferCube : 0u,
                                                           1, 1, 0);
    if (map == nullptr)
        return nullptr;
    // Bilinear filtering is used only for the real shadow map format, and then only if the device
    // filters comparisons, cascades are in use, or the shadow type is above 1. Other formats are
    // read with point sampling.
    const bool filtered = header.textureFormat == kShadowMapFormatShadowMap &&
                          (GetShadowCaps().filteredCompare || header.useCascadedShadowMaps || header.shadowType > 1);
    map->SetFilterMode(filtered ? kFilterBilinear : kFilterPoint);
    map->SetName("Shadowmap");
    if (!map->Create())
    {
        // The buffer was already taken from the pool, so it has to go back before giving up.
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }
    // The casters, cascades and matrices are read on this thread from here on. The size and format
    // read above can't depend on the set-up job, as they are used before this wait.
    WaitForJob(header.setupFence);

    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const float doubled = GetShadowCaps().doubleBias ? 2.0f : 1.0f;
    const float range = header.range;
    if (header.lightType == kLightDirectional)
        SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", Vector4f(header.lightDirection.x, header.lightDirection.y,
                                                                          header.lightDirection.z, 0.0f));
    else if (header.lightType == kLightPoint)
    {
        // w holds the reciprocal of the range, so a range of 10 stores 0.1; a zero range stores 0
        // instead of dividing.
        SetBuiltinVectorByName(builtins, "_LightPositionRange",
                               Vector4f(header.lightPosition.x, header.lightPosition.y, header.lightPosition.z,
                                        range > 0.0f ? 1.0f / range : 0.0f));
        SetBuiltinVectorByName(builtins, "_LightProjectionParams",
                               ComputePointShadowProjection(range, header.shadowNearPlane, header.shadowBias).params);
    }
    if (header.lightType != kLightDirectional)
        SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0",
                               Vector4f(header.lightPosition.x, header.lightPosition.y, header.lightPosition.z, 1.0f));
    // A point light keeps this value for all six faces. Cascades and the spot view replace it
    // before their passes, but the command buffers run before the map still see this one.
    SetBuiltinVectorByName(builtins, "fenra_LightShadowBias", Vector4f(header.shadowBias * doubled, 0.0f, 0.0f, 0.0f));

    // The jobs of each pass, each with its slice of the casters.
    const int casterCount = int(header.casters.size());
    const int perPass = ShadowCasterJobsPerPass(casterCount, device.GetRenderJobCount());
    const int passes = header.lightType == kLightDirectional ? header.cascadesSetUp
                       : header.lightType == kLightPoint     ? 6
                                                             : 1;
    const BuildSettings* build = GetBuildSettingsIfExists();
    // Batching is on when no build settings exist.
    const bool dynamicBatching = build == nullptr || build->GetValues().enableDynamicBatching;
    dynamic_array<ShadowMapJobHeaderScratch*> scratches(kMemTempJobAlloc);
    // The scratches lie pass after pass, so the jobs of pass p start at p * perPass; the passes
    // below count on this order.
    for (int pass = 0; pass < passes; ++pass)
    {
        const int slice = perPass > 0 ? casterCount / perPass : 0;
        for (int job = 0; job < perPass; ++job)
        {
            auto* scratch = FENRA_NEW(ShadowMapJobHeaderScratch, kMemTempJobAlloc)();
            scratch->dynamicBatching = dynamicBatching;
            scratch->passIndex = pass;
            const int first = job * slice;
            // The last job takes the remainder: 301 casters in 3 jobs make slices of 100, 100 and
            // 101.
            const int end = job + 1 == perPass ? casterCount : first + slice;
            scratch->casters.assign(header.casters.begin() + first, header.casters.begin() + end);
            scratches.push_back(scratch);
        }
    }

    const int stereoMode = device.GetSinglePassStereo();
    static const int singlePassKeyword = ShaderKeywordRegistry::Register("FENRA_SINGLE_PASS_STEREO");
    static const int instancedStereoKeyword = ShaderKeywordRegistry::Register("STEREO_INSTANCING_ON");
    static const int multiviewKeyword = ShaderKeywordRegistry::Register("STEREO_MULTIVIEW_ON");
    if (stereoMode != 0)
    {
        // Each shadow pass has a single view, so the device's stereo mode is off until all passes
        // are done; stereoMode keeps the value to return to.
        device.SetSinglePassStereo(0);
        context.keywords.Disable(stereoMode == 1 ? singlePassKeyword : instancedStereoKeyword);
    }

    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    if (header.lightType == kLightDirectional)
    {
        RenderTexture::SetActive(map, 0, -1, 0, renderTextureFlags | 12u);
        // One clear covers all tiles, so a cascade skipped as invalid stays empty. It must come
        // before the command buffers, whose drawing it would wipe.
        ClearShadowMap(device);
        RunLightEvent(header, kLightEventBeforeShadowMap, kShadowPassDirectionalCascades, context);
        // Soft filtering reads further from the sampled point, so a larger offset is needed to
        // keep surfaces from shadowing themselves.
        const float normalBias = header.normalBias * (SoftShadowBias(header) ? 3.65f : 1.0f);
        BillboardScope billboards(context.keywords, builtins);
        int m = 0;
        for (int row = 0; row < header.gridRows; ++row)
        {
            // m advances with the column even when an invalid cascade is skipped, which keeps the
            // tile, the pass mask and the scratches of a cascade in step. The grid may have more
            // tiles than there are cascades.
            for (int column = 0; column < header.gridColumns && m < header.cascadesSetUp; ++column, ++m)
            {
                const ShadowCascadeRecord& record = header.cascades[m];
                if (!record.valid)
                    continue;
                // The device reverses the projection's depth itself when it stores depth reversed.
                SetShadowPassView(device, billboards, record.projection, record.view, record.view,
                                  ViewerPosition(record.view));
                // The bias pushes casters away from the light, towards smaller depths when they are reversed.
                const float s = record.projection[10];
                // Element 10 is the projection's depth scale and turns a bias in world units into
                // clip depth. With a bias of 0.05 and a scale of -0.02 the result is 0.001, or
                // -0.001 when depth is reversed.
                const float depthBias = -(header.shadowBias * s) * (header.reversedDepth ? -1.0f : 1.0f);
                // The normal bias grows with the cascade's coarser texel side: 0.4 with texels of
                // 0.05 by 0.04 gives 0.02. Must be set before RunShadowPass, as the jobs read it
                // back.
                SetBuiltinVectorByName(builtins, "fenra_LightShadowBias",
                                       Vector4f(depthBias, 1.0f,
                                                normalBias * std::max(record.texelSize[0], record.texelSize[1]), 0.0f));
                // Tiles fill row by row: in a 2 by 2 grid of 1024 texels, cascade 3 starts at
                // (1024, 1024).
                const RectInt tile{column * header.tileWidth, row * header.tileHeight, header.tileWidth,
                                   header.tileHeight};
                device.SetViewport(tile);
                // With a single cascade, a one-texel border keeps its cleared depth, so samples
                // clamped to the edge find no caster. A 2048 tile is drawn from 1 to 2046.
                if (header.cascadeCount == 1)
                    device.SetScissorRect(RectInt{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2});
                // Cascade bits start at 64, above the six face bits 1 to 32, so one mask can name
                // passes of both kinds.
                const int passMask = 64 << m;
                RunLightEvent(header, kLightEventBeforeShadowMapPass, passMask, context);
                RunShadowPass(header, scratches, m * perPass, perPass, context);
                RunLightEvent(header, kLightEventAfterShadowMapPass, passMask, context);
                if (header.cascadeCount == 1)
                    device.DisableScissor();
            }
        }
    }
    else if (header.lightType == kLightPoint)
    {
        device.SetFrontFaceFlip(true);
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(map, 0, face, 0, renderTextureFlags | 12u);
            device.SetViewport(RectInt{0, 0, header.width, header.height});
            // Each face is a separate target and needs its own clear.
            ClearShadowMap(device);
            // Runs once per map, but only after the first face is bound and cleared, so that its
            // commands have a target and their output survives.
            if (face == 0)
                RunLightEvent(header, kLightEventBeforeShadowMap, kShadowPassPointFaces, context);
            BillboardScope billboards(context.keywords, builtins);
            SetShadowPassView(device, billboards, header.faceProjections[face], header.faceViews[face],
                              Matrix4x4f::identity, header.lightPosition);
            RunLightEvent(header, kLightEventBeforeShadowMapPass, 1 << face, context);
            RunShadowPass(header, scratches, face * perPass, perPass, context);
            RunLightEvent(header, kLightEventAfterShadowMapPass, 1 << face, context);
        }
        device.SetFrontFaceFlip(false);
    }
    else
    {
        RenderTexture::SetActive(map, 0, -1, 0, renderTextureFlags | 12u);
        device.SetViewport(RectInt{0, 0, header.width, header.height});
        ClearShadowMap(device);
        RunLightEvent(header, kLightEventBeforeShadowMap, kShadowPassSpot, context);
        BillboardScope billboards(context.keywords, builtins);
        // As for the cascades, the device reverses the depth itself.
        SetShadowPassView(device, billboards, header.spotProjection, header.spotView, header.spotView,
                          ViewerPosition(header.spotView));
        // Unlike a cascade's bias, this one is not scaled by the projection: 0.05 with doubling
        // and reversed depth gives -0.1.
        const float bias = header.shadowBias * doubled * (header.reversedDepth ? -1.0f : 1.0f);
        SetBuiltinVectorByName(builtins, "fenra_LightShadowBias", Vector4f(bias, 0.0f, 0.0f, 0.0f));
        RunLightEvent(header, kLightEventBeforeShadowMapPass, kShadowPassSpot, context);
        RunShadowPass(header, scratches, 0, perPass, context);
        RunLightEvent(header, kLightEventAfterShadowMapPass, kShadowPassSpot, context);
    }
    const int fullMask = header.lightType == kLightDirectional ? kShadowPassDirectionalCascades
                         : header.lightType == kLightPoint     ? kShadowPassPointFaces
                                                               : kShadowPassSpot;
    // Runs for every kind of light with the same mask as the event before the map, and before the
    // matrices are restored, so changes to them by the command buffers don't leak out.
    RunLightEvent(header, kLightEventAfterShadowMap, fullMask, context);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    if (stereoMode != 0)
    {
        device.SetSinglePassStereo(stereoMode);
        context.keywords.Enable(stereoMode == 1 ? singlePassKeyword
                                : stereoMode == 3 ? multiviewKeyword
                                                  : instancedStereoKeyword);
    }
    // The array holds plain pointers, so each scratch is deleted by hand. The early returns above
    // come before the first allocation and have nothing to free.
    for (ShadowMapJobHeaderScratch* scratch : scratches)
        FENRA_DELETE(scratch, kMemTempJobAlloc);
    return map;
}
