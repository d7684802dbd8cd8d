#pragma once

// CPU-written GPU memory handed out in slices of large shared Metal buffers
// (chunks). A chunk that fills up is retired with the current frame number
// and taken again once the GPU has completed that frame.

#include <cstdint>
#include <memory>
#include <vector>

class MTLBuffer;
class MTLDevice;

struct MetalBufferSlice
{
    MTLBuffer* buffer = nullptr;
    uint8_t* contents = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    // The frame that last used the slice.
    uint32_t frame = 0;
};

class MetalScratchBuffer
{
public:
    MetalScratchBuffer(std::shared_ptr<MTLDevice> device, uint32_t minimumChunkSize);
    ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // False (slice cleared) when no memory could be had; alignment is a power of two.
    bool Allocate(uint32_t size, uint32_t alignment, MetalBufferSlice& slice);
    // At the start of a frame: the chunk in use is retired, so the frame starts on memory the GPU is done with.
    void FrameStep();
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    struct Chunk
    {
        std::shared_ptr<MTLBuffer> buffer;
        uint32_t used = 0;
        // The frame of the last slice handed out; reusable once the GPU completed it.
        uint32_t frame = 0;
        bool retired = false;
    };
    Chunk* TakeChunk(uint32_t size);

    std::shared_ptr<MTLDevice> m_Device;
    uint32_t m_MinimumChunkSize;
    std::vector<Chunk> m_Chunks;
    int m_Current = -1;
};
