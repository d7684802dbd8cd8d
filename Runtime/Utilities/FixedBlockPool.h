#pragma once

// A pool of equal blocks for objects created and destroyed in large numbers.
// Blocks are carved from pages taken from the memory manager one at a time;
// pages go back only when the pool is reset or destroyed. Allocation and
// release are a pointer swap with no per-block header. No lock: a pool
// belongs to one thread or is guarded by its owner.

#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class FixedBlockPool
{
public:
    // blockSize below 8 becomes 8; pageSize is rounded up to a multiple of
    // 4096. The flag and the name are not kept. No memory is taken yet.
    FixedBlockPool(MemLabelId label, bool flag, const char* name, int blockSize, int pageSize, int alignment);
    ~FixedBlockPool() { Reset(); }
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // A block, or null when size exceeds the block size (reported) or no page
    // could be added.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Returns the block to the pool, which then hands it out first; null is ignored.
    void Deallocate(void* block);
    // Frees every page; every block handed out so far becomes invalid.
    void Reset();

    int GetBlockSize() const { return m_BlockSize; }
    int GetPageSize() const { return m_PageSize; }
    int GetBlocksPerPage() const { return m_BlocksPerPage; }
    size_t GetPageCount() const { return m_Pages.size(); }

    // Appends the pool to the process-wide list of pools.
    static void RegisterGlobal(FixedBlockPool* pool);

private:
    void AddPage();

    int m_BlockSize;
    int m_PageSize;
    int m_BlocksPerPage;
    dynamic_array<void*> m_Pages;
    // The first 8 bytes of a free block point to the next free block.
    void* m_FreeList;
    int m_Alignment;
    MemLabelId m_Label;
};

// Hands a standard node container's single-node blocks out of a pool (a set's
// or a map's tree nodes); anything larger than a block goes to the pool's
// label on the heap. The pool outlives the container.
template<typename T>
class FixedBlockPoolAllocator
{
public:
    using value_type = T;

    explicit FixedBlockPoolAllocator(FixedBlockPool& pool) noexcept : m_Pool(&pool) {}
    template<typename U>
    FixedBlockPoolAllocator(const FixedBlockPoolAllocator<U>& other) noexcept : m_Pool(other.GetPool())
    {
    }

    T* allocate(size_t count)
    {
        void* block = FitsBlock(count) ? m_Pool->Allocate() : FENRA_MALLOC_ALIGNED(kMemPoolAlloc, count * sizeof(T), alignof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (FitsBlock(count))
            m_Pool->Deallocate(pointer);
        else
            LabeledFreeNoExcept(pointer, kMemPoolAlloc);
    }

    FixedBlockPool* GetPool() const noexcept { return m_Pool; }
    template<typename U>
    bool operator==(const FixedBlockPoolAllocator<U>& other) const noexcept
    {
        return m_Pool == other.GetPool();
    }

private:
    bool FitsBlock(size_t count) const noexcept
    {
        return count == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()) && alignof(T) <= 16;
    }

    FixedBlockPool* m_Pool;
};
