#include "Runtime/GI/ForwardLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GI/ForwardShadows.h"
#include "Runtime/Camera/PerObjectLightProbes.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/DeferredLighting.h"
#include "Runtime/GI/DeferredReflections.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/ObjectLightLists.h"
#include "Runtime/GI/Enlighten/ObjectLightingState.h"
#include "Runtime/GI/LightProbeProxyVolume.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightingHelpers.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/RenderNodeLighting.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/GI/Enlighten/LightShaderConstants.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
constexpr float kFactorTolerance = 1e-6f;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kFactorTolerance;
}
} // namespace

LightingEnvironment CaptureLightingEnvironment()
{
    LightingEnvironment environment;
    if (const RenderSettings* settings = GetRenderSettings())
        environment.ambientProbe = settings->GetAmbientProbeInUse();
    else
        environment.ambientProbe.Clear();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const LightProbes* probes = lightmaps != nullptr ? lightmaps->GetLightProbes() : nullptr;
    if (probes != nullptr && probes->GetProbeCount() > 0)
    {
        environment.probes = probes->GetGeometry();
        environment.bakedCoefficients = probes->GetBakedCoefficients().data();
        environment.bakedCount = int32_t(probes->GetBakedCoefficients().size());
        environment.bakedOcclusion = probes->GetBakedOcclusion().empty() ? nullptr : probes->GetBakedOcclusion().data();
        environment.occlusionCount = int32_t(probes->GetBakedOcclusion().size());
        environment.flags |= LightingEnvironment::kHasLightProbes;
        if (probes->GetCellCount() > 0)
            environment.flags |= LightingEnvironment::kHasLightProbeCells;
    }
    // The realtime probe SH the GI runtime handed the probes counts fully while realtime GI runs.
    if (probes != nullptr && probes->GetRealtimeCoefficients() != nullptr)
    {
        environment.realtimeCoefficients = probes->GetRealtimeCoefficients();
        environment.realtimeCount = probes->GetRealtimeCount();
        environment.realtimeWeight = lightmaps->GetGISettings().m_EnableRealtimeLightmaps ? 1.0f : 0.0f;
    }
    return environment;
}

namespace
{
constexpr int kMaxVertexLights = 4;
constexpr int kMaxVertexLitLights = 8;
constexpr float kCrossFadeSpan = 1000.0f;

bool ProbeLit(uint32_t objectFlags)
{
    return (objectFlags & (3u << 3)) != 0;
}

// The fade of the light at list position k between its neighbours, when
// their importances lie within the cross-fade span; -1 otherwise.
float CrossFade(const ObjectLightPair* list, int count, int k)
{
    if (k <= 0 || k >= count - 1)
        return -1.0f;
    const float span = list[k - 1].importance - list[k + 1].importance;
    if (span >= kCrossFadeSpan)
        return -1.0f;
    return std::clamp((list[k].importance - list[k + 1].importance) / (span + 0.001f), 0.0f, 1.0f);
}
}  // namespace

void AddLightToSH(const AABB& objectBounds, const SharedLightData& light, float* sh, float weight)
{
    SphericalHarmonicsL2 harmonics;
    std::memcpy(harmonics.coefficients, sh, sizeof(harmonics.coefficients));
    Vector3f direction;
    ColorRGBAf color = light.finalColor;
    if (light.m_Type == kLightDirectional)
    {
        direction = -light.GetForward();
    }
    else
    {
        const Vector3f toLight = light.GetPosition() - objectBounds.m_Center;
        const float lengthSquared = SqrMagnitude(toLight);
        direction = lengthSquared > 1e-30f ? toLight / std::sqrt(lengthSquared) : Vector3f::zero;
        const float rangeSquared = light.GetRange() * light.GetRange();
        const float extentSquared = SqrMagnitude(objectBounds.m_Extent);
        float attenuation = 1.0f / (1.0f + 25.0f * std::max(lengthSquared, extentSquared) / rangeSquared);
        if (rangeSquared < extentSquared)
            attenuation *= rangeSquared / extentSquared;
        color = color * attenuation;
    }
    harmonics.AddDirectionalLight(direction, color * weight);
    std::memcpy(sh, harmonics.coefficients, sizeof(harmonics.coefficients));
}

