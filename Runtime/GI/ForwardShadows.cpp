#include "Runtime/GI/ForwardShadows.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/GI/Enlighten/ShadowMapSetup.h"
#include "Runtime/GI/Enlighten/ShadowShaderState.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GI/ShadowMapJob.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Misc/BuildSettings.h"

struct ForwardShadows
{
    RenderLoopContext* context = nullptr;
    const ActiveLights* lights = nullptr;
    const ShadowCulling* culling = nullptr;
    bool collectReceivers = false;
    bool collectAdditional = false;
    bool shadowsEnabled = false;
    bool hasShadowedLight = false;
    bool hasMain = false;
    ShadowedLightRecord main;
    dynamic_array<ShadowedLightRecord> additional{kMemTempJobAlloc};
    float fadeDistance = 0.0f;
    float shadowRange = 0.0f;
    int32_t shadowProjection = 0;
    bool softAllowed = false;
};

namespace
{
bool CastsShadows(const ActiveLight* light)
{
    return light != nullptr && light->lightData != nullptr && light->lightData->m_Shadows.m_Type != 0 &&
           light->shadowSlot >= 0;
}

int LightInstanceID(const ActiveLight& light)
{
    return light.lightData != nullptr ? light.lightData->ownerID : 0;
}

void GrowReceivers(ShadowedLightRecord& record, const AABB& bounds)
{
    record.receivers.m_Min = Min(record.receivers.m_Min, bounds.GetMin());
    record.receivers.m_Max = Max(record.receivers.m_Max, bounds.GetMax());
}

// Grows the light's record in the additional list, or appends one.
void AddAdditionalReceiver(ForwardShadows& shadows, const ActiveLight* light, const AABB& bounds)
{
    for (ShadowedLightRecord& record : shadows.additional)
    {
        if (record.light == light)
        {
            GrowReceivers(record, bounds);
            return;
        }
    }
    const SharedLightData& data = *light->lightData;
    if (data.m_Type != kLightDirectional && shadows.context != nullptr)
    {
        const Vector3f toLight = data.GetPosition() - shadows.context->cameraPosition;
        const Vector3f forward = shadows.context->cullingParameters.viewDirection;
        if (Dot(toLight, forward) - data.GetRange() > shadows.shadowRange)
            return;
    }
    ShadowedLightRecord& record = shadows.additional.emplace_back();
    record.light = light;
    GrowReceivers(record, bounds);
}

ForwardShadows* BeginForwardShadows(RenderLoopContext& context, bool opaque)
{
    CullResults* results = context.cullResults;
    const ActiveLights* lights = results != nullptr ? results->activeLights : nullptr;
    if (lights == nullptr || lights->shadows == nullptr || results->GetOutput().renderingPath == 0)
        return nullptr;
    auto* shadows = FENRA_NEW(ForwardShadows, kMemTempJobAlloc)();
    shadows->context = &context;
    shadows->lights = lights;
    shadows->culling = lights->shadows;
    const BuildSettings* build = GetBuildSettingsIfExists();
    shadows->collectReceivers = opaque && AreShadowsEnabled(true);
    shadows->collectAdditional = shadows->collectReceivers && (build == nullptr || build->GetValues().hasLocalLightShadows);
    shadows->shadowRange = lights->shadows->data.shadowRange;
    const QualitySettings* quality = GetQualitySettingsPtr();
    shadows->shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    return shadows;
}

void CollectShadowReceivers(ForwardShadows& shadows, const ForwardLightBlock& block, const RenderNode& node,
                            bool forwardAddShadows)
{
    if (!shadows.collectReceivers || (node.flagWord & kRendererFlagReceiveShadows) == 0 ||
        !IsInShadowRange(shadows.culling->data, node.worldBounds))
        return;
    const ActiveLight* mainLight = block.mainLight;
    if (CastsShadows(mainLight))
    {
        if (!shadows.hasMain)
        {
            shadows.hasMain = true;
            shadows.main.light = mainLight;
        }
        if (shadows.main.light == mainLight)
            GrowReceivers(shadows.main, node.worldBounds);
        else
            AddAdditionalReceiver(shadows, mainLight, node.worldBounds);
    }
    if (!shadows.collectAdditional || !forwardAddShadows)
        return;
    const ActiveLight* const* lights = block.GetLights();
    for (int i = 0; i < block.pixelLightCount; ++i)
    {
        const ActiveLight* light = lights[i];
        if (CastsShadows(light) && (!shadows.hasMain || light != shadows.main.light))
            AddAdditionalReceiver(shadows, light, node.worldBounds);
    }
}

int ActiveLightIndex(const ForwardShadows& shadows, const ActiveLight* light)
{
    return int(light - shadows.lights->lights.data());
}

// Takes the light's cached map, or renders it from its casters; false when it has neither.
bool ObtainShadowMap(ForwardShadows& shadows, ShadowedLightRecord& record, Camera& camera, PassApplyContext& global)
{
    ShadowMapCache& cache = camera.GetRenderLoop().shadowMaps;
    const int lightID = LightInstanceID(*record.light);
    record.cached = cache.Find(lightID);
    if (record.cached == nullptr)
        record.casters = FindShadowCasters(*shadows.culling, ActiveLightIndex(shadows, record.light));
    if (record.cached != nullptr)
    {
        record.shadowMap = record.cached->shadowMap;
        std::copy(record.cached->worldToShadow, record.cached->worldToShadow + 4, record.worldToShadow);
        record.cascadeCount = record.cached->cascadeCount;
        std::copy(record.cached->splitSpheres, record.cached->splitSpheres + 4, record.splitSpheres);
        std::copy(record.cached->shadowParameters, record.cached->shadowParameters + 4, record.splitDistances);
        record.splitDistances[4] = record.cached->splitFar;
        record.screenSpace = record.cached->screenSpace;
        return record.shadowMap != nullptr;
    }
    if (record.casters == nullptr)
        return false;
    ShadowMapJob* job = StartShadowMapJob(*shadows.context, *record.light, record.receivers);
    if (job == nullptr)
        return false;
    const SharedLightData& data = *record.light->lightData;
    FinishedShadowMap map;
    if (FinishShadowMapJob(*job, global, shadows.shadowProjection, shadows.softAllowed, map))
    {
        std::copy(map.worldToShadow, map.worldToShadow + 4, record.worldToShadow);
        record.cascadeCount = map.cascadeCount;
        std::copy(map.splitSpheres, map.splitSpheres + 4, record.splitSpheres);
        std::copy(map.splitDistances, map.splitDistances + 5, record.splitDistances);
        record.shadowMap = map.shadowMap;
        const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
        const bool cascaded = graphics != nullptr && graphics->GetActiveTierSettings().useCascadedShadowMaps;
        const ShadowMapJobHeader& header = *job->header;
        if (cascaded && header.lightType == kLightDirectional)
        {
            camera.SetupRenderForCurrentTarget();
            SetBuiltinVectorByName(GetGfxDevice().GetBuiltinParamValues(), "_LightShadowData",
                                   CalculateShadowFadeParams(camera.GetFar(), data.m_Shadows.m_Strength,
                                                             shadows.shadowRange, shadows.fadeDistance));
            SetCascadeShaderParams(record.worldToShadow, record.cascadeCount, record.splitDistances,
                                   record.splitSpheres, global);
            record.shadowMap = RenderScreenSpaceShadowMask(camera, *record.light->lightData, map.shadowMap,
                                                           header.shadowType, header.shadowProjection, global,
                                                           *header.nodes, 0);
            record.screenSpace = record.shadowMap != nullptr;
        }
    }
    ReleaseShadowMapJob(job);
    ClearShadowKeywords(global);
    if (record.shadowMap == nullptr)
        return false;
    CachedShadowMap entry;
    entry.shadowMap = record.shadowMap;
    std::copy(record.worldToShadow, record.worldToShadow + 4, entry.worldToShadow);
    std::copy(record.splitDistances, record.splitDistances + 4, entry.shadowParameters);
    entry.splitFar = record.splitDistances[4];
    entry.cascadeCount = record.cascadeCount;
    std::copy(record.splitSpheres, record.splitSpheres + 4, entry.splitSpheres);
    entry.shadowProjection = shadows.shadowProjection;
    entry.screenSpace = record.screenSpace;
    record.cached = cache.Add(entry, lightID).first;
    return true;
}

bool RenderForwardShadowMaps(ForwardShadows& shadows, uint32_t setupFlags)
{
    PassApplyContext& global = *gGlobalPassApplyContext;
    ClearShadowKeywords(global);
    const BuildSettings* build = GetBuildSettingsIfExists();
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting level = quality != nullptr ? quality->GetCurrent() : QualitySetting();
    shadows.shadowsEnabled = AreShadowsEnabled(true);
    shadows.softAllowed = UseSoftShadows(true, build == nullptr || build->GetValues().hasSoftShadows, level.shadows,
                                         level.shadowDistance);
    shadows.hasShadowedLight = shadows.hasMain || !shadows.additional.empty();
    Camera& camera = *shadows.context->camera;
    float range = 0.0f;
    const Vector4f fadeCentre = GetShadowFadeCenterAndType(shadows.culling->data, range, shadows.fadeDistance);
    SetBuiltinVectorByName(GetGfxDevice().GetBuiltinParamValues(), "fenra_ShadowFadeCenterAndType", fadeCentre);
    if (!shadows.hasShadowedLight || !shadows.shadowsEnabled)
        return false;
    if (shadows.hasMain && !ObtainShadowMap(shadows, shadows.main, camera, global))
        shadows.hasMain = false;
    for (ShadowedLightRecord& record : shadows.additional)
        ObtainShadowMap(shadows, record, camera, global);
    camera.SetupRenderForCurrentTarget();
    camera.SetupRender(int(setupFlags | 4u));
    ClearShadowKeywords(global);
    return true;
}

bool ApplyForwardLightShadows(const ForwardShadows& shadows, const ActiveLight* light, GfxDevice& device,
                              PassApplyContext& context)
{
    const ShadowedLightRecord* record = FindShadowedLight(shadows, light);
    if (record == nullptr || record->shadowMap == nullptr || light->lightData == nullptr)
    {
        ClearShadowKeywords(context);
        return false;
    }
    const SharedLightData& data = *light->lightData;
    LightShadowSource source;
    source.shadowMap = record->shadowMap->GetTextureID();
    source.shadowMapWidth = record->shadowMap->GetDescriptor().width;
    source.shadowMapHeight = record->shadowMap->GetDescriptor().height;
    source.worldToShadow = record->worldToShadow[0];
    source.lightType = data.m_Type;
    source.position = data.GetPosition();
    source.range = data.GetRange();
    source.shadowNearPlane = data.m_Shadows.m_NearPlane;
    source.shadowBias = data.m_Shadows.m_Bias;
    source.shadowData = CalculateShadowFadeParams(shadows.context->camera->GetFar(), data.m_Shadows.m_Strength,
                                                  shadows.shadowRange, shadows.fadeDistance);
    SetLightShadowParameters(device, source);
    static const int shadowMapTexture = FastPropertyName::GetID("_ShadowMapTexture");
    context.properties.AssignTexture(TexturePropertyName(shadowMapTexture), record->shadowMap);
    if (data.m_Type == kLightDirectional && !record->screenSpace)
        SetCascadeShaderParams(record->worldToShadow, record->cascadeCount, record->splitDistances,
                               record->splitSpheres, context);
    SetShadowKeywords(context, data.m_Type, data.m_Shadows.m_Type, shadows.shadowProjection, record->screenSpace,
                      shadows.softAllowed);
    return true;
}

void EndForwardShadows(ForwardShadows* shadows)
{
    // The maps belong to the camera's shadow cache, emptied at the end of its frame.
    if (shadows != nullptr)
        FENRA_DELETE(shadows, kMemTempJobAlloc);
}

bool ScreenSpaceShadowsNeedDepth(const CullResults& results)
{
    const ActiveLights* lights = results.activeLights;
    if (lights == nullptr || lights->shadows == nullptr || !AreShadowsEnabled(true))
        return false;
    for (int i = 0; i < lights->directionalCount && size_t(i) < lights->lights.size(); ++i)
    {
        if (CastsShadows(&lights->lights[size_t(i)]))
            return true;
    }
    return false;
}
}  // namespace

