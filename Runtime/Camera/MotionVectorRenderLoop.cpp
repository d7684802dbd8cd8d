/*
 * Renders a camera's motion-vector texture: a full-screen pass first writes the motion caused by
 * the camera, then the opaque objects that need their own values are drawn over it. The loop
 * gathers one draw record per such object, sorts the records in a job and splits them into ranges
 * that device jobs draw after the sort. Loop and scratches each hold a reference to the render
 * loop context, because the jobs read its nodes. At the end the camera's target is bound again and
 * the texture becomes a global shader property.
 */
#include "Runtime/Camera/MotionVectorRenderLoop.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DeferredPathHelpers.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/IntroSort.h"

namespace
{
constexpr int kMotionVectorsSlot = 15;
constexpr int kRTFormatRGHalf = 13;
constexpr int kDepthBuffer24 = 2;
// Skinned renderers with last-frame positions.
constexpr uint32_t kHasLastPositionData = kRendererFlagTypeSpecific;
// Fewer records than this are not split, which keeps small scenes from paying for extra jobs.
constexpr int kMinRecordsPerJob = 128;
constexpr float kMovedTolerance = 1e-5f;
// Pass indices within the built-in motion-vector material, so they must follow the order of its
// shader's passes.
constexpr int kCameraMotionPass = 1;
constexpr int kCameraMotionWithDepthPass = 2;

int32_t s_MotionVectorMaterialID = 0;

struct MotionVectorNames
{
    int previousVP = FastPropertyName::GetID("_PreviousVP");
    int nonJitteredVP = FastPropertyName::GetID("_NonJitteredVP");
    int previousM = FastPropertyName::GetID("_PreviousM");
    int hasLastPositionData = FastPropertyName::GetID("_HasLastPositionData");
    int forceNoMotion = FastPropertyName::GetID("_ForceNoMotion");
    int depthBias = FastPropertyName::GetID("_MotionVectorDepthBias");
    int texture = FastPropertyName::GetID("_CameraMotionVectorsTexture");
    int depthToClip = FastPropertyName::GetID("_DepthToClip");
};
// The IDs are looked up once, on first use. DrawCameraMotion makes that first call before the jobs
// start, so the jobs only read them.
const MotionVectorNames& Names()
{
    static const MotionVectorNames names;
    return names;
}

// The first motion-vector pass of the shader's active sub-shader, or -1.
int FindMotionVectorPass(const Shader* shader, GloamtexPass** pass)
{
    // A missing shader or an active index outside the sub-shaders counts as having no pass. The
    // out pointer is written only on success, so callers test the returned index before using it.
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    if (runtime == nullptr || runtime->m_ActiveSubShader < 0 ||
        size_t(runtime->m_ActiveSubShader) >= runtime->m_SubShaders.size())
        return -1;
    const GloamtexSubShader& sub = *runtime->m_SubShaders[size_t(runtime->m_ActiveSubShader)];
    for (size_t i = 0; i < sub.m_Passes.size(); ++i)
    {
        if (sub.m_Passes[i]->m_LightMode == kPassLightModeMotionVectors)
        {
            *pass = sub.m_Passes[i];
            return int(i);
        }
    }
    return -1;
}

// What all jobs of one loop share. Once the jobs are scheduled it is read-only apart from the
// sort, which reorders the records. A record's objectIndex refers to the copied object list here,
// not to the node queue.
struct MotionVectorRenderLoop : AsyncCommandArg
{
    explicit MotionVectorRenderLoop(RenderLoopContext& loopContext)
        : AsyncCommandArg(kMemTempJobAlloc), context(loopContext)
    {
        RetainRenderLoopContext(context);
    }
    ~MotionVectorRenderLoop() override { ReleaseRenderLoopContextReference(&context); }

    RenderLoopContext& context;
    RenderObjectList objects{kMemTempJobAlloc};
    dynamic_array<MotionVectorDrawRecord> records{kMemTempJobAlloc};
    float depthBias = 0.0f;
};

// One job's part of the work: the record range from first up to but not including end, and a pass
// state of its own, so that jobs can set shader properties without touching each other's. The
// constructor takes a context reference and Complete returns it; there is no destructor here that
// does so, hence each scratch needs exactly one Complete.
struct MotionVectorRenderLoopScratch : AsyncCommandScratch
{
    explicit MotionVectorRenderLoopScratch(RenderLoopContext& loopContext) : context(loopContext)
    {
        RetainRenderLoopContext(context);
    }
    void Complete() override { ReleaseRenderLoopContextReference(&context); }

