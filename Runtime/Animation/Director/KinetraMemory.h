#pragma once

// The allocators of the animation runtime's constants. A constant is a tree of
// plain structures linked by offset pointers (OffsetPtr.h), carved from the
// chained allocator of the asset that owns it and released in one step.

#include <cstddef>
#include <cstdint>

#include <new>

#include "Runtime/Core/Allocator/MemoryLabels.h"

namespace kinetra::memory
{
class Allocator
{
public:
    // Null when no memory is left. Alignments of 1, 4, 8 or 16.
    virtual void* Allocate(uint64_t size, size_t alignment) = 0;
    virtual void Deallocate(void* address) = 0;

    // A default-constructed T, or null.
    template<typename T>
    T* Construct()
    {
        void* memory = Allocate(sizeof(T), alignof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }

protected:
    ~Allocator() = default;
};

// Blocks of the memory manager, each used from its start to its end; nothing
// is freed before Reset.
class ChainedAllocator final : public Allocator
{
public:
    static constexpr uint64_t kDefaultBlockSize = 4096;

    explicit ChainedAllocator(MemLabelId label) : m_Label(label) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(uint64_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Appends a block of exactly size bytes and allocates from it next; nothing for 0.
    void Reserve(uint64_t size);
    // Reserve for a size read from stored data, at most 4 MB: a damaged size asks for no more, and
    // the blocks that follow hold whatever else is allocated.
    void ReserveStoredSize(uint64_t size);
    // Frees every block.
    void Reset();

    bool IsEmpty() const { return m_FirstBlock == nullptr; }
    uint64_t GetBlockSize() const { return m_BlockSize; }

private:
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        uint64_t capacity;
    };
    static_assert(sizeof(Block) == 24);

    // A block of at least capacity bytes whose data starts at alignment; null when none is left.
    Block* NewBlock(uint64_t capacity, size_t alignment);
    void Append(Block* block);

    Block* m_FirstBlock = nullptr;
    Block* m_CurrentBlock = nullptr;
    uint8_t* m_Cursor = nullptr;
    uint64_t m_BlockSize = kDefaultBlockSize;
    MemLabelId m_Label;
};

// The memory manager under one label: every block allocated and freed on its own.
class KinetraAllocator final : public Allocator
{
public:
    explicit KinetraAllocator(MemLabelId label) : m_Label(label) {}
    void* Allocate(uint64_t size, size_t alignment) override;
    void Deallocate(void* address) override;

private:
    MemLabelId m_Label;
};

// Parts of one region the caller provides, handed out in order; nothing is freed.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* start, uint64_t size)
        : m_Cursor(static_cast<uint8_t*>(start)), m_Start(static_cast<uint8_t*>(start)), m_Size(size)
    {
    }
    // Null, with the cursor unchanged, when the aligned part does not fit.
    void* Allocate(uint64_t size, size_t alignment) override;
    void Deallocate(void*) override {}

private:
    uint8_t* m_Cursor;
    uint8_t* m_Start;
    uint64_t m_Size;
};
}
