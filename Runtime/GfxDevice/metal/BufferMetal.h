#pragma once

// The Metal device's vertex, index and compute buffers. A buffer owns no
// Metal buffer: its bytes live in a slice of its own scratch buffer, and a
// buffer that the GPU may still read, static or dynamic, moves to a fresh
// slice on write (copying what it held) instead of waiting or overwriting
// what a frame in flight reads. Compute buffers keep a counter
// word in front of their data, padded to the device's storage-view alignment. Shells (no scratch buffer) wrap
// slices of other memory for one draw.

#include <algorithm>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class MTLCommandBuffer;
class MTLDevice;

class BufferMetal : public GfxBuffer
{
public:
    // A shell gets no storage; otherwise the first slice is made here and the
    // initial data, when given, written into it.
    BufferMetal(std::shared_ptr<MTLDevice> device, const GfxBufferDesc& desc, const void* initialData, bool shell);
    ~BufferMetal() override;

    bool IsCompute() const { return (GetDesc().target & kGfxBufferTargetComputeMask) != 0; }
    bool HasCounter() const { return m_HasCounter; }
    uint32_t GetCounterOffset() const { return m_CounterOffset; }
    // Compute slices start on the counter's padding, so that their data does too.
    uint32_t SliceAlignment() const { return std::max<uint32_t>(m_CounterOffset, 1); }
    MetalBufferSlice& GetSlice() { return m_Slice; }
    const MetalBufferSlice& GetSlice() const { return m_Slice; }
    MetalScratchBuffer* GetScratch() const { return m_Scratch.get(); }
    // The bytes the buffer holds (the counter word included).
    uint32_t GetStorageSize() const { return m_Scratch != nullptr ? m_Scratch->GetMinChunkSize() : m_Slice.size; }

    // The CPU address to write at; length 0 means up to the end.
    uint8_t* BeginWrite(size_t offset, size_t length);
    void EndWrite();
    // The whole buffer from data.
    void WriteAll(const void* data);
    void SetLabel(const char* name);
    const std::string& GetLabel() const { return m_Label; }

    // The last command buffers that may write the data or the counter on the GPU.
    std::shared_ptr<MTLCommandBuffer> dataWriter;
    std::shared_ptr<MTLCommandBuffer> counterWriter;
    bool gpuWritePending = false;

private:
    void ApplyLabel();

    MetalBufferSlice m_Slice;
    std::unique_ptr<MetalScratchBuffer> m_Scratch;
    int64_t m_WriteOffset = -1;
    int64_t m_WriteLength = -1;
    bool m_SliceReplaced = false;
    std::string m_Label;
    bool m_HasCounter = false;
    uint32_t m_CounterOffset = 0;
};
