#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

namespace
{
constexpr size_t kReservedRecords = 64;

int TableOf(const DynamicVBOChunkHandle& handle)
{
    return (handle.stamp & DynamicVBO::kOtherThreadKind) != 0 ? 2 : static_cast<int>(handle.stamp & 1);
}

// Vertices from the start of the slice's Metal buffer; the slice starts on a whole vertex.
uint32_t FirstVertexOf(const MetalBufferSlice& slice, uint32_t stride, uint32_t vertex)
{
    return stride != 0 ? slice.offset / stride + vertex : 0;
}

// The ranges are rebased onto the chunk's start, so the shell's slice starts there too.
MetalBufferSlice FromChunkStart(MetalBufferSlice slice)
{
    slice.size += slice.offset;
    slice.offset = 0;
    return slice;
}
}

MetalDynamicVBO::MetalDynamicVBO(GfxDeviceMetal& device, MetalScratchBuffer& scratch)
    : DynamicVBO(device), m_MetalDevice(device), m_Scratch(scratch)
{
    for (auto& table : m_Tables)
        table.reserve(kReservedRecords);
}

MetalDynamicVBO::~MetalDynamicVBO()
{
    for (int table = 0; table < 3; ++table)
        EmptyTable(table);
}

void MetalDynamicVBO::EmptyTable(int table)
{
    // Destroying the records drops their references to the chunks' Metal buffers.
    m_Tables[table].clear();
}

DynamicVBOChunk* MetalDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.id < 0)
        return nullptr;
    dynamic_array<MetalDynamicVBOChunk>& table = m_Tables[TableOf(handle)];
    const size_t index = static_cast<size_t>(handle.id);
    if (index >= table.size())
    {
        if (!create)
            return nullptr;
        if (index + 1 > table.capacity())
            table.reserve(std::max(index + 1, table.capacity() * 2));
        table.resize_fill(index + 1, MetalDynamicVBOChunk{});
    }
    return &table[index];
}

void* MetalDynamicVBO::AllocateVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    return AllocateChunkMemory(bytes, handle, false);
}

void* MetalDynamicVBO::AllocateIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    return AllocateChunkMemory(bytes, handle, true);
}

void* MetalDynamicVBO::AllocateChunkMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle, bool indices)
{
    auto* record = static_cast<MetalDynamicVBOChunk*>(GetChunkRecord(handle, true));
    if (record == nullptr)
        return nullptr;
    // Aligned to the element, so that a slice starts on a whole vertex or index.
    void* memory = indices ? m_Scratch.Allocate(bytes, &record->indexSlice, record->indexStride)
                           : m_Scratch.Allocate(bytes, &record->vertexSlice, record->vertexStride);
    GfxDeviceStats& stats = m_MetalDevice.GetFrameStats();
    (indices ? stats.indexBufferUploads : stats.dynamicChunks)++;
    (indices ? stats.indexBufferUploadBytes : stats.dynamicChunkBytes) += bytes;
    return memory;
}

void MetalDynamicVBO::SubmitChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels,
                                  uint32_t availableChannels, VertexDeclaration* declaration,
                                  DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride,
                                  uint32_t indexStride)
{
    auto* record = static_cast<MetalDynamicVBOChunk*>(GetChunkRecord(handle, false));
    if (record == nullptr)
        return;
    const bool hasVertices = record->vertexSlice.buffer != nullptr;
    const bool indexed = record->indexed && record->indexSlice.buffer != nullptr;
    GfxBufferDesc desc = {};
    desc.size = hasVertices ? record->vertexSlice.size : 0;
    desc.usage = kGfxBufferUsageDynamic;
    desc.target = kGfxBufferTargetVertex;
    BufferMetal vertexShell(nullptr, desc, nullptr, true);
    BufferMetal indexShell(nullptr, desc, nullptr, true);
    VertexStreamSource streams[2] = {};
    int streamCount = 0;
    if (hasVertices)
    {
        vertexShell.GetSlice() = FromChunkStart(record->vertexSlice);
        streams[streamCount++] = {&vertexShell, vertexStride};
    }
    if (indexed)
        indexShell.GetSlice() = FromChunkStart(record->indexSlice);

    uint32_t neededVertices = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        if (indexed)
        {
            range.firstIndexByte += record->indexSlice.offset;
            range.baseVertex = static_cast<int32_t>(
                FirstVertexOf(record->vertexSlice, vertexStride, static_cast<uint32_t>(range.baseVertex)));
        }
        else
            range.firstVertex = FirstVertexOf(record->vertexSlice, vertexStride, range.firstVertex);
        neededVertices =
            std::max(neededVertices, static_cast<uint32_t>(range.baseVertex) + range.firstVertex + range.vertexCount);
    }
    if ((wantedChannels & ~availableChannels & GetGraphicsCaps().defaultChannelMask) != 0)
    {
        int stride = 0;
        if (GfxBuffer* defaults = m_MetalDevice.GetDefaultVertexBuffer(0, static_cast<int>(neededVertices), &stride))
            streams[streamCount++] = {defaults, static_cast<uint32_t>(stride)};
    }
    m_MetalDevice.DrawBuffers(indexed ? &indexShell : nullptr, indexStride, streams, streamCount, ranges, rangeCount,
                              declaration, wantedChannels);
}

void MetalDynamicVBO::NewFrame(uint32_t frameNumber)
{
    DynamicVBO::NewFrame(frameNumber);
    EmptyTable(static_cast<int>(frameNumber & 1));
    EmptyTable(2);
}
