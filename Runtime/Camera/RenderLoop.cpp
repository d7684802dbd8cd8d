/*
 * Turns the visible nodes of one camera into sorted-by-queue draw entries and drives the passes
 * that consume them. A context is created into the holder's slot, DoRenderLoop fills its camera
 * block first and its two lists second, because the sort distances depend on the camera block, and
 * then hands the lists to the installed loops. Loops are reached through one shared table of
 * function pointers, and each pointer is tested before its call. The context is reference counted,
 * so a job that retained it can outlast the holder's reference. The nodes and sorting groups are
 * borrowed from the culling results, which must therefore outlive their use.
 */
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopServices.h"

#include <cmath>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr uint32_t kShadowsOnly = 3;
// Camera events around the opaque and the final image effects.
constexpr int kEventBeforeImageEffectsOpaque = 12;
constexpr int kEventBeforeImageEffects = 18;

uint32_t ShadowCastingMode(const RenderNode& node)
{
    // The mode sits in bits 6 and 7: a flag word of 0xC0 gives 3, shadows only, and 0x40 gives 1.
    return (node.flagWord >> 6) & 3u;
}

// The entry's sub-mesh: a statically batched node draws its last sub-mesh for extra materials.
uint16_t SubMeshIndex(const RenderNode& node, int materialIndex)
{
    // With first sub-mesh 5 and a count of 2, materials 0, 1 and 2 give sub-meshes 5, 6 and 6. A
    // count of 0 means no static batch, and the material index is added unclamped.
    const int count = node.staticBatchSubMeshCount;
    const int offset = count != 0 && materialIndex >= count ? count - 1 : materialIndex;
    return static_cast<uint16_t>(node.staticBatchFirstSubMesh + offset);
}

// The material's index lies above bit 20 and the low 20 bits of the node's property hash below it,
// so entries group by material first. Index 3 with hash 0xABC12345 gives 0x312345. With instancing
// variants the low bits stay 0, so nodes that differ just in their properties share a key.
uint32_t MaterialSortKey(const SharedMaterialData& material, const RenderNode& node)
{
    const uint32_t sortIndex = material.sortIndex & SharedMaterialData::kSortIndexMask;
    const uint32_t propertyBits =
        material.HasFlag(SharedMaterialData::kInstancingVariantsEnabled) ? 0 : node.customPropertiesHash & 0xFFFFFu;
    return (sortIndex << 20) | propertyBits;
}
}

RenderLoopCalls& GetRenderLoopCalls()
{
    // Built on first use with every entry null; the reference lets installers change the table
    // that the dispatch reads.
    static RenderLoopCalls s_Calls;
    return s_Calls;
}

// Context -------------------------------------------------------------------------------

RenderLoopContext::RenderLoopContext() : opaqueObjects(kMemTempJobAlloc), transparentObjects(kMemTempJobAlloc) {}

// The slot should be empty on entry, since its pointer is overwritten without dropping a
// reference. The new context's single reference belongs to the slot, whose address is kept as
// well, so the slot must not move while that address is in use.
RenderLoopContext* CreateRenderLoopContext(Camera& camera, CullResults& results, RenderLoopContext*& holderSlot)
{
    RenderLoopContext* context = FENRA_NEW(RenderLoopContext, kMemTempJobAlloc)();
    context->camera = &camera;
    context->cullResults = &results;
    // Invalid results leave nodes null, and DoRenderLoop then returns without drawing.
    if (results.IsValid())
        context->nodes = results.GetSharedRenderData().queue;
    context->sortingGroups = results.GetSortingGroups().data();
    context->sortingGroupCount = int(results.GetSortingGroups().size());
    context->holderSlot = &holderSlot;
    holderSlot = context;
    return context;
}

