/*
 * Hands out memory for the animation constants in three ways: from a chain of blocks released
 * together, from the memory manager piece by piece, and from a region the caller owns. The chained
 * and in-place allocators advance a cursor, rounding it up to the requested alignment and checking
 * the end before they move it. Running out of memory is reported as null, so callers have to test
 * each result.
 */
#include "Runtime/Animation/Director/KinetraMemory.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"

namespace kinetra::memory
{
namespace
{
constexpr uint64_t kBlockAlignment = 16;

// alignment must be a power of two, since the mask clears the low bits: 24 at 16 becomes 32, and
// 32 stays 32.
uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

uint8_t* RoundUp(uint8_t* address, size_t alignment)
{
    return reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(address), alignment));
}
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(uint64_t capacity, size_t alignment)
{
    const uint64_t blockAlignment = std::max<uint64_t>(alignment, kBlockAlignment);
    // For a capacity of 4096 at alignment 16 this is 32 + 4096 = 4128 bytes.
    const uint64_t bytes = RoundUp(sizeof(Block), blockAlignment) + RoundUp(capacity, blockAlignment);
    // The block itself at the larger alignment: from a 16-byte boundary alone,
    // a data area aligned to 32 or more could end past the block.
    void* memory = LabeledAllocWithOptions(size_t(bytes), size_t(blockAlignment), m_Label,
                                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataStart = RoundUp(reinterpret_cast<uint8_t*>(block) + sizeof(Block), alignment);
    block->capacity = capacity;
    return block;
}

// The current block is always the last of the chain, so linking behind it loses none. Moving the
// cursor gives up the free rest of the previous block.
void ChainedAllocator::Append(Block* block)
{
    if (m_FirstBlock == nullptr)
        m_FirstBlock = block;
    else
        m_CurrentBlock->next = block;
    m_CurrentBlock = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::Allocate(uint64_t size, size_t alignment)
{
    if (m_FirstBlock == nullptr)
    {
        // A request larger than the usual block size gets a block of its own size.
        Block* first = NewBlock(std::max(m_BlockSize, size), alignment);
        if (first == nullptr)
            return nullptr;
        Append(first);
    }
    uint8_t* result = RoundUp(m_Cursor, alignment);
    // An exact fit is allowed. With 4096 bytes and the cursor at 4090, 10 bytes at alignment 4
    // would run from 4092 to 4102, so a new block is made.
    if (result + size > m_CurrentBlock->dataStart + m_CurrentBlock->capacity)
    {
        // What is left of the current block is abandoned.
        Block* next = NewBlock(std::max(m_BlockSize, size), alignment);
        // The current block and cursor are untouched on failure, so a smaller request may still
        // fit.
        if (next == nullptr)
            return nullptr;
        Append(next);
        result = RoundUp(m_Cursor, alignment);
    }
    m_Cursor = result + size;
    return result;
}

void ChainedAllocator::Reserve(uint64_t size)
{
    if (size == 0)
        return;
    // The data area starts 32 bytes in: the header rounded up to 16.
    Block* block = NewBlock(size, kBlockAlignment);
    // Failure is not reported here; Allocate makes blocks on demand, so the reservation only saves
    // later ones.
    if (block != nullptr)
        Append(block);
}

void ChainedAllocator::ReserveStoredSize(uint64_t size)
{
    constexpr uint64_t kMostStoredReserve = uint64_t(4) << 20;
    Reserve(std::min(size, kMostStoredReserve));
}

void ChainedAllocator::Reset()
{
    for (Block* block = m_FirstBlock; block != nullptr;)
    {
        // Read before the block is freed, because the link lives inside it.
        Block* next = block->next;
        LabeledFree(block, m_Label);
        block = next;
    }
    // Clearing all three lets the allocator be used again. No destructors run for objects built in
    // the blocks.
    m_FirstBlock = nullptr;
    m_CurrentBlock = nullptr;
    m_Cursor = nullptr;
}

void* KinetraAllocator::Allocate(uint64_t size, size_t alignment)
{
    // An alignment of 0 is raised to 1.
    return LabeledAllocWithOptions(size_t(size), std::max<size_t>(alignment, 1), m_Label, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
}

void KinetraAllocator::Deallocate(void* address)
{
    LabeledFree(address, m_Label);
}

void* InPlaceAllocator::Allocate(uint64_t size, size_t alignment)
{
    uint8_t* result = RoundUp(m_Cursor, alignment);
    // The aligned start counts towards the size: in a 32-byte region with 20 used, 8 bytes at
    // alignment 16 would start at 32 and are refused, if the region itself starts on a 16-byte
    // boundary.
    if (result + size > m_Start + m_Size)
        return nullptr;
    m_Cursor = result + size;
    return result;
}
}