bool ForwardShadowsReceive(const ForwardShadows& shadows, const RenderNode& node)
{
    return shadows.hasShadowedLight && (node.flagWord & kRendererFlagReceiveShadows) != 0 &&
           IsInShadowRange(shadows.culling->data, node.worldBounds);
}

const ShadowedLightRecord* FindShadowedLight(const ForwardShadows& shadows, const ActiveLight* light)
{
    if (light == nullptr)
        return nullptr;
    if (shadows.hasMain && shadows.main.light == light)
        return &shadows.main;
    for (const ShadowedLightRecord& record : shadows.additional)
    {
        if (record.light == light)
            return &record;
    }
    return nullptr;
}

namespace
{
void SetShadowCasterKeywords(PassApplyContext& context, int shadowProjection)
{
    SetShadowKeywords(context, kLightDirectional, 1, shadowProjection, false, false);
}
}  // namespace

namespace
{
class ForwardShadowCasting final : public ForwardShadowsService
{
public:
    ForwardShadows* BeginForwardShadows(RenderLoopContext& context, bool opaque) override
    {
        return ::BeginForwardShadows(context, opaque);
    }
    void CollectShadowReceivers(ForwardShadows& shadows, const ForwardLightBlock& block, const RenderNode& node,
                                bool forwardAddShadows) override
    {
        ::CollectShadowReceivers(shadows, block, node, forwardAddShadows);
    }
    bool RenderShadowMaps(ForwardShadows& shadows, uint32_t setupFlags) override
    {
        return ::RenderForwardShadowMaps(shadows, setupFlags);
    }
    bool ReceivesShadows(const ForwardShadows& shadows, const RenderNode& node) override
    {
        return ::ForwardShadowsReceive(shadows, node);
    }
    bool ApplyLightShadows(const ForwardShadows& shadows, const ActiveLight* light, GfxDevice& device,
                           PassApplyContext& context) override
    {
        return ::ApplyForwardLightShadows(shadows, light, device, context);
    }
    void EndForwardShadows(ForwardShadows* shadows) override { ::EndForwardShadows(shadows); }
    void SetShadowCasterKeywords(PassApplyContext& context, int shadowProjection) override
    {
        ::SetShadowCasterKeywords(context, shadowProjection);
    }
    bool ScreenSpaceShadowsNeedDepth(const CullResults& results) override
    {
        return ::ScreenSpaceShadowsNeedDepth(results);
    }
};
} // namespace

ForwardShadowsService& ForwardShadowsImplementation()
{
    static ForwardShadowCasting s_Implementation;
    return s_Implementation;
}