    PassApplyContext passState;
    uint32_t first = 0;
    uint32_t end = 0;
    RenderLoopContext& context;
};

// Three-way comparison whose 0 lets the caller fall through to its next key. Swapping the
// arguments gives descending order.
template<typename T>
int MotionOrder(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Ascending by sorting value, queue and coarse distance, then descending by mesh key, exact
// distance and type word. The coarse step ranks above the mesh key, so equal meshes are grouped
// only within one distance bucket.
bool MotionRecordLess(const MotionVectorRenderLoop& loop, const MotionVectorDrawRecord& a,
                      const MotionVectorDrawRecord& b)
{
    const RenderObjectEntry& oa = loop.objects[size_t(a.objectIndex)];
    const RenderObjectEntry& ob = loop.objects[size_t(b.objectIndex)];
    if (int c = MotionOrder(oa.sortingValue, ob.sortingValue))
        return c < 0;
    if (int c = MotionOrder(oa.renderQueue, ob.renderQueue))
        return c < 0;
    // The top eight bits of a float are its sign and most of its exponent, so a bucket spans a
    // factor of four: 2.0 up to just below 8.0 all give 0x40, and 8.0 gives 0x41. Negative values
    // have the top bit set and sort after positive ones.
    if (int c = MotionOrder(std::bit_cast<uint32_t>(oa.sortDistance) >> 24, std::bit_cast<uint32_t>(ob.sortDistance) >> 24))
        return c < 0;
    if (int c = MotionOrder(ob.meshKey, oa.meshKey))
        return c < 0;
    if (int c = MotionOrder(ob.sortDistance, oa.sortDistance))
        return c < 0;
    const uint16_t ta = loop.context.nodes->GetNode(int(oa.nodeIndex)).typeSortWord;
    const uint16_t tb = loop.context.nodes->GetNode(int(ob.nodeIndex)).typeSortWord;
    if (int c = MotionOrder(tb, ta))
        return c < 0;
    // Each record has a different objectIndex, so no two records compare equal and the order does
    // not depend on how the sort treats ties.
    return a.objectIndex < b.objectIndex;
}

// Runs as a job. The draw jobs index the same array, so they wait on its fence.
void SortMotionRecords(void* userData)
{
    auto& loop = *static_cast<MotionVectorRenderLoop*>(userData);
    IntroSort(loop.records.begin(), loop.records.end(),
              [&loop](const MotionVectorDrawRecord& a, const MotionVectorDrawRecord& b) { return MotionRecordLess(loop, a, b); });
}

void MotionVectorJob(AsyncCommandScratch* base, const AsyncCommandArg* argument)
{
    auto& scratch = static_cast<MotionVectorRenderLoopScratch&>(*base);
    const auto& loop = static_cast<const MotionVectorRenderLoop&>(*argument);
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = *loop.context.nodes;
    const MotionVectorNames& names = Names();
    NodeDrawBatcher batcher(nodes, false, false);
    ShaderPropertySheet& sheet = scratch.passState.properties;
    for (uint32_t i = scratch.first; i < scratch.end; ++i)
    {
        const MotionVectorDrawRecord& record = loop.records[i];
        const RenderObjectEntry& object = loop.objects[size_t(record.objectIndex)];
        const RenderNode& node = nodes.GetNode(int(object.nodeIndex));
        // Flushing comes before the state changes below, so that nothing the batcher still holds
        // is drawn with this node's values.
        batcher.Flush();
        // Only the sign of the fade is passed on: 0.3 becomes 1, -0.3 becomes -1 and 0 stays 0.
        SetLODFadeOnDevice(device, scratch.passState, node.lodFade > 0.0f ? 1.0f : (node.lodFade < 0.0f ? -1.0f : 0.0f));
        device.SetFrontFaceFlip(node.IsMirrored());
        const bool lastPositions = (node.flagWord & kHasLastPositionData) != 0;
        sheet.SetFloat(names.hasLastPositionData, 0, lastPositions ? 1.0f : 0.0f);
        sheet.SetFloat(names.forceNoMotion, 0, NodeMotionVectorMode(node) == kMotionVectorsForceNoMotion ? 1.0f : 0.0f);
        sheet.SetFloat(names.depthBias, 0, loop.depthBias);
        // Both view-projections are the same for every record of the loop; the previous world
        // matrix is the object's own.
        sheet.SetMatrix(names.nonJitteredVP, record.nonJitteredViewProjection, 0);
        sheet.SetMatrix(names.previousVP, record.previousViewProjection, 0);
        sheet.SetMatrix(names.previousM, record.previousWorld, 0);
        // An object with its own motion pass brings the material from its node, which can be null;
        // such a record is skipped.
        if (record.material == nullptr || record.shader == nullptr || record.pass == nullptr)
            continue;
        batcher.DrawNodeNow(scratch.passState, *record.material, *record.shader, *record.pass, record.passIndex,
                            int(object.nodeIndex), object.subMeshIndex, lastPositions, nullptr);
    }
    batcher.Flush();
    // The flip is device state and would otherwise carry over from the last mirrored node into
    // later draws.
    device.SetFrontFaceFlip(false);
}

// The camera's own motion: a full-screen pass over the depth texture.
void DrawCameraMotion(Camera& camera, Material& material, const MotionVectorDrawRecord& matrices, bool ownDepth)
{
    GfxDevice& device = GetGfxDevice();
    // The full-screen setup replaces the device matrices, so they are saved here and restored at
    // the end, even when the pass cannot be set and nothing is drawn.
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetFar());
    material.SetBuiltMatrix(Names().previousVP, matrices.previousViewProjection);
    material.SetBuiltMatrix(Names().nonJitteredVP, matrices.nonJitteredViewProjection);
    // OpenGL stores clip depth -1..1 as 0..1.
    const bool minusOneToOne = GetGraphicsCaps().usesMinusOneToOneClipDepth;
    // Scale in x and offset in y: a stored depth of 0.25 becomes 2 * 0.25 - 1 = -0.5 in the first
    // case and stays 0.25 in the second.
    material.SetBuiltVector(Names().depthToClip, minusOneToOne ? Vector4f(2, -1, 0, 0) : Vector4f(1, 0, 0, 0));
    const int channels = material.SetPass(ownDepth ? kCameraMotionWithDepthPass : kCameraMotionPass,
                                          *gGlobalPassApplyContext, -1, false);
    if (channels >= 0)
    {
        // The quad sits at the near distance, inside the 0 to far range of the projection loaded
        // above. The corners run around its edge, as a quad primitive requires.
        const float depth = camera.GetNear();
        device.ImmediateBegin(kPrimitiveQuads, channels);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : corners)
        {
            device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
            device.ImmediateVertex(corner[0], corner[1], depth);
        }
        device.ImmediateEnd();
    }
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
}  // namespace