namespace
{
float LightOcclusion(const ActiveLight& light, const LightingEnvironment* environment, const RenderNode& node,
                     float occlusionBias)
{
    const int32_t lightId = light.lightData->m_BakingOutput.probeOcclusionLightIndex;
    if (environment == nullptr || lightId < 0)
        return 1.0f;
    const float occlusion = (node.flagWord & kRendererFlagExplicitLightProbe) != 0
                                ? ProbeLightOcclusion(*environment, node.lightProbeSample.tetrahedron, lightId)
                                : InterpolateLightOcclusion(*environment, node.lightProbeSample, lightId);
    return std::clamp(occlusion + occlusionBias, 0.0f, 1.0f);
}
}  // namespace

void ComputeLightOcclusions(ForwardLightBlock& block, const LightingEnvironment* environment, const RenderNode& node,
                            float occlusionBias)
{
    if (block.mainLight != nullptr)
        block.mainLightFactor = LightOcclusion(*block.mainLight, environment, node, occlusionBias);
    const ActiveLight* const* lights = block.GetLights();
    float* occlusions = const_cast<float*>(block.GetLightFactors());
    for (int i = 0; i < block.GetLightCount(); ++i)
        occlusions[i] = LightOcclusion(*lights[i], environment, node, occlusionBias);
}

void BuildForwardLightBlock(dynamic_array<uint8_t>& buffer, const ObjectLightPair* list, int count,
                            const ActiveLights* lights, const RenderNode& node, bool dropExcludedLights,
                            uint32_t objectFlags, int pixelLightLimit, const SphericalHarmonicsL2& ambient,
                            float occlusionBias, const LightingEnvironment* environment)
{
    dynamic_array<ObjectLightPair> kept(kMemTempAlloc);
    if (dropExcludedLights && lights != nullptr && (objectFlags & kForwardObjectVertexLit) == 0)
    {
        for (int i = 0; i < count; ++i)
            if (!lights->lights[size_t(list[i].lightIndex)].IsExcludedFromLightmappedObjects())
                kept.push_back(list[i]);
        list = kept.data();
        count = int(kept.size());
    }
    ForwardLightBlock block{};
    block.lightingMode = int32_t((objectFlags & kForwardObjectLightingModeMask) >> kForwardObjectLightingModeShift);
    block.mainLightFactor = 1.0f;
    block.lastPixelLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;
    if (lights == nullptr)
        count = 0;
    dynamic_array<const ActiveLight*> pixel(kMemTempAlloc);
    dynamic_array<const ActiveLight*> vertex(kMemTempAlloc);
    if ((objectFlags & kForwardObjectVertexLit) != 0)
    {
        for (int i = 0; i < std::min(count, kMaxVertexLitLights); ++i)
            vertex.push_back(&lights->lights[size_t(list[i].lightIndex)]);
    }
    else
    {
        const uint32_t layerBit = 1u << (uint32_t(node.layerOrQueue) % 32u);
        if (lights != nullptr && lights->hasMainLight && (lights->lights[0].cullingMask & layerBit) != 0 &&
            !lights->lights[0].hasCookie)
            block.mainLight = &lights->lights[0];
        if (!ProbeLit(objectFlags))
            std::memcpy(block.sh, ambient.coefficients, sizeof(block.sh));
        const bool lightmapped = (objectFlags & kForwardObjectLightmapped) != 0;
        int budgetReachedAt = -1;
        for (int i = 0; (objectFlags & kForwardObjectOnlyDirectional) == 0 && i < count; ++i)
        {
            if (list[i].lightIndex == 0 && block.mainLight != nullptr)
                continue;
            const ActiveLight& light = lights->lights[size_t(list[i].lightIndex)];
            if (block.mainLight == nullptr && light.type == kLightDirectional && !light.hasCookie &&
                light.renderMode != kLightRenderModeNotImportant)
            {
                block.mainLight = &light;
                continue;
            }
            const bool important = light.renderMode == kLightRenderModeImportant;
            const bool notPixel = (!important && (light.renderMode == kLightRenderModeNotImportant ||
                                                  int(pixel.size()) >= pixelLightLimit)) ||
                                  (objectFlags & kForwardObjectNoForwardAdd) != 0;
            if (notPixel)
            {
                if (lightmapped)
                    continue;
                if (light.type == kLightDirectional || int(vertex.size()) == kMaxVertexLights)
                    AddLightToSH(node.worldBounds, *light.lightData, block.sh, 1.0f);
                else
                    vertex.push_back(&light);
                continue;
            }
            pixel.push_back(&light);
            if (int(pixel.size()) == pixelLightLimit && !important)
                budgetReachedAt = i;
        }
        // The light at which the pixel budget ran out fades out of the pixel
        // lights as it fades in among the vertex (or SH) lights.
        const float fade = CrossFade(list, count, budgetReachedAt);
        if (fade >= 0.0f)
        {
            block.lastPixelLightFade = fade;
            if (!lightmapped)
            {
                const ActiveLight& light = lights->lights[size_t(list[budgetReachedAt].lightIndex)];
                if (light.type == kLightDirectional)
                {
                    AddLightToSH(node.worldBounds, *light.lightData, block.sh, 1.0f - fade);
                }
                else
                {
                    vertex.insert(vertex.begin(), &light);
                    if (int(vertex.size()) > kMaxVertexLights)
                        vertex.resize_uninitialized(kMaxVertexLights);
                }
            }
        }
        if (!vertex.empty())
        {
            const float vertexFade = CrossFade(list, count, int(pixel.size() + vertex.size()) - 1);
            if (vertexFade >= 0.0f)
                block.lastVertexLightFade = vertexFade;
        }
    }
    block.pixelLightCount = int32_t(pixel.size());
    block.vertexLightCount = int32_t(vertex.size());

    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + block.GetByteSize());
    std::memcpy(buffer.data() + at, &block, sizeof(block));
    auto* stored = reinterpret_cast<ForwardLightBlock*>(buffer.data() + at);
    auto** pointers = const_cast<const ActiveLight**>(stored->GetLights());
    std::copy(pixel.begin(), pixel.end(), pointers);
    std::copy(vertex.begin(), vertex.end(), pointers + pixel.size());
    if (ProbeLit(objectFlags) && (objectFlags & kForwardObjectVertexLit) == 0 && environment != nullptr)
    {
        const int usage = (int(node.flagByte) & 3);
        if (usage == 1 || usage == 2)
        {
            float probeSH[3 * SphericalHarmonicsL2::kCoefficientCount];
            ComputeNodeProbeSH(*environment, node, stored->lightingMode, probeSH);
            for (int i = 0; i < 3 * SphericalHarmonicsL2::kCoefficientCount; ++i)
                stored->sh[i] += probeSH[i];
        }
    }
    if (ProbeLit(objectFlags))
    {
        ComputeLightOcclusions(*stored, environment, node, occlusionBias);
    }
    else
    {
        auto* occlusions = const_cast<float*>(stored->GetLightFactors());
        std::fill(occlusions, occlusions + stored->GetLightCount(), 1.0f);
    }
}

