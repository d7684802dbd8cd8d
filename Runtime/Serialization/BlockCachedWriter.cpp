/*
 * Spreads a byte stream over the sink's blocks, with one block locked between InitWrite and
 * CompleteWriting. The absolute position is the block index times the cache size plus the cursor's
 * offset, and SetPosition turns it back into a locked block and a pointer. Write relies on that to
 * cross blocks.
 */
#include "Runtime/Serialization/BlockCachedWriter.h"

#include <algorithm>

#include "Runtime/Serialization/CacheWriterBase.h"

BlockCachedWriter::BlockCachedWriter()
    : m_Current(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_BlockIndex(-1), m_Sink(nullptr)
{
}

void BlockCachedWriter::InitWrite(CacheWriterBase& sink)
{
    m_Sink = &sink;
    m_BlockIndex = 0;
    m_Sink->LockCacheBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Current = m_BlockStart;
}

bool BlockCachedWriter::CompleteWriting()
{
    // Read first, because the position is computed from the pointers and index cleared below.
    uint64_t length = GetPosition();
    m_Sink->UnlockCacheBlock(m_BlockIndex);
    m_BlockIndex = -1;
    m_Current = m_BlockStart = m_BlockEnd = nullptr;
    return m_Sink->CompleteWriting(length);
}

uint64_t BlockCachedWriter::GetPosition() const
{
    return static_cast<uint64_t>(m_Current - m_BlockStart) + static_cast<uint64_t>(m_BlockIndex) * m_Sink->GetCacheSize();
}

void BlockCachedWriter::SetPosition(uint64_t position)
{
    uint64_t cacheSize = m_Sink->GetCacheSize();
    int32_t block = static_cast<int32_t>(position / cacheSize);
    if (block != m_BlockIndex)
    {
        m_Sink->UnlockCacheBlock(m_BlockIndex);
        m_BlockIndex = block;
        m_Sink->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    }
    m_Current = m_BlockStart + (position - static_cast<uint64_t>(block) * cacheSize);
}

// Copies block by block: 300 bytes at position 250 with 256-byte blocks go out as 6, 256 and 38. A
// write ending exactly on a boundary still locks the next block, so the cursor does not rest at a
// block's end.
void BlockCachedWriter::Write(const void* source, uint64_t length)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t position = GetPosition();
    while (true)
    {
        uint64_t room = m_Current < m_BlockEnd ? static_cast<uint64_t>(m_BlockEnd - m_Current) : 0;
        uint64_t part = std::min(room, length);
        if (part != 0)
            std::memcpy(m_Current, in, part);
        in += part;
        length -= part;
        position += part;
        // Reaching the block's end moves the cursor into the next block.
        SetPosition(position);
        if (length == 0)
            return;
    }
}

void BlockCachedWriter::Align()
{
    uint64_t offset = static_cast<uint64_t>(m_Current - m_BlockStart);
    // Offset 5 rounds up to 8 and gives 3 zero bytes; a multiple of 4 gives none.
    uint64_t padding = ((offset + 3) & ~uint64_t(3)) - offset;
    for (uint64_t i = 0; i < padding; ++i)
        WriteUInt8(0);
}
