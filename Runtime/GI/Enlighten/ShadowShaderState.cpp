/*
 * Turns a light's shadow settings into what shaders read: keyword bits in the pass context,
 * cascade matrices, splits and spheres in the device's built-in parameters, and fade values
 * returned as vectors. GetShadowFadeCenterAndType produces the range and fade distance that
 * CalculateShadowFadeParams takes. RenderScreenSpaceShadowMask goes further and draws the cascaded
 * shadow map into a full-screen mask, with its own keyword set during the draw and the
 * screen-space set afterwards. Keywords persist in the context between calls, so each setter first
 * disables the bits it chooses among. The one piece of file-wide state is the mask material's
 * handle.
 */
#include "Runtime/GI/Enlighten/ShadowShaderState.h"

#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/GI/Enlighten/ShadowMapRendering.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kLightDirectionalType = 1;
constexpr int kLightPointType = 2;
// Passed to GetBuiltinShaderMaterial for each mask and set back to 0 by CleanupScreenSpaceShadows.
int32_t s_MaskMaterial = 0;

// The first sub-shader whose "ShadowmapFilter" tag has the value; -1 for none.
int FindFilterSubShader(const GloamtexShader& shader, const char* value)
{
    // Both strings become registry ids, so the loop compares integers; a sub-shader without the
    // tag is skipped.
    const int tag = TagNameRegistry::Register("ShadowmapFilter");
    const int wanted = TagNameRegistry::Register(value);
    for (size_t i = 0; i < shader.m_SubShaders.size(); ++i)
    {
        const auto found = shader.m_SubShaders[i]->m_Tags.find(tag);
        if (found != shader.m_SubShaders[i]->m_Tags.end() && found->second == wanted)
            return int(i);
    }
    return -1;
}

// The camera-space far corners (positive depth) of viewport corner (x, y).
Vector3f FarCornerRay(const Matrix4x4f& inverseProjection, float x, float y)
{
    // Viewport 0..1 becomes clip -1..1, with z = 1 for the far plane. With a symmetric 90 degree
    // projection and a far plane at 100, corner (1, 1) unprojects to (100, 100, -100) and is
    // returned as (100, 100, 100).
    const Vector4f clip(x * 2.0f - 1.0f, y * 2.0f - 1.0f, 1.0f, 1.0f);
    Vector4f view;
    for (int row = 0; row < 4; ++row)
        view[row] = inverseProjection.Get(row, 0) * clip.x + inverseProjection.Get(row, 1) * clip.y +
                    inverseProjection.Get(row, 2) * clip.z + inverseProjection.Get(row, 3) * clip.w;
    // Unprojecting a perspective matrix leaves w different from 1, so the divide is needed to get
    // real distances; a w of 0 has no finite point and is left undivided.
    if (view.w != 0.0f)
        view = view * (1.0f / view.w);
    return Vector3f(view.x, view.y, -view.z);
}

void RunLightEvent(SharedLightData& light, int event, PassApplyContext& context, RenderNodeQueue& nodes)
{
    light.commandBuffers.ExecuteCommandBuffers(event, -1, context, nodes);
}
}  // namespace

ShadowCaps GetShadowCaps()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Depth comparison in the sampler filters bilinearly on every device here.
    return ShadowCaps{true, false, caps.hasShadowCompare, false};
}

// Every condition must hold: a soft light, a build that includes soft shadows, a device that does
// not forbid them, a quality shadow setting above 1 and a positive shadow distance.
bool UseSoftShadows(bool lightSoft, bool buildSoft, int qualityShadows, float shadowDistance)
{
    return lightSoft && buildSoft && !GetShadowCaps().forbidsSoftShadows && qualityShadows > 1 && shadowDistance > 0.0f;
}

void ClearShadowKeywords(PassApplyContext& context)
{
    // Relies on the shadow keywords having consecutive values from depth to single cascade; a new
    // one must fall inside this range to be cleared.
    for (int bit = kShadowKeywordDepth; bit <= kShadowKeywordSingleCascade; ++bit)
        context.keywords.Disable(bit);
}

void SetShadowKeywords(PassApplyContext& context, int lightType, int shadowType, int projectionMode, bool screenSpace,
                       bool softAllowed)
{
    // The single-cascade keyword is not chosen here; SetCascadeShaderParams decides it from the
    // cascade count.
    for (int bit = kShadowKeywordDepth; bit <= kShadowKeywordSplitSpheres; ++bit)
        context.keywords.Disable(bit);
    if (shadowType == 2 && softAllowed)
        context.keywords.Enable(kShadowKeywordSoft);
    // Projection mode 1 is the stable fit, where cascades are picked by sphere; other light types
    // have no cascades to pick from.
    if (projectionMode == 1 && shadowType != 0 && lightType == kLightDirectionalType)
        context.keywords.Enable(kShadowKeywordSplitSpheres);
    // Exactly one of these three is enabled. Screen space wins over the light type, so a point
    // light gets the cube keyword only when no mask is used.
    context.keywords.Enable(screenSpace                    ? kShadowKeywordScreen
                            : lightType == kLightPointType ? kShadowKeywordCube
                                                           : kShadowKeywordDepth);
}