void AppendForwardLightBlock(dynamic_array<uint8_t>& buffer, const LightingEnvironment& environment,
                             uint32_t objectFlags, const RenderNode& node, uint32_t nodeIndex)
{
    const ObjectLightPair* list = nullptr;
    int count = 0;
    const ObjectLightLists* lists = environment.objectLights;
    if (lists != nullptr && size_t(nodeIndex) + 1 < lists->offsets.size())
    {
        const uint32_t first = lists->offsets[nodeIndex] & ~ObjectLightLists::kOffScreenLights;
        const uint32_t end = lists->offsets[nodeIndex + 1] & ~ObjectLightLists::kOffScreenLights;
        list = lists->pairs.data() + first;
        count = end > first ? int(end - first) : 0;
    }
    const bool lightmapped = (objectFlags & kForwardObjectLightmapped) != 0;
    BuildForwardLightBlock(buffer, list, count, environment.activeLights, node, lightmapped, objectFlags,
                           environment.pixelLightCount, environment.ambientProbe, 0.0f, &environment);
}

bool ForwardLightBlocksEqual(const ForwardLightBlock& a, const ForwardLightBlock& b)
{
    if (a.mainLight != b.mainLight || a.pixelLightCount != b.pixelLightCount ||
        a.vertexLightCount != b.vertexLightCount || !Near(a.mainLightFactor, b.mainLightFactor) ||
        !Near(a.lastPixelLightFade, b.lastPixelLightFade) || !Near(a.lastVertexLightFade, b.lastVertexLightFade))
        return false;
    const int count = a.GetLightCount();
    for (int i = 0; i < count; ++i)
    {
        if (a.GetLights()[i] != b.GetLights()[i] || !Near(a.GetLightFactors()[i], b.GetLightFactors()[i]))
            return false;
    }
    return true;
}

