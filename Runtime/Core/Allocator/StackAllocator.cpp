/*
 * Serves temporary allocations from one malloc block by moving a top pointer, and passes what does
 * not fit to the overflow label's allocator. InBlock decides for each pointer which of the two
 * handles it. The bump and release steps live in StackAllocatorState, where each header links to
 * the allocation before it.
 */
#include "Runtime/Core/Allocator/StackAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/MemoryManager.h"

// Null state with generation 0 matches the initial global generation, so CurrentTemporaryStack
// gives null until a state is set.
thread_local constinit ThreadTemporaryStack t_TemporaryStack = {nullptr, 0};
std::atomic<uint32_t> g_TemporaryStackGeneration{0};

namespace
{
size_t OverflowAlignment(size_t align)
{
    return AlignUp(align, 16);
}
}

StackAllocator::StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name, MemoryManager& manager)
    : BaseAllocator(name)
    , m_State{}
    , m_ConfiguredBlockSize(blockSize)
    , m_OverflowLabel(overflowLabel)
    , m_Manager(manager)
{
    // If malloc fails, both ends stay null, TryAllocate finds no room and requests go to overflow.
    m_State.block = static_cast<char*>(malloc(blockSize));
    m_State.blockEnd = m_State.block != nullptr ? m_State.block + blockSize : nullptr;
    m_ReservedBytes = m_State.block != nullptr ? blockSize : 0;
}

StackAllocator::~StackAllocator()
{
    free(m_State.block);
}

BaseAllocator* StackAllocator::OverflowAllocator()
{
    return m_Manager.GetAllocator(m_OverflowLabel);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    return address >= m_State.block && address < m_State.blockEnd;
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    // The 16-byte header sits right before the pointer, so a smaller alignment would misplace it.
    if (align < StackAllocatorState::kHeaderSize)
        align = StackAllocatorState::kHeaderSize;
    // 100 bytes at alignment 16 need 128: the header plus the size, rounded up.
    if (void* ptr = m_State.TryAllocate(size, align))
        return ptr;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->Allocate(size, OverflowAlignment(align)) : nullptr;
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (InBlock(ptr))
    {
        // Any order works: with A, B, C stacked, freeing B only marks it, and freeing C then drops
        // the top to A.
        m_State.Release(static_cast<char*>(ptr));
        return true;
    }
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        return overflow != nullptr ? overflow->Reallocate(ptr, size, OverflowAlignment(align)) : nullptr;
    }

    char* block = static_cast<char*>(ptr);
    size_t oldSize = StackAllocatorState::SizeOf(block);
    size_t freeAfterTop = static_cast<size_t>(m_State.blockEnd - m_State.FreeStart());
    // Any block may shrink in place, but only the top may grow, as others have a neighbour above.
    // A top of 100 bytes with 50 free after it can reach 149.
    if ((oldSize >= size || block == m_State.top) && IsAligned(block, align) && oldSize + freeAfterTop > size)
    {
        uint32_t& word = StackAllocatorState::SizeWordOf(block);
        // Only the size changes; the freed bit and the link to the previous allocation stay.
        word = static_cast<uint32_t>(size << 1) | (word & StackAllocatorState::kFreedBit);
        m_State.allocatedBytes = m_State.allocatedBytes - oldSize + size;
        if (m_State.allocatedBytes > m_State.peakAllocatedBytes)
            m_State.peakAllocatedBytes = m_State.allocatedBytes;
        return block;
    }
    return MoveToNewBlock(block, oldSize, size, align);
}

bool StackAllocator::Contains(const void* ptr)
{
    // With no top nothing is live, so addresses in the block are not claimed.
    if (ptr != nullptr && (ptr == m_State.top || (m_State.top != nullptr && InBlock(ptr))))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr)
{
    if (InBlock(ptr))
        return StackAllocatorState::SizeOf(ptr);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->GetPtrSize(ptr) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    size_t blockSize = static_cast<size_t>(m_State.blockEnd - m_State.block);
    // Resizing may move the block, so it waits until no allocation is live. After a failed malloc
    // the size is 0, and realloc of null then tries the allocation again.
    if (m_State.top != nullptr || blockSize == m_ConfiguredBlockSize)
        return;
    char* resized = static_cast<char*>(realloc(m_State.block, m_ConfiguredBlockSize));
    // On failure the old block is still valid and stays in use.
    if (resized == nullptr)
        return;
    m_State.block = resized;
    m_State.blockEnd = resized + m_ConfiguredBlockSize;
    m_ReservedBytes = m_ConfiguredBlockSize;
}
