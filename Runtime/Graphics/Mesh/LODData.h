#pragma once

// What one camera's culling computed of the level-of-detail groups: per LOD
// group manager, the active level mask and the cross-fade value of each of
// its groups. Render-node flattening turns them into a renderer's fade.

#include <cstdint>

struct LODManagerCameraData
{
    const uint8_t* activeMasks = nullptr;
    const float* fadeValues = nullptr;
    int count = 0;
};

struct LODDataArray
{
    const LODManagerCameraData* managers = nullptr;
    int count = 0;
};

// The fade of a renderer listed in the levels of rendererMask of a group whose
// active mask and fade are given: negative for an interpolating fade, 0 when
// not fading, otherwise within (0, 1), mirrored for the coarser level.
float ComputeRendererLODFade(uint8_t rendererMask, uint8_t activeMask, float fade);

// The fade of the renderer of a scene node with the given LOD fields; 0 without LOD data or group.
float ComputeSceneNodeLODFade(const LODDataArray* lodData, uint16_t managerIndex, uint32_t groupIndex,
                              uint8_t rendererMask);
