#include "Runtime/Serialization/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, uint64_t length, uint64_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

bool MemoryCacherReadBlocks::LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end)
{
    uint64_t blockBase = static_cast<uint64_t>(block) * m_BlockSize;
    if (block < 0 || blockBase >= m_Length)
    {
        // Past the data: an empty block, without touching a list entry that
        // may not exist.
        *start = *end = nullptr;
        return true;
    }
    *start = m_Blocks[block];
    *end = *start + std::min(m_BlockSize, m_Length - blockBase);
    return true;
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    if (position > m_Length || size > m_Length - position)
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (size != 0)
    {
        uint64_t block = position / m_BlockSize;
        uint64_t offset = position - block * m_BlockSize;
        uint64_t part = std::min(m_BlockSize - offset, size);
        std::memcpy(out, m_Blocks[block] + offset, part);
        out += part;
        position += part;
        size -= part;
    }
    return true;
}
