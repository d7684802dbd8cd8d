#pragma once

// One light's shadow map for a camera's frame, in two steps: started while
// the render loop still sets up (the light's casters culled against the
// receivers' box, the map's set-up job scheduled) and finished when the map
// is needed (the casters drawn into a temporary render texture, the
// world-to-shadow matrices and cascade data taken from the set-up). Both the
// forward loop's shadows and the deferred paths' lights go through it.
// Main thread.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;
struct ActiveLight;
struct PassApplyContext;
struct RenderLoopContext;
struct ShadowCasterSet;
struct ShadowMapJobHeader;

struct ShadowMapJob
{
    // Owned by the job; released with it.
    ShadowMapJobHeader* header = nullptr;
    ShadowCasterSet* casters = nullptr;
};

// What a finished job hands over; the map is the caller's (a temporary render texture).
struct FinishedShadowMap
{
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    int32_t cascadeCount = 1;
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
};

// Null when the light has no casters in this cull, or none that can shadow the receivers.
ShadowMapJob* StartShadowMapJob(RenderLoopContext& context, const ActiveLight& light, const MinMaxAABB& receivers);
// Draws the map with the light's shadow keywords on the sheet (cleared after);
// false when no map could be made (the light is then lit unshadowed).
bool FinishShadowMapJob(ShadowMapJob& job, PassApplyContext& global, int shadowProjection, bool softAllowed,
                        FinishedShadowMap& out);
void ReleaseShadowMapJob(ShadowMapJob* job);
