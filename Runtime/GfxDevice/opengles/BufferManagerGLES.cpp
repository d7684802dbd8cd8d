/*
 * Hands out GL buffers by usage and size and reuses those the GPU has finished with. AcquireBuffer
 * takes a fitting buffer from the free map of its usage or makes a new one, whose GL storage may
 * come only with the first write. RecordUse stamps a buffer with the current frame; ReleaseBuffer
 * compares that stamp with the completed frame and files the buffer as pending or free.
 * AdvanceFrame moves both frame counters on, shifts finished buffers to the free maps and
 * periodically runs Collect.
 */
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
BufferManagerGLES* gBufferManager = nullptr;

// Indexed by DataBufferUsageGLES, so the entries must keep the order of that enum.
constexpr GLenum kUsageHints[kDataBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};

// Idle frames plus a size bonus at which a free buffer is deleted.
constexpr double kCollectBytesPerFrame = 0.00016666666;
constexpr double kCollectMaxSizeBonus = 50.0;
constexpr double kCollectAge = 59.0;
constexpr uint32_t kCollectInterval = 10;

GLenum UsageHint(int usage)
{
    if (usage >= 0 && usage < kDataBufferUsageCount)
        return kUsageHints[usage];
    ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d\n", usage);
    return GL_DYNAMIC_DRAW;
}

GLESApi& Api()
{
    return *GetCurrentGLESApi();
}
} // namespace

// DataBufferGLES ---------------------------------------------------------------------

DataBufferGLES::DataBufferGLES(BufferManagerGLES& owner, size_t size, int usage)
    : m_Owner(owner), m_Size(size), m_Usage(usage), m_GLUsage(UsageHint(usage))
{
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Name != 0 && GetCurrentGLESApi())
        Api().DeleteBuffer(m_Name);
}

// Prefers the copy-write binding where it exists, which leaves the vertex and index bindings as
// they are; useOwnBufferTarget turns this off for plain vertex and index usages only. GPU-written
// vertices (3) fall between the two ranges and reach the last line together with uniform and
// compute buffers.
int DataBufferGLES::GetUpdateTarget() const
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const bool copy = gles.hasCopyBuffer;
    if (m_Usage <= kDataBufferVertexStream)
        return copy && !gles.useOwnBufferTarget ? kGLESBindCopyWrite : kGLESBindArray;
    if (m_Usage >= kDataBufferIndexStatic && m_Usage <= kDataBufferIndexStream)
        return copy && !gles.useOwnBufferTarget ? kGLESBindCopyWrite : kGLESBindElementArray;
    return copy ? kGLESBindCopyWrite : kGLESBindArray;
}

// Sets or replaces the whole storage: old contents are lost, and null data leaves the new contents
// undefined. The GL name is made on the first call and kept after that.
void DataBufferGLES::Allocate(size_t size, const void* data)
{
    GLESApi& api = Api();
    if (m_Name == 0)
        m_Name = api.CreateBuffer(GetUpdateTarget(), size, data, m_GLUsage);
    else
        api.BufferData(m_Name, GetUpdateTarget(), size, data, m_GLUsage);
    m_Owner.CountAllocation();
    m_Size = size;
    m_AllocFrame = m_Owner.GetCurrentFrame();
    m_Allocated = true;
}

void DataBufferGLES::EnsureStorage(size_t size)
{
    if (!m_Allocated || m_Size < size)
        Allocate(std::max(size, m_Size), nullptr);
}

void DataBufferGLES::Upload(size_t offset, size_t size, const void* data)
{
    if (!m_Allocated)
    {
        // A first upload that covers the whole buffer passes its data along with the allocation
        // and saves a second call.
        if (offset == 0 && size == m_Size)
        {
            Allocate(size, data);
            RecordUpdate();
            return;
        }
        Allocate(m_Size, nullptr);
    }
    if (data)
        Api().BufferSubData(m_Name, GetUpdateTarget(), offset, size, data);
    RecordUpdate();
}

