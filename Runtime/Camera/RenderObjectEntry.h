#pragma once

// One visible render node and material slot as the render loops queue it
// (RenderLoop.h builds the lists). The layout is shared by every render loop
// and must not change.

#include <cstdint>

class Shader;

struct RenderObjectEntry
{
    // The replacement shader when the culling carries one, else the material's.
    Shader* shader;
    // Bits 20-31 the material's sort index, bits 0-19 the low bits of the
    // node's custom-properties hash (0 for instancing materials).
    uint32_t materialSortKey;
    uint32_t nodeIndex;
    int16_t renderQueue;
    uint16_t subMeshIndex;
    // The replacement sub-shader, or -1; the forward loop writes its choice here.
    int16_t subShaderIndex;
    uint16_t materialIndex;
    // Smaller sorts first back to front.
    float sortDistance;
    // Minus the camera-space depth of the node's bounds centre.
    float negatedViewDepth;
    // (mesh id << 16) | sub-mesh index.
    uint32_t meshKey;
    uint32_t sortingValue;
    // Group index in bits 12-31 (0xFFFFF: none), order in the group in bits 0-11.
    uint32_t sortingGroupWord;
};

static_assert(sizeof(RenderObjectEntry) == 44 || sizeof(RenderObjectEntry) == 48);

// Queues below this are opaque, the others transparent.
inline constexpr int kFirstTransparentQueue = 2501;
