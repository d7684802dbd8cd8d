/*
 * Holds the steps a deferred path runs around its G-buffer and light draws: ordering entries,
 * giving layers their stencil bits, putting fade, ambient and depth-decoding values where shaders
 * read them, and making depth and depth-normals textures. A path sorts with
 * CompareDeferredPathEntries and builds a LayerStencilTable from the layers it meets; after its
 * opaque draws it adds the forward objects' depth, copies the depth where the device needs that,
 * and assigns it. Results travel through the built-in values, the global property sheet and
 * temporaries of the current camera stack. EndDeferredPath comes last, because the steps before it
 * change the target, the view and the keywords.
 */
#include "Runtime/Camera/DeferredPathHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPasses.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kLayerCount = 32;
// These are stencil bits 0 to 3. Bits above them carry other marks: 0x10 the light volumes, 0x40
// and 0x80 the G-buffer draws.
constexpr int kStencilLayers = 4;
constexpr int kRTFormatDepth = 1;

constexpr int kRTDepthFormat24 = 2;

// An instance ID and not a pointer, so a material destroyed in the meantime is found missing and
// made again; 0 until one has been made.
int32_t s_CombineDepthNormalsMaterial = 0;

// Needs nothing but operator<, so one template serves floats, signed and unsigned keys. A result
// of 0 sends the caller on to its next key.
template<typename T>
int PathOrder(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The fade at strength 1 over the last fifth of the fade distance.
Vector4f DeferredShadowFade(float farPlane, float shadowDistance, float fadeDistance)
{
    // Without a fade distance the division below would be by zero. Scale 0 and offset 1 give a
    // constant fade of 1 instead.
    if (fadeDistance <= 0.0f)
        return Vector4f(0.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    // With a far plane of 1000 and both distances 100, the fade starts at 80, the scale is 1 / 20
    // = 0.05 and the offset -4: distance 80 gives 0, 90 gives 0.5 and 100 gives 1. The second
    // component is 1000 / 100 = 10.
    const float fadeStart = fadeDistance * 0.8f;
    const float scale = 1.0f / (fadeDistance - fadeStart);
    return Vector4f(0.0f, shadowDistance > 0.0f ? farPlane / shadowDistance : 0.0f, scale, -fadeStart * scale);
}
}  // namespace

// A key is looked at only when the ones before it tie. A new key has to give opposite answers for
// (a, b) and (b, a), or the sort that uses this gets a contradictory order.
int CompareDeferredPathEntries(const RenderNodeQueue& nodes, const RenderObjectEntry& a, const RenderObjectEntry& b,
                               bool coarseFrontToBack)
{
    if (int c = PathOrder(a.sortingValue, b.sortingValue))
        return c;
    if (int c = PathOrder(a.renderQueue, b.renderQueue))
        return c;
    const RenderNode& na = nodes.GetNode(int(a.nodeIndex));
    const RenderNode& nb = nodes.GetNode(int(b.nodeIndex));
    const bool batchedA = na.staticBatchSubMeshCount != 0;
    const bool batchedB = nb.staticBatchSubMeshCount != 0;
    // Two statically batched entries go by material, mesh and first sub-mesh, which puts
    // neighbouring parts of one combined mesh next to each other. Lightmaps and distance play no
    // part, and entries equal in all three tie.
    if (batchedA && batchedB)
    {
        if (int c = PathOrder(a.materialSortKey, b.materialSortKey))
            return c;
        if (int c = PathOrder(int32_t(na.meshId), int32_t(nb.meshId)))
            return c;
        return PathOrder(na.staticBatchFirstSubMesh, nb.staticBatchFirstSubMesh);
    }
    // Settling mixed pairs here keeps batched and other entries in two separate runs, so the
    // different keys used above and below are not mixed within one run.
    if (batchedA != batchedB)
        return batchedA ? -1 : 1;
    if (coarseFrontToBack)
    {
        // The top byte of a float is its sign and seven exponent bits, so one bucket spans a
        // factor of four: 2.0 and 7.9 both give 0x40, 8.0 gives 0x41. Near objects thus come
        // roughly first while the state keys below still group entries inside a bucket. Negative
        // values set the top bit and sort after positive ones.
        if (int c = PathOrder(std::bit_cast<uint32_t>(a.sortDistance) >> 24, std::bit_cast<uint32_t>(b.sortDistance) >> 24))
            return c;
    }
    if (int c = PathOrder(na.LightmapIndices(), nb.LightmapIndices()))
        return c;
    if (int c = PathOrder(a.materialSortKey, b.materialSortKey))
        return c;
    // The operands are swapped, so the larger mesh key comes first. The distance below is swapped
    // as well and decides only among entries whose earlier keys all tie.
    if (int c = PathOrder(b.meshKey, a.meshKey))
        return c;
    return PathOrder(b.sortDistance, a.sortDistance);
}

bool IsWithinShadowDistance(const RenderObjectEntry& entry, const Vector3f& boundsExtent, const Vector3f& absForward,
                            float shadowDistance)
{
    // The dot product is how far the box reaches along the view axis from its centre. At depth 105
    // with extent (1, 2, 6) and axis (0, 0, 1) the nearest depth is 105 - 6 = 99, inside a shadow
    // distance of 100 although the centre is not.
    return entry.negatedViewDepth - Dot(boundsExtent, absForward) <= shadowDistance;
}

float CurrentShadowDistance()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
}

