#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"

// Each allocation has a 16-byte header right before it: the requested size,
// then the tag word: bits 0-7 the block index, bit 8 the overflow flag, bits
// 9-31 the distance from the reservation's start, bits 32-59 the live or
// released tag, bits 60-63 the frame index at allocation time.
namespace
{
struct Header
{
    uint64_t size;
    uint64_t tag;
};

Header* HeaderOf(const void* ptr)
{
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(Header));
}

uint64_t TagOf(uint64_t word)
{
    return (word >> 32) & 0xfffffff;
}

constexpr uint64_t kOffsetMask = (uint64_t(1) << 23) - 1;
constexpr uint64_t kOneLiveAllocation = uint64_t(1) << 32;

uint32_t UsedBytesOf(uint64_t state)
{
    return static_cast<uint32_t>(state);
}

uint32_t LiveAllocationsOf(uint64_t state)
{
    return static_cast<uint32_t>(state >> 32);
}

// Row indices of the frame counters, one per live thread, shared by every
// linear allocator: a set bit is a row a thread holds.
constexpr int kRowCount = 64;
std::atomic<uint64_t> s_TakenRows{0};
constexpr int kNoRow = -1;
constexpr int kRowReleased = -2;
thread_local int t_Row = kNoRow;

// Gives the calling thread's row back as the thread ends.
struct RowRelease
{
    ~RowRelease()
    {
        if (t_Row >= 0)
            s_TakenRows.fetch_and(~(uint64_t(1) << t_Row), std::memory_order_release);
        t_Row = kRowReleased;
    }
};
thread_local RowRelease t_RowRelease;

int TakeRow()
{
    uint64_t taken = s_TakenRows.load(std::memory_order_relaxed);
    while (taken != ~uint64_t(0))
    {
        int row = __builtin_ctzll(~taken);
        // Acquire pairs with the release of the row's previous thread: its counts are seen.
        if (s_TakenRows.compare_exchange_weak(taken, taken | (uint64_t(1) << row), std::memory_order_acquire))
            return row;
    }
    return kRowReleased;
}

int RowOfCallingThread()
{
    int row = t_Row;
    if (row == kNoRow) [[unlikely]]
    {
        row = TakeRow();
        t_Row = row;
        // Touched so that its destructor runs as the thread ends.
        (void)&t_RowRelease;
    }
    return row;
}
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name, MemoryManager& manager)
    : BaseAllocator(name)
    , m_Blocks(static_cast<Block*>(calloc(static_cast<size_t>(maxBlocks), sizeof(Block))))
    , m_BlockSize(blockSize)
    , m_MaxBlocks(m_Blocks != nullptr ? maxBlocks : 0)
    , m_FrameCounterRows(static_cast<FrameCounters*>(aligned_alloc(alignof(FrameCounters), kFrameCounterRows * sizeof(FrameCounters))))
    , m_Manager(manager)
{
    static_assert(kFrameCounterRows == kRowCount);
    if (m_FrameCounterRows != nullptr)
        for (int i = 0; i < kFrameCounterRows; ++i)
            new (&m_FrameCounterRows[i]) FrameCounters{};
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}};
    if (m_MaxBlocks > 0)
    {
        m_Blocks[0].memory = static_cast<char*>(malloc(static_cast<size_t>(blockSize)));
        if (m_Blocks[0].memory != nullptr)
        {
            m_BlockCount = 1;
            m_CurrentBlock = 0;
            m_ReservedBytes = static_cast<uint64_t>(blockSize);
        }
    }
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < m_BlockCount; ++i)
        free(m_Blocks[i].memory);
    free(m_Blocks);
    free(m_FrameCounterRows);
}

BaseAllocator* ThreadsafeLinearAllocator::OverflowAllocator()
{
    return m_Manager.GetAllocator(kMemTempOverflow);
}

void* ThreadsafeLinearAllocator::Place(char* start, size_t size, size_t align, uint64_t blockBits)
{
    char* ptr = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(start + align + 15) & ~(uintptr_t(align) - 1));
    uint64_t offset = static_cast<uint64_t>(ptr - start);
    uint64_t frame = static_cast<uint64_t>(m_FrameIndex.load(std::memory_order_relaxed));
    *HeaderOf(ptr) = Header{size, blockBits | (offset << 9) | (kLiveTag << 32) | (frame << 60)};
    CountLive(static_cast<int>(frame), 1);
    return ptr;
}

[[gnu::always_inline]] inline void ThreadsafeLinearAllocator::CountLive(int frame, int32_t delta)
{
    int row = RowOfCallingThread();
    if (row >= 0 && m_FrameCounterRows != nullptr) [[likely]]
    {
        std::atomic<int32_t>& count = m_FrameCounterRows[row].live[frame];
        count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }
    else
    {
        m_SharedFrameCounters.live[frame].fetch_add(delta, std::memory_order_relaxed);
    }
}

bool ThreadsafeLinearAllocator::ResetIfEmpty(Block& block)
{
    uint64_t state = block.state.load(std::memory_order_acquire);
    return LiveAllocationsOf(state) == 0 && block.state.compare_exchange_strong(state, 0, std::memory_order_acq_rel);
}

