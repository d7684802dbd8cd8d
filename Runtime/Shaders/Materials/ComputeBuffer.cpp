/*
 * Forwards hidden-counter operations to the graphics device and silently ignores buffers that lack
 * a device buffer or a counter.
 */
#include "Runtime/Shaders/Materials/ComputeBuffer.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

void ComputeBuffer::SetCounterValue(uint32_t value)
{
    if (m_Buffer != nullptr && HasCounter())
        GetGfxDevice().SetComputeBufferCounter(m_Buffer, value);
}

void ComputeBuffer::CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination, uint32_t dstOffsetBytes)
{
    if (source == nullptr || destination == nullptr || source->m_Buffer == nullptr || destination->m_Buffer == nullptr)
        return;
    if (dstOffsetBytes % 4 != 0)
        WarningString("dstOffsetBytes must be a multiple of 4");
    // The destination's type flags are not checked; only the source needs a counter.
    if (source->HasCounter())
        GetGfxDevice().CopyComputeBufferCount(source->m_Buffer, destination->m_Buffer, dstOffsetBytes);
}
