#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The state of one thread's StackAllocator that the inlined temporary
// allocation paths (LabeledAlloc and LabeledFree with TempAlloc, Memory.h)
// work on directly: a pointer bump and a header write, no call.
//
// Each allocation has a 16-byte header right before it: the previous top
// (8 bytes) 16 bytes before the pointer, then (size << 1) | freed (uint32).
struct StackAllocatorState
{
    char* block;
    char* blockEnd;
    // The most recent live allocation, null when none.
    char* top;
    uint64_t allocatedBytes;
    uint64_t peakAllocatedBytes;
    int32_t allocations;

    static constexpr size_t kHeaderSize = 16;
    static constexpr uint32_t kFreedBit = 1;

    static char*& PreviousOf(char* ptr) { return *reinterpret_cast<char**>(ptr - 16); }
    static uint32_t& SizeWordOf(const void* ptr)
    {
        return *reinterpret_cast<uint32_t*>(const_cast<char*>(static_cast<const char*>(ptr)) - 8);
    }
    static size_t SizeOf(const void* ptr) { return SizeWordOf(ptr) >> 1; }
    static bool IsFreed(const void* ptr) { return (SizeWordOf(ptr) & kFreedBit) != 0; }

    char* FreeStart() const { return top != nullptr ? top + SizeOf(top) : block; }

    // Places a block of alignment 16 (a larger alignment raises the header to
    // it); null when the block has no room.
    void* TryAllocate(size_t size, size_t align)
    {
        size_t header = (kHeaderSize + align - 1) & ~(align - 1);
        uintptr_t start = (reinterpret_cast<uintptr_t>(FreeStart()) + align - 1) & ~(uintptr_t(align) - 1);
        uintptr_t end = reinterpret_cast<uintptr_t>(blockEnd);
        if (size >= (uint32_t(1) << 31) || start > end || end - start < ((header + size + align - 1) & ~(align - 1)))
            return nullptr;
        char* ptr = reinterpret_cast<char*>(start + header);
        PreviousOf(ptr) = top;
        SizeWordOf(ptr) = static_cast<uint32_t>(size << 1);
        top = ptr;
        allocatedBytes += size;
        ++allocations;
        if (allocatedBytes > peakAllocatedBytes)
            peakAllocatedBytes = allocatedBytes;
        return ptr;
    }

    // Marks a block of this stack released; the top moves down past every
    // released block.
    void Release(char* ptr)
    {
        uint32_t word = SizeWordOf(ptr);
        if ((word & kFreedBit) != 0)
            return;
        allocatedBytes -= word >> 1;
        --allocations;
        SizeWordOf(ptr) = word | kFreedBit;
        if (ptr != top)
            return;
        char* below = PreviousOf(ptr);
        while (below != nullptr && IsFreed(below))
            below = PreviousOf(below);
        top = below;
    }
};

// The calling thread's stack state for the process-wide memory manager, valid
// while its generation is the current one (a manager torn down and made again
// starts a new generation).
struct ThreadTemporaryStack
{
    StackAllocatorState* state;
    uint32_t generation;
};
extern thread_local constinit ThreadTemporaryStack t_TemporaryStack;
extern std::atomic<uint32_t> g_TemporaryStackGeneration;

// (The undefined-behaviour sanitizer of g++ 12 takes the address of a
// thread-local variable of another unit for null; it is left out here.)
__attribute__((no_sanitize("undefined"))) inline StackAllocatorState* CurrentTemporaryStack()
{
    return t_TemporaryStack.generation == g_TemporaryStackGeneration.load(std::memory_order_relaxed) ? t_TemporaryStack.state : nullptr;
}
