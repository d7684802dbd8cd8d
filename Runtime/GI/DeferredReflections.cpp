/*
 * Draws the default reflection and the reflection probes into a temporary colour buffer, then
 * composites that buffer into the lighting target. The work is split into two calls that run in
 * this order: the first returns the buffer, or null on failure, and the second takes it and does
 * nothing with null. Both use the same material and global sheet, so each sets the blend and quad
 * values again instead of relying on what the other left there. Pixels are chosen by stencil bit
 * 0x80 in the camera's depth surface, which therefore has to survive the whole pass. The service
 * object at the end of the file holds no state and forwards to these two calls.
 */
#include "Runtime/GI/DeferredReflections.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/DeferredPathHelpers.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GI/DeferredLighting.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kReflectionsSlot = 14;
// The callbacks run with 21 before the drawing and with 21 + 1 = 22 after it.
constexpr int kEventBeforeReflections = 21;
constexpr int kGBufferStencilBit = 0x80;
// Set for a probe's pixels by the marking pass and zeroed again by that probe's shading draw, so
// it is free for the next probe.
constexpr int kReflectionMarkBit = 0x10;
constexpr uint8_t kStencilCompareEqual = 3;
constexpr uint8_t kStencilKeep = 0;
constexpr uint8_t kStencilZero = 1;
constexpr uint8_t kDepthGreater = 5;
constexpr uint8_t kDepthAlways = 8;
constexpr uint32_t kDynamicScaleFlag = 0x40;

struct ReflectionNames
{
    int lightAsQuad = FastPropertyName::GetID("_LightAsQuad");
    int srcBlend = FastPropertyName::GetID("_SrcBlend");
    int dstBlend = FastPropertyName::GetID("_DstBlend");
    int reflections = FastPropertyName::GetID("_CameraReflectionsTexture");
};

const ReflectionNames& Names()
{
    // Built on the first call, so the property IDs are looked up once and not during static
    // initialisation.
    static const ReflectionNames s_Names;
    return s_Names;
}

// SetPass needs a usable index, so a negative active index, like a missing shader, gives 0.
int ActiveSubShaderOf(const Material& material)
{
    const Shader* shader = material.GetShader();
    return shader != nullptr ? std::max(0, shader->GetActiveSubShaderIndex()) : 0;
}

// The resource comes back as a plain Object, so its type is checked before the cast; a missing or
// wrongly typed resource gives null, and the caller then marks no stencil.
Mesh* ProbeCubeMesh()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    Object* mesh = resources != nullptr ? resources->GetResource(Mesh::s_ClassTypeRecord, "Cube.fbx") : nullptr;
    return mesh != nullptr && mesh->IsDerivedFrom(Mesh::s_ClassTypeRecord) ? static_cast<Mesh*>(mesh) : nullptr;
}

// Two values travel in w components: position.w is 1 for a box-projected probe and 0 otherwise,
// and secondPosition.w carries the blend distance. The second probe's slot is used for nothing
// else here, since probes are drawn one at a time.
void SetProbeValues(BuiltinParamValues& builtins, TextureID texture, const Vector4f& decode, const Vector4f& boxMin,
                    const Vector4f& boxMax, const Vector4f& position, const Vector4f& secondPosition)
{
    SetBuiltinTextureByName(builtins, "fenra_SpecCube0", texture);
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_HDR", decode);
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_BoxMin", boxMin);
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_BoxMax", boxMax);
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_ProbePosition", position);
    SetBuiltinVectorByName(builtins, "fenra_SpecCube1_ProbePosition", secondPosition);
}

// The channels must come from a successful SetPass or stencil mark: they are cast to unsigned, so
// a negative failure code has to be caught by the caller.
void DrawProbeCube(Mesh& cube, const Matrix4x4f& matrix, int channels)
{
    for (uint32_t subMesh = 0; subMesh < cube.GetSubMeshCount(); ++subMesh)
        DrawMeshWithMatrix(cube, int(subMesh), matrix, 0, uint32_t(channels));
}

