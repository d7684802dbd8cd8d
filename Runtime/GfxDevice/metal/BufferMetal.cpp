#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include <algorithm>
#include <cstring>

#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Slices a buffer may have at once while frames in flight read the earlier ones, and the fewest kept idle.
constexpr uint32_t kMaxSlices = 16;
constexpr uint32_t kMinKeptSlices = 4;

GfxBufferDesc SizedDescriptor(GfxBufferDesc desc)
{
    if (desc.size == 0)
    {
        LogString("Metal: buffer with 0 size was requested\n");
        desc.size = 1;
    }
    return desc;
}
}

BufferMetal::BufferMetal(std::shared_ptr<MTLDevice> device, const GfxBufferDesc& desc, const void* initialData,
                         bool shell)
    : GfxBuffer(shell ? desc : SizedDescriptor(desc))
{
    const GfxBufferDesc& sized = GetDesc();
    const bool compute = IsCompute();
    m_HasCounter = (sized.target & kGfxBufferTargetWithCounter) != 0;
    uint32_t size = sized.size;
    if (compute)
    {
        // The counter word, padded so that the data starts where a storage
        // view of the buffer may (shaders bind the data, not the counter).
        m_CounterOffset = static_cast<uint32_t>(
            std::max<VkDeviceSize>(4, device != nullptr ? device->minStorageBufferOffsetAlignment() : 0));
        size += m_CounterOffset;
    }
    if (shell)
        return;
    m_Scratch = std::make_unique<MetalScratchBuffer>(std::move(device),
                                                     compute ? kMetalScratchCompute : kMetalScratchGeometry, size,
                                                     kMaxSlices, kMinKeptSlices);
    // A buffer given its data takes its first slice when the data is written.
    if (!(initialData != nullptr && !compute))
        m_Scratch->Allocate(size, &m_Slice, SliceAlignment());
    if (compute)
    {
        SetLabel(FormatString("Compute_%d", sized.id).c_str());
        if (m_Slice.contents != nullptr)
            std::memset(m_Slice.contents + m_Slice.offset, 0, m_Slice.size);
    }
    if (initialData != nullptr)
        WriteAll(initialData);
}

BufferMetal::~BufferMetal()
{
    if (m_Scratch != nullptr)
        m_Scratch->RetireSlice(m_Slice);
    m_Slice = {};
    m_WriteOffset = m_WriteLength = -1;
    m_SliceReplaced = false;
    dataWriter.reset();
    counterWriter.reset();
    m_CounterOffset = 0;
    m_Scratch.reset();
}

uint8_t* BufferMetal::BeginWrite(size_t offset, size_t length)
{
    if (m_Scratch == nullptr)
        return m_Slice.contents != nullptr ? m_Slice.contents + m_Slice.offset + offset : nullptr;
    const uint32_t storage = m_Scratch->GetMinChunkSize();
    if (length == 0)
        length = storage > offset ? storage - offset : 0;
    if (m_Slice.buffer == nullptr || m_Slice.lastUseFrame >= GetMetalCompletedFrameNumber())
    {
        // The GPU may still read the old slice, static buffers' too: write a copy elsewhere, and keep the old
        // slice's chunk from being handed out before the last frame that used it has completed.
        m_Scratch->RetireSlice(m_Slice);
        m_Scratch->FrameStep();
        MetalBufferSlice replacement;
        if (m_Scratch->Allocate(storage, &replacement, SliceAlignment()) == nullptr)
            return nullptr;
        if (m_Slice.contents != nullptr)
            std::memcpy(replacement.contents + replacement.offset, m_Slice.contents + m_Slice.offset,
                        std::min(replacement.size, m_Slice.size));
        m_Slice = std::move(replacement);
        m_SliceReplaced = true;
        ApplyLabel();
    }
    if (m_Slice.contents == nullptr)
        return nullptr;
    m_WriteOffset = static_cast<int64_t>(offset);
    m_WriteLength = static_cast<int64_t>(length);
    return m_Slice.contents + m_Slice.offset + offset;
}

void BufferMetal::EndWrite()
{
    m_Slice.lastUseFrame = GetMetalCurrentFrameNumber();
    m_WriteOffset = m_WriteLength = -1;
    m_SliceReplaced = false;
}

void BufferMetal::WriteAll(const void* data)
{
    if (data == nullptr || m_Scratch == nullptr)
        return;
    // The data follows a compute buffer's counter word; the caller's data holds the descriptor's size.
    const uint32_t size = m_Scratch->GetMinChunkSize() - m_CounterOffset;
    if (uint8_t* destination = BeginWrite(m_CounterOffset, size))
        std::memcpy(destination, data, size);
    EndWrite();
}

void BufferMetal::SetLabel(const char* name)
{
    m_Label = name != nullptr ? name : "";
    ApplyLabel();
}

void BufferMetal::ApplyLabel()
{
    if (m_Slice.buffer != nullptr && !m_Label.empty())
        m_Slice.buffer->setLabel(m_Label);
}
