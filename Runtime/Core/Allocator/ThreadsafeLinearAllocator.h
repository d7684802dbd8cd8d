#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryManager;

// Job memory: bump allocation in fixed-size blocks. Each thread allocates
// from a block of its own, so that no shared word is touched while it
// allocates and releases there; a block it filled is retired and recycled as
// soon as its last allocation is released, by whichever thread releases it.
// Requests that find no block go to TempOverflow. Allocations must not live
// longer than four frames.
class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name, MemoryManager& manager);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    // Logs and ignores a pointer without the live tag.
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    size_t GetAllocatedMemorySize() const override;
    // Retires the calling thread's block (also done as a thread ends).
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's block, -1 when it has none.
    int GetCurrentBlockIndex() const;
    int GetBlockCount() const { return m_BlockCount.load(std::memory_order_acquire); }
    int GetOverflowCount() const { return m_OverflowCount.load(std::memory_order_acquire); }

    // Tag word of an allocation's header.
    static constexpr uint64_t kOverflowBit = uint64_t(1) << 8;
    static constexpr uint64_t kLiveTag = 0xd06f00d;
    static constexpr uint64_t kReleasedTag = 0xdcdcdcd;
    static constexpr int kFrameCount = 4;

    // A thread's block of one allocator (the thread-local table's entry).
    struct ThreadBlock
    {
        uint32_t allocatorIdentifier;
        int32_t block;
    };
    // Gives the block of an ending thread back (see the thread-local table).
    void RetireBlockOf(ThreadBlock& thread);

private:
    // The owner's line: used bytes and live allocations, written only by the
    // thread that holds the block. The shared line: releases by other
    // threads (subtracted), and once the owner gave the block up its own
    // count plus kRetired; the release that brings it to exactly kRetired
    // frees the block.
    struct alignas(64) Block
    {
        char* memory;
        std::atomic<uint32_t> used;
        std::atomic<int32_t> ownerLive;
        alignas(64) std::atomic<int64_t> shared;
        int32_t nextFree;
    };
    static constexpr int64_t kRetired = int64_t(1) << 40;
    static constexpr int32_t kNoBlock = -1;

    // Per-frame live counts: one row per thread, which only that thread
    // writes, so a count changes by a plain load and store. Counts only ever
    // add up: frame maintenance compares each frame's sum with the sum it saw
    // last time. A row outlives its thread and serves the next thread that
    // takes its index; threads beyond the rows share one row of atomic adds.
    struct alignas(64) FrameCounters
    {
        std::atomic<int32_t> live[kFrameCount];
    };
    static constexpr int kFrameCounterRows = 64;
    void CountLive(int frame, int32_t delta);

    // The calling thread's entry; null when it cannot have one (no table
    // slot left, or the thread is ending): such threads share m_SharedThread
    // under m_Mutex.
    ThreadBlock* ThreadEntry();
    ThreadBlock* ClaimThreadEntry();
    void* AllocateIn(ThreadBlock& thread, size_t reservation, size_t size, size_t align);
    void ReleaseIn(ThreadBlock* thread, int index);
    void Retire(int index);
    void Recycle(int index);
    int TakeBlock();
    static int64_t LiveAllocationsOf(const Block& block);

    void* Overflow(size_t reservation, size_t size, size_t align);
    void* Place(char* start, size_t size, size_t align, uint64_t blockBits);

    Block* m_Blocks;
    std::atomic<int32_t> m_BlockCount{0};
    std::atomic<int32_t> m_FreeBlockCount{0};
    std::atomic<int32_t> m_OverflowCount{0};
    int32_t m_BlockSize;
    int32_t m_MaxBlocks;
    int32_t m_FreeList = kNoBlock;  // under m_Mutex
    int m_Slot;
    Mutex m_Mutex;
    ThreadBlock m_SharedThread;  // under m_Mutex
    std::atomic<int32_t> m_FrameIndex{0};
    FrameCounters* m_FrameCounterRows;
    FrameCounters m_SharedFrameCounters = {};
    // The sum of each frame's counts at its last maintenance (main thread only).
    uint32_t m_FrameCountsSeen[kFrameCount] = {};
    MemoryManager& m_Manager;
};
