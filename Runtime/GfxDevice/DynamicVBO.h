#pragma once

// Geometry built anew for each draw (sprites, GUI, immediate mode, built-in
// quads) goes through the device's dynamic vertex buffer: acquire a chunk for
// at most so many vertices and indices, write it, release it with the counts
// written, draw it with a list of ranges. Chunks live for the frame they were
// acquired in. The base holds the shared acquire, release and draw steps; the
// implementations provide the memory and the submission.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class GfxBuffer;
class GfxDevice;
struct DrawBuffersRange;
struct VertexDeclaration;

// Owned by the caller and reused across frames.
struct DynamicVBOChunkHandle
{
    void* vertexPointer = nullptr;
    // Where the caller writes 16- or 32-bit indices.
    void* indexPointer = nullptr;
    int32_t id = -1;
    // Bits 0-30 the frame stamp; bit 31 set for a buffer living off the main thread.
    uint32_t stamp = 0;
};

// What the implementation keeps per chunk: the maxima at acquisition, the counts at release.
struct DynamicVBOChunk
{
    bool indexed = false;
    uint32_t vertexStride = 0;
    uint32_t indexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    // Byte offsets of the chunk's data in those buffers.
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
};

// One draw range of a chunk; only the first range's strides are used.
struct DynamicVBOChunkRange
{
    uint32_t vertexStride;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t indexStride;
    uint32_t firstIndexByte;
    uint32_t indexCount;
};

class DynamicVBO
{
public:
    static constexpr uint32_t kOtherThreadKind = 0x80000000u;
    static constexpr uint32_t kStampMask = 0x7FFFFFFFu;

    // Remembers whether it was made off the main thread.
    explicit DynamicVBO(GfxDevice& device);
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False with null pointers when the chunk cannot be had; the caller then draws nothing.
    virtual bool GetChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices,
                          int topology, DynamicVBOChunkHandle& handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // Without ranges the whole chunk is drawn.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DynamicVBOChunkRange* ranges, int rangeCount);
    virtual void NewFrame(uint32_t frameNumber);
    virtual DynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create);

    bool GetChunk16(uint32_t vertexStride, uint32_t maxVertices, uint32_t maxIndices, int topology,
                    DynamicVBOChunkHandle& handle)
    {
        return GetChunk(vertexStride, maxVertices, 2, maxIndices, topology, handle);
    }
    bool LastAcquireSucceeded() const { return m_LastAcquireSucceeded; }
    bool IsOwnedByOtherThread() const { return m_OwnedByOtherThread; }
    // Whether the handle was acquired in the current frame of its kind.
    static bool IsHandleValid(const DynamicVBOChunkHandle& handle);

    // The engine's step once per rendered frame, after every display was drawn:
    // restarts the main-thread chunk ids and raises the main-thread stamp;
    // answers the previous stamp, which goes to GfxDevice::DynamicVBOFrameStep.
    static uint32_t AdvanceMainThreadFrame();
    static uint32_t GetCurrentStamp(uint32_t kind);

protected:
    // A handle not valid in the current frame of this buffer's kind gets the next id and the frame's stamp.
    void AssignHandle(DynamicVBOChunkHandle& handle) const;

    virtual void* AllocateVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void SubmitChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t availableChannels,
                             VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                             uint32_t vertexStride, uint32_t indexStride) = 0;
    virtual void EndChunkWrites(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    GfxDevice& m_Device;

private:
    bool Fail(DynamicVBOChunkHandle& handle);
    void ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle, DynamicVBOChunk& record);

    // The indices of a quad chunk until its release turns them into triangles.
    dynamic_array<uint16_t> m_QuadIndices;
    bool m_LastAcquireSucceeded = false;
    bool m_OwnedByOtherThread;

    // Per kind (0 main thread, 1 other): the chunk-id counter and the frame
    // stamp, a cache line each, so that the two threads never take it from each other.
    struct alignas(64) KindCounters
    {
        std::atomic<uint32_t> chunkCounter;
        std::atomic<uint32_t> frameStamp;
    };
    static KindCounters s_Kinds[2];
};
