/*
 * Serves the solver's memory in two ways. The block pool rounds a request up to one of a fixed set
 * of sizes through a process-wide lookup, then pops a block from that size's free list, carving a
 * new chunk when the list is empty. The stack arena hands out scratch blocks in order and records
 * where each came from, so that freeing in reverse order unwinds the right counter. Both draw
 * their heap memory under the Physics2D label.
 */
#include "Modules/Physics2D/Solver/SolverMemory.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
// Must stay ascending, because the lookup is built in one forward pass. All are multiples of 16,
// so blocks keep the 16-byte alignment of their chunk.
constexpr int kBlockSizes[kSmallBlockSizeCount] = {16, 32, 64, 96, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640};

}

void BuildBlockSizeLookup()
{
    b2SolverProcessState& state = GetSolverProcessState();
    if (state.blockSizeLookupBuilt)
        return;
    int index = 0;
    for (int size = 1; size <= kSmallBlockMaxSize; ++size)
    {
        // One step is enough, since size grows by 1 and the entries strictly increase: 16 maps to
        // index 0, 17 to 1 and 33 to 2.
        if (size > kBlockSizes[index])
            ++index;
        state.blockSizeLookup[size] = static_cast<uint8_t>(index);
    }
    state.blockSizeLookupBuilt = true;
}

void* Physics2DAlloc(size_t size)
{
    return LabeledAllocWithOptions(size, 16, kMemPhysics2D, kAllocateOptionNone, nullptr, 0);
}

void Physics2DFree(void* ptr)
{
    LabeledFree(ptr, kMemPhysics2D);
}

int b2SmallBlockAllocator::BlockSizeOf(int index)
{
    return kBlockSizes[index];
}

b2SmallBlockAllocator::b2SmallBlockAllocator()
    : m_ChunkCount(0)
    , m_ChunkCapacity(kSmallBlockChunkArrayStep)
{
    m_Chunks = static_cast<Chunk*>(Physics2DAlloc(sizeof(Chunk) * m_ChunkCapacity));
    std::memset(static_cast<void*>(m_Chunks), 0, sizeof(Chunk) * m_ChunkCapacity);
    for (Block*& list : m_FreeLists)
        list = nullptr;
    BuildBlockSizeLookup();
}

b2SmallBlockAllocator::~b2SmallBlockAllocator()
{
    // Chunks go back whole, so blocks still held by callers die here. Requests that bypassed the
    // pool are not in any chunk and need their own FreeBlock.
    for (int i = 0; i < m_ChunkCount; ++i)
        Physics2DFree(m_Chunks[i].blocks);
    Physics2DFree(m_Chunks);
}

void* b2SmallBlockAllocator::AllocateBlock(size_t size)
{
    if (size == 0)
        return nullptr;
    // Has to come before the lookup, which is filled only up to this size.
    if (size > static_cast<size_t>(kSmallBlockMaxSize))
        return Physics2DAlloc(size);

    int index = GetSolverProcessState().blockSizeLookup[size];
    // A free block stores the list link in its own first bytes, so a reused block comes back with
    // old contents.
    if (Block* head = m_FreeLists[index])
    {
        m_FreeLists[index] = head->next;
        return head;
    }

    // Only the array of chunk records moves; the chunks stay put, so blocks already handed out
    // remain valid.
    if (m_ChunkCount == m_ChunkCapacity)
    {
        Chunk* old = m_Chunks;
        m_ChunkCapacity += kSmallBlockChunkArrayStep;
        m_Chunks = static_cast<Chunk*>(Physics2DAlloc(sizeof(Chunk) * m_ChunkCapacity));
        std::memcpy(static_cast<void*>(m_Chunks), old, sizeof(Chunk) * m_ChunkCount);
        std::memset(static_cast<void*>(m_Chunks + m_ChunkCount), 0, sizeof(Chunk) * kSmallBlockChunkArrayStep);
        Physics2DFree(old);
    }

    Chunk* chunk = m_Chunks + m_ChunkCount;
    chunk->blocks = Physics2DAlloc(kSmallBlockChunkSize);
    int blockSize = kBlockSizes[index];
    chunk->blockSize = blockSize;
    // The remainder is left unused: 96-byte blocks fit 170 times and leave 64 bytes over.
    int blockCount = kSmallBlockChunkSize / blockSize;
    char* base = static_cast<char*>(chunk->blocks);
    for (int i = 0; i < blockCount - 1; ++i)
        reinterpret_cast<Block*>(base + blockSize * i)->next = reinterpret_cast<Block*>(base + blockSize * (i + 1));
    reinterpret_cast<Block*>(base + blockSize * (blockCount - 1))->next = nullptr;
    // The first block goes to the caller, so the free list starts at the second.
    m_FreeLists[index] = reinterpret_cast<Block*>(base)->next;
    ++m_ChunkCount;
    return base;
}

