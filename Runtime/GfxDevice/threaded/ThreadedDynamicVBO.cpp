/*
 * Lets a client fill dynamic vertex and index chunks while the render thread owns the real buffer.
 * GetChunk hands out staging memory, ReleaseChunk sends the filled bytes as a command, and
 * DrawChunk sends a draw that names the chunk by the client's handle. On the render thread the
 * release command fills a device chunk and stores it in a map under the client's handle, where the
 * draw command finds it; the release therefore has to be queued before the draw. Without a render
 * thread the calls go straight to the real buffer.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"

namespace
{
// Staging up to this size keeps its memory from chunk to chunk; larger goes back at once.
constexpr size_t kKeptStagingBytes = 65536;
// Client chunk ids above this are not from a frame's counter.
constexpr int32_t kMaxMappedChunks = 1 << 20;

// Either way the size becomes 0, which ReleaseChunk relies on when it limits its counts to the
// staging. A capacity of exactly 65536 is still kept.
void Empty(dynamic_array<uint8_t>& staging)
{
    if (staging.capacity() > kKeptStagingBytes)
        staging.clear_dealloc();
    else
        staging.clear();
}

// Room for count elements of stride bytes; false when that cannot be had.
bool ResizeStaging(dynamic_array<uint8_t>& staging, uint32_t stride, uint32_t count)
{
    // Multiplied in 64 bits, because 65536 times 65536 would wrap to 0 in 32. On failure the
    // staging keeps its old size, and the caller has to empty it.
    const uint64_t bytes = uint64_t(stride) * count;
    if (bytes > UINT32_MAX)
        return false;
    staging.resize_uninitialized(size_t(bytes));
    return true;
}
}

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : DynamicVBO(client), m_Client(client), m_VertexStaging(kMemTempAlloc), m_IndexStaging(kMemTempAlloc)
{
}

DynamicVBO& ThreadedDynamicVBO::RealBuffer() const
{
    return m_Client.GetRealDevice()->GetDynamicVBO();
}

void ThreadedDynamicVBO::EmptyStaging()
{
    Empty(m_VertexStaging);
    Empty(m_IndexStaging);
}

bool ThreadedDynamicVBO::GetChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride,
                                  uint32_t maxIndices, int topology, DynamicVBOChunkHandle& handle)
{
    if (!m_Client.IsThreaded())
        return RealBuffer().GetChunk(vertexStride, maxVertices, indexStride, maxIndices, topology, handle);
    m_VertexStride = vertexStride;
    m_IndexStride = indexStride;
    m_Topology = topology;
    // This handle is the client's own. The device's chunk comes into being only when the release
    // command runs, and DynamicVBOChunkMap then links the two.
    AssignHandle(handle);
    handle.vertexPointer = nullptr;
    handle.indexPointer = nullptr;
    // If the vertex size is refused, the index staging is not resized at all, so both are emptied
    // below to drop any size from an earlier chunk.
    bool valid = ResizeStaging(m_VertexStaging, vertexStride, maxVertices) &&
                 ResizeStaging(m_IndexStaging, indexStride, maxIndices);
    if (!valid)
        EmptyStaging();
    if (valid && maxVertices != 0)
        handle.vertexPointer = m_VertexStaging.data();
    if (valid && maxIndices != 0)
        handle.indexPointer = m_IndexStaging.data();
    // A null pointer is accepted only where the count asked for was 0.
    m_ChunkValid = valid && (maxVertices == 0 || handle.vertexPointer != nullptr) &&
                   (maxIndices == 0 || handle.indexPointer != nullptr);
    return m_ChunkValid;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsThreaded())
    {
        RealBuffer().ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    // Never more than the staging holds.
    if (m_VertexStride != 0)
        vertexCount = std::min<uint32_t>(vertexCount, uint32_t(m_VertexStaging.size() / m_VertexStride));
    else
        vertexCount = 0;
    if (m_IndexStride != 0)
        indexCount = std::min<uint32_t>(indexCount, uint32_t(m_IndexStaging.size() / m_IndexStride));
    else
        indexCount = 0;
    // Kept for DrawChunk, which uses the count and the handle to recognise a chunk that was
    // released empty.
    m_VertexCount = vertexCount;
    m_IndexCount = indexCount;
    m_LastReleased = handle;
    m_ChunkValid = false;
    // An indexed chunk released without indices counts as empty as well. No command is sent, so
    // the render thread stores nothing for this handle.
    if (vertexCount == 0 || (indexCount == 0 && !m_IndexStaging.empty()))
    {
        EmptyStaging();
        handle.vertexPointer = nullptr;
        handle.indexPointer = nullptr;
        return;
    }
    ThreadedStreamBuffer& stream = *m_Client.GetCurrentStream();
    m_Client.MarkRecordFailed();
    // Id, record, vertex bytes, index bytes: GfxCmdDynVBOReleaseChunk::Run reads them in this
    // order. Index bytes are left out when the count is 0, and Run tests the same count.
    stream.WriteValue(static_cast<uint32_t>(GfxCmdDynVBOReleaseChunk::kId));
    GfxCommandWriter writer(stream);
    GfxCmdDynVBOReleaseChunk::Record record = {m_VertexStride, m_IndexStride, vertexCount, indexCount, m_Topology,
                                               handle};
    writer(record);
    writer.Chunked(m_VertexStaging.data(), m_VertexStride * vertexCount);
    if (indexCount != 0)
        writer.Chunked(m_IndexStaging.data(), m_IndexStride * indexCount);
    m_Client.PublishBatched();
    EmptyStaging();
    // The pointers led into the staging that was just emptied, so the caller must not keep using
    // them.
    handle.vertexPointer = nullptr;
    handle.indexPointer = nullptr;
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels,
                                   uint32_t availableChannels, VertexDeclaration* declaration,
                                   const DynamicVBOChunkRange* ranges, int rangeCount)
{
    if (!m_Client.IsThreaded())
    {
        // The declaration may be a client proxy, so it is resolved before the real device gets it.
        GfxDevice& real = *m_Client.GetRealDevice();
        real.GetDynamicVBO().DrawChunk(handle, wantedChannels, availableChannels,
                                       ResolveVertexDeclaration(real, declaration), ranges, rangeCount);
        return;
    }
    m_Client.BeforeDrawCall();
    if (ranges == nullptr || rangeCount <= 0)
    {
        // The whole chunk: nothing when it was released empty. Chunks that
        // jobs filled on the render thread were never released here.
        const bool lastReleased = handle.id == m_LastReleased.id && handle.stamp == m_LastReleased.stamp;
        if (lastReleased && m_VertexCount == 0)
            return;
        // Null ranges and a count of zero or less are brought to one form, so a negative count
        // never reaches the unsigned field of the command.
        ranges = nullptr;
        rangeCount = 0;
    }
    else if (ranges[0].vertexCount == 0)
        return;
    m_Client.MarkRecordFailed();
    ThreadedStreamBuffer& stream = *m_Client.GetCurrentStream();
    stream.WriteValue(static_cast<uint32_t>(GfxCmdDynVBODrawChunk::kId));
    GfxCommandWriter writer(stream);
    GfxCmdDynVBODrawChunk command{{wantedChannels, availableChannels, declaration, handle, uint32_t(rangeCount)},
                                  ranges};
    command.Transfer(writer);
    m_Client.PublishBatched();
}

// The client's chunks on the render thread -------------------------------------------

void DynamicVBOChunkMap::Store(const DynamicVBOChunkHandle& client, const DynamicVBOChunkHandle& device)
{
    // Ids outside 0 to 1048575 are ignored, which bounds how far the table can grow.
    if (client.id < 0 || client.id >= kMaxMappedChunks)
        return;
    // The table is indexed by client id, so storing id 5 in an empty map makes six entries, the
    // first five only filler. A reused id overwrites the older chunk.
    const size_t index = size_t(client.id);
    if (index >= m_Entries.size())
        m_Entries.resize_fill(index + 1, Entry{0, DynamicVBOChunkHandle()});
    m_Entries[index] = {client.stamp, device};
}

const DynamicVBOChunkHandle* DynamicVBOChunkMap::Find(const DynamicVBOChunkHandle& client) const
{
    if (client.id < 0 || size_t(client.id) >= m_Entries.size())
        return nullptr;
    const Entry& entry = m_Entries[size_t(client.id)];
    // The stamp tells a reused id from the chunk that had it before. Filler has stamp 0, which a
    // handle could match, so the device id is tested too. The result points into the table and is
    // good only until the next Store.
    return entry.clientStamp == client.stamp && entry.device.id != -1 ? &entry.device : nullptr;
}

DynamicVBOChunkMap& GfxDeviceWorker::GetDynamicChunks()
{
    // Made on first use, so a worker that sees no dynamic chunks never allocates the map.
    if (m_DynamicChunks == nullptr)
        m_DynamicChunks = FENRA_NEW(DynamicVBOChunkMap, kMemGfxThread)();
    return *m_DynamicChunks;
}

void GfxCmdDynVBOReleaseChunk::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    DynamicVBOChunkHandle chunk;
    // An invalid device is not asked for a chunk at all; both failures then take the same path.
    bool acquired = device.IsValidState() &&
                    device.GetDynamicVBO().GetChunk(record.vertexStride, record.vertexCount, record.indexStride,
                                                    record.indexCount, record.topology, chunk);
    // The bytes are consumed whatever happens, so that the stream stays in step.
    ThreadedStreamBuffer& stream = worker.GetCurrentStream();
    if (record.vertexCount != 0)
        stream.ReadStreamingData(acquired ? chunk.vertexPointer : nullptr, record.vertexStride * record.vertexCount, 4,
                                 kGfxDataBlockChunk);
    if (record.indexCount != 0)
        stream.ReadStreamingData(acquired ? chunk.indexPointer : nullptr, record.indexStride * record.indexCount, 4,
                                 kGfxDataBlockChunk);
    // Nothing is stored for a chunk that could not be had, so draws that name it find no entry and
    // are dropped.
    if (!acquired)
        return;
    // The chunk is released before it is stored, so the map holds the handle as the release left
    // it.
    device.GetDynamicVBO().ReleaseChunk(chunk, record.vertexCount, record.indexCount);
    worker.GetDynamicChunks().Store(record.chunk, chunk);
}

void GfxCmdDynVBODrawChunk::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    if (!device.IsValidState())
        return;
    const DynamicVBOChunkHandle* chunk = worker.GetDynamicChunks().Find(record.chunk);
    // Happens when the release was empty or could not get a device chunk; the draw is then skipped
    // without an error.
    if (chunk == nullptr)
        return;
    // A range count of 0 is passed on as null ranges, which stands for the whole chunk as in
    // ThreadedDynamicVBO::DrawChunk.
    device.GetDynamicVBO().DrawChunk(*chunk, record.wantedChannels, record.availableChannels,
                                     ResolveVertexDeclaration(device, record.declaration),
                                     record.rangeCount != 0 ? ranges : nullptr, int(record.rangeCount));
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // The same class serves both client modes, since its methods test IsThreaded on each call.
    return FENRA_NEW(ThreadedDynamicVBO, GetMemLabel())(*this);
}
