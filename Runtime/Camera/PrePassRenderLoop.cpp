/*
 * Draws a camera's opaque objects in two geometry passes with a lighting pass between them.
 * DoPrePassRenderLoop sorts the objects once, and RenderPrePassBase fills the normals texture,
 * depth and stencil, collects the bounds of shadow receivers and hands objects without a pre-pass
 * sub-shader to the forward list. The light list is built from those bounds and its lights are
 * drawn into a light buffer, which RenderPrePassFinal reads while drawing the same objects in the
 * same order to the camera target. Both passes share the global pass context, whose keywords and
 * stencil switch the loop changes and later puts back.
 */
#include "Runtime/Camera/PrePassRenderLoop.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectLightProbes.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/IntroSort.h"

namespace
{
// The event before a pass; the one after it is this value plus 1.
constexpr int kPrePassEventBeforeBase = 4;
constexpr int kPrePassEventBeforeFinal = 8;
// Lightmap indices from here up mean that the node has no static lightmap; 0xFFFD is the last that
// counts as one.
constexpr uint16_t kFirstNonStaticLightmap = 0xFFFE;
// Set for every pixel the base pass draws, which tells them from the cleared background at 0.
constexpr int kBaseStencilBit = 0x80;
constexpr int kNoLightmapStencilBit = 0x40;
// Cleared from a node's draw flags to keep it out of instancing.
constexpr uint32_t kInstancingWantedDrawFlag = 1u << 1;
constexpr int kClearFlagsNothing = 4;

int32_t s_PrePassLightingMaterial = 0;

// Property IDs and keyword indices, looked up once when PrePassPropertyNames is first called.
struct PrePassNames
{
    int lightBuffer = FastPropertyName::GetID("_LightBuffer");
    int normals = FastPropertyName::GetID("_CameraNormalsTexture");
    int lastNormals = FastPropertyName::GetID("_LastCameraNormalsTexture");
    int hdrKeyword = ShaderKeywordRegistry::Register("FENRA_HDR_ON");
    int instancingKeyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
};

const PrePassNames& PrePassPropertyNames()
{
    static const PrePassNames s_Names;
    return s_Names;
}

// The lighting snapshot of the frame; empty without a lighting module.
LightingEnvironment CapturePrePassLighting()
{
    return ServiceRegistry::Get<ForwardLightingService>().CaptureLightingEnvironment();
}

// Objects without a static lightmap that are not probe-lit: their pixels get
// stencil bit 0x40 (which mixed lights read) and they may be instanced.
bool IsRealtimeLitNode(const RenderNode& node, int lightingMode)
{
    // Modes below 2 are none and ambient; 2, 4 and 6 are the light-probe modes.
    return node.lightmapIndex >= kFirstNonStaticLightmap && lightingMode < 2;
}

// Gathers what must match for two draws to share a batch. Batch set-up runs for the first node
// only, so whatever it takes from the node has to be covered here or by NodeBatchCompatibility.
// The stencil reference is left for the base pass to add.
BatchKey PrePassBatchKey(const SharedMaterialData& material, const Shader& shader, const GloamtexPass& pass,
                         int subShaderIndex, const RenderNode& node)
{
    BatchKey key;
    key.material = &material;
    key.shader = &shader;
    key.pass = &pass;
    key.flags = uint32_t(subShaderIndex) & BatchKey::kSubShaderMask;
    if (node.IsMirrored())
        key.flags |= BatchKey::kOddNegativeScale;
    // The sign of the fade is part of the key because the fade keywords are chosen once per batch;
    // the amount of fade is handled per node by SetLODFade.
    if (node.lodFade != 0.0f)
        key.flags |= BatchKey::kLODFading | (node.lodFade < 0.0f ? BatchKey::kLODFadeNegative : 0u);
    key.lightmapIndices = node.LightmapIndices();
    return key;
}

// Holds references into the object list and the node queue, so it must not outlive them or a
// change that moves their elements.
struct PrePassDraw
{
    const RenderObjectEntry& entry;
    const RenderNode& node;
    const SharedMaterialData* material;
    const GloamtexSubShader* subShader;
    int subShaderIndex;
};

// The entry's node, material and pre-pass sub-shader; no sub-shader when the shader has none.
PrePassDraw ResolvePrePassDraw(const RenderNodeQueue& nodes, const RenderObjectEntry& entry)
{
    const RenderNode& node = nodes.GetNode(int(entry.nodeIndex));
    const int index = PrePassSubShader(entry);
    const GloamtexShader* runtime = entry.shader != nullptr ? entry.shader->GetGloamtexShader() : nullptr;
    // A negative or too large index, or a shader without runtime data, gives a null sub-shader,
    // which the base pass takes as the sign to leave the object to the forward loop.
    const GloamtexSubShader* sub = index >= 0 && runtime != nullptr && size_t(index) < runtime->m_SubShaders.size()
                                       ? runtime->m_SubShaders[size_t(index)]
                                       : nullptr;
    return {entry, node, node.materials[entry.materialIndex].material, sub, index};
}

}  // namespace

