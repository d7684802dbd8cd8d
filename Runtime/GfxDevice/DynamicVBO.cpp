/*
 * Carries a chunk of per-draw geometry from acquire through release to submission, leaving the
 * memory and the actual draw to a derived class. A handle holds little more than an id and a frame
 * stamp; GetChunk, ReleaseChunk and DrawChunk look up the record behind it, and release and draw
 * do nothing once the stamp is out of date. Ids and stamps come from static counters, a pair for
 * each kind of thread, which AdvanceMainThreadFrame and NewFrame step. Where the device lacks
 * native quads, quad indices wait in m_QuadIndices and become triangles at release.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Static, so ids and stamps are shared by every DynamicVBO of a kind; one buffer may therefore see
// gaps in its ids.
DynamicVBO::KindCounters DynamicVBO::s_Kinds[2] = {};

namespace
{
// Converted draw ranges up to this many live on the stack (62 of 32 bytes).
constexpr int kStackRangeCount = 62;

bool IsQuadChunkOnThisDevice(const DynamicVBOChunk& record)
{
    return record.topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads;
}
} // namespace

DynamicVBO::DynamicVBO(GfxDevice& device)
    : m_Device(device), m_QuadIndices(kMemDynamicGeometry), m_OwnedByOtherThread(!CurrentThread::IsMainThread())
{
}

uint32_t DynamicVBO::GetCurrentStamp(uint32_t kind)
{
    const uint32_t stamp = s_Kinds[kind != 0].frameStamp.load(std::memory_order_acquire) & kStampMask;
    return kind != 0 ? stamp | kOtherThreadKind : stamp;
}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle)
{
    // The id test matters because a fresh handle has stamp 0, which equals the main-thread stamp
    // before the first frame step.
    return handle.id != -1 && handle.stamp == GetCurrentStamp(handle.stamp & kOtherThreadKind);
}

uint32_t DynamicVBO::AdvanceMainThreadFrame()
{
    s_Kinds[0].chunkCounter.store(0, std::memory_order_release);
    // fetch_add answers the old value: with the stamp at 5 this returns 5 and leaves 6.
    return s_Kinds[0].frameStamp.fetch_add(1, std::memory_order_acq_rel) & kStampMask;
}

void DynamicVBO::NewFrame(uint32_t frameNumber)
{
    s_Kinds[1].chunkCounter.store(0, std::memory_order_release);
    // Given the stamp that AdvanceMainThreadFrame returned, this brings the other kind level with
    // the main one: 5 gives 6, and 0x7FFFFFFF wraps to 0 so that bit 31 stays free for the kind.
    s_Kinds[1].frameStamp.store((frameNumber + 1) & kStampMask, std::memory_order_release);
}

DynamicVBOChunk* DynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle&, bool)
{
    return nullptr;
}

bool DynamicVBO::Fail(DynamicVBOChunkHandle& handle)
{
    // Zero counts close a write already begun, as when vertex memory was had but index memory was
    // not.
    EndChunkWrites(handle, 0, 0);
    handle.vertexPointer = nullptr;
    handle.indexPointer = nullptr;
    m_LastAcquireSucceeded = false;
    return false;
}

void DynamicVBO::AssignHandle(DynamicVBOChunkHandle& handle) const
{
    // A handle still valid keeps its id, so acquiring with it again in the same frame overwrites
    // its earlier record.
    if (IsHandleValid(handle))
        return;
    const uint32_t kind = m_OwnedByOtherThread ? 1 : 0;
    handle.id = int32_t(s_Kinds[kind].chunkCounter.fetch_add(1, std::memory_order_acq_rel));
    handle.stamp = GetCurrentStamp(kind);
    handle.vertexPointer = nullptr;
    handle.indexPointer = nullptr;
}

bool DynamicVBO::GetChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices,
                          int topology, DynamicVBOChunkHandle& handle)
{
    m_Device.FlushPendingDynamicChunk();
    AssignHandle(handle);
    DynamicVBOChunk* record = GetChunkRecord(handle, true);
    if (record == nullptr)
    {
        handle.vertexPointer = nullptr;
        handle.indexPointer = nullptr;
        m_LastAcquireSucceeded = false;
        return false;
    }
    *record = DynamicVBOChunk();
    record->indexed = maxIndices != 0;
    record->vertexStride = vertexStride;
    record->indexStride = indexStride;
    record->vertexCount = maxVertices;
    record->indexCount = maxIndices;
    record->topology = topology;

    // 64-bit products catch what 32 bits would wrap: 70000 * 70000 is 4900000000, which would pass
    // as 605032704.
    const uint64_t vertexBytes = uint64_t(vertexStride) * maxVertices;
    const uint64_t indexBytes = uint64_t(indexStride) * maxIndices;
    if (vertexBytes > UINT32_MAX || indexBytes > UINT32_MAX)
        return Fail(handle);

    const bool quads = IsQuadChunkOnThisDevice(*record);
    if (quads)
    {
        // Quads become 16-bit triangle lists at release.
        if (indexStride != 2)
            return Fail(handle);
        // There is one such array per DynamicVBO, so a quad chunk has to be released before the
        // next is acquired.
        m_QuadIndices.resize_uninitialized(maxIndices);
        handle.indexPointer = m_QuadIndices.data();
    }
    if (vertexBytes > 0)
    {
        handle.vertexPointer = AllocateVertexMemory(uint32_t(vertexBytes), handle);
        if (handle.vertexPointer == nullptr)
            return Fail(handle);
    }
    if (indexBytes > 0 && !quads)
    {
        handle.indexPointer = AllocateIndexMemory(uint32_t(indexBytes), handle);
        if (handle.indexPointer == nullptr)
            return Fail(handle);
    }
    m_LastAcquireSucceeded = true;
    return true;
}

void DynamicVBO::ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle, DynamicVBOChunk& record)
{
    const uint32_t count = record.indexed ? record.indexCount : record.vertexCount;
    if (count > 0)
    {
        // Whole quads only: 10 indices give 2 quads, 12 triangle indices and 24 bytes, and the
        // last 2 indices are dropped.
        const uint32_t quads = count / 4;
        uint16_t* triangles = nullptr;
        if (quads > 0)
            triangles = static_cast<uint16_t*>(AllocateIndexMemory(quads * 12, handle));
        handle.indexPointer = triangles;
        for (uint32_t quad = 0; triangles != nullptr && quad < quads; ++quad)
        {
            uint16_t corner[4];
            for (int i = 0; i < 4; ++i)
                corner[i] = record.indexed ? m_QuadIndices[quad * 4 + i] : uint16_t(quad * 4 + i);
            // Both triangles share the diagonal from corner 0 to corner 2; unindexed quad 1
            // becomes 4, 5, 6, 4, 6, 7.
            const uint16_t two[6] = {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]};
            std::memcpy(triangles + quad * 6, two, sizeof(two));
        }
        // Zero makes DrawChunk skip the chunk when no memory was had or there was no whole quad.
        record.indexCount = triangles != nullptr ? quads * 6 : 0;
        record.topology = kPrimitiveTriangles;
        record.indexed = true;
    }
    m_QuadIndices.clear_dealloc();
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunk* record = IsHandleValid(handle) ? GetChunkRecord(handle, false) : nullptr;
    if (record == nullptr)
        return;
    // Never more than was acquired: the buffers hold no more.
    record->vertexCount = std::min(vertexCount, record->vertexCount);
    record->indexCount = std::min(indexCount, record->indexCount);
    // Has to come before EndChunkWrites, because the conversion begins the index write and sets
    // the index count that is ended there.
    if (IsQuadChunkOnThisDevice(*record))
        ConvertQuadsToTriangles(handle, *record);
    EndChunkWrites(handle, record->vertexCount, record->indexCount);
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DynamicVBOChunkRange* ranges, int rangeCount)
{
    m_Device.FlushPendingDynamicChunk();
    DynamicVBOChunk* record = IsHandleValid(handle) ? GetChunkRecord(handle, false) : nullptr;
    if (record == nullptr || record->vertexCount == 0 || (record->indexed && record->indexCount == 0))
        return;
    DynamicVBOChunkRange whole;
    if (ranges == nullptr || rangeCount <= 0)
    {
        whole = {record->vertexStride, 0, record->vertexCount, record->indexStride, 0, record->indexCount};
        ranges = &whole;
        rangeCount = 1;
    }
    DrawBuffersRange onStack[kStackRangeCount];
    DrawBuffersRange* converted = onStack;
    if (rangeCount > kStackRangeCount)
        converted = static_cast<DrawBuffersRange*>(FENRA_MALLOC(kMemTempAlloc, sizeof(DrawBuffersRange) * rangeCount));
    for (int i = 0; i < rangeCount; ++i)
    {
        const DynamicVBOChunkRange& range = ranges[i];
        DrawBuffersRange& out = converted[i];
        // Gives every field a value, since the heap array comes uninitialised and only some fields
        // are set below.
        out = {};
        out.topology = uint32_t(record->topology);
        out.vertexCount = range.vertexCount;
        out.instanceCount = 1;
        if (record->indexed)
        {
            out.firstIndexByte = range.firstIndexByte;
            out.indexCount = range.indexCount;
            out.baseVertex = int32_t(range.firstVertex);
        }
        else
            out.firstVertex = range.firstVertex;
    }
    SubmitChunk(handle, wantedChannels, availableChannels, declaration, converted, rangeCount, ranges[0].vertexStride,
                ranges[0].indexStride);
    // The converted ranges live only until SubmitChunk returns, so an implementation must not keep
    // the pointer.
    if (converted != onStack)
        FENRA_FREE(kMemTempAlloc, converted);
}
