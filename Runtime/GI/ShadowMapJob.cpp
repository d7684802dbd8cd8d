/*
 * Culls a light's casters and prepares its shadow map in StartShadowMapJob, then draws it and
 * copies out the matrices and cascade data in FinishShadowMapJob. The header and caster set travel
 * between the two steps in one ShadowMapJob. ReleaseShadowMapJob frees all three, so it comes
 * last, also after a finish that returned false.
 */
#include "Runtime/GI/ShadowMapJob.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/GI/Enlighten/ShadowMapRendering.h"
#include "Runtime/GI/Enlighten/ShadowMapSetup.h"
#include "Runtime/GI/Enlighten/ShadowShaderState.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"

ShadowMapJob* StartShadowMapJob(RenderLoopContext& context, const ActiveLight& light, const MinMaxAABB& receivers)
{
    CullResults* results = context.cullResults;
    const ActiveLights* lights = results != nullptr ? results->activeLights : nullptr;
    if (lights == nullptr || lights->shadows == nullptr || light.lightData == nullptr || context.camera == nullptr)
        return nullptr;
    // The light's index is its distance from the start of the active-light array, so the caller
    // has to pass an element of that array and not a copy.
    const ShadowCasterSet* all = FindShadowCasters(*lights->shadows, int(&light - lights->lights.data()));
    if (all == nullptr)
        return nullptr;
    Camera& camera = *context.camera;
    // A copy, so this camera's size, projection and replacement shader don't leak into the data
    // shared by the other lights.
    ShadowCullData cull = lights->shadows->data;
    const RectInt pixels = camera.GetPixelRect();
    cull.viewportWidth = float(pixels.width);
    cull.viewportHeight = float(pixels.height);
    cull.cameraProjection = camera.GetProjectionMatrix();
    cull.replacementShader = results->GetReplacementShader();
    cull.replacementTagID = results->GetReplacementTagID();
    // Only the casters whose shadows can fall on the receivers.
    const SharedLightData& data = *light.lightData;
    // A directional light is culled by its direction, other types by their position.
    ShadowCasterSet* casters = CullShadowCastersForReceivers(
        *all, *results, data.m_Type, data.m_Type == kLightDirectional ? data.GetForward() : data.GetPosition(), receivers);
    ShadowMapJobHeader* header = PrepareShadowMap(*results, light, *casters, cull);
    if (header == nullptr)
    {
        // No job exists yet to own the new caster set, so it is freed here.
        FENRA_DELETE(casters, kMemTempJobAlloc);
        return nullptr;
    }
    return FENRA_NEW(ShadowMapJob, kMemTempJobAlloc)(ShadowMapJob{header, casters});
}

bool FinishShadowMapJob(ShadowMapJob& job, PassApplyContext& global, int shadowProjection, bool softAllowed,
                        FinishedShadowMap& out)
{
    ShadowMapJobHeader& header = *job.header;
    const SharedLightData& data = *header.light;
    SetShadowKeywords(global, data.m_Type, data.m_Shadows.m_Type, shadowProjection, false, softAllowed);
    out.shadowMap = RenderShadowMap(header, global, 0);
    // Cleared before the null test, so a failed map leaves no shadow keywords behind either.
    ClearShadowKeywords(global);
    if (out.shadowMap == nullptr)
        return false;
    // All four matrices and spheres are copied whatever the cascade count; on failure these fields
    // of out stay untouched.
    std::copy(header.worldToShadow, header.worldToShadow + 4, out.worldToShadow);
    out.cascadeCount = header.cascadeCount;
    std::copy(header.splitSpheres, header.splitSpheres + 4, out.splitSpheres);
    std::copy(header.splitDistances, header.splitDistances + 5, out.splitDistances);
    return true;
}

void ReleaseShadowMapJob(ShadowMapJob* job)
{
    // Accepts the null that StartShadowMapJob can return.
    if (job == nullptr)
        return;
    ReleaseShadowMapJobHeader(job->header);
    FENRA_DELETE(job->casters, kMemTempJobAlloc);
    FENRA_DELETE(job, kMemTempJobAlloc);
}
