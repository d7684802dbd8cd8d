#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <algorithm>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

MetalScratchBuffer::MetalScratchBuffer(std::shared_ptr<MTLDevice> device, uint32_t minimumChunkSize)
    : m_Device(std::move(device)), m_MinimumChunkSize(minimumChunkSize)
{
}

MetalScratchBuffer::~MetalScratchBuffer() = default;

MetalScratchBuffer::Chunk* MetalScratchBuffer::TakeChunk(uint32_t size)
{
    const uint32_t completed = GetMetalCompletedFrameNumber();
    for (size_t i = 0; i < m_Chunks.size(); ++i)
    {
        Chunk& chunk = m_Chunks[i];
        if (chunk.retired && chunk.frame < completed && chunk.buffer->length() >= size)
        {
            chunk.retired = false;
            chunk.used = 0;
            m_Current = static_cast<int>(i);
            return &chunk;
        }
    }
    std::shared_ptr<MTLBuffer> buffer = m_Device->newBufferWithLength(std::max(size, m_MinimumChunkSize));
    if (buffer == nullptr)
    {
        ErrorString("Metal: scratch buffer chunk could not be allocated");
        return nullptr;
    }
    m_Chunks.push_back({std::move(buffer), 0, 0, false});
    m_Current = static_cast<int>(m_Chunks.size() - 1);
    return &m_Chunks.back();
}

bool MetalScratchBuffer::Allocate(uint32_t size, uint32_t alignment, MetalBufferSlice& slice)
{
    slice = {};
    Chunk* chunk = m_Current >= 0 ? &m_Chunks[m_Current] : nullptr;
    auto alignedStart = [alignment](uint32_t used) { return (used + alignment - 1) & ~(alignment - 1); };
    if (chunk == nullptr || uint64_t(alignedStart(chunk->used)) + size > chunk->buffer->length())
    {
        if (chunk != nullptr)
            chunk->retired = true;
        chunk = TakeChunk(size);
        if (chunk == nullptr)
            return false;
    }
    const uint32_t start = alignedStart(chunk->used);
    chunk->used = start + size;
    chunk->frame = GetMetalCurrentFrameNumber();
    slice.buffer = chunk->buffer.get();
    slice.contents = static_cast<uint8_t*>(chunk->buffer->contents());
    slice.offset = start;
    slice.size = size;
    slice.frame = chunk->frame;
    return true;
}

void MetalScratchBuffer::FrameStep()
{
    if (m_Current < 0)
        return;
    // Its frame stays that of its last slice.
    m_Chunks[m_Current].retired = true;
    m_Current = -1;
}