// Starts as an inside-out box, minimum at plus and maximum at minus infinity, so that the first
// Grow takes over its bounds exactly.
PrePassReceivers::PrePassReceivers()
    : min(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::infinity()),
      max(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity())
{
}

void PrePassReceivers::Grow(const Vector3f& low, const Vector3f& high)
{
    min = Vector3f(std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z));
    max = Vector3f(std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z));
}

// Sorts indices and leaves the object list untouched, so both geometry passes can walk the same
// order. Entries that compare equal on the deferred path go by descending typeSortWord.
void SortPrePassObjects(const RenderNodeQueue& nodes, const RenderObjectList& objects, dynamic_array<int32_t>& order)
{
    // Coarse front-to-back sorting is off, as in the forward loop: the OpenGL ES
    // device turns it off for cameras of the default opaque sort mode.
    IntroSort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const RenderObjectEntry& ea = objects[size_t(a)];
        const RenderObjectEntry& eb = objects[size_t(b)];
        if (int c = CompareDeferredPathEntries(nodes, ea, eb, false))
            return c < 0;
        return nodes.GetNode(int(eb.nodeIndex)).typeSortWord < nodes.GetNode(int(ea.nodeIndex)).typeSortWord;
    });
}

// Returns the normals texture, or null when it can't be had. In that case nothing is drawn, and
// forwardList and receivers stay as they were.
RenderTexture* RenderPrePassBase(RenderLoopContext& context, const RenderObjectList& objects,
                                 const dynamic_array<int32_t>& order, RenderSurfaceBase* depthSurface,
                                 const LayerStencilTable& layers, RenderObjectList& forwardList,
                                 PrePassReceivers& receivers)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    PassApplyContext& state = *gGlobalPassApplyContext;
    device.SetFrontFaceFlip(false);
    GfxStencilState stencilDesc = {};
    stencilDesc.enabled = 1;
    stencilDesc.readMask = 0xFF;
    // 0xCF leaves bits 4 and 5 unwritten and lets through the base bit 0x80, the no-lightmap bit
    // 0x40 and the four low bits for layers.
    stencilDesc.writeMask = 0xCF;
    stencilDesc.front = {8, 2, 0, 0};
    stencilDesc.back = stencilDesc.front;
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);

    RenderTexture* normals =
        GetDeferredTemporary(camera, kDeferredSlotNormalsSpec, -1, -1, 0, 0, 0, 0, "Deferred NormalsSpec");
    if (normals == nullptr)
        return nullptr;
    // A camera that clears nothing draws over existing depth, so that depth is loaded and only
    // colour is cleared. Otherwise the old depth is dropped on load and depth and stencil are
    // cleared to 1 and 0.
    const bool keepDepth = camera.GetClearFlags() == kClearFlagsNothing;
    RenderSurfaceBase* color = normals->GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &color, depthSurface, normals, 0, -1, 0,
                                     keepDepth ? kRTSetActiveDontLoadColor
                                               : kRTSetActiveDontLoadColor | kRTSetActiveDontLoadDepth);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(keepDepth ? kGfxClearColor : kGfxClearAll, zero, 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    camera.InvokeEventCallbacks(kPrePassEventBeforeBase);

    const RenderNodeQueue& nodes = *context.nodes;
    NodeDrawBatcher batcher(nodes, false, true);
    PerObjectDrawState drawState;
    // The resets make the device match the fresh drawState; without them the first node could skip
    // a write whose value the device doesn't hold.
    ResetLODFade(drawState, device);
    const ReflectionProbeManager* probes = GetReflectionProbeManagerPtr();
    const RendererProbeBlend defaultPair = probes != nullptr ? probes->GetProbeData().defaultPair : RendererProbeBlend{};
    ResetReflectionProbes(drawState, device, defaultPair);
    const LightingEnvironment lighting = CapturePrePassLighting();
    const float shadowDistance = CurrentShadowDistance();
    const Vector3f forward = AbsoluteViewForward(context.worldToCamera);

    BatchKey current;
    for (const int32_t index : order)
    {
        const PrePassDraw draw = ResolvePrePassDraw(nodes, objects[size_t(index)]);
        const RenderNode& node = draw.node;
        // A receiver has to carry the flag and also lie within the shadow distance; farther ones
        // would only enlarge the box for which shadows matter.
        const bool receiver = (node.flagWord & kRendererFlagReceiveShadows) != 0 &&
                              IsWithinShadowDistance(draw.entry, node.worldBounds.m_Extent, forward, shadowDistance);
        const Vector3f low = node.worldBounds.m_Center - node.worldBounds.m_Extent;
        const Vector3f high = node.worldBounds.m_Center + node.worldBounds.m_Extent;
        if (draw.subShader == nullptr)
        {
            // Objects left to the forward loop still receive shadows, so their bounds enter the
            // box too.
            if (receiver)
            {
                receivers.Grow(low, high);
                receivers.found = true;
            }
            forwardList.push_back(draw.entry);
            continue;
        }
        // An object with a sub-shader but no material is dropped: it isn't handed to the forward
        // loop either.
        if (draw.material == nullptr)
            continue;
        // This runs before the batch test: where the fade changes, it flushes the draws queued for
        // earlier nodes while their values are still current.
        SetLODFade(drawState, batcher, node.lodFade);
        SetDeferredNodeReflectionProbes(batcher, drawState, node, probes, defaultPair);
        const bool realtimeLit = IsRealtimeLitNode(node, SelectNodeLightingMode(lighting.flags, node, false));
        // Lightmapped and probe-lit nodes lose the instancing flag; the others keep their own
        // choice.
        const uint32_t drawFlags = realtimeLit ? node.drawFlags : node.drawFlags & ~kInstancingWantedDrawFlag;
        const int layerBit = layers.BitOfLayer(std::clamp(node.layerOrQueue, 0, 31));
        // With layer bit 1, a realtime-lit node gets 0x80 | 0x40 | 0x02 = 0xC2. A lightmapped one
        // whose layer has no bit gets plain 0x80.
        const int reference = (realtimeLit ? kBaseStencilBit | kNoLightmapStencilBit : kBaseStencilBit) |
                              (layerBit >= 0 ? 1 << layerBit : 0);
        // The passes of one node are drawn before the next node, so a sub-shader with two matching
        // passes changes the key at each of them and starts a new batch every time.
        for (size_t p = 0; p < draw.subShader->m_Passes.size(); ++p)
        {
            GloamtexPass& pass = *draw.subShader->m_Passes[p];
            if (pass.m_LightMode != kPassLightModePrepassBase || draw.material->DisablesLightMode(kPassLightModePrepassBase))
                continue;
            BatchKey key = PrePassBatchKey(*draw.material, *draw.entry.shader, pass, draw.subShaderIndex, node);
            // The reference is set on the device once per batch, so nodes with different
            // references must not share one. This is why the test below compares with the stencil.
            key.stencilRef = reference;
            if (BatchKey::CompareWithStencil(current, key) != 0 || NodeBatchCompatibility(batcher, node, drawFlags) != 0)
            {
                // Draws what is queued under the old key before keywords, transform sign and
                // stencil change for the new one.
                batcher.Flush();
                current = key;
                SelectLODFadeKeywords(state, node.lodFade);
                SetWorldTransformSign(device, node.IsMirrored());
                const GloamtexShader* runtime = draw.entry.shader->GetGloamtexShader();
                batcher.BeginNode(state, *draw.material, *draw.entry.shader, pass, int(p), drawFlags, false,
                                  uint32_t(runtime->m_DisableBatching), nullptr);
                // Passes don't apply stencil states of their own during this loop, so the state
                // set here holds for the whole batch.
                device.SetStencilState(stencil, reference);
            }
            if (receiver)
                receivers.Grow(low, high);
            batcher.AddNode(int(draw.entry.nodeIndex), draw.entry.subMeshIndex);
        }
    }
    // The last batch has no successor to flush it. The instancing keyword goes off only
    // afterwards, so that it serves these draws but not what follows.
    batcher.Flush();
    state.keywords.Disable(PrePassPropertyNames().instancingKeyword);
    camera.InvokeEventCallbacks(kPrePassEventBeforeBase + 1);
    return normals;
}