// The mode is a small bit field inside the node's flag word: the mask isolates it and the shift
// moves it down to the enum's values.
uint32_t NodeMotionVectorMode(const RenderNode& node)
{
    return (node.flagWord & kRendererFlagMotionVectorsMask) >> kRendererFlagMotionVectorsShift;
}

// Decides whether the camera pass alone is enough for a node. The order of the tests matters:
// camera-only wins even over a motion pass of the object's own, and the matrix comparison runs
// last, when no flag has settled the answer.
bool ObjectNeedsMotionVectors(const RenderNode& node, bool hasOwnMotionPass)
{
    const uint32_t mode = NodeMotionVectorMode(node);
    if (mode == kMotionVectorsCameraOnly)
        return false;
    if ((node.flagWord & kHasLastPositionData) != 0 || hasOwnMotionPass)
        return true;
    // Forcing no motion still needs a draw, because the full-screen pass has already written
    // camera motion at the object's pixels and only drawing over it replaces that.
    if (mode == kMotionVectorsForceNoMotion)
        return true;
    for (int i = 0; i < 16; ++i)
    {
        // Compared per element with an absolute tolerance: a shift of 0.00002 counts as movement,
        // one of 0.000005 does not. One changed element is enough.
        if (std::fabs(node.worldMatrix.m_Data[i] - node.previousWorldMatrix.m_Data[i]) > kMovedTolerance)
            return true;
    }
    return false;
}

