/*
 * Hands out CPU-writable slices by moving an offset through the current chunk, and changes the
 * chunk when the frame number changes or a request does not fit. A replaced chunk joins the back
 * of a queue with its frame stamp, and the front one is taken again once the GPU has passed that
 * stamp. FrameStep turns the chunks taken per frame into the target that decides between growing
 * and reusing, and trims idle ones. A current chunk still in use at Reset moves to a list shared
 * by all scratch buffers, which SweepRetiredScratchChunks empties.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "Platform/Host/Clock.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

namespace
{
constexpr double kAveragingWindowSeconds = 10.0;
constexpr uint32_t kFramesBetweenTrims = 60;

// Chunks of destroyed scratch buffers that the GPU may still read.
struct RetiredChunks
{
    Mutex mutex;
    std::deque<MetalScratchChunk*> chunks;
};

RetiredChunks& GetRetiredChunks()
{
    static RetiredChunks s_Retired;
    return s_Retired;
}

bool IsDoneOnGpu(const MetalScratchChunk& chunk)
{
    // The comparison is strict: a chunk stamped 7 is still busy when the completed number is 7 and
    // done when it is 8.
    return chunk.frame < GetMetalCompletedFrameNumber();
}

void FreeChunk(MetalScratchChunk* chunk)
{
    FENRA_DELETE(chunk, kMemGfxDevice);
}
}

MetalScratchBuffer::MetalScratchBuffer(std::shared_ptr<MTLDevice> device, uint32_t kind, uint32_t minChunkSize,
                                       uint32_t maxChunks, uint32_t minKeep)
    : m_Device(std::move(device)), m_Kind(kind), m_MinChunkSize(minChunkSize), m_MaxChunks(maxChunks),
      m_MinKeep(minKeep), m_WindowStart(PlatformHost::GetTimeSinceStartup())
{
    // Nothing is there to free yet; this call gives m_TrimIdleCap its starting value.
    Reset();
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    Reset();
}

std::shared_ptr<MTLBuffer> MetalScratchBuffer::NewMetalBuffer(uint32_t size)
{
    // Larger requests round up to a power of two: with a minimum of 65536, a request for 70000
    // makes 131072 bytes. The minimum itself is used as given.
    const uint32_t length = size <= m_MinChunkSize ? m_MinChunkSize : std::bit_ceil(size);
    std::shared_ptr<MTLBuffer> buffer = m_Device->newBufferWithLength(length);
    if (buffer == nullptr)
        return nullptr;
    // Counts from -1, so the first label ends in _0, and a failed creation uses up no number.
    ++m_BuffersCreated;
    char label[48];
    std::snprintf(label, sizeof(label), "ScratchBuffer%d_%i", static_cast<int>(m_Kind), m_BuffersCreated);
    buffer->setLabel(label);
    return buffer;
}

bool MetalScratchBuffer::FillChunk(MetalScratchChunk& chunk, uint32_t size)
{
    // The old Metal buffer goes; command buffers that use it keep their own reference.
    chunk.buffer = NewMetalBuffer(size);
    chunk.length = chunk.buffer != nullptr ? static_cast<uint32_t>(chunk.buffer->length()) : 0;
    chunk.contents = chunk.buffer != nullptr ? static_cast<uint8_t*>(chunk.buffer->contents()) : nullptr;
    return chunk.buffer != nullptr;
}

void MetalScratchBuffer::AcquireChunk(uint32_t size)
{
    if (m_Current != nullptr)
        m_FreeChunks.push_back(m_Current);
    m_Current = nullptr;

    // The current chunk has just been queued, so this counts all the chunks the pool owns and
    // m_MaxChunks limits the whole pool.
    const size_t queuedBeforePop = m_FreeChunks.size();
    MetalScratchChunk* popped = nullptr;
    // Below the target a new chunk is preferred even if the front one is idle: with a target of 6
    // and 4 queued, nothing is popped here.
    const bool growing = m_TargetChunks != 0 && m_FreeChunks.size() < m_TargetChunks;
    if (!growing && !m_FreeChunks.empty() && IsDoneOnGpu(*m_FreeChunks.front()))
    {
        popped = m_FreeChunks.front();
        m_FreeChunks.pop_front();
        // A popped chunk that is too short keeps its record and gets a larger Metal buffer further
        // down.
        if (popped->length >= size)
            m_Current = popped;
    }
    if (m_Current == nullptr && popped == nullptr && queuedBeforePop < m_MaxChunks)
    {
        MetalScratchChunk* chunk = FENRA_NEW(MetalScratchChunk, kMemGfxDevice)();
        chunk->kind = m_Kind;
        if (!FillChunk(*chunk, size))
        {
            FreeChunk(chunk);
            return;
        }
        m_Current = chunk;
    }
    if (m_Current == nullptr)
    {
        // Reused in place with a new Metal buffer: no record is ever dropped.
        MetalScratchChunk* chunk = popped;
        if (chunk == nullptr)
        {
            // Reached with at least m_MaxChunks chunks queued, so a front exists as long as that
            // limit is not zero. The GPU may still read this chunk, which is why it gets a new
            // Metal buffer instead of being overwritten.
            chunk = m_FreeChunks.front();
            m_FreeChunks.pop_front();
        }
        if (!FillChunk(*chunk, size))
        {
            m_FreeChunks.push_front(chunk);
            return;
        }
        m_Current = chunk;
    }
    m_Current->used = 0;
    m_Current->frame = GetMetalCurrentFrameNumber();
    ++m_AcquiredThisFrame;
}

uint8_t* MetalScratchBuffer::Allocate(uint32_t size, MetalBufferSlice* slice, uint32_t alignment)
{
    Mutex::AutoLock lock(m_Mutex);
    // Rounds up by division, so the alignment need not be a power of two: 100 used bytes with
    // alignment 256 start at 256. The 64-bit result keeps start + size from wrapping in the test
    // below.
    auto startIn = [alignment](const MetalScratchChunk* chunk) {
        const uint64_t used = chunk != nullptr ? chunk->used : 0;
        return alignment != 0 ? (used + alignment - 1) / alignment * alignment : used;
    };
    uint64_t start = startIn(m_Current);
    if (m_Current == nullptr || m_Current->frame != GetMetalCurrentFrameNumber() || start + size > m_Current->length)
    {
        AcquireChunk(size);
        if (m_Current == nullptr)
        {
            if (slice != nullptr)
                *slice = {};
            return nullptr;
        }
        start = startIn(m_Current);
    }
    if (slice != nullptr)
    {
        slice->buffer = m_Current->buffer;
        slice->contents = m_Current->contents;
        slice->offset = static_cast<uint32_t>(start);
        slice->size = size;
        slice->lastUseFrame = GetMetalCurrentFrameNumber();
    }
    m_Current->used = static_cast<uint32_t>(start + size);
    return m_Current->contents + start;
}

void MetalScratchBuffer::RetireSlice(const MetalBufferSlice& slice)
{
    if (slice.buffer == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    const auto keep = [&slice](MetalScratchChunk* chunk) {
        // Matching by Metal buffer means a slice whose chunk has been refilled since finds
        // nothing. The maximum keeps a stamp from moving backwards.
        if (chunk != nullptr && chunk->buffer == slice.buffer)
            chunk->frame = std::max(chunk->frame, slice.lastUseFrame);
    };
    keep(m_Current);
    std::for_each(m_FreeChunks.begin(), m_FreeChunks.end(), keep);
}

void MetalScratchBuffer::FrameStep()
{
    const uint32_t frame = GetMetalCurrentFrameNumber();
    if (m_LastSteppedFrame == frame)
        return;
    m_LastSteppedFrame = frame;

    const double now = PlatformHost::GetTimeSinceStartup();
    if (now - m_WindowStart >= kAveragingWindowSeconds)
    {
        m_WindowStart = now;
        m_WindowFrames = m_WindowTotal = 0;
    }
    // Frames that took no chunk are left out of the average. Five chunks over two frames average 2
    // after integer division, for a target of 6; the target then stands until the next frame with
    // demand.
    if (m_AcquiredThisFrame != 0)
    {
        ++m_WindowFrames;
        m_WindowTotal += m_AcquiredThisFrame;
        m_AcquiredThisFrame = 0;
        m_AveragePerFrame = m_WindowTotal / m_WindowFrames;
        m_TargetChunks = 3 * m_AveragePerFrame;
    }

    if (++m_StepsSinceTrim < kFramesBetweenTrims)
        return;
    uint32_t idle = 0;
    for (const MetalScratchChunk* chunk : m_FreeChunks)
        idle += IsDoneOnGpu(*chunk) ? 1 : 0;
    idle = std::min(idle, m_TrimIdleCap);
    if (idle >= 2)
    {
        Mutex::AutoLock lock(m_Mutex);
        // Frees about a third of the idle chunks, and at least one: 8 idle allow 2, and 2 idle
        // allow 1.
        uint32_t toFree = std::max(1u, (idle - 1) / 3);
        for (auto it = m_FreeChunks.begin(); it != m_FreeChunks.end() && toFree > 0;)
        {
            // Never down to the minimum kept (or the target) or below.
            const size_t remaining = m_FreeChunks.size() - 1;
            if (remaining <= m_MinKeep || (m_TargetChunks != 0 && remaining < m_TargetChunks))
                break;
            if (!IsDoneOnGpu(**it))
            {
                ++it;
                continue;
            }
            FreeChunk(*it);
            it = m_FreeChunks.erase(it);
            --toFree;
        }
    }
    m_TrimIdleCap = m_MaxChunks;
    m_StepsSinceTrim = 0;
}

void MetalScratchBuffer::Reset()
{
    Mutex::AutoLock lock(m_Mutex);
    for (MetalScratchChunk* chunk : m_FreeChunks)
        FreeChunk(chunk);
    m_FreeChunks.clear();
    if (m_Current != nullptr)
    {
        if (IsDoneOnGpu(*m_Current))
            FreeChunk(m_Current);
        else
        {
            RetiredChunks& retired = GetRetiredChunks();
            // Taken while m_Mutex is held. The sweep and the count take this lock alone, so the
            // two locks are never taken in opposite order.
            Mutex::AutoLock retiredLock(retired.mutex);
            retired.chunks.push_back(m_Current);
        }
    }
    m_Current = nullptr;
    m_TrimIdleCap = m_MaxChunks;
    m_StepsSinceTrim = 0;
}

void SweepRetiredScratchChunks(bool force)
{
    if (!force && GetMetalCurrentFrameNumber() % 10 != 0)
        return;
    RetiredChunks& retired = GetRetiredChunks();
    Mutex::AutoLock lock(retired.mutex);
    std::erase_if(retired.chunks, [force](MetalScratchChunk* chunk) {
        if (!force && !IsDoneOnGpu(*chunk))
            return false;
        FreeChunk(chunk);
        return true;
    });
}

size_t GetRetiredScratchChunkCount()
{
    RetiredChunks& retired = GetRetiredChunks();
    Mutex::AutoLock lock(retired.mutex);
    return retired.chunks.size();
}