void b2SmallBlockAllocator::FreeBlock(void* ptr, size_t size)
{
    if (size == 0)
        return;
    if (size > static_cast<size_t>(kSmallBlockMaxSize))
    {
        Physics2DFree(ptr);
        return;
    }
    // The block joins the list its size maps to and its chunk is kept. A size other than the
    // allocated one could put it on a list of larger blocks.
    int index = GetSolverProcessState().blockSizeLookup[size];
    Block* block = static_cast<Block*>(ptr);
    block->next = m_FreeLists[index];
    m_FreeLists[index] = block;
}

b2StackArena::~b2StackArena()
{
    // Every block is returned by the end of a step; heap blocks left by a
    // caller that stopped early are still released.
    while (m_EntryCount > 0)
        ArenaFree(m_Entries[m_EntryCount - 1].data);
    if (m_Spill != nullptr)
        LabeledFree(m_Spill, kMemPhysics2D);
}

// Blocks start on 16-byte boundaries so that every array taken after another
// is aligned for its elements.
static int32_t ArenaStride(int32_t size)
{
    // Rounds up to a multiple of 16: 1 gives 16, 16 stays 16 and 20 gives 32.
    return (size + 15) & ~15;
}

char* b2StackArena::AllocateBeyondData(int32_t stride, Source& source)
{
    m_Overflow += stride;
    if (m_Overflow > m_MaxOverflow)
        m_MaxOverflow = m_Overflow;
    // Regrowing drops the old spill without copying, so it must hold no live blocks. For example,
    // overflows of 1600 and then 800 bytes put the first in a 1600-byte spill and the second on
    // the heap; the next overflow after both are freed regrows the spill to 2400.
    if (m_SpillIndex == 0 && m_SpillCapacity < m_MaxOverflow)
    {
        // The spill is empty: regrow it to hold every overflow seen so far at once.
        if (m_Spill != nullptr)
            LabeledFree(m_Spill, kMemPhysics2D);
        m_SpillCapacity = m_MaxOverflow;
        m_Spill = static_cast<char*>(LabeledAllocWithOptions(m_SpillCapacity, 16, kMemPhysics2D, kAllocateOptionNone, nullptr, 0));
    }
    if (m_SpillIndex + stride <= m_SpillCapacity)
    {
        source = kFromSpill;
        char* data = m_Spill + m_SpillIndex;
        m_SpillIndex += stride;
        return data;
    }
    source = kFromHeap;
    return static_cast<char*>(LabeledAllocWithOptions(stride, 16, kMemPhysics2D, kAllocateOptionNone, nullptr, 0));
}

void* b2StackArena::ArenaAllocate(int32_t size)
{
    Entry* entry = m_Entries + m_EntryCount;
    entry->size = size;
    const int32_t stride = ArenaStride(size);
    // Tested for each block, so a small one may still fit here after a larger one went elsewhere.
    if (m_Index + stride > kStackArenaSize)
    {
        entry->data = AllocateBeyondData(stride, entry->source);
    }
    else
    {
        entry->data = m_Data + m_Index;
        entry->source = kFromData;
        m_Index += stride;
    }
    // Counts requested bytes without the rounding, and ArenaFree subtracts the same figure.
    m_Allocation += size;
    if (m_Allocation > m_MaxAllocation)
        m_MaxAllocation = m_Allocation;
    ++m_EntryCount;
    return entry->data;
}

void b2StackArena::ArenaFree(void* /*ptr*/)
{
    // The newest entry is released whatever pointer is passed, so frees have to mirror the
    // allocations in reverse.
    Entry* entry = m_Entries + m_EntryCount - 1;
    const int32_t stride = ArenaStride(entry->size);
    switch (entry->source)
    {
        case kFromData: m_Index -= stride; break;
        case kFromSpill:
            m_SpillIndex -= stride;
            m_Overflow -= stride;
            break;
        case kFromHeap:
            LabeledFree(entry->data, kMemPhysics2D);
            m_Overflow -= stride;
            break;
    }
    m_Allocation -= entry->size;
    --m_EntryCount;
}
