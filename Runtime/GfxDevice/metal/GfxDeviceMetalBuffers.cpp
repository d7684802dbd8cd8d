// The Metal device's buffers: creation, writes, names, compute-buffer data and
// the waits for GPU writers; vertex declarations and the dynamic vertex buffer.

#include <algorithm>
#include <cstring>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The two checks are independent: a buffer with both the vertex and the index bit adds its bytes
// to both pairs of counters, and one with neither bit is not counted.
void AddUploadStats(GfxDeviceStats& stats, const GfxBufferDesc& desc, int64_t bytes)
{
    if (desc.target & kGfxBufferTargetVertex)
    {
        stats.vertexBufferUploads++;
        stats.vertexBufferUploadBytes += bytes;
    }
    if (desc.target & kGfxBufferTargetIndex)
    {
        stats.indexBufferUploads++;
        stats.indexBufferUploadBytes += bytes;
    }
}
}

// Counts the initial upload only when data was passed. The size comes from the new buffer's own
// description, not from the argument.
GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    BufferMetal* buffer = FENRA_NEW(BufferMetal, kMemGfxDevice)(m_Device, desc, initialData, false);
    if (initialData != nullptr)
        AddUploadStats(GetFrameStats(), buffer->GetDesc(), buffer->GetDesc().size);
    // emplace leaves an existing entry for the same id in place, so the map may point to another
    // buffer than this one. DeleteBuffer checks for that before it erases.
    if (buffer->IsCompute())
        m_ComputeBuffers.emplace(buffer->GetDesc().id, buffer);
    RegisterBuffer(buffer);
    return buffer;
}

// A whole-buffer write, counted at the full described size. A buffer without scratch storage is
// left alone and adds nothing to the statistics.
void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    auto* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || data == nullptr || metal->GetScratch() == nullptr)
        return;
    metal->WriteAll(data);
    AddUploadStats(GetFrameStats(), metal->GetDesc(), metal->GetDesc().size);
}

// Pairs with EndBufferWrite, which takes the byte count for the statistics. A null buffer yields
// null here and is ignored there.
void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    return buffer != nullptr ? static_cast<BufferMetal*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    static_cast<BufferMetal*>(buffer)->EndWrite();
    AddUploadStats(GetFrameStats(), buffer->GetDesc(), static_cast<int64_t>(bytesWritten));
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    auto* metal = static_cast<BufferMetal*>(buffer);
    UnregisterBuffer(buffer);
    // The id and the compute flag are read now because they are needed after the buffer is
    // deleted.
    const int id = metal->GetDesc().id;
    const bool compute = metal->IsCompute();
    if (compute)
    {
        auto found = m_ComputeBuffers.find(id);
        // Erase only an entry that is this buffer; the id may be mapped to a different one.
        if (found != m_ComputeBuffers.end() && found->second == metal)
            m_ComputeBuffers.erase(found);
    }
    FENRA_DELETE(metal, kMemGfxDevice);
    // The id is released last, once neither the map nor a live buffer uses it. Id 0 is never given
    // back.
    if (compute && id != 0)
        FreeBufferID(id);
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->SetLabel(name);
}

void* GfxDeviceMetal::GetNativeBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    // Taken by reference so that the frame stamp lands in the buffer's own slice. Handing out the
    // pointer counts as a use in the current frame, and the caller gets no ownership.
    MetalBufferSlice& slice = static_cast<BufferMetal*>(buffer)->GetSlice();
    slice.lastUseFrame = GetMetalCurrentFrameNumber();
    return slice.buffer.get();
}

