#pragma once

// Drawing a prepared shadow map: RenderShadowMap takes a temporary render
// texture of the header's size and format, waits for the set-up job, sets
// the light's shadow vectors and depth bias and draws the casters' shadow
// caster passes once per cascade tile (directional), per cube face (point)
// or once (spot), each pass cut into slices that device jobs sort by a
// 64-bit key and batch. The light's command buffers run at the shadow events.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GI/Enlighten/ShadowMapSetup.h"
#include "Runtime/Math/Matrix4x4.h"

class RenderTexture;
struct PassApplyContext;
class RenderNodeQueue;

// Bits of the shadow pass mask the light's command buffers are filtered by.
enum ShadowPassMask : int32_t
{
    kShadowPassPointFaces = 63,
    kShadowPassDirectionalCascades = 960,
    kShadowPassSpot = 1024,
};

// The light events at which a light's command buffers run.
enum LightEvent : int32_t
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventBeforeShadowMapPass = 4,
    kLightEventAfterShadowMapPass = 5,
};

struct ShadowCasterSortEntry
{
    uint64_t key;
    int32_t casterIndex;
    int32_t drawIndex;
};

// Appends one entry per draw of the caster.
void BuildShadowCasterSortKeys(const ShadowCasterRecord& caster, int casterIndex, const RenderNodeQueue& nodes,
                               const dynamic_array<ShadowDrawRecord>& draws, const Matrix4x4f& worldToClip,
                               dynamic_array<ShadowCasterSortEntry>& entries);

// The jobs per pass and the slices of the caster list: one job per 128
// casters at most, the device's suggestion at least.
int ShadowCasterJobsPerPass(int casterCount, int suggestedJobs);

// The map, or null when the pool gives none or its surfaces cannot be made
// (the light is then lit unshadowed). The texture is the caller's to
// release to the temporary pool.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, PassApplyContext& context, uint32_t renderTextureFlags);