void* DataBufferGLES::Map(size_t offset, size_t size, GLbitfield access)
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    // Remembered for Unmap, which does not count a read-only mapping as an update.
    m_ReadMapped = (access & GL_MAP_READ_BIT) && !(access & GL_MAP_WRITE_BIT);
    return Api().MapBuffer(m_Name, GetUpdateTarget(), offset, size, access);
}

void DataBufferGLES::FlushMappedRange(size_t offset, size_t size)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        Api().FlushMappedBuffer(m_Name, GetUpdateTarget(), offset, size);
}

void DataBufferGLES::Unmap()
{
    Api().UnmapBuffer(m_Name, GetUpdateTarget());
    if (!m_ReadMapped)
        RecordUpdate();
}

void DataBufferGLES::CopySubData(DataBufferGLES& source, size_t sourceOffset, size_t destinationOffset, size_t size)
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    Api().CopyBufferSubData(source.GetName(), m_Name, sourceOffset, destinationOffset, size);
    RecordUpdate();
}

void DataBufferGLES::ZeroFill(size_t size)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        if (void* data = Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
            std::memset(data, 0, size);
        Unmap();
        return;
    }
    void* zeros = FENRA_MALLOC(kMemTempAlloc, size);
    std::memset(zeros, 0, size);
    Upload(0, size, zeros);
    FENRA_FREE(kMemTempAlloc, zeros);
}

void DataBufferGLES::RecordUse()
{
    m_LastUseFrame = m_Owner.GetCurrentFrame();
}

void DataBufferGLES::RecordUpdate()
{
    m_UpdateFrame = m_Owner.GetCurrentFrame();
}

bool DataBufferGLES::IsInUse() const
{
    // A buffer last used in frame 7 is in use while the completed frame is 6 and free once it is
    // 7. The initial stamp of 0 never counts as in use.
    return m_Owner.GetCurrentFrame() >= m_LastUseFrame && m_Owner.GetCompletedFrame() < m_LastUseFrame;
}

// BufferManagerGLES ---------------------------------------------------------------------

BufferManagerGLES& BufferManagerGLES::Get()
{
    if (!gBufferManager)
        gBufferManager = FENRA_NEW(BufferManagerGLES, kMemGfxDevice)();
    return *gBufferManager;
}

void BufferManagerGLES::Destroy()
{
    FENRA_DELETE(gBufferManager, kMemGfxDevice);
    gBufferManager = nullptr;
}

bool BufferManagerGLES::Exists()
{
    return gBufferManager != nullptr;
}

BufferManagerGLES::~BufferManagerGLES()
{
    // Covers only pooled buffers; one still held by a caller is not tracked here and keeps a
    // reference to this manager.
    for (DataBufferGLES* buffer : m_Pending)
        DeleteBuffer(buffer);
    for (FreeMap& map : m_Free)
        for (const FreeEntry& entry : map)
            DeleteBuffer(entry.buffer);
    GLESApi* api = GetCurrentGLESApi();
    for (const Fence& fence : m_Fences)
        if (api && api->gl.glDeleteSync)
            api->gl.glDeleteSync(fence.sync);
}

