/*
 * Supplies the memory, the chunk records and the draw call behind DynamicVBO from ordinary device
 * buffers. Allocate picks or makes a buffer and begins a write at the side's writeOffset;
 * EndChunkWrites stores that offset in the record, advances it by the bytes used and ends the
 * write; SubmitChunk shifts the ranges by the stored offsets. The offset advances only when a
 * write ends, so in shared buffers one chunk has to be released before the next is acquired.
 * NewFrame drops old records and rewinds the offsets but keeps the buffers.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr size_t kReservedBuffers = 8;
constexpr size_t kReservedRecords = 64;

// Rounds up, as 5 to 8, and leaves 8 as it is. The loop stops at 0x80000000, because one more
// shift would give 0 and it would never end; a larger value is returned unchanged.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power < value ? value : power;
}
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, GenericDynamicVBOMode mode, uint32_t minVertexBufferSize,
                                     uint32_t minIndexBufferSize)
    : DynamicVBO(device), m_Mode(mode), m_Vertices(kGfxBufferTargetVertex, minVertexBufferSize),
      m_Indices(kGfxBufferTargetIndex, minIndexBufferSize)
{
    m_Vertices.buffers.reserve(kReservedBuffers);
    m_Indices.buffers.reserve(kReservedBuffers);
    for (auto& records : m_MainRecords)
        records.reserve(kReservedRecords);
    m_OtherRecords.reserve(kReservedRecords);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (BufferSet* set : {&m_Vertices, &m_Indices})
        for (GfxBuffer* buffer : set->buffers)
            m_Device.DeleteBuffer(buffer);
}

dynamic_array<DynamicVBOChunk>& GenericDynamicVBO::RecordsOf(uint32_t stamp)
{
    if (stamp & kOtherThreadKind)
        return m_OtherRecords;
    return m_MainRecords[stamp & 1];
}

DynamicVBOChunk* GenericDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.id < 0)
        return nullptr;
    dynamic_array<DynamicVBOChunk>& records = RecordsOf(handle.stamp);
    const size_t index = size_t(handle.id);
    // Ids come from a counter shared with other buffers, so one may lie several places past the
    // end; the gap is filled with empty records. Growth may move the array, so a record pointer
    // holds only until the next create.
    if (create && index >= records.size())
        records.resize_fill(index + 1, DynamicVBOChunk());
    return index < records.size() ? &records[index] : nullptr;
}

void* GenericDynamicVBO::Allocate(BufferSet& set, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer)
{
    if (m_Mode == kDynamicVBOBufferPerChunk)
    {
        ++set.current;
        set.writeOffset = 0;
    }
    else if (set.current == -1)
    {
        set.current = 0;
        set.writeOffset = 0;
    }
    else
    {
        // Aligning lets SubmitChunk turn the offset into a whole vertex number: 100 with stride 32
        // becomes 128, which is vertex 4. Stride 1 needs no aligning, and stride 0 would divide by
        // zero.
        if (stride > 1)
            set.writeOffset = uint32_t((uint64_t(set.writeOffset) + stride - 1) / stride * stride);
        const size_t index = size_t(set.current);
        // A chunk that would end exactly at the buffer's end also moves on to the next buffer.
        if (index < set.buffers.size() && uint64_t(set.writeOffset) + bytes >= set.buffers[index]->GetDesc().size)
        {
            ++set.current;
            set.writeOffset = 0;
        }
    }

    const uint32_t wanted = m_Mode == kDynamicVBOBufferPerChunk ? std::max(bytes, set.minimumSize)
                                                                : NextPowerOfTwo(std::max(bytes, set.minimumSize));
    const size_t index = size_t(set.current);
    GfxBuffer* buffer = index < set.buffers.size() ? set.buffers[index] : nullptr;
    if (buffer != nullptr)
    {
        const uint32_t size = buffer->GetDesc().size;
        // A shared buffer is kept while it is large enough; a chunk's own buffer has to match the
        // wanted size exactly.
        if ((m_Mode == kDynamicVBOBufferPerChunk && size != wanted) || size < wanted)
        {
            m_Device.DeleteBuffer(buffer);
            buffer = nullptr;
        }
    }
    if (buffer == nullptr)
    {
        GfxBufferDesc desc = {wanted, uint32_t(m_Mode), 0, 0, set.target};
        buffer = m_Device.CreateBuffer(desc, nullptr, 0);
        if (index < set.buffers.size())
            set.buffers[index] = buffer;
        else
            set.buffers.push_back(buffer);
    }
    if (buffer == nullptr || buffer->GetDesc().size < bytes)
        return nullptr;
    // Set only here, so that EndChunkWrites ends a write just for a side that reached
    // BeginBufferWrite.
    chunkBuffer = buffer;
    return m_Device.BeginBufferWrite(buffer, set.writeOffset, bytes);
}

void* GenericDynamicVBO::AllocateVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    return record != nullptr ? Allocate(m_Vertices, bytes, record->vertexStride, record->vertexBuffer) : nullptr;
}

void* GenericDynamicVBO::AllocateIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    return record != nullptr ? Allocate(m_Indices, bytes, record->indexStride, record->indexBuffer) : nullptr;
}

void GenericDynamicVBO::EndChunkWrites(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr)
        return;
    const uint32_t vertexBytes = record->vertexStride * vertexCount;
    const uint32_t indexBytes = record->indexStride * indexCount;
    // Stored before the advance, as the chunk's start. Only the bytes used are passed over: 10
    // vertices of 32 bytes at 128 move the offset to 448, whatever maximum was acquired.
    record->vertexOffset = m_Vertices.writeOffset;
    record->indexOffset = m_Indices.writeOffset;
    m_Vertices.writeOffset += vertexBytes;
    m_Indices.writeOffset += indexBytes;
    if (record->vertexBuffer != nullptr)
        m_Device.EndBufferWrite(record->vertexBuffer, vertexBytes);
    if (record->indexBuffer != nullptr)
        m_Device.EndBufferWrite(record->indexBuffer, indexBytes);
}

void GenericDynamicVBO::SubmitChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels,
                                    uint32_t availableChannels, VertexDeclaration* declaration,
                                    DrawBuffersRange* ranges, int rangeCount, uint32_t vertexStride, uint32_t)
{
    DynamicVBOChunk* record = GetChunkRecord(handle, false);
    if (record == nullptr || vertexStride == 0)
        return;
    // The chunk's first vertex in its buffer; offsets in shared buffers are multiples of the stride.
    const uint32_t chunkFirstVertex = record->vertexOffset / vertexStride;
    uint32_t neededVertices = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        if (record->indexed)
        {
            range.firstIndexByte += record->indexOffset;
            range.baseVertex = int32_t(chunkFirstVertex + uint32_t(range.baseVertex));
        }
        else
            range.firstVertex += chunkFirstVertex;
        // DrawChunk leaves firstVertex 0 in indexed ranges and baseVertex 0 in the others, so the
        // sum fits both: 10 vertices from chunk vertex 4 need 14.
        neededVertices = std::max(neededVertices, uint32_t(range.baseVertex) + range.firstVertex + range.vertexCount);
    }
    VertexStreamSource streams[2] = {{record->vertexBuffer, vertexStride}, {nullptr, 0}};
    int streamCount = 1;
    // True when a wanted channel is missing from the chunk but among the defaults; if no default
    // buffer is had, the draw goes ahead with one stream.
    if (wantedChannels & ~availableChannels & GetGraphicsCaps().defaultChannelMask)
    {
        int stride = 0;
        if (GfxBuffer* defaults = m_Device.GetDefaultVertexBuffer(0, int(neededVertices), &stride))
            streams[streamCount++] = {defaults, uint32_t(stride)};
    }
    m_Device.DrawBuffers(record->indexed ? record->indexBuffer : nullptr, record->indexStride, streams, streamCount,
                         ranges, rangeCount, declaration, wantedChannels);
}

void GenericDynamicVBO::NewFrame(uint32_t frameNumber)
{
    DynamicVBO::NewFrame(frameNumber);
    // Frame 5 clears the array used by stamp 5, while main-thread chunks already acquired under
    // stamp 6 stay in the other array.
    m_MainRecords[frameNumber & 1].clear();
    m_OtherRecords.clear();
    for (BufferSet* set : {&m_Vertices, &m_Indices})
    {
        if (set->current != -1)
            set->current = 0;
        set->writeOffset = 0;
    }
}
