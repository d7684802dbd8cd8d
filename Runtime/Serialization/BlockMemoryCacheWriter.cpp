/*
 * Serves blocks from a list of separately allocated buffers, which grows when a block past its end
 * is locked and is cut to the final length on completion. Growing the list moves only the
 * pointers, so addresses already handed out stay valid.
 */
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Logging/LogAssert.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label)
    : m_Length(0), m_LockCount(0), m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    AssertMsg(m_LockCount == 0, "A block of the memory stream is still locked");
    SetBlockCount(0);
}

void BlockMemoryCacheWriter::LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    if (static_cast<size_t>(block) + 1 > m_Blocks.size())
        SetBlockCount(static_cast<size_t>(block) + 1);
    *start = m_Blocks[block];
    *end = *start + kBlockSize;
    ++m_LockCount;
}

bool BlockMemoryCacheWriter::CompleteWriting(uint64_t size)
{
    m_Length = size;
    SetBlockCount(static_cast<size_t>(size / kBlockSize) + 1);
    return true;
}

void BlockMemoryCacheWriter::SetBlockCount(size_t count)
{
    // Surplus blocks are freed before the resize drops their pointers; added entries start
    // uninitialized and are filled below.
    for (size_t i = count; i < m_Blocks.size(); ++i)
        FENRA_FREE(m_Label, m_Blocks[i]);
    size_t oldCount = m_Blocks.size();
    m_Blocks.resize_uninitialized(count);
    for (size_t i = oldCount; i < count; ++i)
        m_Blocks[i] = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(m_Label, kBlockSize, 16));
}