// Draws each object again with its final pass, which adds the node's lightmap, probe and fade
// values to the light buffer's result. It relies on the order of the base pass and on the depth
// that pass left.
void RenderPrePassFinal(RenderLoopContext& context, const RenderObjectList& objects, const dynamic_array<int32_t>& order,
                        RenderTexture* lightBuffer, bool hdr)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    PassApplyContext& state = *gGlobalPassApplyContext;
    device.SetFrontFaceFlip(false);
    camera.BindRenderTarget();
    camera.Clear(true);
    Texture* light = lightBuffer;
    // Without a light buffer, because the material, light list or buffer was missing, the final
    // passes read a constant texture: black in HDR, white otherwise.
    if (light == nullptr)
        light = hdr ? static_cast<Texture*>(GetBlackTexture()) : static_cast<Texture*>(GetWhiteTexture());
    state.properties.AssignTexture(TexturePropertyName(PrePassPropertyNames().lightBuffer), light);
    camera.InvokeEventCallbacks(kPrePassEventBeforeFinal);
    ForwardLightingService& forwardLighting = ServiceRegistry::Get<ForwardLightingService>();
    forwardLighting.SetupLightingGlobals(state);

    const RenderNodeQueue& nodes = *context.nodes;
    NodeDrawBatcher batcher(nodes, false, true);
    PerObjectDrawState drawState;
    // These resets give the device known values for the first node. The spherical harmonics are
    // then followed through the separate NodeSHState below, whose mode starts at -1 and so matches
    // no node; the first node always uploads.
    ResetSphericalHarmonics(drawState, device, state);
    NodeLightmapSTState lightmapST;
    ResetLightmapSTState(lightmapST, &batcher.GetPerDrawSheet(), device.GetBuiltinParamValues());
    ResetProbeVolume(drawState, device);
    ResetLODFade(drawState, device);
    const LightingEnvironment lighting = CapturePrePassLighting();
    NodeSHState sh;

    BatchKey current;
    for (const int32_t index : order)
    {
        const PrePassDraw draw = ResolvePrePassDraw(nodes, objects[size_t(index)]);
        // Objects without a sub-shader are skipped, as the base pass has already put them on the
        // forward list.
        if (draw.subShader == nullptr || draw.material == nullptr)
            continue;
        const RenderNode& node = draw.node;
        SetNodeLightmapST(lightmapST, node);
        SetLODFade(drawState, batcher, node.lodFade);
        const int mode = SelectNodeLightingMode(lighting.flags, node, false);
        ApplyNodeSH(sh, lighting, node, mode, batcher, state);
        SetDeferredNodeProbeVolume(batcher, drawState, node, mode);
        // Only probe lighting takes instancing away here. A static lightmap does not, unlike in
        // the base pass; its indices are part of the batch key.
        const uint32_t drawFlags = mode < 2 ? node.drawFlags : node.drawFlags & ~kInstancingWantedDrawFlag;
        for (size_t p = 0; p < draw.subShader->m_Passes.size(); ++p)
        {
            GloamtexPass& pass = *draw.subShader->m_Passes[p];
            if (pass.m_LightMode != kPassLightModePrepassFinal || draw.material->DisablesLightMode(kPassLightModePrepassFinal))
                continue;
            const BatchKey key = PrePassBatchKey(*draw.material, *draw.entry.shader, pass, draw.subShaderIndex, node);
            // Compared without the stencil reference, which this pass never sets in its keys.
            if (BatchKey::Compare(current, key) != 0 || NodeBatchCompatibility(batcher, node, drawFlags) != 0)
            {
                batcher.Flush();
                current = key;
                SelectLODFadeKeywords(state, node.lodFade);
                SetWorldTransformSign(device, node.IsMirrored());
                // Runs for the first node of a batch, after the flush, and before BeginNode sets
                // the batch up from the same pass context.
                forwardLighting.SetupObjectLightingState(nullptr, node, state);
                const GloamtexShader* runtime = draw.entry.shader->GetGloamtexShader();
                batcher.BeginNode(state, *draw.material, *draw.entry.shader, pass, int(p), drawFlags, false,
                                  uint32_t(runtime->m_DisableBatching), nullptr);
            }
            batcher.AddNode(int(draw.entry.nodeIndex), draw.entry.subMeshIndex);
        }
    }
    batcher.Flush();
    state.keywords.Disable(PrePassPropertyNames().instancingKeyword);
    camera.InvokeEventCallbacks(kPrePassEventBeforeFinal + 1);
}

