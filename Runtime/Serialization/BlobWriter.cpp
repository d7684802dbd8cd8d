/*
 * Lays structures out in one growing byte array and links them by self-relative offsets. A
 * non-null offset pointer writes its slot, stores the distance to the next aligned position past
 * the output and sets the start flag. The next Transfer then pushes a block there, and values go
 * to the innermost block until it is popped. Once the pointee is complete, ReduceCopy may redirect
 * the pointer to an equal earlier run and cut the new bytes off.
 */
#include "Runtime/Serialization/BlobWriter.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Targets whose blobs are used by 64-bit code, the running system (-2) among them.
bool IsWideOffsetTarget(int32_t targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 || targetPlatform == -2;
}

// The alignment must be a power of two; 0 and 1 leave the position alone. For 13 and 8 the mask is
// 7, and 20 & ~7 gives 16.
int64_t AlignUp(int64_t position, size_t alignment)
{
    const int64_t mask = alignment > 1 ? static_cast<int64_t>(alignment) - 1 : 0;
    return (position + mask) & ~mask;
}
} // namespace

void BlobSizeTransfer::Add(size_t size, size_t alignment)
{
    // A uint8_t then a uint32_t: the size goes to 1, then 4 + 4 = 8. Tail padding is left to
    // GetSize.
    m_Size = static_cast<size_t>(AlignUp(static_cast<int64_t>(m_Size), alignment)) + size;
    if (alignment > m_Alignment)
        m_Alignment = alignment;
}

BlobWriter::BlobWriter(dynamic_array<uint8_t>& output, uint32_t options, int32_t targetPlatform)
    : TransferBase(options),
      m_Output(output),
      m_Blocks(kMemSerialization),
      m_TargetPlatform(targetPlatform),
      m_WideOffsets(IsWideOffsetTarget(targetPlatform)),
      m_Swap((options & kTransferSwapBytes) != 0)
{
}

void BlobWriter::Push(size_t size, const void* source, size_t alignment)
{
    const int64_t position = AlignUp(static_cast<int64_t>(m_Output.size()), alignment);
    m_Blocks.push_back(Block{position, 0, source, size});
    m_Output.resize_fill(static_cast<size_t>(position) + size, 0);
    // Structures nested by value now share this block instead of opening their own.
    m_StartNewBlock = false;
}

void BlobWriter::WriteBytes(const void* bytes, size_t size, size_t alignment)
{
    if (m_Blocks.empty())
    {
        ErrorString("BlobWriter: a value was written outside any block.");
        return;
    }
    Block& block = m_Blocks.back();
    // The cursor counts from the block's start, so fields are aligned in the blob only because
    // Push aligned the block itself.
    block.cursor = AlignUp(block.cursor, alignment);
    const int64_t position = block.position + block.cursor;
    // A structure whose fields outgrow its computed size grows the output rather than writing past it.
    if (static_cast<size_t>(position) + size > m_Output.size())
        m_Output.resize_fill(static_cast<size_t>(position) + size, 0);
    std::memcpy(m_Output.data() + position, bytes, size);
    block.cursor += static_cast<int64_t>(size);
}

void BlobWriter::StoreOffset(int64_t position, int64_t value)
{
    const size_t width = GetOffsetPointerSize();
    if (position < 0 || static_cast<size_t>(position) + width > m_Output.size())
    {
        ErrorString("BlobWriter: an offset was stored outside the blob.");
        return;
    }
    if (m_WideOffsets)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        std::memcpy(m_Output.data() + position, &value, sizeof(value));
    }
    else
    {
        int32_t narrow = static_cast<int32_t>(value);
        if (m_Swap)
            SwapEndianBytes(narrow);
        std::memcpy(m_Output.data() + position, &narrow, sizeof(narrow));
    }
}

void BlobWriter::WriteOffsetPointer(bool nonNull, OffsetPointerLocation* location, size_t alignment)
{
    m_StartNewBlock = nonNull;
    const size_t width = GetOffsetPointerSize();
    // The pointer's slot is written zero first so that the store below lands inside the output.
    const uint64_t zero = 0;
    WriteBytes(&zero, width, width);
    if (m_Blocks.empty())
        return;
    // Taken after the slot is written, since that may grow the output. The alignment must match
    // the one Push will use, or the pointee lands elsewhere. With 24 bytes out, a slot at 8 and
    // alignment 16, the target is 32 and the stored offset 24.
    const int64_t target = AlignUp(static_cast<int64_t>(m_Output.size()), alignment);
    const int64_t pointerPosition = m_Blocks.back().position + m_Blocks.back().cursor - static_cast<int64_t>(width);
    if (nonNull)
        StoreOffset(pointerPosition, target - pointerPosition);
    if (location != nullptr)
    {
        if (nonNull)
            *location = OffsetPointerLocation{pointerPosition, target, static_cast<int64_t>(m_Output.size())};
        else
            *location = OffsetPointerLocation{kNullLocation, kNullLocation, kNullLocation};
    }
}

void BlobWriter::ReduceCopy(const OffsetPointerLocation& location, size_t alignment)
{
    const int64_t target = location.targetPosition;
    if (!m_ReduceCopies || target == kNullLocation || target == 0)
        return;
    const int64_t end = static_cast<int64_t>(m_Output.size());
    // The run extends to the output's end, so it includes what the pointee's own pointers
    // appended; nothing unrelated may be written before this call.
    const int64_t length = end - target;
    const int64_t step = alignment > 1 ? static_cast<int64_t>(alignment) : 1;
    if (length <= 0)
        return;
    // Only a run that lies wholly in the bytes kept after the copy is dropped can be shared.
    for (int64_t candidate = 0; candidate + length <= location.outputSize; candidate += step)
    {
        if (std::memcmp(m_Output.data() + candidate, m_Output.data() + target, static_cast<size_t>(length)) != 0)
            continue;
        // A run before the pointer gives a negative offset: pointer at 32, candidate at 8 stores
        // -24.
        StoreOffset(location.pointerPosition, candidate - location.pointerPosition);
        m_Output.resize_uninitialized(static_cast<size_t>(location.outputSize));
        return;
    }
}
