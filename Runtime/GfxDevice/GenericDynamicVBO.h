#pragma once

// The dynamic vertex buffer over ordinary device buffers. Mode 1 gives every
// chunk its own buffer, sized exactly; mode 2 appends chunks into shared
// buffers (aligned to the chunk's stride, grown in powers of two) that are
// reused every frame.

#include "Runtime/GfxDevice/DynamicVBO.h"

enum GenericDynamicVBOMode : uint32_t
{
    kDynamicVBOBufferPerChunk = 1,
    kDynamicVBOSharedBuffers = 2,
};

class GenericDynamicVBO final : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GenericDynamicVBOMode mode, uint32_t minVertexBufferSize,
                      uint32_t minIndexBufferSize);
    ~GenericDynamicVBO() override;

    void NewFrame(uint32_t frameNumber) override;
    DynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) override;

    GenericDynamicVBOMode GetMode() const { return m_Mode; }
    size_t GetVertexBufferCount() const { return m_Vertices.buffers.size(); }
    size_t GetIndexBufferCount() const { return m_Indices.buffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t index) const { return m_Vertices.buffers[index]; }

protected:
    void* AllocateVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void SubmitChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t availableChannels,
                     VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride,
                     uint32_t indexStride) override;
    void EndChunkWrites(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

private:
    // The vertex or the index side: its buffers and where the next chunk goes.
    struct BufferSet
    {
        explicit BufferSet(uint32_t target, uint32_t minimum) : target(target), minimumSize(minimum) {}
        dynamic_array<GfxBuffer*> buffers{kMemDefault};
        uint32_t target;
        uint32_t minimumSize;
        uint32_t writeOffset = 0;
        int64_t current = -1;
    };
    void* Allocate(BufferSet& set, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer);
    dynamic_array<DynamicVBOChunk>& RecordsOf(uint32_t stamp);

    GenericDynamicVBOMode m_Mode;
    BufferSet m_Vertices;
    BufferSet m_Indices;
    // Main-thread chunks alternate between two arrays by the stamp's lowest bit; chunks of the other kind have one.
    dynamic_array<DynamicVBOChunk> m_MainRecords[2] = {dynamic_array<DynamicVBOChunk>(kMemRenderer),
                                                       dynamic_array<DynamicVBOChunk>(kMemRenderer)};
    dynamic_array<DynamicVBOChunk> m_OtherRecords{kMemRenderer};
};
