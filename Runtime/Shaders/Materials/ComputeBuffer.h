#pragma once

// A compute buffer as the compute operations of command buffers see it: the
// device buffer (absent until made) and the buffer's type flags, of which
// the append and counter kinds have a hidden counter.

#include <cstdint>

class GfxBuffer;

enum ComputeBufferTypeFlags : uint32_t
{
    kComputeBufferRaw = 1u << 0,
    kComputeBufferAppend = 1u << 1,
    kComputeBufferCounter = 1u << 2,
};

class ComputeBuffer
{
public:
    ComputeBuffer(GfxBuffer* buffer, uint32_t typeFlags) : m_Buffer(buffer), m_TypeFlags(typeFlags) {}

    GfxBuffer* GetBufferHandle() const { return m_Buffer; }
    uint32_t GetTypeFlags() const { return m_TypeFlags; }
    bool HasCounter() const { return (m_TypeFlags & (kComputeBufferAppend | kComputeBufferCounter)) != 0; }

    // Sets the hidden counter of an append or counter buffer; nothing for other buffers.
    void SetCounterValue(uint32_t value);
    // Copies the source's counter into the destination at the offset; warns of
    // an offset that is not a multiple of 4. Nothing without both device buffers.
    static void CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination, uint32_t dstOffsetBytes);

private:
    GfxBuffer* m_Buffer;
    uint32_t m_TypeFlags;
};
