#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryManager;

// Job memory: lock-free bump allocation in fixed-size blocks, each recycled as
// soon as its last allocation is released. Requests that find no block go to
// TempOverflow. Allocations must not live longer than four frames.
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
    void FrameMaintenance(bool cleanup) override;

    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(std::memory_order_acquire); }
    int GetBlockCount() const { return m_BlockCount.load(std::memory_order_acquire); }
    int GetOverflowCount() const { return m_OverflowCount.load(std::memory_order_acquire); }

    // Tag word of an allocation's header.
    static constexpr uint64_t kOverflowBit = uint64_t(1) << 8;
    static constexpr uint64_t kLiveTag = 0xd06f00d;
    static constexpr uint64_t kReleasedTag = 0xdcdcdcd;
    static constexpr int kFrameCount = 4;

private:
    // A block's used bytes (low 32 bits) and live allocations (high 32 bits)
    // in one word, so that an allocation changes both in one atomic step.
    struct Block
    {
        char* memory;
        std::atomic<uint64_t> state;
    };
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

    void* Overflow(size_t reservation, size_t size, size_t align);
    void* Place(char* start, size_t size, size_t align, uint64_t blockBits);
    void ReplaceCurrentBlock(int exhausted);
    // Empties the used bytes of a block without live allocations; false when
    // an allocation came in meanwhile.
    static bool ResetIfEmpty(Block& block);
    BaseAllocator* OverflowAllocator();

    Block* m_Blocks;
    std::atomic<int32_t> m_CurrentBlock{-1};
    std::atomic<int32_t> m_BlockCount{0};
    std::atomic<int32_t> m_OverflowCount{0};
    int32_t m_BlockSize;
    int32_t m_MaxBlocks;
    Mutex m_Mutex;
    std::atomic<int32_t> m_FrameIndex{0};
    FrameCounters* m_FrameCounterRows;
    FrameCounters m_SharedFrameCounters = {};
    // The sum of each frame's counts at its last maintenance (main thread only).
    uint32_t m_FrameCountsSeen[kFrameCount] = {};
    MemoryManager& m_Manager;
};