// The entry point that is installed for the pre-pass path. Its order matters: the base pass yields
// the receiver box for the light list, the depth must be complete before the lights read it, and
// the light buffer must exist before the final pass.
void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectList& objects, DeferredPathOutput& output)
{
    // Cleared ahead of the early return, so a caller never sees results left from another camera.
    output.depthTexture = nullptr;
    output.normalsTexture = nullptr;
    output.separateDepth = false;
    if (context.camera == nullptr || context.nodes == nullptr || context.cullResults == nullptr ||
        !IsGfxDeviceCreated() || gGlobalPassApplyContext == nullptr)
        return;
    // A starting guess that one object in sixteen is drawn forward, 100 for 1600 objects; the list
    // still grows beyond it.
    output.forwardObjects.reserve(objects.size() / 16);
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    PassApplyContext& global = *gGlobalPassApplyContext;
    // Kept so that EndDeferredPath can take the HDR and per-batch keywords back out.
    const ShaderKeywordSet savedKeywords = global.keywords;
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // Both the camera and the active tier have to ask for HDR; without graphics settings it stays
    // off.
    const bool hdr = camera.GetHDR() && settings != nullptr && settings->GetActiveTierSettings().useHDR;
    if (hdr)
        global.keywords.Enable(PrePassPropertyNames().hdrKeyword);

    dynamic_array<int32_t> order(kMemTempJobAlloc);
    order.resize_uninitialized(objects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    SortPrePassObjects(*context.nodes, objects, order);

    const Vector4f fade = SetDeferredFadeAndAmbient(context, camera);
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // The target has to exist before its depth surface is fetched below.
    if (cameraTarget != nullptr)
        cameraTarget->Create();
    const ActiveLights* lights = context.cullResults->activeLights;
    DeferredLightingService& deferredLighting = ServiceRegistry::Get<DeferredLightingService>();
    LayerStencilTable layers;
    // Needed before the base pass, which writes the layer bits into stencil, and passed on to the
    // lighting, so that both use the same assignment.
    BuildLayerStencilTable(layers, deferredLighting.DeferredExcludedLayers(lights));
    // The loop's stencil states hold while passes apply; a pass only stores its reference.
    global.applyStencil = false;
    RenderSurfaceBase* depthSurface = DeferredDepthSurface(camera, cameraTarget);

    PrePassReceivers receivers;
    RenderTexture* normals =
        RenderPrePassBase(context, objects, order, depthSurface, layers, output.forwardObjects, receivers);
    // The normals texture stands in as depth output until a separate depth texture is made below.
    output.depthTexture = normals;
    if (!receivers.IsEmpty())
    {
        // Gives flat boxes some thickness: a ground plane with equal low and high y becomes 0.02
        // deep. An empty box is left alone, as it has nothing to widen.
        receivers.min -= Vector3f(0.01f, 0.01f, 0.01f);
        receivers.max += Vector3f(0.01f, 0.01f, 0.01f);
    }
    DeferredLightList* lightList =
        deferredLighting.BuildDeferredLightList(context, MinMaxAABB(receivers.min, receivers.max));

    RenderTexture* sceneDepth = nullptr;
    // OpenGL ES 2.0 gets its depth texture by drawing the objects once more; other renderers
    // resolve it from the depth surface further down.
    const bool basePassDepth = device.GetRenderer() == kGfxRendererOpenGLES20;
    if (basePassDepth)
    {
        sceneDepth = RenderBasePassDepth(context, objects, order.data(), int(order.size()), global);
        output.depthTexture = sceneDepth;
        output.separateDepth = sceneDepth != nullptr;
    }
    // The objects drawn forward later leave their depth for the screen-space shadows and the depth texture.
    if (DeferredPathNeedsForwardDepth(context))
        RenderForwardReceiversDepth(context, normals, output.forwardObjects, depthSurface,
                                    (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0);
    // Resolved after the forward receivers have been drawn, so that the texture holds their depth
    // as well. If the resolve fails, the output keeps the normals texture and separateDepth stays
    // false.
    if (!basePassDepth)
    {
        const int depthFormat = cameraTarget != nullptr ? cameraTarget->GetDescriptor().depthFormat : 2;
        if (ResolveDeferredDepth(camera, device, depthFormat, sceneDepth))
        {
            output.depthTexture = sceneDepth;
            output.separateDepth = true;
        }
    }

    SetDeferredDepthDecodeParameters(device, global);
    AssignDeferredSceneDepth(global, sceneDepth, depthSurface);
    if (normals != nullptr)
    {
        global.properties.AssignTexture(TexturePropertyName(PrePassPropertyNames().normals), normals);
        global.properties.AssignTexture(TexturePropertyName(PrePassPropertyNames().lastNormals), normals);
    }
    // Without settings there is no material; the lighting is then skipped and the final pass falls
    // back to its constant light texture.
    Material* material =
        settings != nullptr ? GetBuiltinShaderMaterial(settings->GetBuiltinShaderSetting(kBuiltinShaderLegacyDeferred),
                                                       s_PrePassLightingMaterial, 2)
                            : nullptr;
    RenderTexture* lightBuffer = nullptr;
    if (material != nullptr && lightList != nullptr)
    {
        DeferredLightingSetup lighting;
        // The set-up points at locals of this function, so it is good only for the call below.
        lighting.context = &context;
        lighting.camera = &camera;
        lighting.material = material;
        lighting.sheet = &global;
        lighting.depthSurface = depthSurface;
        lighting.normals = normals;
        lighting.layers = &layers;
        lighting.shadowFade = fade;
        lighting.hdr = hdr;
        lighting.receiversFound = receivers.found;
        lighting.prePass = true;
        lightBuffer = deferredLighting.RenderPrePassLights(lighting, *lightList);
    }
    // Passes apply their own stencil states again from here on, including those of the final pass.
    global.applyStencil = true;
    // The light buffer (or the camera target) is bound with the scene's depth and stencil.
    if (camera.GetClearStencilAfterLightingPass())
    {
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(kGfxClearStencil, zero, 1.0f, 0);
    }

    RenderPrePassFinal(context, objects, order, lightBuffer, hdr);
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        output.normalsTexture = RenderDepthNormalsFromGBuffer(camera);
    // Comes after the last draw of the path, since the final pass still needs the keywords that
    // this call restores.
    EndDeferredPath(context, global, savedKeywords);
    deferredLighting.ReleaseDeferredLightList(lightList);
}

// Puts the loop into the shared call table, or empties its slot when passed false.
void InstallPrePassRenderLoop(bool installed)
{
    GetRenderLoopCalls().prePass = installed ? &DoPrePassRenderLoop : nullptr;
}
