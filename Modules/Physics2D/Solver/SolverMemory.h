#pragma once

// Memory of the 2D solver: labelled allocations under Physics2D, the block
// pool that worlds take bodies, fixtures, shapes, contacts and joints from,
// and the stack arena of the per-step arrays.

#include <cstddef>
#include <cstdint>

#include "Modules/Physics2D/Solver/SolverState.h"

void* Physics2DAlloc(size_t size);
void Physics2DFree(void* ptr);

// Fills the process-wide size lookup once; allocators that exist keep relying on it.
void BuildBlockSizeLookup();

inline constexpr int kSmallBlockSizeCount = 14;
inline constexpr int kSmallBlockChunkSize = 16384;
inline constexpr int kSmallBlockChunkArrayStep = 128;

class b2SmallBlockAllocator
{
public:
    struct Chunk
    {
        int32_t blockSize;
        void* blocks;
    };

    b2SmallBlockAllocator();
    ~b2SmallBlockAllocator();
    b2SmallBlockAllocator(const b2SmallBlockAllocator&) = delete;
    b2SmallBlockAllocator& operator=(const b2SmallBlockAllocator&) = delete;

    // Null for size 0; requests above 640 bytes bypass the pool.
    void* AllocateBlock(size_t size);
    // The caller passes the size it allocated with.
    void FreeBlock(void* ptr, size_t size);

    static int BlockSizeOf(int index);
    int32_t GetChunkCount() const { return m_ChunkCount; }
    int32_t GetChunkCapacity() const { return m_ChunkCapacity; }
    const Chunk& GetChunk(int index) const { return m_Chunks[index]; }

private:
    struct Block
    {
        Block* next;
    };

    Chunk* m_Chunks;
    int32_t m_ChunkCount;
    int32_t m_ChunkCapacity;
    Block* m_FreeLists[kSmallBlockSizeCount];
};

// Constructs T in pool storage; DestroyInPool runs the destructor and returns it.
template<typename T, typename... Args>
T* NewInPool(b2SmallBlockAllocator* allocator, Args&&... args)
{
    return new (allocator->AllocateBlock(sizeof(T))) T(static_cast<Args&&>(args)...);
}

template<typename T>
void DestroyInPool(b2SmallBlockAllocator* allocator, T* object)
{
    object->~T();
    allocator->FreeBlock(object, sizeof(T));
}

inline constexpr int kStackArenaSize = 102400;
inline constexpr int kStackArenaMaxEntries = 32;

// Last in, first out scratch memory of one step. Blocks beyond the arena's own
// bytes go to a spill block from the heap, kept from step to step and grown,
// while empty, to the largest overflow seen; a block that does not fit while
// the spill is in use comes from the heap on its own.
class b2StackArena
{
public:
    b2StackArena() = default;
    ~b2StackArena();
    b2StackArena(const b2StackArena&) = delete;
    b2StackArena& operator=(const b2StackArena&) = delete;

    void* ArenaAllocate(int32_t size);
    // Must be the most recent block not yet freed.
    void ArenaFree(void* ptr);

    int32_t GetAllocation() const { return m_Allocation; }
    int32_t GetMaxAllocation() const { return m_MaxAllocation; }
    int32_t GetEntryCount() const { return m_EntryCount; }

    template<typename T>
    T* AllocateArray(int32_t count)
    {
        return static_cast<T*>(ArenaAllocate(count * static_cast<int32_t>(sizeof(T))));
    }

private:
    enum Source : uint8_t
    {
        kFromData,
        kFromSpill,
        kFromHeap,
    };
    struct Entry
    {
        char* data;
        int32_t size;
        Source source;
    };

    char* AllocateBeyondData(int32_t stride, Source& source);

    alignas(16) char m_Data[kStackArenaSize];
    int32_t m_Index = 0;
    char* m_Spill = nullptr;
    int32_t m_SpillCapacity = 0;
    int32_t m_SpillIndex = 0;
    // Bytes handed out beyond the data now, and the most there have been.
    int32_t m_Overflow = 0;
    int32_t m_MaxOverflow = 0;
    int32_t m_Allocation = 0;
    int32_t m_MaxAllocation = 0;
    Entry m_Entries[kStackArenaMaxEntries] = {};
    int32_t m_EntryCount = 0;
};