// Inside the service class the unqualified name finds the member function, so the override reaches
// the free function through this differently named one.
RenderTexture* RenderReflectionsOfCamera(const DeferredLightingSetup& setup, RenderTexture* cameraTarget)
{
    return RenderDeferredReflections(setup, cameraTarget);
}

void CompositeReflectionsOfCamera(const DeferredLightingSetup& setup, RenderTexture* reflections)
{
    CompositeDeferredReflections(setup, reflections);
}
}

// Drawing follows this order, so a probe of importance 2 lands on top of one of importance 1. With
// equal importance, extents (5, 5, 5) give 75 and (1, 1, 1) give 3, so the larger box is drawn
// first and the smaller one over it. Both comparisons are strict, as the sort requires: equal
// probes answer false either way round.
bool CompareReflectionProbes(const DeferredReflectionProbe& a, const DeferredReflectionProbe& b)
{
    // The importance is read as a signed 16-bit number, so a stored 0xFFFF counts as -1 and sorts
    // before 0.
    const int importanceA = a.entry != nullptr ? int16_t(a.entry->importance) : 1;
    const int importanceB = b.entry != nullptr ? int16_t(b.entry->importance) : 1;
    if (importanceA != importanceB)
        return importanceA < importanceB;
    const float sizeA = a.box != nullptr ? SqrMagnitude(a.box->extents) : 0.0f;
    const float sizeB = b.box != nullptr ? SqrMagnitude(b.box->extents) : 0.0f;
    return sizeA > sizeB;
}