void SetCascadeShaderParams(const Matrix4x4f (&worldToShadow)[4], int cascadeCount, const float (&splitDistances)[5],
                            const Vector4f (&splitSpheres)[4], PassApplyContext& context)
{
    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    static const char* const kMatrices[3] = {"fenra_WorldToShadow1", "fenra_WorldToShadow2", "fenra_WorldToShadow3"};
    static const char* const kSpheres[4] = {"fenra_ShadowSplitSpheres0", "fenra_ShadowSplitSpheres1",
                                            "fenra_ShadowSplitSpheres2", "fenra_ShadowSplitSpheres3"};
    // Only cascades 1 to 3 are written here; matrix 0 is used below just for its scale. All four
    // matrices and spheres are read whatever the cascade count, so unused entries must still be
    // initialised.
    for (int i = 0; i < 3; ++i)
        SetBuiltinMatrixByName(builtins, kMatrices[i], worldToShadow[i + 1]);
    // Cascade i spans splitDistances[i] to splitDistances[i + 1], so five distances fill the near
    // and far vectors with a shift of one.
    SetBuiltinVectorByName(builtins, "_LightSplitsNear",
                           Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    SetBuiltinVectorByName(builtins, "_LightSplitsFar",
                           Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < 4; ++i)
        SetBuiltinVectorByName(builtins, kSpheres[i], splitSpheres[i]);
    SetBuiltinVectorByName(builtins, "fenra_ShadowSplitSqRadii",
                           Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float lengths[4];
    // The length of the x axis is how much shadow-map space one world unit covers. The small
    // addition keeps the ratios below finite when a matrix is all zero.
    for (int i = 0; i < 4; ++i)
        lengths[i] = Magnitude(worldToShadow[i].GetAxisX()) + 1e-6f;
    // Each value is how much coarser a cascade is than the first: lengths of 0.1 and 0.05 give 2
    // for the second cascade.
    SetBuiltinVectorByName(builtins, "fenra_ShadowCascadeScales",
                           Vector4f(1.0f, lengths[0] / lengths[1], lengths[0] / lengths[2], lengths[0] / lengths[3]));
    if (cascadeCount < 2)
        context.keywords.Enable(kShadowKeywordSingleCascade);
    else
        context.keywords.Disable(kShadowKeywordSingleCascade);
}

Vector4f CalculateShadowFadeParams(float farPlane, float strength, float range, float fadeDistance)
{
    // With nothing to fade over, a zero slope and an offset of 1 make the fade term 1 at any
    // distance, and the divisions by range and fade length are avoided.
    if (fadeDistance <= 0.0f || range <= 0.0f)
        return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    // The fade takes the last fifth of the range, ending at the fade distance. For range 100 and
    // fade distance 100 the length is 20, giving slope 0.05 and offset -4: distance 80 yields 0
    // and distance 100 yields 1.
    const float fadeLength = 0.2f * range;
    return Vector4f(1.0f - strength, farPlane / range, 1.0f / fadeLength, -(fadeDistance - fadeLength) / fadeLength);
}

Vector4f GetShadowFadeCenterAndType(const ShadowCullData& cull, float& range, float& fadeDistance)
{
    range = cull.shadowRange;
    // Without a separate fade sphere the fade ends at the shadow range itself; w in the result
    // tells the two cases apart.
    fadeDistance = cull.fadeEnabled ? cull.fadeRadius : cull.shadowRange;
    return Vector4f(cull.fadeCenter.x, cull.fadeCenter.y, cull.fadeCenter.z, cull.fadeEnabled ? 1.0f : 0.0f);
}

void CleanupScreenSpaceShadows()
{
    s_MaskMaterial = 0;
}

// Without stereo, the shadow map goes back to the pool on each path where a pool exists, so the
// caller must not use it afterwards; with stereo it is never released here. The returned mask
// comes from the pool and is not released here. Null means no mask was drawn.
RenderTexture* RenderScreenSpaceShadowMask(Camera& camera, SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, int projectionMode, PassApplyContext& context,
                                           RenderNodeQueue& nodes, uint32_t renderTextureFlags)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    const bool stereo = camera.GetStereoEnabled();
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    Material* material = nullptr;
    if (settings != nullptr)
    {
        const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(kBuiltinShaderScreenSpaceShadows);
        // Mode 0 leaves the material null, which leads to the message and the null return below.
        if (setting.mode != 0)
            material = GetBuiltinShaderMaterial(setting, s_MaskMaterial, 1);
    }
    if (material == nullptr || pool == nullptr)
    {
        static bool logged = false;
        if (!logged)
            LogString("Screenspace cascaded shadow map support is disabled in graphics settings");
        logged = true;
        if (!stereo && pool != nullptr)
            pool->ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    // Keywords must be settled before SetPass, since they select the shader variant. The mask pass
    // reads the shadow map directly, hence the depth keyword here and not the screen one.
    for (int bit = kShadowKeywordDepth; bit <= kShadowKeywordSplitSpheres; ++bit)
        context.keywords.Disable(bit);
    context.keywords.Enable(kShadowKeywordDepth);
    const bool splitSpheres = projectionMode == 1 && shadowType != 0;
    if (splitSpheres)
        context.keywords.Enable(kShadowKeywordSplitSpheres);

    // -1 x -1: the pool sizes the mask to the full screen of the camera rendering.
    RenderTexture* mask = pool->GetTempBufferWithParameters(-1, -1, 0, 0, 0u, 1, 1, 0);
    if (mask == nullptr)
    {
        if (!stereo)
            pool->ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    mask->SetName("Screenspace ShadowMap");
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(mask, 0, -1, -1, renderTextureFlags);
    device.SetViewport(RectInt{0, 0, mask->GetDataWidth(), mask->GetDataHeight()});
    const float cleared[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    device.Clear(kGfxClearColor, cleared, 1.0f, 0);
    LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
    static const int shadowMapTexture = FastPropertyName::GetID("_ShadowMapTexture");
    // Bound before the light's command buffers and SetPass run, so that both see the current map.
    material->SetTexture(shadowMapTexture, shadowMap);
    RunLightEvent(light, kLightEventBeforeScreenspaceMask, context, nodes);

    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting level = quality != nullptr ? quality->GetCurrent() : QualitySetting();
    const BuildSettings* build = GetBuildSettingsIfExists();
    const bool buildShadows = build == nullptr || build->GetValues().hasShadows;
    const bool buildSoft = build == nullptr || build->GetValues().hasSoftShadows;
    const ShadowCaps shadowCaps = GetShadowCaps();
    const bool soft = buildShadows && buildSoft && shadowType == 2 && level.shadowDistance > 0.0f &&
                      level.shadows > 1 && !shadowCaps.forbidsSoftShadows && shadowCaps.softShadows;
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    // True only for an explicitly set projection whose bottom row is not 0, 0, 0, 1. A custom
    // perspective matrix, with -1 in that row, qualifies; a custom orthographic one does not.
    const bool forceInverse = !camera.IsProjectionMatrixImplicit() &&
                              (projection.Get(3, 0) != 0.0f || projection.Get(3, 1) != 0.0f ||
                               projection.Get(3, 2) != 0.0f || projection.Get(3, 3) != 1.0f);
    int subShader = -1;
    Shader* shader = material->GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    if (runtime != nullptr)
    {
        if (soft && forceInverse)
        {
            subShader = FindFilterSubShader(*runtime, "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
            // A shader without the special soft variant still gets soft filtering from the
            // ordinary one.
            if (subShader < 0)
                subShader = FindFilterSubShader(*runtime, "PCF_SOFT");
        }
        else if (soft)
            subShader = FindFilterSubShader(*runtime, "PCF_SOFT");
        else if (forceInverse)
            subShader = FindFilterSubShader(*runtime, "HardShadow_FORCE_INV_PROJECTION_IN_PS");
    }
    // Sub-shader 0 serves plain hard shadows, and any case where the wanted tag was not found or
    // the shader has no runtime data.
    if (subShader < 0)
        subShader = 0;
    const int channels = material->SetPass(0, context, subShader, false);

    // The far corners of the view, in camera space with positive depth.
    Matrix4x4f inverseProjection;
    InvertMatrix4x4(projection, inverseProjection);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Set after the light's command buffers have run, so the 0..1 quad covers the viewport
    // whatever matrices they left behind.
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // If the pass could not be set, the quad is skipped and the mask keeps its clear colour.
    if (channels >= 0)
    {
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (const auto& corner : corners)
        {
            const Vector3f ray = FarCornerRay(inverseProjection, corner[0], corner[1]);
            device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
            // Interpolation across the quad gives each pixel its own ray to the far plane.
            device.ImmediateTexCoord(1, ray.x, ray.y, ray.z);
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    // Only after the quad is drawn, because the pass samples this map.
    if (!stereo)
        pool->ReleaseTempBuffer(shadowMap);

    if (shadowType == 2)
        context.keywords.Enable(kShadowKeywordSoft);
    else
        context.keywords.Disable(kShadowKeywordSoft);
    context.keywords.Disable(kShadowKeywordDepth);
    context.keywords.Disable(kShadowKeywordCube);
    // From here on shadows come from the mask, so the keywords change before the light's
    // after-mask command buffers run.
    context.keywords.Enable(kShadowKeywordScreen);
    RunLightEvent(light, kLightEventAfterScreenspaceMask, context, nodes);
    return mask;
}
