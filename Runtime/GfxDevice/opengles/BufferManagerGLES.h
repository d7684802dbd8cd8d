#pragma once

// GL buffer objects and the process-wide pool that renames them: a buffer the
// GPU may still read is never overwritten; it is released to the pool and a
// free one of a similar size takes its place. Fences tell the pool which
// frames the GPU has finished; buffers idle for long are deleted.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/opengles/GLESEntryPoints.h"

class BufferManagerGLES;

// Usages of a data buffer; each has its GL usage hint and update target.
enum DataBufferUsageGLES
{
    kDataBufferVertexStatic = 0,
    kDataBufferVertexDynamic = 1,
    kDataBufferVertexStream = 2,
    kDataBufferVertexGPUWritten = 3,
    kDataBufferIndexStatic = 4,
    kDataBufferIndexDynamic = 5,
    kDataBufferIndexStream = 6,
    kDataBufferUnused = 7,
    kDataBufferUniform = 8,
    kDataBufferCompute = 9,
    kDataBufferAtomicCounter = 10,
    kDataBufferUsageCount = 11,
};

// One GL buffer object with its size, usage and frame stamps.
class DataBufferGLES
{
public:
    DataBufferGLES(BufferManagerGLES& owner, size_t size, int usage);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Allocates storage when there is none or it is smaller than the size.
    void EnsureStorage(size_t size);
    void Upload(size_t offset, size_t size, const void* data);
    void* Map(size_t offset, size_t size, GLbitfield access);
    void FlushMappedRange(size_t offset, size_t size);
    void Unmap();
    void CopySubData(DataBufferGLES& source, size_t sourceOffset, size_t destinationOffset, size_t size);
    void RecordUse();
    void RecordUpdate();
    // The GPU may still read it: last used in a frame not known to be finished.
    bool IsInUse() const;

    uint32_t GetName() const { return m_Name; }
    size_t GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    GLenum GetGLUsage() const { return m_GLUsage; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetAllocFrame() const { return m_AllocFrame; }
    uint32_t GetUpdateFrame() const { return m_UpdateFrame; }
    uint32_t GetLastUseFrame() const { return m_LastUseFrame; }
    // The GL layer's target index uploads of this usage go through.
    int GetUpdateTarget() const;
    // Writes zeros over the first size bytes.
    void ZeroFill(size_t size);

private:
    void Allocate(size_t size, const void* data);

    BufferManagerGLES& m_Owner;
    uint32_t m_Name = 0;
    size_t m_Size;
    int m_Usage;
    GLenum m_GLUsage;
    bool m_Allocated = false;
    bool m_ReadMapped = false;
    uint32_t m_AllocFrame = 0;
    uint32_t m_UpdateFrame = 0;
    uint32_t m_LastUseFrame = 0;
};

class BufferManagerGLES
{
public:
    // The pool, made on first use.
    static BufferManagerGLES& Get();
    // Deletes every pooled buffer and the pool (device destruction).
    static void Destroy();
    static bool Exists();

    BufferManagerGLES() = default;
    ~BufferManagerGLES();
    BufferManagerGLES(const BufferManagerGLES&) = delete;
    BufferManagerGLES& operator=(const BufferManagerGLES&) = delete;

    DataBufferGLES* AcquireBuffer(size_t size, int usage, bool zeroFill);
    void ReleaseBuffer(DataBufferGLES* buffer);
    // Polls the fences, starts the next frame, frees finished buffers and
    // every tenth frame deletes those idle for long.
    void AdvanceFrame();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCompletedFrame() const { return m_CompletedFrame; }
    size_t GetFreeCount(int usage) const { return usage >= 0 && usage < kDataBufferUsageCount ? m_Free[usage].size() : 0; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    // GL buffer storage allocations so far.
    uint64_t GetAllocationCount() const { return m_AllocationCount; }
    void CountAllocation() { ++m_AllocationCount; }

private:
    void Collect();
    void DeleteBuffer(DataBufferGLES* buffer);

    struct FreeEntry
    {
        size_t size;
        DataBufferGLES* buffer;
    };
    // Ordered by size, equal sizes in release order: a multimap that allocates nothing once grown.
    using FreeMap = dynamic_array<FreeEntry>;
    void InsertFree(DataBufferGLES* buffer);
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };

    uint32_t m_CurrentFrame = 4;
    uint32_t m_CompletedFrame = 0;
    uint64_t m_AllocationCount = 0;
    dynamic_array<DataBufferGLES*> m_Pending{kMemGfxDevice};
    FreeMap m_Free[kDataBufferUsageCount] = {
        FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice),
        FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice),
        FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice), FreeMap(kMemGfxDevice)};
    dynamic_array<Fence> m_Fences{kMemGfxDevice};
};