// Returns null before any device or material state changes if the setup is incomplete, or if there
// is no probe manager or device. A null cameraTarget is accepted: the size is then passed as -1 by
// -1. On success the reflections buffer is still the active target, and the material keeps the
// last probe's values.
RenderTexture* RenderDeferredReflections(const DeferredLightingSetup& setup, RenderTexture* cameraTarget)
{
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (setup.camera == nullptr || setup.material == nullptr || setup.sheet == nullptr || manager == nullptr ||
        !IsGfxDeviceCreated())
        return nullptr;
    Camera& camera = *setup.camera;
    Material& material = *setup.material;
    PassApplyContext& sheet = *setup.sheet;
    GfxDevice& device = GetGfxDevice();
    const ReflectionNames& p = Names();

    // 1. The buffer, at the camera target's size, no depth.
    const int width = cameraTarget != nullptr ? cameraTarget->GetDataWidth() : -1;
    const int height = cameraTarget != nullptr ? cameraTarget->GetDataHeight() : -1;
    const uint32_t scaled = cameraTarget != nullptr && (cameraTarget->GetDescriptor().flags & kRTFlagUseDynamicScale) != 0
                                ? kDynamicScaleFlag
                                : 0u;
    RenderTexture* buffer = GetDeferredTemporary(camera, kReflectionsSlot, width, height, 0,
                                                 GetCameraColorFormat(setup.hdr, true, 0), scaled, 0,
                                                 "Deferred Reflections");
    if (buffer == nullptr)
        return nullptr;

    // 2. Bound with the camera's depth; colour cleared only.
    RenderSurfaceBase* colors[1] = {buffer->GetColorSurface()};
    const int slices = device.GetSinglePassStereo() == 2 || device.GetSinglePassStereo() == 3 ? -1 : 0;
    RenderTexture::SetActiveSurfaces(1, colors, setup.depthSurface, buffer, 0, -1, slices, 0);
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Depth and stencil must stay as they are: the draws below test the 0x80 bits already in this
    // surface. The zero colour means that pixels no draw reaches hold no reflection.
    device.Clear(kGfxClearColor, clear, 1.0f, 0);
    device.SetFrontFaceFlip(false);

    // 3.
    camera.InvokeEventCallbacks(kEventBeforeReflections);

    // 4. The depth range and the camera's axis.
    const float nearPlane = camera.GetProjectionNear() * 1.001f;
    // Both planes are pulled slightly inwards: near 0.3 becomes 0.3003 and far 1000 becomes 999. A
    // quad placed at nearPlane then lies just inside the clip range.
    const float farPlane = camera.GetProjectionFar() * 0.999f;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f position = camera.GetPosition();
    Vector3f forward(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
    const float length = Magnitude(forward);
    // An axis of zero length stays zero instead of being divided by zero.
    forward = length > 0.0f ? forward / length : Vector3f::zero;

    // 5.
    const DeviceRasterState* cullFront = device.CreateRasterState(GfxRasterState{1, 0, 0.0f, 1, {}});
    const DeviceDepthState* depthGreater = device.CreateDepthState(GfxDepthState{0, kDepthGreater});
    const DeviceDepthState* depthAlways = device.CreateDepthState(GfxDepthState{0, kDepthAlways});
    SetDeferredStencilDisabled(device);

    // 6. The default reflection.
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const ReflectionProbeData& data = manager->GetProbeData();
    const ProbeSlot& fallbackSlot = data.defaultPair.slots[0];
    // Without a default reflection texture the values are still uploaded, but the full-screen draw
    // in step 7 is skipped and the buffer keeps its cleared zero beneath the probes.
    const bool isFallback = ResolvePPtr(manager->GetDefaultReflectionTexture()) == nullptr;
    // Infinite bounds put every point inside the default reflection's box, so it has no edge; its
    // position.w of 0 leaves box projection off.
    const float infinity = std::numeric_limits<float>::infinity();
    SetProbeValues(builtins, TextureID(fallbackSlot.textureID), fallbackSlot.decodeValues,
                   Vector4f(-infinity, -infinity, -infinity, 1.0f), Vector4f(infinity, infinity, infinity, 1.0f),
                   Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 1));
    material.SetFloat(p.lightAsQuad, 1.0f);
    material.SetFloat(p.srcBlend, 1.0f);
    material.SetFloat(p.dstBlend, 0.0f);
    // The scene's ambient light, as probe lighting.
    if (ServiceRegistry::IsInstalled<ForwardLightingService>())
    {
        const LightingEnvironment lighting = ServiceRegistry::Get<ForwardLightingService>().CaptureLightingEnvironment();
        UploadSphericalHarmonics(device, sheet, lighting.ambientProbe.coefficients, true);
    }

    const int subShader = ActiveSubShaderOf(material);
    // Only bit 0x80 is compared, whatever the other bits hold: a stencil of 0x83 passes, while
    // 0x13 gives 0 and fails. The keep operation leaves the stencil unchanged for the probes that
    // follow.
    const GfxStencilState onGBuffer = DeferredStencilState(kGBufferStencilBit, 0xFF, kStencilCompareEqual, kStencilKeep);
    DeviceMatricesScope matrices(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // 7.
    if (!isFallback)
    {
        // Confined to this block so that the orthographic matrix does not carry over to the probe
        // cubes, which need the camera's own matrices.
        DeviceViewProjectionScope viewProjection(device);
        LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetProjectionFar());
        if (material.SetPass(0, sheet, subShader, true) >= 0)
        {
            // Set after SetPass so that these states replace those the pass brings with it.
            device.SetDepthState(depthAlways);
            device.SetStencilState(device.CreateStencilState(onGBuffer), kGBufferStencilBit);
            DrawFullScreenQuadWithRays(device, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), nearPlane);
        }
    }

    // 8. Less important and larger probes first.
    dynamic_array<DeferredReflectionProbe> probes(kMemTempAlloc);
    // The two arrays run in parallel, entry i belonging to box i, and the loop stops at the
    // shorter one. The list keeps pointers into the manager's arrays, so those must not grow or
    // shrink until the last probe is drawn. Both pointers are set here, which is why the draw loop
    // doesn't test them.
    for (size_t i = 0; i < data.entries.size() && i < data.boxes.size(); ++i)
        probes.push_back({&data.boxes[i], &data.entries[i]});
    // A stable sort keeps probes of equal importance and size in the manager's order, so
    // overlapping ones don't swap from frame to frame.
    std::stable_sort(probes.begin(), probes.end(), &CompareReflectionProbes);
    material.SetFloat(p.srcBlend, 5.0f);
    material.SetFloat(p.dstBlend, 10.0f);

    Mesh* cube = ProbeCubeMesh();
    for (const DeferredReflectionProbe& probe : probes)
    {
        // 9.1 The unit cube over the blended box.
        const ProbeBox& box = *probe.box;
        const ProbeEntry& entry = *probe.entry;
        const float blend = entry.blendDistance;
        // Extents (4, 2, 4) with a blend distance of 1 give a cube of 10 x 6 x 10. The matrix only
        // scales and moves it, so the box is always aligned to the world axes.
        const Vector3f size = (box.extents + Vector3f(blend, blend, blend)) * 2.0f;
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.Get(0, 0) = size.x;
        matrix.Get(1, 1) = size.y;
        matrix.Get(2, 2) = size.z;
        matrix.Get(0, 3) = box.center.x;
        matrix.Get(1, 3) = box.center.y;
        matrix.Get(2, 3) = box.center.z;

        // 9.2
        const Vector3f probePosition = entry.transform != nullptr ? entry.transform->GetPosition() : box.center;
        const Vector3f low = box.center - box.extents, high = box.center + box.extents;
        // The bounds go up without the blend distance, which travels separately in the last
        // vector; a distance of 0 is sent as 0.001.
        SetProbeValues(builtins, TextureID(int32_t(entry.textureID)), entry.decodeValues,
                       Vector4f(low.x, low.y, low.z, 1.0f), Vector4f(high.x, high.y, high.z, 1.0f),
                       Vector4f(probePosition.x, probePosition.y, probePosition.z, entry.boxProjection != 0 ? 1.0f : 0.0f),
                       Vector4f(0.0f, 0.0f, 0.0f, std::max(blend, 0.001f)));

        // 9.3 Which clip planes the box reaches.
        const float reach = Magnitude(size);
        const float along = Dot(box.center - position, forward);
        const bool reachesFar = farPlane <= along + reach;
        const bool reachesNear = nearPlane >= along - reach;
        const bool asQuad = reachesFar && reachesNear;

        // 9.4
        DeviceViewProjectionScope viewProjection(device);
        if (asQuad)
            LoadFullScreenOrthoMatrix(device, 0.0f, camera.GetProjectionFar());
        material.SetFloat(p.lightAsQuad, asQuad ? 1.0f : 0.0f);
        // The marking pass below is handed the sheet and not this material, so the value has to be
        // on the sheet before it starts.
        sheet.properties.SetFloat(p.lightAsQuad, 0, asQuad ? 1.0f : 0.0f);

        // 9.5 Stencil marking for a box inside the depth range.
        const bool marked = !reachesFar && !reachesNear && cube != nullptr;
        if (marked)
        {
            const int markChannels = BeginLightStencilMark(device, sheet, 0, kGBufferStencilBit);
            if (markChannels >= 0)
                DrawProbeCube(*cube, matrix, markChannels);
            EndLightStencilMark(device);
        }

        // 9.6
        const int channels = material.SetPass(0, sheet, subShader, true);
        if (channels < 0)
            continue;
        if (asQuad || cube == nullptr)
        {
            device.SetStencilState(device.CreateStencilState(onGBuffer), kGBufferStencilBit);
            // The override has to end right after the quad; left on, it would also apply to the
            // cubes of later probes.
            const bool forceCullOff = GetGraphicsCaps().forcesCullOffForQuadLights;
            if (forceCullOff)
                device.SetForceCullMode(0);
            DrawFullScreenQuadWithRays(device, camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), nearPlane);
            if (forceCullOff)
                device.SetForceCullMode(-1);
            continue;
        }
        // With the near plane possibly inside the box, its front faces can be clipped away. The
        // back faces are drawn instead, and they pass where they lie deeper than the stored
        // surface, that is, where the surface is in front of the box's far side.
        if (reachesNear)
        {
            device.SetRasterState(cullFront);
            device.SetDepthState(depthGreater);
        }
        // Both bits must be set, so only G-buffer pixels marked for this probe are shaded. The
        // write mask is 0x10 alone: a pixel goes from 0x90 to 0x80, losing its mark but keeping
        // its G-buffer bit. The one operation covers failing tests too.
        if (marked)
            device.SetStencilState(device.CreateStencilState(DeferredStencilState(
                                       kGBufferStencilBit | kReflectionMarkBit, kReflectionMarkBit,
                                       kStencilCompareEqual, kStencilZero)),
                                   kGBufferStencilBit | kReflectionMarkBit);
        else
            device.SetStencilState(device.CreateStencilState(onGBuffer), kGBufferStencilBit);
        DrawProbeCube(*cube, matrix, channels);
    }

    // 10.
    SetDeferredStencilDisabled(device);
    camera.InvokeEventCallbacks(kEventBeforeReflections + 1);
    return buffer;
}