namespace
{
TextureReference TextureReferenceOf(const Texture2D* texture)
{
    TextureReference reference;
    FillTextureReference(reference, texture, false);
    return reference;
}

// The cookie and the defaults of a light's light texture: the spot lights'
// default cookie is the render settings' (white while they keep none); point
// lights fall back to the attenuation texture.
void SetupLightOfPass(const ActiveLight& light, float fade, bool additive, GfxDevice& device, PassApplyContext& context)
{
    const TextureReference& cookie = light.cookieData;
    const RenderSettings* settings = GetRenderSettings();
    const Texture2D* defaultSpot = settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
    const TextureReference spotCookie = TextureReferenceOf(defaultSpot != nullptr ? defaultSpot : GetWhiteTexture());
    const TextureReference attenuation = TextureReferenceOf(GetAttenuationTexture());
    if (additive)
    {
        SetupForwardAddLight(*light.lightData, device, context, light.hasCookie ? &cookie : nullptr, spotCookie,
                             attenuation, fade);
        return;
    }
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const Vector3f forward = light.lightData->GetForward();
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
    Matrix4x4f worldToLight;
    if (CalculateWorldToLightMatrix(*light.lightData, worldToLight))
        SetBuiltinMatrixByName(builtins, "fenra_WorldToLight", worldToLight);
    SetLightKeywords(*light.lightData, context.keywords);
    SetLightColorAndCookie(*light.lightData, device, context, light.hasCookie ? &cookie : nullptr, spotCookie,
                           attenuation, fade);
}
}

void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context)
{
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const int vertexCount = std::min(int(block.vertexLightCount), kMaxVertexLights);
    if (vertexCount > 0)
    {
        float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, attenuation[4] = {1, 1, 1, 1};
        ColorRGBAf colors[4] = {ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0),
                                ColorRGBAf(0, 0, 0, 0)};
        for (int i = 0; i < vertexCount; ++i)
        {
            const int index = block.pixelLightCount + i;
            const SharedLightData& light = *block.GetLights()[index]->lightData;
            const LightShaderRecord& record = light.shaderRecord;
            x[i] = record.position.x;
            y[i] = record.position.y;
            z[i] = record.position.z;
            const float range = light.GetRange();
            attenuation[i] = 25.0f / (range * range);
            // The light fading out of the pixel lights fades in here; the last takes the vertex fade.
            float fade = 1.0f;
            if (i == 0 && block.lastPixelLightFade != 1.0f)
                fade = 1.0f - block.lastPixelLightFade;
            else if (i == vertexCount - 1)
                fade = block.lastVertexLightFade;
            colors[i] = record.color * (block.GetLightFactors()[index] * fade);
        }
        SetBuiltinVectorByName(builtins, "fenra_4LightPosX0", Vector4f(x[0], x[1], x[2], x[3]));
        SetBuiltinVectorByName(builtins, "fenra_4LightPosY0", Vector4f(y[0], y[1], y[2], y[3]));
        SetBuiltinVectorByName(builtins, "fenra_4LightPosZ0", Vector4f(z[0], z[1], z[2], z[3]));
        SetBuiltinVectorByName(builtins, "fenra_4LightAtten0",
                               Vector4f(attenuation[0], attenuation[1], attenuation[2], attenuation[3]));
        static const char* const kColors[4] = {"fenra_LightColor0", "fenra_LightColor1", "fenra_LightColor2",
                                               "fenra_LightColor3"};
        for (int i = 0; i < 4; ++i)
            SetBuiltinVectorByName(builtins, kColors[i], Vector4f(colors[i].r, colors[i].g, colors[i].b, colors[i].a));
        context.keywords.Enable(kLightKeywordVertexLight);
    }
    else
    {
        context.keywords.Disable(kLightKeywordVertexLight);
    }
    if (block.mainLight != nullptr)
    {
        SetupLightOfPass(*block.mainLight, block.mainLightFactor, false, device, context);
        return;
    }
    const Vector4f zero(0, 0, 0, 0);
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", zero);
    SetBuiltinVectorByName(builtins, "_LightColor0", zero);
}