void* ThreadsafeLinearAllocator::Overflow(size_t reservation, size_t size, size_t align)
{
    m_OverflowCount.fetch_add(1, std::memory_order_acq_rel);
    char* start = static_cast<char*>(m_Manager.Allocate(reservation, 16, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
    if (start == nullptr)
    {
        m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
        return nullptr;
    }
    return Place(start, size, align, kOverflowBit);
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t align)
{
    if (align < 16)
        align = 16;
    size_t reservation = size + align + 15;
    // Alignments past the offset field's reach are served by TempOverflow too.
    if (reservation >= static_cast<size_t>(m_BlockSize) || align + 15 > kOffsetMask)
        return align + 15 > kOffsetMask ? nullptr : Overflow(reservation, size, align);

    for (;;)
    {
        int index = m_CurrentBlock.load(std::memory_order_acquire);
        if (index < 0)
            return Overflow(reservation, size, align);
        Block& block = m_Blocks[index];
        uint64_t step = kOneLiveAllocation | reservation;
        uint32_t used = UsedBytesOf(block.state.fetch_add(step, std::memory_order_acq_rel) + step);
        if (used <= static_cast<uint32_t>(m_BlockSize))
            return Place(block.memory + used - reservation, size, align, static_cast<uint64_t>(index));
        // The used bytes stay past the end: the block is full until it empties.
        block.state.fetch_sub(kOneLiveAllocation, std::memory_order_acq_rel);
        ReplaceCurrentBlock(index);
    }
}

void ThreadsafeLinearAllocator::ReplaceCurrentBlock(int exhausted)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_CurrentBlock.load(std::memory_order_acquire) != exhausted)
        return;
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if (i != exhausted && ResetIfEmpty(m_Blocks[i]))
        {
            m_CurrentBlock.store(i, std::memory_order_release);
            return;
        }
    }
    if (count < m_MaxBlocks)
    {
        char* memory = static_cast<char*>(malloc(static_cast<size_t>(m_BlockSize)));
        if (memory != nullptr)
        {
            m_Blocks[count].memory = memory;
            m_Blocks[count].state.store(0, std::memory_order_release);
            m_BlockCount.store(count + 1, std::memory_order_release);
            m_ReservedBytes += static_cast<uint64_t>(m_BlockSize);
            m_CurrentBlock.store(count, std::memory_order_release);
            return;
        }
    }
    m_CurrentBlock.compare_exchange_strong(exhausted, -1, std::memory_order_acq_rel);
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Header* header = HeaderOf(ptr);
    uint64_t word = header->tag;
    if (TagOf(word) != kLiveTag)
    {
        ReportLogMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0, "", 0, kLogModeError, 0);
        return;
    }
    header->tag = (word & ~(uint64_t(0xfffffff) << 32)) | (kReleasedTag << 32);
    CountLive(static_cast<int>(word >> 60), -1);

    if ((word & kOverflowBit) != 0)
    {
        char* start = static_cast<char*>(ptr) - ((word >> 9) & kOffsetMask);
        m_Manager.Deallocate(start, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    int index = static_cast<int>(word & 0xff);
    uint64_t state = m_Blocks[index].state.fetch_sub(kOneLiveAllocation, std::memory_order_acq_rel) - kOneLiveAllocation;
    if (LiveAllocationsOf(state) == 0 && m_CurrentBlock.load(std::memory_order_acquire) == -1)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load(std::memory_order_acquire) == -1 && ResetIfEmpty(m_Blocks[index]))
            m_CurrentBlock.store(index, std::memory_order_release);
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    size_t oldSize = GetPtrSize(ptr);
    if (oldSize >= size && IsAligned(ptr, align))
        return ptr;
    return MoveToNewBlock(ptr, oldSize, size, align);
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr)
{
    const char* address = static_cast<const char*>(ptr);
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (address >= m_Blocks[i].memory && address < m_Blocks[i].memory + m_BlockSize)
            return true;
    if (ptr == nullptr || m_OverflowCount.load(std::memory_order_acquire) == 0 || !IsAligned(ptr, 16))
        return false;
    // An overflow allocation lies inside a TempOverflow block: ask about that block.
    uint64_t word = HeaderOf(ptr)->tag;
    if (TagOf(word) != kLiveTag || (word & kOverflowBit) == 0)
        return false;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->Contains(address - ((word >> 9) & kOffsetMask));
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr)
{
    return static_cast<size_t>(HeaderOf(ptr)->size);
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t sum = 0;
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        uint64_t state = m_Blocks[i].state.load(std::memory_order_acquire);
        if (LiveAllocationsOf(state) > 0)
            sum += UsedBytesOf(state);
    }
    return sum;
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    int next = (m_FrameIndex.load(std::memory_order_relaxed) + 1) % kFrameCount;
    // Counts wrap around: the difference of two sums is still exact.
    uint32_t sum = static_cast<uint32_t>(m_SharedFrameCounters.live[next].load(std::memory_order_relaxed));
    if (m_FrameCounterRows != nullptr)
        for (int i = 0; i < kFrameCounterRows; ++i)
            sum += static_cast<uint32_t>(m_FrameCounterRows[i].live[next].load(std::memory_order_relaxed));
    const int32_t live = static_cast<int32_t>(sum - m_FrameCountsSeen[next]);
    m_FrameCountsSeen[next] = sum;
    if (live > 0)
        ReportLogMessage("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak", 0,
                         "", 0, kLogModeScriptingWarning, 0);
    m_FrameIndex.store(next, std::memory_order_relaxed);

    if (!cleanup)
        return;
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if (LiveAllocationsOf(m_Blocks[i].state.load(std::memory_order_acquire)) > 0)
        {
            ReportLogMessage("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance", 0,
                             "", 0, kLogModeScriptingWarning, 0);
            return;
        }
    }
}
