#pragma once

// The start-up registrations of the terrain, tree and tilemap features,
// which this engine does not build: their engine messages, the renderer
// node pool and the table of sixteen vertex buffer records. Nothing sends
// the messages or uses the pool or the table; they exist so that the
// shared registries hold the same entries as a build with those features.

#include <cstdint>

#include "Runtime/Objects/EngineMessage.h"

class FixedBlockPool;

extern RegisteredEngineMessage kOnTerrainChangedMessage;
extern RegisteredEngineMessage kOnTilemapChangedMessage;
extern RegisteredEngineMessage kOnTilemapTilePreChangeMessage;
extern RegisteredEngineMessage kOnTilemapTileChangedMessage;

struct TerrainVertexBufferRecord
{
    uint32_t count = 0;
    void* buffer = nullptr;
};

constexpr int kTerrainVertexBufferRecordCount = 16;

// Null outside the runtime's initialised span.
FixedBlockPool* GetQuadTreeNodeRendererPool();
TerrainVertexBufferRecord* GetTerrainVertexBufferRecord(int index);