void SetupVertexLights(const ForwardLightBlock* block, GfxDevice& device, PassApplyContext& context)
{
    VertexLightEntry entries[kMaxVertexLitLights];
    const int count = block != nullptr ? std::min(int(block->vertexLightCount), kMaxVertexLitLights) : 0;
    for (int i = 0; i < count; ++i)
    {
        const int index = block->pixelLightCount + i;
        const ActiveLight& active = *block->GetLights()[index];
        const LightShaderRecord& record = active.lightData->shaderRecord;
        const Vector3f forward = active.lightData->GetForward();
        VertexLightEntry& entry = entries[i];
        entry.position = record.position;
        entry.forward = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        entry.color = record.color * (active.fade * block->GetLightFactors()[index]);
        entry.color.a = 1.0f;
        entry.range = record.range;
        entry.attenuation = record.attenuation;
        entry.spotAngle = record.spotAngle;
        entry.type = record.type;
    }
    SetVertexLightConstants(count, entries, device, context);
}

void SetupForwardAddLightOfBlock(const ForwardLightBlock& block, int lightIndex, GfxDevice& device,
                                 PassApplyContext& context)
{
    if (lightIndex < 0 || lightIndex >= block.pixelLightCount)
        return;
    float fade = block.GetLightFactors()[lightIndex];
    if (lightIndex == block.pixelLightCount - 1)
        fade *= block.lastPixelLightFade;
    const ActiveLight& light = *block.GetLights()[lightIndex];
    SetupLightOfPass(light, fade, true, device, context);
    // Only the light's screen rectangle can be lit by it.
    if (light.type != kLightDirectional)
    {
        const RectInt viewport = device.GetViewport();
        SetLightScissorRect(light.screenRects, true, viewport, true, viewport.width, device);
    }
}

void SetupObjectLightingState(const ForwardLightBlock* baseBlock, const RenderNode& node, PassApplyContext& context)
{
    // One reference to the settings' block while the object's state is set.
    const LightmapSharedDataHolder holder;
    LightmapTables lightmaps;
    if (const LightmapSettingsSharedData* data = holder.Get())
    {
        lightmaps.modeWord = data->bakeMode;
        lightmaps.lightmapsMode = data->lightmapsMode;
        lightmaps.staticMaps = data->bakedTextureIDs.data();
        lightmaps.staticCount = int(data->bakedTextureIDs.size());
        lightmaps.dynamicMaps = data->realtimeTextureIDs.data();
        lightmaps.dynamicCount = int(data->realtimeTextureIDs.size());
    }
    if (baseBlock != nullptr)
    {
        if (baseBlock->mainLight != nullptr)
            SetupMainLightShadowMask(true, *baseBlock->mainLight->lightData, lightmaps, node.lightmapIndex,
                                     context.keywords);
        else
            SetupShadowMask(false, lightmaps, node.lightmapIndex, context.keywords);
    }
    SetupLightmaps(lightmaps, node.lightmapIndex, node.realtimeLightmapIndex, context.keywords);
    // The node's places in its baked and realtime lightmaps.
    NodeLightmapSTState scaleOffsets;
    scaleOffsets.builtins = &GetGfxDevice().GetBuiltinParamValues();
    SetNodeLightmapST(scaleOffsets, node);
    if (const LightmapSettings* settings = GetLightmapSettings())
        SetupLightmapDecodeValues(settings->GetLightmapDecodeValues(), GetRealtimeLightmapDecodeValues(),
                                  context.properties);
}

