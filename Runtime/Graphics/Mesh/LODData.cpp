/*
 * Turns a group's active level mask and fade for one camera into the fade of a single renderer,
 * after checking the scene node's manager and group indices against the culling data.
 */
#include "Runtime/Graphics/Mesh/LODData.h"

#include <algorithm>
#include <bit>

float ComputeRendererLODFade(uint8_t rendererMask, uint8_t activeMask, float fade)
{
    const int activeBits = std::popcount(activeMask);
    if (activeBits == 1)
        return std::min(-fade, 0.0f);
    // An empty active mask ends here too.
    if ((activeMask & ~rendererMask) == 0 || activeBits > 2)
        return 0.0f;
    // Keeps a cross-fade off 0, which would read as not fading, and off 0.5 and 1.
    const float clamped = fade <= 0.5f ? std::clamp(fade, 0.001f, 0.499f) : std::clamp(fade, 0.501f, 0.999f);
    // The renderer belongs to the coarser of the two levels.
    const bool coarser = ((rendererMask >> 1) & activeMask) != 0;
    return coarser ? 1.0f - clamped : clamped;
}

float ComputeSceneNodeLODFade(const LODDataArray* lodData, uint16_t managerIndex, uint32_t groupIndex,
                              uint8_t rendererMask)
{
    if (lodData == nullptr || groupIndex == 0 || rendererMask == 0 || managerIndex >= lodData->count)
        return 0.0f;
    const LODManagerCameraData& manager = lodData->managers[managerIndex];
    if (static_cast<int>(groupIndex) >= manager.count)
        return 0.0f;
    return ComputeRendererLODFade(rendererMask, manager.activeMasks[groupIndex], manager.fadeValues[groupIndex]);
}
