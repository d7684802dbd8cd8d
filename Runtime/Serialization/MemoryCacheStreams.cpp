#include "Runtime/Serialization/MemoryCacheStreams.h"

#include <cstring>

bool MemoryCacheWriter::CompleteWriting(uint64_t size)
{
    if (size < m_Bytes.size())
        m_Bytes.resize_uninitialized(static_cast<size_t>(size));
    if (m_Bytes.owns_data() && m_Bytes.capacity() > m_Bytes.size())
    {
        dynamic_array<uint8_t> fitted(m_Bytes.get_memory_label());
        fitted.reserve(m_Bytes.size());
        fitted.assign(m_Bytes.begin(), m_Bytes.end());
        m_Bytes.swap(fitted);
    }
    return true;
}

void MemoryCacheWriter::LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    size_t needed = (static_cast<size_t>(block) + 1) * kBlockSize;
    if (needed > m_Bytes.size())
    {
        if (needed > m_Bytes.capacity())
            m_Bytes.reserve(needed > 2 * m_Bytes.capacity() ? needed : 2 * m_Bytes.capacity());
        m_Bytes.resize_fill(needed, 0);
    }
    *start = m_Bytes.data() + static_cast<size_t>(block) * kBlockSize;
    *end = *start + kBlockSize;
    ++m_LockCount;
}

bool MemoryCacheReader::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    if (position > m_Size || size > m_Size - position)
        return false;
    std::memcpy(destination, m_Bytes + position, static_cast<size_t>(size));
    return true;
}

bool MemoryCacheReader::LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end)
{
    uint64_t base = static_cast<uint64_t>(block) * kBlockSize;
    ++m_LockCount;
    if (block < 0 || base >= m_Size)
    {
        *start = *end = nullptr;
        return true;
    }
    *start = m_Bytes + base;
    *end = *start + (m_Size - base < kBlockSize ? m_Size - base : kBlockSize);
    return true;
}