DataBufferGLES* BufferManagerGLES::AcquireBuffer(size_t size, int usage, bool zeroFill)
{
    const size_t minimum = size_t(std::max(GetGraphicsCaps().minBufferSize, 0));
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        FreeMap& map = m_Free[usage];
        // The smallest free buffer that is big enough; if it exceeds the limit, so do all after
        // it. A request for 1000 bytes takes one of up to 1500, or up to the minimum buffer size
        // if that is larger.
        FreeEntry* candidate = std::lower_bound(map.begin(), map.end(), size,
                                                [](const FreeEntry& entry, size_t wanted) { return entry.size < wanted; });
        // Compute buffers are reused only at exactly their size.
        const size_t limit = usage == kDataBufferCompute ? size : std::max((size * 3) >> 1, minimum);
        if (candidate != map.end() && candidate->size <= limit)
        {
            DataBufferGLES* buffer = candidate->buffer;
            map.erase(candidate);
            if (zeroFill)
                buffer->ZeroFill(size);
            return buffer;
        }
    }
    const size_t allocation = usage == kDataBufferCompute ? size : std::max(size, minimum);
    DataBufferGLES* buffer = FENRA_NEW(DataBufferGLES, kMemGfxDevice)(*this, allocation, usage);
    if (zeroFill)
    {
        // The storage may be larger than the request, and only the requested bytes are zeroed.
        buffer->EnsureStorage(allocation);
        buffer->ZeroFill(size);
    }
    return buffer;
}

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (!buffer)
        return;
    // A buffer of an invalid usage has no free map to go back to.
    if (buffer->GetUsage() < 0 || buffer->GetUsage() >= kDataBufferUsageCount)
    {
        DeleteBuffer(buffer);
        return;
    }
    if (buffer->IsInUse())
        m_Pending.push_back(buffer);
    else
        InsertFree(buffer);
}

void BufferManagerGLES::InsertFree(DataBufferGLES* buffer)
{
    FreeMap& map = m_Free[buffer->GetUsage()];
    const size_t size = buffer->GetSize();
    FreeEntry* position = std::upper_bound(map.begin(), map.end(), size,
                                           [](size_t wanted, const FreeEntry& entry) { return wanted < entry.size; });
    // Kept as an index because push_back may move the array. With sizes 10, 20, 30 a new 20 gets
    // index 2, is appended and then rotated into place: 10, 20, 20, 30.
    const size_t index = size_t(position - map.begin());
    map.push_back({size, buffer});
    std::rotate(map.begin() + index, map.end() - 1, map.end());
}

void BufferManagerGLES::AdvanceFrame()
{
    GLESApi* api = GetCurrentGLESApi();
    if (api && GetGraphicsCaps().gles.hasSyncObjects && api->gl.glFenceSync)
    {
        size_t signalled = 0;
        for (; signalled < m_Fences.size(); ++signalled)
        {
            const Fence& fence = m_Fences[signalled];
            // A zero timeout polls without waiting. Fences are in frame order, so the first
            // unsignalled one ends the search.
            if (api->gl.glClientWaitSync(fence.sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_CompletedFrame = fence.frame;
            api->gl.glDeleteSync(fence.sync);
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + signalled);
        // Placed before the frame number moves on, so the fence stands for the commands of the
        // frame that ends here.
        m_Fences.push_back({api->gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
    {
        // Without fences the completed frame trails the current one by the initial gap of 4: a
        // buffer used in frame 4 becomes free after four advances.
        ++m_CompletedFrame;
    }
    ++m_CurrentFrame;

    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (buffer->IsInUse())
        {
            ++i;
            continue;
        }
        InsertFree(buffer);
        // The last entry fills the gap, so i stays put to check it next.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
    }
    if (m_CurrentFrame % kCollectInterval == 0)
        Collect();
}

void BufferManagerGLES::Collect()
{
    for (FreeMap& map : m_Free)
    {
        size_t kept = 0;
        for (size_t i = 0; i < map.size(); ++i)
        {
            DataBufferGLES* buffer = map[i].buffer;
            const uint32_t idle = m_CurrentFrame - buffer->GetLastUseFrame();
            // Large buffers go sooner: 61440 bytes add about 10.24, enough after 49 idle frames,
            // while the full bonus of 50 needs only 9.
            const double age = double(idle) + std::min(double(buffer->GetSize()) * kCollectBytesPerFrame,
                                                       kCollectMaxSizeBonus);
            if (age >= kCollectAge && !buffer->IsInUse())
                DeleteBuffer(buffer);
            else
                map[kept++] = map[i];
        }
        // Survivors were moved down in order, so the map stays sorted for the binary searches.
        map.resize_uninitialized(kept);
    }
}

void BufferManagerGLES::DeleteBuffer(DataBufferGLES* buffer)
{
    FENRA_DELETE(buffer, kMemGfxDevice);
}