Vector3f AbsoluteViewForward(const Matrix4x4f& worldToCamera)
{
    // Row 2 of the matrix is the camera's z axis in world space. Its signs are dropped because a
    // box reaches equally far both ways from its centre.
    return Vector3f(std::fabs(worldToCamera.Get(2, 0)), std::fabs(worldToCamera.Get(2, 1)), std::fabs(worldToCamera.Get(2, 2)));
}

Vector4f SetDeferredFadeAndAmbient(const RenderLoopContext& context, Camera& camera)
{
    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    const float shadowDistance = CurrentShadowDistance();
    // The shadow distance doubles as the fade distance, so a distance of 0 takes the constant-fade
    // branch and the second component becomes infinite.
    const Vector4f fade = DeferredShadowFade(camera.GetProjectionFar(), shadowDistance, shadowDistance);
    SetBuiltinVectorByName(builtins, "fenra_ShadowFadeCenterAndType",
                           Vector4f(context.cameraPosition.x, context.cameraPosition.y, context.cameraPosition.z, 0.0f));
    // Scale and offset are replaced by 1 here. The lights get the real ones from the returned
    // vector.
    SetBuiltinVectorByName(builtins, "fenra_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    float sky[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ServiceRegistry::Get<DeferredLightingService>().DeferredAmbientColor(sky);
    ColorRGBAf ambient(sky[0], sky[1], sky[2], sky[3]);
    // The service's colour is taken as gamma encoded. Alpha is not a colour value and passes
    // unchanged.
    if (GetActiveColorSpace() == kLinearColorSpace)
        ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
    SetBuiltinVectorByName(builtins, "fenra_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    return fade;
}

// The window depth to clip depth (OpenGL maps -1..1 to 0..1 itself), then the
// distance through the depth row of the projection the scene was drawn with.
void SetDeferredDepthDecodeParameters(GfxDevice& device, PassApplyContext& global)
{
    static const int depthParams = FastPropertyName::GetID("_DeferredDepthParams");
    // This is the projection set on the device at the moment of the call, so call this after the
    // scene's draws and before a step that sets another projection.
    const Matrix4x4f& projection = device.GetDeviceProjectionMatrix();
    const int renderer = device.GetRenderer();
    const bool glDepthRange = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                              renderer == kGfxRendererOpenGLCore;
    // The first two values turn a window depth d into clip depth: 0.75 becomes 0.75 * 2 - 1 = 0.5
    // on OpenGL and stays 0.75 elsewhere. For a perspective projection the view z is then -m23 /
    // (clip + m22). With near 1 and far 3 on OpenGL, m22 is -2 and m23 is -3, so d = 1 gives 3 /
    // (1 - 2) = -3, the far plane.
    global.properties.SetVector(depthParams,
                                Vector4f(glDepthRange ? 2.0f : 1.0f, glDepthRange ? -1.0f : 0.0f, projection.Get(2, 2),
                                         projection.Get(2, 3)),
                                0);
}

void AssignDeferredSceneDepth(PassApplyContext& global, RenderTexture* resolved, RenderSurfaceBase* depthSurface)
{
    // Both names keep their earlier assignment on such devices.
    if (!GetGraphicsCaps().hasSampleableDepthBuffer)
        return;
    for (const FastPropertyName& name : {CameraShaderProperties::cameraDepthTexture, CameraShaderProperties::lastCameraDepthTexture})
    {
        // The resolved copy wins over the bound surface. With neither, the names stay as they
        // were.
        if (resolved != nullptr)
            global.properties.AssignTexture(TexturePropertyName(name.index), resolved);
        else if (depthSurface != nullptr)
            // The texture of the depth surface in use, at the camera target's size.
            global.properties.AssignTextureRaw(TexturePropertyName(name.index), int32_t(depthSurface->textureID),
                                               depthSurface->width, depthSurface->height,
                                               1.0f / float(std::max(1, depthSurface->width)),
                                               1.0f / float(std::max(1, depthSurface->height)));
    }
}

RenderSurfaceBase* DeferredDepthSurface(Camera& camera, RenderTexture* cameraTarget)
{
    // The conditional covers the whole || expression, so the target is dereferenced only when it
    // is not null.
    return camera.GetUseTargetDepthBuffer() || cameraTarget == nullptr ? camera.GetTargetDepthBuffer()
                                                                       : cameraTarget->GetDepthSurface();
}

void SetDeferredNodeProbeVolume(NodeDrawBatcher& batcher, PerObjectDrawState& drawState, const RenderNode& node,
                                int lightingMode)
{
    // The lighting mode is compared too, because the same volume is set up differently per mode.
    if (node.lightProbeProxyVolumeIndex == drawState.probeVolumeIndex && lightingMode == drawState.probeVolumeLightingMode)
        return;
    ForwardLightingService& lighting = ServiceRegistry::Get<ForwardLightingService>();
    const ProbeVolumeRecord* volume =
        node.lightProbeProxyVolumeIndex >= 0 ? lighting.ProbeVolumeRenderData(node.lightProbeProxyVolumeIndex) : nullptr;
    SetProbeVolume(batcher, volume != nullptr ? *volume : GetDefaultProbeVolume(), lightingMode, volume != nullptr);
    // The node's own index is remembered even when the service had no data and the default volume
    // was set, so following nodes with that index skip the lookup.
    drawState.probeVolumeIndex = node.lightProbeProxyVolumeIndex;
    drawState.probeVolumeLightingMode = lightingMode;
}

void SetDeferredNodeReflectionProbes(NodeDrawBatcher& batcher, PerObjectDrawState& drawState, const RenderNode& node,
                                     const ReflectionProbeManager* probes, const RendererProbeBlend& defaultPair)
{
    if (probes == nullptr)
        return;
    RendererProbeBlend blend;
    GetRendererProbeBlend(probes->GetProbeData(), node, defaultPair, blend);
    // The blend is recomputed for each node but uploaded only on a change. drawState has to match
    // what the device holds, which is why it is updated right with the upload.
    if (!ProbeBlendsEqual(blend, drawState.reflectionProbes))
    {
        SetReflectionProbes(batcher, blend);
        drawState.reflectionProbes = blend;
    }
}

// Only keywords are restored on the sheet; the textures and vectors the path assigned stay for
// later passes. savedKeywords must be taken before the path enables its first keyword.
void EndDeferredPath(RenderLoopContext& context, PassApplyContext& global, const ShaderKeywordSet& savedKeywords)
{
    GfxDevice& device = GetGfxDevice();
    context.camera->BindRenderTarget();
    device.SetViewMatrix(context.worldToCamera);
    device.SetFrontFaceFlip(false);
    SetWorldTransformSign(device, false);
    context.camera->SetupRenderForCurrentTarget();
    global.keywords = savedKeywords;
}

int PrePassSubShader(const RenderObjectEntry& entry)
{
    // A result of 0 or more is not checked against the shader's sub-shader count, so callers
    // compare it with the size before indexing.
    if (entry.subShaderIndex >= 0)
        return entry.subShaderIndex;
    const GloamtexShader* runtime = entry.shader != nullptr ? entry.shader->GetGloamtexShader() : nullptr;
    return runtime != nullptr ? runtime->m_SubShaderForRenderPath[kRenderPathPrepass] : -1;
}

RenderTexture* RenderBasePassDepth(RenderLoopContext& context, const RenderObjectList& objects, const int32_t* order,
                                   int count, PassApplyContext& global)
{
    if (context.camera == nullptr || context.nodes == nullptr)
        return nullptr;
    RenderTexture* texture = GetDeferredTemporary(*context.camera, kDeferredSlotBasePassDepth, -1, -1, kRTDepthFormat24,
                                                  kRTFormatDepth, 0, 1, "Deferred BasePassDepth");
    if (texture == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    // The texture stays the active target on return, so the caller has to bind its own again.
    RenderTexture::SetActive(texture);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(kGfxClearAll, zero, 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    const RenderNodeQueue& nodes = *context.nodes;
    NodeDrawBatcher batcher(nodes, false, true);
    for (int i = 0; i < count; ++i)
    {
        const RenderObjectEntry& entry = objects[size_t(order[i])];
        const int subShaderIndex = PrePassSubShader(entry);
        const GloamtexShader* runtime = entry.shader != nullptr ? entry.shader->GetGloamtexShader() : nullptr;
        if (subShaderIndex < 0 || runtime == nullptr || size_t(subShaderIndex) >= runtime->m_SubShaders.size())
            continue;
        const RenderNode& node = nodes.GetNode(int(entry.nodeIndex));
        const SharedMaterialData* material = node.materials[entry.materialIndex].material;
        if (material == nullptr)
            continue;
        SetLODFadeOnDevice(device, global, node.lodFade);
        // Mirroring reverses the winding of a node's triangles, so the sign is set per node and
        // put back after the loop.
        SetWorldTransformSign(device, node.IsMirrored());
        const GloamtexSubShader& sub = *runtime->m_SubShaders[size_t(subShaderIndex)];
        for (size_t p = 0; p < sub.m_Passes.size(); ++p)
        {
            if (sub.m_Passes[p]->m_LightMode == kPassLightModePrepassBase)
                batcher.DrawNodeNow(global, *material, *entry.shader, *sub.m_Passes[p], int(p), int(entry.nodeIndex),
                                    entry.subMeshIndex, false, nullptr);
        }
    }
    SetWorldTransformSign(device, false);
    return texture;
}

void BuildLayerStencilTable(LayerStencilTable& table, uint32_t layerMask)
{
    table.words[0] = int32_t(layerMask);
    int count = 0;
    int nextBit = kStencilLayers - 1;
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        table.words[1 + layer] = -1;
        // The -1 is written first for each layer, so a table that is built again keeps no bit of
        // the previous mask.
        if ((layerMask & (1u << layer)) == 0)
            continue;
        // A mask with layers 0, 5, 9, 10 and 12 gives them bits 3, 2, 1, 0 and -1, with a count of
        // 5. The count test also keeps the negative values of nextBit out of the table.
        if (count < kStencilLayers)
            table.words[1 + layer] = nextBit;
        ++count;
        --nextBit;
    }
    table.words[33] = count;
}

uint32_t ExcludedLayerStencilBits(uint32_t cullingMask, const LayerStencilTable& table)
{
    if (cullingMask == ~0u)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        // If layers 5 and 9 hold bits 3 and 2 and the light leaves out layer 9, the result is 1 <<
        // 2 = 4. A left-out layer without a bit adds nothing, which also avoids a shift by -1.
        if ((cullingMask & (1u << layer)) == 0 && table.BitOfLayer(layer) >= 0)
            bits |= 1u << table.BitOfLayer(layer);
    }
    return bits;
}

RenderTexture* GetDeferredTemporary(Camera& camera, int slot, int width, int height, int depthFormat,
                                    int colorFormat, uint32_t flags, int readWrite, const char* name)
{
    RenderManager* manager = GetRenderManagerPtr();
    CameraStackRenderingState* stack = manager != nullptr ? manager->GetCurrentStack() : nullptr;
    if (stack == nullptr)
        return nullptr;
    // One negative size is enough to replace both by the camera's pixel size.
    if (width < 0 || height < 0)
    {
        const RectInt pixels = camera.GetPixelRect();
        width = pixels.width;
        height = pixels.height;
    }
    // The stack keeps the texture under its slot; the callers here use it without releasing it.
    RenderTexture* texture = stack->GetBuiltinTemporary(slot, width, height, depthFormat, colorFormat, flags,
                                                        readWrite, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    texture->Create();
    return texture;
}

bool ResolveDeferredDepth(Camera& camera, GfxDevice& device, int depthFormat, RenderTexture*& texture)
{
    const int renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return false;
    // The caller's pointer is written only from here on, so on other renderers it keeps its value
    // and should start as null.
    texture = GetDeferredTemporary(camera, kDeferredSlotDepth, -1, -1, depthFormat, kRTFormatDepth, 4, 1,
                                   "Deferred Depth");
    if (texture == nullptr)
        return false;
    device.ResolveDepthIntoTexture(texture->GetColorSurface(), texture->GetDepthSurface());
    return true;
}

bool DeferredPathNeedsForwardDepth(const RenderLoopContext& context)
{
    if (!GetGraphicsCaps().hasSampleableDepthBuffer || context.camera == nullptr || context.cullResults == nullptr)
        return false;
    // The shadow service is asked only when the camera's own mode does not already demand depth.
    return (context.camera->GetDepthTextureMode() & kDepthTextureModeDepth) != 0 ||
           ServiceRegistry::Get<ForwardShadowsService>().ScreenSpaceShadowsNeedDepth(*context.cullResults);
}

void RenderForwardReceiversDepth(RenderLoopContext& context, RenderTexture* colourTarget, const RenderObjectList& forwardList,
                                 RenderSurfaceBase* depthSurface, bool depthRequested)
{
    if (forwardList.empty() || context.nodes == nullptr || context.cullResults == nullptr ||
        gGlobalPassApplyContext == nullptr)
        return;
    RenderObjectList receivers(kMemTempJobAlloc);
    if (!depthRequested)
    {
        // An object without a shadow-caster pass or without the receive flag gains nothing from
        // screen-space shadows, so it is left out unless a full depth texture was asked for.
        for (const RenderObjectEntry& entry : forwardList)
        {
            const RenderNode& node = context.nodes->GetNode(int(entry.nodeIndex));
            if ((node.flagWord & kRendererFlagReceiveShadows) != 0 && entry.shader != nullptr &&
                entry.shader->GetShadowCasterPass() != nullptr)
                receivers.push_back(entry);
        }
        // Returning before the bind leaves the current targets untouched.
        if (receivers.empty())
            return;
    }
    RenderSurfaceBase* colour = colourTarget != nullptr ? colourTarget->GetColorSurface() : nullptr;
    RenderTexture::SetActiveSurfaces(1, &colour, depthSurface, colourTarget, 0, -1, 0, 0);
    GfxDevice& device = GetGfxDevice();
    const bool bias = GetGraphicsCaps().biasesForwardObjectsDepth;
    // The bias applies to this depth pass alone and goes back to 0 below, or later draws would
    // inherit it.
    if (bias)
        device.SetUserDepthBias(1.0f, 0.0f);
    RenderDepthPass(depthRequested ? forwardList : receivers, context.worldToCamera,
                    context.cullResults->GetSharedRenderData(), ShaderReplacement{}, true, *gGlobalPassApplyContext);
    if (bias)
        device.SetUserDepthBias(0.0f, 0.0f);
}

RenderTexture* RenderDepthNormalsFromGBuffer(Camera& camera)
{
    // The lookup yields null for a material that no longer exists, which leads to a new one being
    // made.
    Material* material = static_cast<Material*>(Object::FindLiveObject(s_CombineDepthNormalsMaterial));
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader == nullptr)
            return nullptr;
        material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
        s_CombineDepthNormalsMaterial = material != nullptr ? material->GetInstanceID() : 0;
        if (material == nullptr)
            return nullptr;
    }
    RenderTexture* texture = GetDeferredTemporary(camera, kDeferredSlotDepthNormals, -1, -1, 0, 0, 0, 1,
                                                  "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture);
    const float flat[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    GetGfxDevice().Clear(kGfxClearColor, flat, 1.0f, 0);
    // There is no source texture, so the G-buffer textures must already be on the global sheet
    // when this runs.
    BlitMaterial(nullptr, texture, *material, 0, kBlitSetRenderTarget);
    if (gGlobalPassApplyContext != nullptr)
    {
        ShaderPropertySheet& sheet = gGlobalPassApplyContext->properties;
        sheet.AssignTexture(TexturePropertyName(CameraShaderProperties::cameraDepthNormalsTexture.index), texture);
        sheet.AssignTexture(TexturePropertyName(CameraShaderProperties::lastCameraDepthNormalsTexture.index), texture);
    }
    return texture;
}