// The lightmaps' decode values on the sheet and the render settings' ambient colours on the device.
void SetupLightingGlobals(PassApplyContext& context)
{
    if (const LightmapSettings* settings = GetLightmapSettings())
        SetupLightmapDecodeValues(settings->GetLightmapDecodeValues(), GetRealtimeLightmapDecodeValues(),
                                  context.properties);
    if (const RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
}

void PrepareFrameLighting()
{
    if (LightManager* manager = GetLightManager())
        manager->ProcessChangedTransforms();
    if (ProxyVolumeManager* volumes = GetProxyVolumeManager())
        volumes->Update();
}

namespace
{
const ProbeVolumeRecord* ProbeVolumeRenderData(int volumeIndex)
{
    const ProxyVolumeManager* volumes = GetProxyVolumeManager();
    return volumes != nullptr && volumeIndex >= 0 && volumeIndex < volumes->GetVolumeCount()
               ? &volumes->GetRenderData(volumeIndex)
               : nullptr;
}

float ActiveFogDensity()
{
    const RenderSettings* renderSettings = GetRenderSettings();
    return renderSettings != nullptr ? renderSettings->GetActiveFogDensity() : 0.0f;
}
}  // namespace

namespace
{
// The light probes of the active scene's lightmap settings as a render node samples them.
class SceneLightProbeSamples final : public LightProbeSampleService
{
public:
    bool Interpolate(const Vector3f& position, int32_t& hint, RenderNodeLightProbeSample& sample) override
    {
        const LightmapSettings* lightmaps = GetLightmapSettings();
        const LightProbes* probes = lightmaps != nullptr ? lightmaps->GetLightProbes() : nullptr;
        if (probes == nullptr || probes->GetCellCount() == 0)
            return false;
        float t = 0.0f;
        FindLightProbeCell(probes->GetGeometry(), position, hint, sample.weights, t);
        sample.tetrahedron = hint;
        return true;
    }

    bool ExplicitSample(int32_t entry, RenderNodeLightProbeSample& sample) override
    {
        const LightmapSettings* lightmaps = GetLightmapSettings();
        const LightProbes* probes = lightmaps != nullptr ? lightmaps->GetLightProbes() : nullptr;
        if (probes == nullptr || entry < 0 || entry >= probes->GetProbeCount())
            return false;
        MakeFixedProbeRecord(entry, sample);
        return true;
    }
};

SceneLightProbeSamples s_SceneLightProbeSamples;
} // namespace

namespace
{
// The forward lighting as the cameras' render loops reach it.
class ForwardLighting final : public ForwardLightingService
{
public:
    void PrepareFrame() override { ::PrepareFrameLighting(); }
    LightingEnvironment CaptureLightingEnvironment() override { return ::CaptureLightingEnvironment(); }
    void ScheduleObjectLightLists(int renderingPath, const RenderNodeQueue& nodes, const ActiveLights& lights,
                                  ObjectLightLists& output, JobFence& fence) override
    {
        ::ScheduleObjectLightLists(renderingPath, nodes, lights, output, fence);
    }
    void AppendForwardLightBlock(dynamic_array<uint8_t>& buffer, const LightingEnvironment& environment,
                                 uint32_t objectFlags, const RenderNode& node, uint32_t nodeIndex) override
    {
        ::AppendForwardLightBlock(buffer, environment, objectFlags, node, nodeIndex);
    }
    bool ForwardLightBlocksEqual(const ForwardLightBlock& a, const ForwardLightBlock& b) override
    {
        return ::ForwardLightBlocksEqual(a, b);
    }
    void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context) override
    {
        ::SetupForwardBaseLights(block, device, context);
    }
    void SetupForwardAddLight(const ForwardLightBlock& block, int lightIndex, GfxDevice& device,
                              PassApplyContext& context) override
    {
        ::SetupForwardAddLightOfBlock(block, lightIndex, device, context);
    }
    void SetupObjectLightingState(const ForwardLightBlock* baseBlock, const RenderNode& node,
                                  PassApplyContext& context) override
    {
        ::SetupObjectLightingState(baseBlock, node, context);
    }
    void SetupLightingGlobals(PassApplyContext& context) override { ::SetupLightingGlobals(context); }
    void SetupVertexLights(const ForwardLightBlock* block, GfxDevice& device, PassApplyContext& context) override
    {
        ::SetupVertexLights(block, device, context);
    }
    const ProbeVolumeRecord* ProbeVolumeRenderData(int volumeIndex) override
    {
        return ::ProbeVolumeRenderData(volumeIndex);
    }
    float ActiveFogDensity() override { return ::ActiveFogDensity(); }
};

ForwardLighting s_ForwardLighting;
} // namespace

void InstallLightingServices()
{
    ServiceRegistry::Install<LightProbeSampleService>(s_SceneLightProbeSamples);
    ServiceRegistry::Install<ForwardLightingService>(s_ForwardLighting);
    ServiceRegistry::Install<ForwardShadowsService>(ForwardShadowsImplementation());
    ServiceRegistry::Install<DeferredLightingService>(DeferredLightingImplementation());
    ServiceRegistry::Install<DeferredReflectionsService>(DeferredReflectionsImplementation());
}

void RemoveLightingServices()
{
    ServiceRegistry::Uninstall<LightProbeSampleService>(s_SceneLightProbeSamples);
    ServiceRegistry::Uninstall<ForwardLightingService>(s_ForwardLighting);
    ServiceRegistry::Uninstall<ForwardShadowsService>(ForwardShadowsImplementation());
    ServiceRegistry::Uninstall<DeferredLightingService>(DeferredLightingImplementation());
    ServiceRegistry::Uninstall<DeferredReflectionsService>(DeferredReflectionsImplementation());
}