void CompositeDeferredReflections(const DeferredLightingSetup& setup, RenderTexture* reflections)
{
    // Without a buffer there is nothing to add.
    if (reflections == nullptr || setup.material == nullptr || setup.sheet == nullptr || setup.camera == nullptr ||
        !IsGfxDeviceCreated())
        return;
    Material& material = *setup.material;
    const Shader* shader = material.GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    // The composite is pass 1, so a shader with a single pass leaves here, before any blend value
    // or render target is changed.
    if (runtime == nullptr || runtime->m_SubShaders.empty() || runtime->m_SubShaders[0]->m_Passes.size() <= 1)
        return;
    GfxDevice& device = GetGfxDevice();
    PassApplyContext& sheet = *setup.sheet;
    const ReflectionNames& p = Names();
    // These replace the 5 and 10 left by the probe draws; which pair is used depends on whether
    // the camera renders in HDR.
    material.SetFloat(p.srcBlend, setup.hdr ? 1.0f : 2.0f);
    material.SetFloat(p.dstBlend, setup.hdr ? 1.0f : 0.0f);
    sheet.properties.AssignTexture(TexturePropertyName(p.reflections), reflections);
    material.SetFloat(p.lightAsQuad, 1.0f);

    RenderTexture* lighting = setup.lightingTarget;
    RenderSurfaceBase* colors[1] = {lighting != nullptr ? lighting->GetColorSurface() : nullptr};
    const int slices = device.GetSinglePassStereo() == 2 || device.GetSinglePassStereo() == 3 ? -1 : 0;
    // Moves the output away from the reflections buffer before it is sampled, since a texture must
    // not be read while it is the bound target.
    RenderTexture::SetActiveSurfaces(1, colors, setup.depthSurface, lighting, 0, -1, slices, 0);
    device.ClearActiveSurfaceMarks();

    DeviceMatricesScope matrices(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    DeviceViewProjectionScope viewProjection(device);
    LoadFullScreenOrthoMatrix(device, 0.0f, setup.camera->GetProjectionFar());
    if (material.SetPass(1, sheet, ActiveSubShaderOf(material), true) >= 0)
        DrawFullScreenQuadWithRays(device, *setup.camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f),
                                   setup.camera->GetProjectionNear() * 1.001f);
}

namespace
{
class DeferredReflections final : public DeferredReflectionsService
{
public:
    RenderTexture* RenderDeferredReflections(const DeferredLightingSetup& setup, RenderTexture* cameraTarget) override
    {
        return ::RenderReflectionsOfCamera(setup, cameraTarget);
    }
    void CompositeDeferredReflections(const DeferredLightingSetup& setup, RenderTexture* reflections) override
    {
        ::CompositeReflectionsOfCamera(setup, reflections);
    }
};
} // namespace

DeferredReflectionsService& DeferredReflectionsImplementation()
{
    // Created on the first call and the same object from then on, so the returned reference stays
    // valid until static destruction.
    static DeferredReflections s_Implementation;
    return s_Implementation;
}
