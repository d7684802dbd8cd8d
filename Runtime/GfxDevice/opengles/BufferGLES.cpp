/*
 * Keeps a GPU buffer's contents in data buffers borrowed from the shared pool, exchanging one for
 * another when it is too small or still in use. Update uploads the whole contents at once.
 * BeginWrite and EndWrite form a pair: the first hands out mapped memory or a CPU copy, and the
 * second flushes or uploads what was written there. The offset and mapped flag set by the first
 * are read by the second, so writes to one buffer must not overlap.
 */
#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Write, invalidate the buffer, explicit flush, unsynchronized.
constexpr GLbitfield kDynamicMapAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT |
                                         GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
// Stream writes append: no invalidation.
constexpr GLbitfield kStreamMapAccess = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
constexpr size_t kCounterSize = 4;
} // namespace

bool BufferGLES::IsComputeTarget(uint32_t target)
{
    return (target & kGfxBufferTargetComputeMask) != 0 && (GetGraphicsCaps().shaderCaps & kGfxCapsCompute) != 0;
}

// The order decides for combined targets: compute wins over index, and index over vertex. Adding
// the usage mode relies on the index usages being numbered in the same order as the modes.
int BufferGLES::UsageFromDesc(const GfxBufferDesc& desc)
{
    if (IsComputeTarget(desc.target))
        return kDataBufferCompute;
    if (desc.target & kGfxBufferTargetIndex)
        return desc.usage <= kGfxBufferUsageStream ? kDataBufferIndexStatic + int(desc.usage) : kDataBufferIndexDynamic;
    if (desc.target & kGfxBufferTargetVertex)
        return desc.usage <= kGfxBufferUsageGPUWritten ? int(desc.usage) : kDataBufferVertexDynamic;
    return kDataBufferVertexStatic;
}

BufferGLES::BufferGLES(const GfxBufferDesc& desc, const void* initialData) : GfxBuffer(desc), m_Usage(UsageFromDesc(desc))
{
    EnsureDataBuffer(desc.size);
    if (desc.target & kGfxBufferTargetWithCounter)
        EnsureDataBuffer(m_CounterBuffer, kCounterSize, kDataBufferCompute);
    if (initialData)
    {
        EnsureDataBuffer(desc.size);
        m_DataBuffer->Upload(0, desc.size, initialData);
    }
    if (IsCompute())
        m_ComputeState = FENRA_NEW(ComputeBufferStateGLES, kMemGfxDevice)();
}

BufferGLES::~BufferGLES()
{
    // The pool may already be gone at shutdown, and then there is nothing to return the buffers
    // to.
    if (BufferManagerGLES::Exists())
    {
        BufferManagerGLES::Get().ReleaseBuffer(m_DataBuffer);
        BufferManagerGLES::Get().ReleaseBuffer(m_CounterBuffer);
    }
    FENRA_DELETE(m_ComputeState, kMemGfxDevice);
}

// An idle slot of 4096 bytes serves a request for 1024, but one for 8192 replaces it. The old
// contents are not copied over.
void BufferGLES::EnsureDataBuffer(DataBufferGLES*& slot, size_t size, int usage)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    if (slot)
    {
        if (slot->GetSize() >= size && !slot->IsInUse())
        {
            // GPU-written buffers may get no upload that would create their storage, so it is made
            // here.
            if (usage == kDataBufferVertexGPUWritten)
                slot->EnsureStorage(size);
            return;
        }
        pool.ReleaseBuffer(slot);
        slot = nullptr;
    }
    slot = pool.AcquireBuffer(size, usage, IsCompute());
    if (usage == kDataBufferVertexGPUWritten)
        slot->EnsureStorage(size);
}

void BufferGLES::Update(const void* data)
{
    if (IsCompute() && !m_DataBuffer)
        return;
    EnsureDataBuffer(GetDesc().size);
    m_DataBuffer->Upload(0, GetDesc().size, data);
}

void* BufferGLES::BeginWrite(size_t offset, size_t size)
{
    const size_t total = GetDesc().size;
    if (offset > total || (IsCompute() && !m_DataBuffer))
        return nullptr;
    // Comparing with total - offset cannot wrap. With a total of 100 and an offset of 60, a size
    // of 50 becomes 40, as does 0.
    if (size == 0 || size > total - offset)
        size = total - offset;
    m_WriteOffset = offset;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        const uint32_t mode = GetDesc().usage;
        // Mapping invalidates the whole buffer, so earlier contents do not survive a dynamic
        // write.
        if (mode == kGfxBufferUsageDynamic)
        {
            EnsureDataBuffer(offset + size);
            m_Mapped = true;
            return m_DataBuffer->Map(offset, size, kDynamicMapAccess);
        }
        if (mode == kGfxBufferUsageStream)
        {
            // A new stream pass takes a fresh buffer when the old one is in use.
            if (offset == 0 || !m_DataBuffer)
                EnsureDataBuffer(total);
            m_Mapped = true;
            return m_DataBuffer->Map(offset, size, kStreamMapAccess);
        }
        // Static buffers are rewritten with UpdateBuffer.
        return nullptr;
    }
    // Sized for the whole buffer, so offsets index it directly.
    m_Staging.resize_uninitialized(total);
    return m_Staging.data() + offset;
}

void BufferGLES::EndWrite(size_t bytesWritten)
{
    if (m_Mapped)
    {
        // The flush offset counts from the start of the mapped range, so 0 is right even after a
        // write at a later offset.
        m_DataBuffer->FlushMappedRange(0, bytesWritten);
        m_DataBuffer->Unmap();
        m_Mapped = false;
        return;
    }
    if (m_Staging.empty() || m_WriteOffset + bytesWritten > m_Staging.size())
        return;
    EnsureDataBuffer(m_WriteOffset + bytesWritten);
    m_DataBuffer->Upload(m_WriteOffset, bytesWritten, m_Staging.data() + m_WriteOffset);
    if (GetDesc().usage == kGfxBufferUsageStatic)
        m_Staging.clear_dealloc();
}