void RetainRenderLoopContext(RenderLoopContext& context)
{
    // Relaxed order is enough because the caller must already hold a reference, which keeps the
    // context alive during the increment.
    context.references.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseRenderLoopContextReference(RenderLoopContext* context)
{
    // fetch_sub answers the count before the decrement, so 1 marks the last holder. The
    // acquire-release order makes the other holders' writes visible before the context is freed.
    if (context != nullptr && context->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(context, kMemTempJobAlloc);
}

void ReleaseRenderLoopContext(RenderLoopContext*& holderSlot)
{
    RenderLoopContext* context = holderSlot;
    // The slot is cleared before the reference is dropped, so it does not point at a freed
    // context; jobs with their own reference keep the context alive beyond this.
    holderSlot = nullptr;
    ReleaseRenderLoopContextReference(context);
}

// Sorting ---------------------------------------------------------------------------------

void ApplyCameraSortSettings(RenderLoopContext& context, bool skipCallbackNodes, bool hasReplacementShader)
{
    Camera& camera = *context.camera;
    context.worldToCamera = camera.GetWorldToCameraMatrix();
    context.cameraPosition = camera.GetPosition();
    context.projectionParams[0] = camera.GetProjectionNear();
    context.projectionParams[1] = camera.GetProjectionFar();
    context.projectionParams[2] = camera.GetFieldOfView();
    context.projectionParams[3] = camera.GetAspect();
    context.cameraType = camera.GetCameraType();
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // Without graphics settings the camera's own sort mode and axis apply, even if it asks for the
    // global ones.
    if (camera.GetSortSettingsFromGraphicsSettings() && settings != nullptr)
    {
        context.sortMode = settings->GetTransparencySortMode();
        context.sortAxis = settings->GetTransparencySortAxis();
    }
    else
    {
        context.sortMode = camera.GetTransparencySortMode();
        context.sortAxis = camera.GetTransparencySortAxis();
    }
    // Resolved after both sources, so a default from either is replaced. Left at 0, the mode would
    // reach the perspective branch of ComputeSortDistance even for an orthographic camera.
    if (context.sortMode == kTransparencySortDefault)
        context.sortMode = camera.GetOrthographic() ? kTransparencySortOrthographic : kTransparencySortPerspective;
    context.skipCallbackNodes = skipCallbackNodes;
    context.hasReplacementShader = hasReplacementShader;
}

// In each mode a larger bias gives a smaller distance. The view depth is returned beside it
// without the bias, whichever mode is active.
SortDistance ComputeSortDistance(const RenderLoopContext& context, const Vector3f& center, float bias)
{
    const float viewDepth = context.worldToCamera.MultiplyPoint3(center).z;
    switch (context.sortMode)
    {
    case kTransparencySortCustomAxis:
        return {-(Dot(center, context.sortAxis) + bias), viewDepth};
    case kTransparencySortOrthographic:
        return {viewDepth - bias, viewDepth};
    default:
    {
        // The negated squared distance keeps the order of the real distance and saves a square
        // root when there is no bias.
        const float squared = SqrMagnitude(center - context.cameraPosition);
        if (bias == 0.0f)
            return {-squared, viewDepth};
        // The bias is in world units, so it is added to the real distance before squaring. At
        // distance 3, a bias of 1 gives -16. A bias of -5 gives -2, whose sign copysign keeps, so
        // the result is 4; plain squaring would make it equal to a biased distance of 2.
        const float biased = std::sqrt(squared) + bias;
        return {-std::copysign(biased * biased, biased), viewDepth};
    }
    }
}

// Entries are appended without clearing the lists, so a second call on the same context would add
// every object again. ApplyCameraSortSettings must have run, since the distances use its matrix,
// position and sort mode.
void BuildRenderObjectLists(RenderLoopContext& context, const RenderNode* nodes, int nodeCount,
                            Shader* replacementShader, int replacementTagID)
{
    // A replacement shader without a runtime shader counts as no replacement here, and the
    // materials' own shaders are used.
    const GloamtexShader* replacement = replacementShader != nullptr ? replacementShader->GetGloamtexShader() : nullptr;
    for (int nodeIndex = 0; nodeIndex < nodeCount; ++nodeIndex)
    {
        const RenderNode& node = nodes[nodeIndex];
        if (ShadowCastingMode(node) == kShadowsOnly)
            continue;
        Vector3f center = node.worldBounds.m_Center;
        uint32_t sortingValue = node.sortingValue;
        // The group index is the upper 20 bits of the word: 0x00003005 names group 3.
        const uint32_t group = node.sortingGroupWord >> 12;
        if (group != kNoSortingGroup && group < uint32_t(context.sortingGroupCount))
        {
            // Members of a group sort from the group's center and value, which keeps them
            // together; each node's own bias still applies below.
            center = context.sortingGroups[group].center;
            sortingValue = context.sortingGroups[group].sortingValue;
        }
        const SortDistance sort = ComputeSortDistance(context, center, node.sortingDistanceBias);

        for (int slot = 0; slot < node.materialCount; ++slot)
        {
            const RenderNodeMaterial& material = node.materials[slot];
            // A skipped slot does not renumber the later ones, because entries store the original
            // slot number.
            if (material.material == nullptr || material.material->shader == nullptr)
                continue;
            const GloamtexShader* own = material.material->shader->GetGloamtexShader();
            int subShader = -1;
            if (replacement != nullptr)
            {
                subShader = own != nullptr
                                ? SelectReplacementSubShader(*own, replacement, replacementTagID, material.material)
                                : -1;
                // Without a matching sub-shader the slot is left out altogether and does not fall
                // back to its own shader.
                if (subShader < 0)
                    continue;
            }
            // A custom queue of 0 or more wins. Otherwise the queue comes from the chosen
            // replacement sub-shader, or from the material's own shader, with 2000 if that has no
            // runtime shader.
            int queue = material.customRenderQueue;
            if (queue < 0)
                queue = replacement != nullptr ? replacement->GetSubShaderRenderQueue(subShader)
                                               : (own != nullptr ? own->m_RenderQueue : 2000);

            // The replacement's queue can thus move an object to the other list than its own
            // shader would.
            RenderObjectList& objects = queue < kFirstTransparentQueue ? context.opaqueObjects : context.transparentObjects;
            RenderObjectEntry& entry = objects.emplace_back();
            entry.shader = replacement != nullptr ? replacementShader : material.material->shader;
            entry.materialSortKey = MaterialSortKey(*material.material, node);
            entry.nodeIndex = static_cast<uint32_t>(nodeIndex);
            entry.renderQueue = static_cast<int16_t>(queue);
            entry.subMeshIndex = SubMeshIndex(node, slot);
            // Stays -1 when no replacement shader chose a sub-shader.
            entry.subShaderIndex = static_cast<int16_t>(subShader);
            entry.materialIndex = static_cast<uint16_t>(slot);
            entry.sortDistance = sort.distance;
            entry.negatedViewDepth = -sort.viewDepth;
            // Mesh id above, sub-mesh in the low 16 bits: mesh 7 with sub-mesh 2 gives 0x70002, so
            // equal keys mean the same piece of geometry.
            entry.meshKey = (node.meshId << 16) | entry.subMeshIndex;
            entry.sortingValue = sortingValue;
            entry.sortingGroupWord = node.sortingGroupWord;
        }
    }
}

// The camera frame ---------------------------------------------------------------------------

void SetCameraViewProjection(Camera& camera, bool useCameraProjection)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // No camera of this system renders single-pass stereo.
    device.SetProjectionMatrix(useCameraProjection ? camera.GetProjectionMatrix() : camera.GetRenderProjectionMatrix());
    // The view follows the projection, the same order as in SetProjectionAndView, where setting
    // the view computes the combined matrix.
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
}

void RenderForwardObjectsOfDeferredPath(int path, RenderLoopContext& context, DeferredPathOutput& output)
{
    // With nothing handed back, neither the light switch nor the depth pass is touched.
    if (output.forwardObjects.empty())
        return;
    const RenderLoopCalls& calls = GetRenderLoopCalls();
    SceneDrawPreparationService& scene = ServiceRegistry::Get<SceneDrawPreparationService>();
    const bool switchLights = path == 3;
    // Path 3 draws these objects with forward lights off. They are turned on again at the end
    // rather than restored from a saved value, so callers must expect them on afterwards.
    if (switchLights)
        scene.SetForwardLights(false);
    if (calls.forward != nullptr)
        calls.forward(context, output.forwardObjects, true, kForwardSetupDeferredFallback);
    // This runs even if no forward loop is installed, and passes skipDepth as true, unlike the
    // call for the transparent list.
    if (calls.depthTexturesForQueue != nullptr)
        calls.depthTexturesForQueue(context, output.forwardObjects, output.depthTexture, output.normalsTexture,
                                    output.separateDepth, true);
    if (switchLights)
        scene.SetForwardLights(true);
}

void RunCameraImageEffects(RenderLoopHolder& holder, Camera& camera, bool afterOpaque)
{
    // The matching after-event is the next number: 12 and 13 around the opaque effects, 18 and 19
    // around the final ones.
    const int before = afterOpaque ? kEventBeforeImageEffectsOpaque : kEventBeforeImageEffects;
    camera.InvokeEventCallbacks(before);
    const dynamic_array<ImageEffectEntry>& list =
        afterOpaque ? holder.imageEffects.opaqueEffects : holder.imageEffects.effects;
    RenderTexture* result = afterOpaque ? RenderOpaqueImageEffects(camera, list) : RenderImageEffects(camera, list);
    // The effects' result becomes the current target before the after-event, so its callbacks and
    // later passes work on the processed image.
    camera.SetCurrentTargetTexture(result);
    camera.SetupRenderForCurrentTarget();
    camera.InvokeEventCallbacks(before + 1);
}

void DoRenderLoop(RenderLoopHolder& holder, int renderingPath, CullResults& results, void* sharedSceneData,
                  bool skipCallbackNodes)
{
    RenderLoopContext* context = holder.context;
    // Nothing is drawn or cleared without a context that has a camera and nodes, so
    // CreateRenderLoopContext must have run for this holder with valid results.
    if (context == nullptr || context->camera == nullptr || context->nodes == nullptr)
        return;
    Camera& camera = *context->camera;
    const RenderLoopCalls& calls = GetRenderLoopCalls();
    Shader* replacement = results.GetReplacementShader();

    context->cullingParameters = results.GetParameters();
    context->sharedSceneData = sharedSceneData;
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    // With clear false the flag keeps its value here; the scope restores it on return if a loop
    // changed it.
    const DeviceBackendFlagScope backendFlag(device, false);
    ApplyCameraSortSettings(*context, skipCallbackNodes, replacement != nullptr);
    BuildRenderObjectLists(*context, context->nodes->GetNodes().data(), int(context->nodes->GetNodes().size()), replacement, results.GetReplacementTagID());

    if (device != nullptr && GetActiveColorSpace() == kLinearColorSpace)
        device->SetSRGBWrite(true);

    // Declared outside the branch because the transparent depth pass below needs its textures; on
    // the forward path they stay null.
    DeferredPathOutput deferred(kMemTempJobAlloc);
    // Path 3 is deferred shading and 2 the pre-pass; any other value takes the forward branch.
    // That branch clears here, while the deferred loops get no clear from this function.
    if (renderingPath == 3 || renderingPath == 2)
    {
        auto loop = renderingPath == 3 ? calls.deferredShading : calls.prePass;
        if (loop != nullptr)
            loop(*context, context->opaqueObjects, deferred);
        RenderForwardObjectsOfDeferredPath(renderingPath, *context, deferred);
    }
    else
    {
        camera.Clear(false);
        if (calls.forward != nullptr)
            calls.forward(*context, context->opaqueObjects, true, 0);
    }

    camera.RenderSkybox();
    if (calls.motionVectors != nullptr)
        calls.motionVectors(*context);
    // Halos are left out of replacement renders, and the draw is called just when hasHalos reports
    // some.
    if (replacement == nullptr && calls.hasHalos != nullptr && calls.hasHalos() && calls.drawHalos != nullptr)
        calls.drawHalos(camera, camera.GetWorldToCameraMatrix());

    // The temporary pool's stereo mode is 0 for every camera: none renders in stereo here.
    RunCameraImageEffects(holder, camera, true);
    // The transparent pass may use a different projection from the opaque one, so the matrices are
    // set again after the effects.
    SetCameraViewProjection(camera, camera.GetTransparentPassUsesCameraProjection());

    if (calls.forward != nullptr)
        calls.forward(*context, context->transparentObjects, false, 0);
    if (calls.depthTexturesForQueue != nullptr)
        calls.depthTexturesForQueue(*context, context->transparentObjects, deferred.depthTexture,
                                    deferred.normalsTexture, deferred.separateDepth, false);
    // Leaves the camera's own projection on the device for whatever draws next, whichever one the
    // transparent pass used.
    SetCameraViewProjection(camera, true);
}
