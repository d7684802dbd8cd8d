#pragma once

// The dynamic vertex buffer the threaded client hands out. With a render
// thread the main thread fills staging memory; releasing a chunk ships its
// bytes through the command stream and drawing it sends a second command,
// both replayed on the real device's own dynamic vertex buffer. Without a
// render thread every operation goes to the real device's buffer.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

class ThreadedDynamicVBO final : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool GetChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, int topology,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t availableChannels,
                   VertexDeclaration* declaration, const DynamicVBOChunkRange* ranges, int rangeCount) override;

    // A handle for a chunk the render thread fills (a dynamic-buffer geometry job).
    void AllocateChunkHandle(DynamicVBOChunkHandle& handle) const { AssignHandle(handle); }
    // Whether the last GetChunk had all its staging memory.
    bool IsChunkValid() const { return m_ChunkValid; }

protected:
    // The memory is the staging arrays', and the device's buffer draws.
    void* AllocateVertexMemory(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIndexMemory(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void SubmitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, DrawBuffersRange*, int,
                     uint32_t, uint32_t) override
    {
    }
    void EndChunkWrites(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

private:
    DynamicVBO& RealBuffer() const;
    void EmptyStaging();

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_VertexStaging;
    dynamic_array<uint8_t> m_IndexStaging;
    // Of the last released chunk.
    DynamicVBOChunkHandle m_LastReleased;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    // Of the chunk being filled.
    uint32_t m_VertexStride = 0;
    uint32_t m_IndexStride = 0;
    int32_t m_Topology = 0;
    bool m_ChunkValid = false;
};

// The worker's record of which chunk of the device's dynamic vertex buffer
// stands for each chunk of the client's in the current frame: the device's
// chunks are its own, so that the main thread's frame steps never invalidate
// a chunk the render thread has still to draw.
class DynamicVBOChunkMap
{
public:
    void Store(const DynamicVBOChunkHandle& client, const DynamicVBOChunkHandle& device);
    // Null when that client chunk has no device chunk.
    const DynamicVBOChunkHandle* Find(const DynamicVBOChunkHandle& client) const;

private:
    struct Entry
    {
        uint32_t clientStamp;
        DynamicVBOChunkHandle device;
    };
    dynamic_array<Entry> m_Entries{kMemGfxThread};
};
