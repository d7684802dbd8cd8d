#pragma once

#include <cstddef>
#include <cstdint>

// Common interface of every allocator behind the memory labels. Each allocator
// keeps its own statistics and does its own locking.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t align) = 0;
    // Releases a block of this allocator; null and pointers it does not own are ignored.
    virtual void Deallocate(void* ptr) = 0;
    // Releases the block when this allocator owns it; answers whether it did.
    virtual bool TryDeallocate(void* ptr);
    // Reallocates the block when this allocator owns it, leaving the new block
    // (null when none could be had) in moved; answers whether it owned it.
    virtual bool TryReallocate(void* ptr, size_t size, size_t align, void*& moved);
    virtual bool Contains(const void* ptr) = 0;
    // The size asked for when the block was allocated.
    virtual size_t GetPtrSize(const void* ptr) = 0;
    // The owner search skips an allocator that answers false.
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_AllocatedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_ReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes; }
    virtual size_t GetBookkeepingMemorySize() const { return m_BookkeepingBytes; }
    virtual int GetNumberOfAllocations() const { return m_NumAllocations; }

    // Per-thread hooks: only the thread allocator gives them a meaning.
    virtual void ThreadInitialize(BaseAllocator* stackAllocator) { (void)stackAllocator; }
    virtual void ThreadCleanup() {}
    // Called once per frame on the main thread; with cleanup set, once more at shutdown.
    virtual void FrameMaintenance(bool cleanup) { (void)cleanup; }

    const char* GetName() const { return m_Name; }
    uint32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Statistics of one block taken or returned (callers hold their own lock).
    void RecordAllocation(size_t size, size_t bookkeeping);
    void RecordRelease(size_t size, size_t bookkeeping);
    void RecordResize(size_t oldSize, size_t newSize);
    // Moves a block of oldSize bytes into a new block of this allocator and
    // releases the old one; null (the old block kept) when no new block is had.
    void* MoveToNewBlock(void* ptr, size_t oldSize, size_t size, size_t align);

    const char* m_Name;
    uint32_t m_AllocatorIdentifier;
    int32_t m_NumAllocations = 0;
    uint64_t m_AllocatedBytes = 0;
    uint64_t m_ReservedBytes = 0;
    uint64_t m_PeakAllocatedBytes = 0;
    uint64_t m_BookkeepingBytes = 0;
};

// Alignment of every block the system heap hands out.
inline constexpr size_t kSystemHeapAlignment = 16;

inline constexpr bool IsPowerOfTwo(size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

inline size_t AlignUp(size_t value, size_t align)
{
    return (value + align - 1) & ~(align - 1);
}

inline bool IsAligned(const void* ptr, size_t align)
{
    return (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
}
