#pragma once

// CPU-written GPU memory handed out in slices of large shared Metal buffers
// (chunks). A chunk serves one frame: the first hand-out of a later frame
// retires it, and a retired chunk is taken again only once the GPU has
// completed its frame, so the CPU never writes what the GPU may read and
// never waits for it. The pool grows to about three frames of demand and is
// trimmed slowly while chunks stay idle.

#include <cstdint>
#include <deque>
#include <memory>

#include "Runtime/Core/Threads/Mutex.h"

class MTLBuffer;
class MTLDevice;

// Where a buffer's bytes are: contents + offset, size bytes.
struct MetalBufferSlice
{
    std::shared_ptr<MTLBuffer> buffer;
    uint8_t* contents = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    // The frame of the last CPU write or GPU use.
    uint32_t lastUseFrame = 0;
};

// The owners' kinds, used in the chunks' labels.
enum MetalScratchKind : uint32_t
{
    kMetalScratchShared = 0,
    kMetalScratchGeometry = 1,
    kMetalScratchCompute = 4,
};

struct MetalScratchChunk
{
    uint32_t kind = 0;
    std::shared_ptr<MTLBuffer> buffer;
    // The frame of the last hand-out or, when later, of the last GPU use of a retired slice; the bytes handed out
    // since the hand-out.
    uint32_t frame = 0;
    uint32_t used = 0;
    uint32_t length = 0;
    uint8_t* contents = nullptr;
};

class MetalScratchBuffer
{
public:
    MetalScratchBuffer(std::shared_ptr<MTLDevice> device, uint32_t kind, uint32_t minChunkSize, uint32_t maxChunks,
                       uint32_t minKeep);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // size writable bytes valid for the current frame (null when no Metal buffer could be made);
    // alignment 0 means none. The slice, when given, records where they are.
    uint8_t* Allocate(uint32_t size, MetalBufferSlice* slice, uint32_t alignment);
    // The owner leaves the slice, which the GPU may read up to its last-use frame: the chunk that holds it is not
    // handed out again before that frame has completed.
    void RetireSlice(const MetalBufferSlice& slice);
    // Once per frame: the demand statistics and the trimming of idle chunks.
    void FrameStep();
    // Returns every chunk; the current one waits in the retired queue while the GPU may use it.
    void Reset();

    uint32_t GetMinChunkSize() const { return m_MinChunkSize; }
    size_t GetFreeChunkCount() const { return m_FreeChunks.size(); }
    uint32_t GetTargetChunks() const { return m_TargetChunks; }
    const MetalScratchChunk* GetCurrentChunk() const { return m_Current; }
    const MetalScratchChunk* GetFreeChunk(size_t index) const { return m_FreeChunks[index]; }

private:
    void AcquireChunk(uint32_t size);
    std::shared_ptr<MTLBuffer> NewMetalBuffer(uint32_t size);
    // False (the record's buffer null) when the Metal buffer could not be made.
    bool FillChunk(MetalScratchChunk& chunk, uint32_t size);

    std::shared_ptr<MTLDevice> m_Device;
    uint32_t m_Kind;
    int32_t m_BuffersCreated = -1;
    uint32_t m_LastSteppedFrame = UINT32_MAX;
    uint32_t m_MinChunkSize;
    uint32_t m_MaxChunks;
    uint32_t m_MinKeep;
    uint32_t m_TargetChunks = 0;
    uint32_t m_WindowFrames = 0;
    uint32_t m_WindowTotal = 0;
    uint32_t m_AcquiredThisFrame = 0;
    uint32_t m_AveragePerFrame = 0;
    double m_WindowStart = 0.0;
    uint32_t m_TrimIdleCap = 0;
    uint32_t m_StepsSinceTrim = 0;
    MetalScratchChunk* m_Current = nullptr;
    std::deque<MetalScratchChunk*> m_FreeChunks;
    Mutex m_Mutex;
};

// Frees the chunks of destroyed scratch buffers that the GPU is done with;
// every tenth frame unless forced, and all of them when forced.
void SweepRetiredScratchChunks(bool force);
size_t GetRetiredScratchChunkCount();