bool MotionVectorsSupported()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr || !GetGraphicsCaps().hasMotionVectors)
        return false;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(kBuiltinShaderMotionVectors);
    // Mode 0 means the shader is switched off. The cast gives null for an empty reference or
    // another object type, which counts as unsupported.
    const Shader* shader = setting.mode != 0 ? dynamic_cast<Shader*>(setting.shader.Resolve()) : nullptr;
    return shader != nullptr && shader->IsSupported();
}

// The projection is converted to the device's conventions only if a device exists. The product
// applies the world-to-camera matrix first, then the projection.
Matrix4x4f NonJitteredViewProjection(Camera& camera)
{
    Matrix4x4f projection = camera.GetRenderProjectionMatrix();
    if (IsGfxDeviceCreated())
        GetGfxDevice().CalculateDeviceProjectionMatrix(projection, GetGraphicsCaps().usesMinusOneToOneClipDepth, false);
    return projection * camera.GetWorldToCameraMatrix();
}

void DoMotionVectorRenderLoop(RenderLoopContext& context)
{
    if (context.camera == nullptr || context.nodes == nullptr || gGlobalPassApplyContext == nullptr ||
        !IsGfxDeviceCreated())
        return;
    Camera& camera = *context.camera;
    const uint32_t wanted = kDepthTextureModeDepth | kDepthTextureModeMotionVectors;
    // Both bits must be set: asking for motion vectors without the depth texture renders nothing,
    // as the camera pass works from depth.
    if ((camera.GetDepthTextureMode() & wanted) != wanted || !MotionVectorsSupported())
        return;
    // The settings pointer needs no null test here, since MotionVectorsSupported has already
    // answered false for a null one.
    const BuiltinShaderSettings& setting =
        GetGraphicsSettingsPtr()->GetBuiltinShaderSetting(kBuiltinShaderMotionVectors);
    Material* material = GetBuiltinShaderMaterial(setting, s_MotionVectorMaterialID, 3);
    if (material == nullptr || material->GetSharedMaterialData() == nullptr)
        return;
    // A template for the object records: they copy its matrices and built-in pass and fill in
    // their own object index and previous world matrix.
    MotionVectorDrawRecord builtin;
    builtin.shader = material->GetShader();
    builtin.passIndex = FindMotionVectorPass(builtin.shader, &builtin.pass);
    if (builtin.passIndex < 0)
        return;
    builtin.material = material->GetSharedMaterialData();
    builtin.previousViewProjection = camera.GetPreviousViewProjection();
    builtin.nonJitteredViewProjection = NonJitteredViewProjection(camera);

    // The target: two half floats, with a depth buffer of its own unless the camera's target shares one.
    RenderTexture* cameraTarget = camera.GetTargetTexture();
    // A camera target with antiAliasing 4 leads to a separate depth buffer, one with 1 does not;
    // rendering without a target texture also gets a separate one.
    const bool ownDepth = cameraTarget == nullptr || cameraTarget->GetDescriptor().antiAliasing >= 2;
    RenderTexture* texture = GetDeferredTemporary(camera, kMotionVectorsSlot, -1, -1, ownDepth ? kDepthBuffer24 : 0,
                                                  kRTFormatRGHalf, 0, 1, "Camera MotionVectorsTexture");
    if (texture == nullptr)
        return;
    RenderTexture* current = camera.GetCurrentTargetTexture();
    // The first match wins: the camera's explicit depth buffer, then the texture's own, then that
    // of the current target, then the back buffer's.
    const RenderSurfaceHandle depthTarget = camera.GetUseTargetDepthBuffer() ? camera.GetTargetDepthBuffer()
                                            : ownDepth ? texture->GetDepthSurface()
                                            : current != nullptr ? current->GetDepthSurface()
                                                                 : GetGfxDevice().GetBackBufferDepthSurface();
    const RenderSurfaceHandle color = texture->GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &color, depthTarget, texture, 0, -1, 0, 0);
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Zero means no motion. Without ownDepth only the colour is cleared, since the bound depth is
    // not this texture's and its contents are still needed.
    GetGfxDevice().Clear(ownDepth ? kGfxClearAll : kGfxClearColor, clear, 1.0f, 0);
    DrawCameraMotion(camera, *material, builtin, ownDepth);

    auto* loop = FENRA_NEW(MotionVectorRenderLoop, kMemTempJobAlloc)(context);
    const BuildSettings* build = GetBuildSettingsIfExists();
    // The || binds before the ?:, so missing build settings are treated like enabled dynamic
    // batching and give -0.001; only settings with it disabled give 0.
    loop->depthBias = build == nullptr || build->GetValues().enableDynamicBatching ? -0.001f : 0.0f;
    loop->objects.assign(context.opaqueObjects.begin(), context.opaqueObjects.end());
    for (size_t k = 0; k < loop->objects.size(); ++k)
    {
        const RenderObjectEntry& object = loop->objects[k];
        const RenderNode& node = context.nodes->GetNode(int(object.nodeIndex));
        GloamtexPass* ownPass = nullptr;
        const int ownPassIndex = FindMotionVectorPass(object.shader, &ownPass);
        if (!ObjectNeedsMotionVectors(node, ownPassIndex >= 0))
            continue;
        MotionVectorDrawRecord record = builtin;
        record.objectIndex = int32_t(k);
        record.previousWorld = node.previousWorldMatrix;
        // An object's own motion pass replaces the built-in material, shader and pass together, so
        // that the pass index always belongs to the shader beside it.
        if (ownPassIndex >= 0)
        {
            record.material = node.materials[object.materialIndex].material;
            record.shader = object.shader;
            record.pass = ownPass;
            record.passIndex = ownPassIndex;
        }
        loop->records.push_back(record);
    }

    JobFence sorted;
    // The empty fence lets the sort start at once, so the records must be complete by now. Reading
    // their count below is fine, as sorting does not change it.
    ScheduleJobAfter(sorted, &SortMotionRecords, loop, JobFence());
    GfxDevice& device = GetGfxDevice();
    const uint32_t count = uint32_t(loop->records.size());
    const uint32_t workers = uint32_t(std::max(1, device.GetRenderJobCount()));
    // The + 1 keeps the job count within the worker count: 1000 records and 4 workers give chunks
    // of 251, hence 4 jobs. With 300 records the minimum of 128 applies and gives 3 jobs, the last
    // with 44 records.
    const uint32_t chunk = std::max(uint32_t(kMinRecordsPerJob), count / workers + 1);
    dynamic_array<AsyncCommandScratch*> scratches(kMemTempJobAlloc);
    uint32_t first = 0;
    // The body runs at least once, so without records one job with an empty range is still issued.
    do
    {
        auto* scratch = FENRA_NEW(MotionVectorRenderLoopScratch, kMemTempJobAlloc)(context);
        scratch->passState.CopyFrom(*gGlobalPassApplyContext);
        scratch->first = first;
        scratch->end = std::min(count, first + chunk);
        first = scratch->end;
        scratches.push_back(scratch);
    } while (first < count);
    device.SetViewMatrix(context.worldToCamera);
    device.ExecuteAsyncJobs(int(scratches.size()), &MotionVectorJob, scratches.data(), loop, sorted);
    for (AsyncCommandScratch* scratch : scratches)
        FENRA_DELETE(static_cast<MotionVectorRenderLoopScratch*>(scratch), kMemTempJobAlloc);
    device.ReleaseAsyncCommandArg(loop);

    // A camera with an explicit depth buffer needs its colour and that depth bound as a pair;
    // SetActive takes just the texture.
    if (camera.GetUseTargetDepthBuffer())
    {
        const RenderSurfaceHandle target = current != nullptr ? current->GetColorSurface() : device.GetBackBufferColorSurface();
        RenderTexture::SetActiveSurfaces(1, &target, depthTarget, current, 0, -1, 0, 0);
    }
    else
    {
        RenderTexture::SetActive(current, 0, -1);
    }
    camera.SetupRender(kRenderFlagSetViewport);
    // Assigned after the jobs copied the global pass state, for the passes that follow.
    gGlobalPassApplyContext->properties.AssignTexture(TexturePropertyName(Names().texture), texture);
    // The early returns skip this step, so the camera receives the matrix only when its motion
    // vectors were rendered.
    camera.SetCurrentViewProjection(builtin.nonJitteredViewProjection);
}

// Passing false clears the hook, so whoever calls it has to expect null.
void InstallMotionVectorRenderLoop(bool installed)
{
    GetRenderLoopCalls().motionVectors = installed ? &DoMotionVectorRenderLoop : nullptr;
}
