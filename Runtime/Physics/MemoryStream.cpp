/*
 * Keeps writing and reading apart: Write appends at m_Size while Read advances m_Position, so
 * written data can be read back from the start without a rewind.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
constexpr size_t kAlignment = 16;
constexpr uint32_t kGrowth = 4096;
}

MemoryStream::MemoryStream(MemLabelId label) : m_Label(label) {}

MemoryStream::MemoryStream(const void* bytes, uint32_t length)
    : m_OwnsBuffer(bytes == nullptr), m_Label(kMemPhysics), m_Capacity(length)
{
    // Given bytes stay the caller's. m_Size remains 0 and the length becomes the capacity, which
    // is what Read goes by.
    if (bytes != nullptr)
    {
        m_Buffer = static_cast<uint8_t*>(const_cast<void*>(bytes));
        return;
    }
    if (length > 0)
    {
        m_Buffer = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(m_Label, length, kAlignment));
        std::memset(m_Buffer, 0, length);
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        FENRA_FREE(m_Label, m_Buffer);
}

uint32_t MemoryStream::Write(const void* data, uint32_t count)
{
    if (count == 0)
        return 0;
    // Grows even when the data would exactly fill the buffer: size 4000 plus 96 at capacity 4096
    // leads to 8192. Writing 5000 bytes to an empty stream allocates 10000. The 64-bit sum cannot
    // wrap.
    if (uint64_t(m_Size) + count >= m_Capacity)
    {
        const uint32_t increment = count > kGrowth ? 2 * count : kGrowth;
        auto* grown = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(m_Label, size_t(m_Capacity) + increment, kAlignment));
        if (m_Size > 0)
            std::memcpy(grown, m_Buffer, m_Size);
        if (m_OwnsBuffer && m_Buffer != nullptr)
            FENRA_FREE(m_Label, m_Buffer);
        m_Buffer = grown;
        m_OwnsBuffer = true;
        m_Capacity += increment;
    }
    std::memcpy(m_Buffer + m_Size, data, count);
    m_Size += count;
    return count;
}

uint32_t MemoryStream::Read(void* destination, uint32_t count)
{
    // The inner minimum keeps the subtraction from wrapping. Capacity 100, position 90 and count
    // 20 give 10.
    const uint32_t available = std::min(count, m_Capacity - std::min(m_Position, m_Capacity));
    if (available > 0)
        std::memcpy(destination, m_Buffer + m_Position, available);
    m_Position += available;
    return available;
}
