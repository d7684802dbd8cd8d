/*
 * Numbers the allocators, keeps their statistics and builds ownership-checked release,
 * reallocation and block moves on the virtual calls of the derived class.
 */
#include "Runtime/Core/Allocator/BaseAllocator.h"

#include <cstring>

#include <atomic>

namespace
{
// Relaxed order is enough, since the numbers only have to differ.
std::atomic<uint32_t> s_NextAllocatorIdentifier{1};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

bool BaseAllocator::TryReallocate(void* ptr, size_t size, size_t align, void*& moved)
{
    if (!Contains(ptr))
        return false;
    moved = Reallocate(ptr, size, align);
    return true;
}

void BaseAllocator::RecordAllocation(size_t size, size_t bookkeeping)
{
    ++m_NumAllocations;
    m_AllocatedBytes += size;
    m_BookkeepingBytes += bookkeeping;
    if (m_AllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_AllocatedBytes;
}

void BaseAllocator::RecordRelease(size_t size, size_t bookkeeping)
{
    --m_NumAllocations;
    m_AllocatedBytes -= size;
    m_BookkeepingBytes -= bookkeeping;
}

void BaseAllocator::RecordResize(size_t oldSize, size_t newSize)
{
    // Subtracting first keeps the total right for growing and shrinking blocks, as the old size is
    // already part of it.
    m_AllocatedBytes = m_AllocatedBytes - oldSize + newSize;
    if (m_AllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_AllocatedBytes;
}

void* BaseAllocator::MoveToNewBlock(void* ptr, size_t oldSize, size_t size, size_t align)
{
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller size: growing 64 to 100 bytes copies 64, shrinking to 32 copies 32. The
    // old block must stay until this is done.
    memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}
