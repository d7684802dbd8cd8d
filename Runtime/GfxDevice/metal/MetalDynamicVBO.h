#pragma once

// The Metal device's dynamic vertex buffer: chunks are slices of the
// device's shared scratch buffer, written in place and drawn through buffer
// shells around the slices; no Metal buffer is made per chunk. Main-thread
// chunks alternate between two record tables by the stamp's lowest bit (a
// table lives until the next frame of its parity); chunks made off the main
// thread have one table, emptied every frame.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class GfxDeviceMetal;

struct MetalDynamicVBOChunk : DynamicVBOChunk
{
    MetalBufferSlice vertexSlice;
    MetalBufferSlice indexSlice;
};

class MetalDynamicVBO final : public DynamicVBO
{
public:
    MetalDynamicVBO(GfxDeviceMetal& device, MetalScratchBuffer& scratch);
    ~MetalDynamicVBO() override;

    void NewFrame(uint32_t frameNumber) override;
    DynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) override;
    size_t GetTableSize(int table) const { return m_Tables[table].size(); }

protected:
    void* AllocateVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void SubmitChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t availableChannels,
                     VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride,
                     uint32_t indexStride) override;
    // A chunk's memory stays valid until its table is emptied.
    void EndChunkWrites(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

private:
    void* AllocateChunkMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle, bool indices);
    void EmptyTable(int table);

    GfxDeviceMetal& m_MetalDevice;
    MetalScratchBuffer& m_Scratch;
    dynamic_array<MetalDynamicVBOChunk> m_Tables[3] = {dynamic_array<MetalDynamicVBOChunk>(kMemDynamicGeometry),
                                                       dynamic_array<MetalDynamicVBOChunk>(kMemDynamicGeometry),
                                                       dynamic_array<MetalDynamicVBOChunk>(kMemDynamicGeometry)};
};
