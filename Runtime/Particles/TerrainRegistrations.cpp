/*
 * Defines four engine messages and registers, during static initialisation, two pairs of create
 * and destroy callbacks with the runtime initialiser. One pair manages a fixed block pool, the
 * other a table of separately allocated vertex buffer records. The callbacks fill and clear
 * file-local pointers, and the getters only read these, so they return null before creation and
 * after destruction.
 */
#include "Runtime/Particles/TerrainRegistrations.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Objects/ClassTypeRecord.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Utilities/FixedBlockPool.h"

namespace
{
// The parameters of the tilemap messages: one of the whole map's change, one of a tile's.
constinit ClassTypeRecord s_TilemapChangeType{.className = "TilemapChange"};
// Shared by both tile messages below. Constant initialisation makes it ready before the message
// constructors, which run dynamically, take its address.
constinit ClassTypeRecord s_TilemapTileChangeType{.className = "TilemapTileChange"};
}

RegisteredEngineMessage kOnTerrainChangedMessage("OnTerrainChanged", kMessageForScripts, &PlainType::Int,
                                                 "TerrainChangedFlags");
RegisteredEngineMessage kOnTilemapChangedMessage("OnTilemapChanged", kMessageOptionNone, &s_TilemapChangeType);
RegisteredEngineMessage kOnTilemapTilePreChangeMessage("kOnTilemapTilePreChange", kMessageOptionNone,
                                                       &s_TilemapTileChangeType);
RegisteredEngineMessage kOnTilemapTileChangedMessage("kOnTilemapTileChanged", kMessageOptionNone,
                                                     &s_TilemapTileChangeType);

namespace
{
FixedBlockPool* s_QuadTreeNodeRendererPool = nullptr;
TerrainVertexBufferRecord* s_VertexBufferRecords[kTerrainVertexBufferRecordCount] = {};

void CreateQuadTreeNodeRendererPool(void*)
{
    // A repeated call keeps the existing pool; overwriting the pointer would leak it.
    if (s_QuadTreeNodeRendererPool != nullptr)
        return;
    s_QuadTreeNodeRendererPool =
        FENRA_NEW(FixedBlockPool, kMemTerrain)(kMemTerrain, true, "QuadTreeNodeRenderer", 320, 3600, 16);
}

void DestroyQuadTreeNodeRendererPool(void*)
{
    FENRA_DELETE(s_QuadTreeNodeRendererPool, kMemTerrain);
    // Create returns early on a non-null pointer, so without this reset a later start would keep
    // the deleted pool.
    s_QuadTreeNodeRendererPool = nullptr;
}

void CreateVertexBufferRecords(void*)
{
    // Iterates by reference so that the new records land in the table itself; filled slots are
    // kept.
    for (TerrainVertexBufferRecord*& record : s_VertexBufferRecords)
        if (record == nullptr)
            record = FENRA_NEW(TerrainVertexBufferRecord, kMemDefault)();
}

void DestroyVertexBufferRecords(void*)
{
    for (TerrainVertexBufferRecord*& record : s_VertexBufferRecords)
    {
        if (record == nullptr)
            continue;
        // The buffer is its own allocation under another memory label, and has to go before the
        // record that holds its pointer.
        if (record->buffer != nullptr)
            FENRA_FREE(kMemVertexData, record->buffer);
        FENRA_DELETE(record, kMemDefault);
        record = nullptr;
    }
}

RegisterRuntimeInitializeAndCleanup s_PoolRegistration(&CreateQuadTreeNodeRendererPool, &DestroyQuadTreeNodeRendererPool, -1);
RegisterRuntimeInitializeAndCleanup s_RecordsRegistration(&CreateVertexBufferRecords, &DestroyVertexBufferRecords, 0);
}

FixedBlockPool* GetQuadTreeNodeRendererPool()
{
    return s_QuadTreeNodeRendererPool;
}

TerrainVertexBufferRecord* GetTerrainVertexBufferRecord(int index)
{
    // Indices such as -1 and 16 give null instead of reading outside the table.
    return index >= 0 && index < kTerrainVertexBufferRecordCount ? s_VertexBufferRecords[index] : nullptr;
}