GfxBuffer* GfxDeviceMetal::GetComputeBufferByID(int id) const
{
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

// Records the current command buffer as the one to wait for, so it must run while the command
// buffer that holds the GPU write is still current. WaitForGpuWriter consumes these fields.
void GfxDeviceMetal::MarkGpuWritten(BufferMetal& buffer)
{
    buffer.gpuWritePending = true;
    buffer.dataWriter = m_CommandState.commandBuffer;
    if (buffer.HasCounter())
        buffer.counterWriter = m_CommandState.commandBuffer;
}

// Blocks the CPU until the recorded writer of the data or of the counter has finished, then
// forgets it. With no writer recorded it returns at once, so repeated calls cost little.
void GfxDeviceMetal::WaitForGpuWriter(BufferMetal& buffer, bool counter)
{
    // A reference, so the reset at the end clears the buffer's own field.
    std::shared_ptr<MTLCommandBuffer>& writer = counter ? buffer.counterWriter : buffer.dataWriter;
    if (writer == nullptr)
        return;
    // Status values rise from not enqueued through committed to completed and error. Below
    // committed the work has not been submitted, and waiting for it without a commit would never
    // end.
    if (writer->status() < MTLCommandBufferStatusCommitted)
    {
        if (GetRenderEncoder() != nullptr)
            EndRenderPassAndResetTargets(true);
        // Cleared here so that the pending check further down does not commit a second time.
        buffer.gpuWritePending = false;
        CommitCommandBuffer();
        EnsureCommandBuffer();
    }
    if (writer->status() < MTLCommandBufferStatusCompleted)
        writer->waitUntilCompleted();
    // Still set only if the writer had been committed before this call.
    if (buffer.gpuWritePending)
    {
        if (GetRenderEncoder() != nullptr)
            EndRenderPassAndResetTargets(true);
        CommitCommandBuffer(kMetalCommitUntilCompleted);
        EnsureCommandBuffer();
        buffer.gpuWritePending = false;
    }
    writer.reset();
}

void GfxDeviceMetal::UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t offset, size_t size)
{
    auto* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || data == nullptr)
        return;
    // Data and counter may have separate writers. After MarkGpuWritten they share one command
    // buffer, so the second call then finds it completed and only drops the reference.
    WaitForGpuWriter(*metal, false);
    WaitForGpuWriter(*metal, true);
    const size_t start = offset + metal->GetCounterOffset();
    const size_t storage = metal->GetStorageSize();
    // Also keeps the unsigned subtraction below from wrapping. With a counter offset of 16 and 80
    // bytes of storage, offset 60 and size 16 give start 76 and length 4.
    if (start >= storage)
        return;
    const size_t length = std::min(size, storage - start);
    if (uint8_t* destination = metal->BeginWrite(start, length))
        std::memcpy(destination, data, length);
    metal->EndWrite();
}

void GfxDeviceMetal::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t offset, size_t size)
{
    auto* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || destination == nullptr)
        return;
    WaitForGpuWriter(*metal, false);
    const MetalBufferSlice& slice = metal->GetSlice();
    // Bytes left after the counter area, or 0 if the slice is no larger than it. Reads past the
    // end are cut short, and the rest of the destination stays untouched.
    const size_t data = slice.size > metal->GetCounterOffset() ? slice.size - metal->GetCounterOffset() : 0;
    if (slice.contents == nullptr || offset >= data)
        return;
    const size_t length = std::min(size, data - offset);
    std::memcpy(destination, slice.contents + slice.offset + metal->GetCounterOffset() + offset, length);
}

void GfxDeviceMetal::SetComputeBufferCounter(GfxBuffer* buffer, uint32_t value)
{
    auto* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || !metal->HasCounter())
        return;
    // Only the counter's writer matters here; the word sits at the very start of the storage,
    // before the data.
    WaitForGpuWriter(*metal, true);
    if (uint8_t* counter = metal->BeginWrite(0, 4))
        std::memcpy(counter, &value, sizeof(value));
    metal->EndWrite();
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations->GetVertexDeclaration(layout);
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    // The shared scratch buffer is dereferenced, so it must exist before the first call.
    return FENRA_NEW(MetalDynamicVBO, GetMemLabel())(*this, *m_SharedScratchBuffer);
}

// The source's counter word lands in the destination's data on the GPU, after what was encoded before.
void GfxDeviceMetal::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset)
{
    auto* from = static_cast<BufferMetal*>(source);
    auto* to = static_cast<BufferMetal*>(destination);
    if (from == nullptr || to == nullptr || !from->IsCompute() || !to->IsCompute() || !from->HasCounter())
        return;
    const MetalBufferSlice& counter = from->GetSlice();
    const MetalBufferSlice& data = to->GetSlice();
    // Widened before adding so the sum cannot wrap at 32 bits. With a counter offset of 16,
    // destination offset 8 gives 24, and the slice needs at least 28 bytes.
    const size_t at = size_t(to->GetCounterOffset()) + destinationOffset;
    if (counter.buffer == nullptr || data.buffer == nullptr || at + sizeof(uint32_t) > data.size)
    {
        ErrorString(FormatString("Metal: cannot copy a buffer count to offset %u of a buffer of %u bytes",
                                 destinationOffset, data.size > to->GetCounterOffset()
                                                        ? data.size - to->GetCounterOffset()
                                                        : 0u));
        return;
    }
    // Metal allows one open encoder per command buffer, so the render pass must end before the
    // blit begins.
    EndRenderPassAndResetTargets(true);
    std::unique_ptr<MTLBlitCommandEncoder> blit = GetBlitEncoder();
    if (blit == nullptr)
        return;
    blit->copyFromBuffer(*counter.buffer, counter.offset, *data.buffer, data.offset + at, sizeof(uint32_t));
    blit->endEncoding();
    // Makes a later CPU read or write of the destination wait for this copy.
    MarkGpuWritten(*to);
}
