/*
 * Serves short-lived allocations by moving a position forward inside fixed-size blocks, each
 * filled by one thread at a time. Allocate finds the thread's block through t_Table and writes a
 * header from which Deallocate later recovers the block, the frame and the start of the
 * reservation. A full block is retired, and returns to the free list once its last allocation is
 * released, by whichever thread. Requests that fit no block go to the manager's overflow
 * allocator. FrameMaintenance advances the frame index and warns about allocations that outlived a
 * full round of frames.
 */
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

// Applied after shifting the tag word right by 9, so the largest offset it can hold is 8388607.
constexpr uint64_t kOffsetMask = (uint64_t(1) << 23) - 1;

// Each thread's table: its frame-counter row, shared by every linear
// allocator, and its block of each allocator, one entry per allocator slot.
// An entry whose identifier is not its allocator's belongs to a destroyed
// allocator (or none) and is claimed afresh.
constexpr int kRowCount = 64;
constexpr int kNoRow = -1;
// The thread has no row and asks for none again: either all 64 were taken when it asked, or it has
// ended. Its counts go to the shared counters.
constexpr int kRowReleased = -2;
constexpr int kAllocatorSlotCount = 16;

struct ThreadTable
{
    int row;
    // Set as the thread ends: later requests use the shared paths.
    bool ending;
    ThreadsafeLinearAllocator::ThreadBlock blocks[kAllocatorSlotCount];
};
thread_local constinit ThreadTable t_Table = {kNoRow, false, {}};

// Row indices taken by live threads: a set bit is a row a thread holds.
std::atomic<uint64_t> s_TakenRows{0};

// The allocator of each slot, so that an ending thread finds the allocators
// whose blocks it holds. Guarded by a spin lock: it is used before any static
// constructor may have run, and held only briefly.
struct SlotOwner
{
    uint32_t identifier;
    ThreadsafeLinearAllocator* allocator;
};
constinit SlotOwner s_SlotOwners[kAllocatorSlotCount] = {};
std::atomic<bool> s_SlotLock{false};

struct SlotLock
{
    SlotLock()
    {
        // Waiting is done on plain loads, so that the waiting threads do not keep pulling the
        // cache line away from the holder with writes.
        while (s_SlotLock.exchange(true, std::memory_order_acquire))
            while (s_SlotLock.load(std::memory_order_relaxed))
                __builtin_ia32_pause();
    }
    ~SlotLock() { s_SlotLock.store(false, std::memory_order_release); }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;
};

// Returns -1 when all 16 slots are taken; that allocator then serves its threads from the one
// shared block entry under its mutex.
int TakeAllocatorSlot(ThreadsafeLinearAllocator* allocator)
{
    SlotLock lock;
    for (int slot = 0; slot < kAllocatorSlotCount; ++slot)
    {
        if (s_SlotOwners[slot].allocator == nullptr)
        {
            s_SlotOwners[slot] = SlotOwner{allocator->GetAllocatorIdentifier(), allocator};
            return slot;
        }
    }
    return -1;
}

void ReleaseAllocatorSlot(int slot)
{
    if (slot < 0)
        return;
    SlotLock lock;
    s_SlotOwners[slot] = SlotOwner{0, nullptr};
}

// Gives an ending thread's row and blocks back.
struct ThreadEnd
{
    ~ThreadEnd()
    {
        t_Table.ending = true;
        for (int slot = 0; slot < kAllocatorSlotCount; ++slot)
        {
            ThreadsafeLinearAllocator::ThreadBlock& thread = t_Table.blocks[slot];
            if (thread.block < 0)
                continue;
            // Held through RetireBlockOf: a destructor must take this lock to give up its slot
            // before it frees anything, so the allocator cannot vanish halfway. The allocator's
            // mutex may be locked inside this lock, so never take the two in the opposite order.
            SlotLock lock;
            if (s_SlotOwners[slot].allocator != nullptr && s_SlotOwners[slot].identifier == thread.allocatorIdentifier)
                s_SlotOwners[slot].allocator->RetireBlockOf(thread);
        }
        if (t_Table.row >= 0)
            s_TakenRows.fetch_and(~(uint64_t(1) << t_Table.row), std::memory_order_release);
        // Not kNoRow, which would let a later count on this thread take a new row that nothing
        // gives back.
        t_Table.row = kRowReleased;
    }
};
thread_local ThreadEnd t_ThreadEnd;

// Touched so that its destructor runs as the thread ends.
void WatchThreadEnd()
{
    (void)&t_ThreadEnd;
}

// Claims the lowest clear bit: with rows 0, 1 and 3 taken it tries row 2. A failed exchange
// reloads the mask and tries again. Counts left in the row by its previous thread stay, since only
// sums over rows are used.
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
    int row = t_Table.row;
    if (row == kNoRow) [[unlikely]]
    {
        row = TakeRow();
        t_Table.row = row;
        WatchThreadEnd();
    }
    return row;
}
}

// Failed table allocations are tolerated: without m_Blocks the block limit is 0 and every request
// goes to the overflow allocator; without rows, counting uses the shared counters. A maxBlocks of
// 300 is cut to 256.
ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name, MemoryManager& manager)
    : BaseAllocator(name)
    , m_Blocks(static_cast<Block*>(aligned_alloc(alignof(Block), static_cast<size_t>(maxBlocks) * sizeof(Block))))
    , m_BlockSize(blockSize)
    // The tag word holds the block index in 8 bits.
    , m_MaxBlocks(m_Blocks != nullptr ? (maxBlocks < 256 ? maxBlocks : 256) : 0)
    , m_Slot(TakeAllocatorSlot(this))
    , m_SharedThread{GetAllocatorIdentifier(), kNoBlock}
    , m_FrameCounterRows(static_cast<FrameCounters*>(aligned_alloc(alignof(FrameCounters), kFrameCounterRows * sizeof(FrameCounters))))
    , m_Manager(manager)
{
    static_assert(kFrameCounterRows == kRowCount);
    if (m_FrameCounterRows != nullptr)
        for (int i = 0; i < kFrameCounterRows; ++i)
            new (&m_FrameCounterRows[i]) FrameCounters{};
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}, {0}, {0}, kNoBlock};
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    // Comes first, so that ending threads no longer find this allocator once its blocks are being
    // freed. Entries left in other threads' tables are told apart later by their identifier.
    ReleaseAllocatorSlot(m_Slot);
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < m_BlockCount; ++i)
        free(m_Blocks[i].memory);
    free(m_Blocks);
    free(m_FrameCounterRows);
}

ThreadsafeLinearAllocator::ThreadBlock* ThreadsafeLinearAllocator::ThreadEntry()
{
    if (m_Slot < 0) [[unlikely]]
        return nullptr;
    ThreadBlock& thread = t_Table.blocks[m_Slot];
    if (thread.allocatorIdentifier == m_AllocatorIdentifier) [[likely]]
        return &thread;
    return ClaimThreadEntry();
}

ThreadsafeLinearAllocator::ThreadBlock* ThreadsafeLinearAllocator::ClaimThreadEntry()
{
    if (t_Table.ending)
        return nullptr;
    WatchThreadEnd();
    ThreadBlock& thread = t_Table.blocks[m_Slot];
    // Overwrites whatever a destroyed allocator left in this slot; its block index refers to
    // memory already freed.
    thread = ThreadBlock{m_AllocatorIdentifier, kNoBlock};
    return &thread;
}

int ThreadsafeLinearAllocator::GetCurrentBlockIndex() const
{
    if (m_Slot >= 0 && t_Table.blocks[m_Slot].allocatorIdentifier == m_AllocatorIdentifier)
        return t_Table.blocks[m_Slot].block;
    return kNoBlock;
}

// An allocation made on one thread and released on another adds 1 to one row and -1 to another, so
// a single row may be negative and only the sum over all rows means anything.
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

// Needs align to be a power of two of at least 16. Rounding down loses at most align - 1 bytes,
// which leaves 16 or more before the result for the header. With start 0x1083, align 16 and size
// 100, 0x10A2 rounds to 0x10A0: the header is at 0x1090, the offset is 29, and the data ends at
// 0x1104, within the 131 bytes reserved.
[[gnu::always_inline]] inline void* ThreadsafeLinearAllocator::Place(char* start, size_t size, size_t align, uint64_t blockBits)
{
    char* ptr = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(start + align + 15) & ~(uintptr_t(align) - 1));
    uint64_t offset = static_cast<uint64_t>(ptr - start);
    uint64_t frame = static_cast<uint64_t>(m_FrameIndex.load(std::memory_order_relaxed));
    *HeaderOf(ptr) = Header{size, blockBits | (offset << 9) | (kLiveTag << 32) | (frame << 60)};
    CountLive(static_cast<int>(frame), 1);
    return ptr;
}

void* ThreadsafeLinearAllocator::Overflow(size_t reservation, size_t size, size_t align)
{
    // Raised before the allocation exists and lowered after it is gone, so Contains never sees 0
    // while an overflow allocation is live.
    m_OverflowCount.fetch_add(1, std::memory_order_acq_rel);
    char* start = static_cast<char*>(m_Manager.Allocate(reservation, 16, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__));
    if (start == nullptr)
    {
        m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
        return nullptr;
    }
    return Place(start, size, align, kOverflowBit);
}

// Requests whose reservation reaches the block size go to Overflow. An alignment of 2^23 or more
// gets null, as its offset might not fit the tag word's 23 bits.
void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t align)
{
    if (align < 16)
        align = 16;
    // The header's 16 bytes plus at most align - 1 bytes of padding: 100 bytes at alignment 16
    // reserve 131.
    size_t reservation = size + align + 15;
    // Alignments past the offset field's reach are served by TempOverflow too.
    if (reservation >= static_cast<size_t>(m_BlockSize) || align + 15 > kOffsetMask)
        return align + 15 > kOffsetMask ? nullptr : Overflow(reservation, size, align);
    if (ThreadBlock* thread = ThreadEntry()) [[likely]]
        return AllocateIn(*thread, reservation, size, align);
    // The shared entry has no owning thread, so the mutex stands in for one. TakeBlock and Recycle
    // lock it again beneath this call, so this path relies on a mutex that its holder may lock
    // again.
    Mutex::AutoLock lock(m_Mutex);
    return AllocateIn(m_SharedThread, reservation, size, align);
}

// The reservation must be below the block size: then a block fresh from TakeBlock, whose used
// count is 0, fits it, and the sum below cannot wrap 32 bits.
void* ThreadsafeLinearAllocator::AllocateIn(ThreadBlock& thread, size_t reservation, size_t size, size_t align)
{
    for (;;)
    {
        int index = thread.block;
        if (index >= 0) [[likely]]
        {
            Block& block = m_Blocks[index];
            // Only this thread writes the owner's line: plain loads and stores.
            uint32_t used = block.used.load(std::memory_order_relaxed) + static_cast<uint32_t>(reservation);
            if (used <= static_cast<uint32_t>(m_BlockSize)) [[likely]]
            {
                block.used.store(used, std::memory_order_relaxed);
                block.ownerLive.store(block.ownerLive.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
                return Place(block.memory + used - reservation, size, align, static_cast<uint64_t>(index));
            }
            // Cleared before retiring: afterwards the block may be recycled and belong to another
            // thread, and this thread's releases there must go through the shared count.
            thread.block = kNoBlock;
            Retire(index);
        }
        index = TakeBlock();
        if (index < 0)
            return Overflow(reservation, size, align);
        thread.block = index;
    }
}

void ThreadsafeLinearAllocator::RetireBlockOf(ThreadBlock& thread)
{
    int index = thread.block;
    thread.block = kNoBlock;
    if (index >= 0)
        Retire(index);
}

// While a block is owned, other threads' releases make its shared count negative. Retiring adds
// the owner's count and kRetired to it. With an owner count of 3 and one foreign release, -1
// becomes kRetired + 2, and the second later release reaches kRetired and recycles. Just one
// thread sees that value, so the block is recycled once.
void ThreadsafeLinearAllocator::Retire(int index)
{
    Block& block = m_Blocks[index];
    int64_t handedOver = block.ownerLive.load(std::memory_order_relaxed) + kRetired;
    // Release: the owner's allocations happen before the block is recycled.
    if (block.shared.fetch_add(handedOver, std::memory_order_acq_rel) + handedOver == kRetired)
        Recycle(index);
}

void ThreadsafeLinearAllocator::Recycle(int index)
{
    Mutex::AutoLock lock(m_Mutex);
    Block& block = m_Blocks[index];
    block.used.store(0, std::memory_order_relaxed);
    block.ownerLive.store(0, std::memory_order_relaxed);
    block.shared.store(0, std::memory_order_relaxed);
    block.nextFree = m_FreeList;
    m_FreeList = index;
    m_FreeBlockCount.fetch_add(1, std::memory_order_release);
}

int ThreadsafeLinearAllocator::TakeBlock()
{
    // Spares the mutex when all blocks are in use. A stale answer only sends a request to the
    // overflow allocator.
    if (m_FreeBlockCount.load(std::memory_order_acquire) == 0 && m_BlockCount.load(std::memory_order_acquire) >= m_MaxBlocks)
        return kNoBlock;
    Mutex::AutoLock lock(m_Mutex);
    if (m_FreeList >= 0)
    {
        int index = m_FreeList;
        m_FreeList = m_Blocks[index].nextFree;
        m_FreeBlockCount.fetch_sub(1, std::memory_order_relaxed);
        return index;
    }
    int count = m_BlockCount.load(std::memory_order_relaxed);
    if (count >= m_MaxBlocks)
        return kNoBlock;
    char* memory = static_cast<char*>(malloc(static_cast<size_t>(m_BlockSize)));
    if (memory == nullptr)
        return kNoBlock;
    m_Blocks[count].memory = memory;
    m_ReservedBytes += static_cast<uint64_t>(m_BlockSize);
    // Release: a reader that sees the count sees the block's memory.
    m_BlockCount.store(count + 1, std::memory_order_release);
    return count;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Header* header = HeaderOf(ptr);
    uint64_t word = header->tag;
    // A second release finds the released tag and is refused, as long as the header's bytes have
    // not been reused.
    if (TagOf(word) != kLiveTag)
    {
        ReportLogMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0, "", 0, kLogModeError, 0);
        return;
    }
    // Must precede the count changes below: once the block's count drops, it may be recycled and
    // these bytes handed to another thread.
    header->tag = (word & ~(uint64_t(0xfffffff) << 32)) | (kReleasedTag << 32);
    CountLive(static_cast<int>(word >> 60), -1);

    if ((word & kOverflowBit) != 0)
    {
        // The overflow allocator knows the address it returned, not the aligned one after the
        // header.
        char* start = static_cast<char*>(ptr) - ((word >> 9) & kOffsetMask);
        m_Manager.Deallocate(start, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    int index = static_cast<int>(word & 0xff);
    Block& block = m_Blocks[index];
    if (m_Slot >= 0)
    {
        const ThreadBlock& thread = t_Table.blocks[m_Slot];
        if (thread.block == index && thread.allocatorIdentifier == m_AllocatorIdentifier) [[likely]]
        {
            // The calling thread's own block. When its count falls to 0, no
            // other thread released anything there either (their releases
            // would leave the count above 0): the block starts over.
            int32_t live = block.ownerLive.load(std::memory_order_relaxed) - 1;
            block.ownerLive.store(live, std::memory_order_relaxed);
            if (live == 0)
                block.used.store(0, std::memory_order_relaxed);
            return;
        }
    }
    // While another thread still owns the block this only goes below 0; the owner's Retire settles
    // it.
    if (block.shared.fetch_sub(1, std::memory_order_acq_rel) - 1 == kRetired)
        Recycle(index);
}

void ThreadsafeLinearAllocator::ThreadCleanup()
{
    if (m_Slot >= 0 && t_Table.blocks[m_Slot].allocatorIdentifier == m_AllocatorIdentifier)
        RetireBlockOf(t_Table.blocks[m_Slot]);
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    size_t oldSize = GetPtrSize(ptr);
    // The header keeps the old size: an allocation of 100 bytes cut to 40 still reports 100 and
    // can grow back in place.
    if (oldSize >= size && IsAligned(ptr, align))
        return ptr;
    return MoveToNewBlock(ptr, oldSize, size, align);
}

// Block ranges are compared by address only, so a pointer to released or unused bytes of a block
// also counts as contained.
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
    BaseAllocator* overflow = m_Manager.GetAllocator(kMemTempOverflow);
    return overflow != nullptr && overflow->Contains(address - ((word >> 9) & kOffsetMask));
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr)
{
    return static_cast<size_t>(HeaderOf(ptr)->size);
}

// A count near kRetired marks a retired block: kRetired + 3 means 3 live. Otherwise both counts
// add up: 5 from the owner and -2 from others also give 3. Other threads may change them between
// the loads, so the result is a snapshot.
int64_t ThreadsafeLinearAllocator::LiveAllocationsOf(const Block& block)
{
    int64_t shared = block.shared.load(std::memory_order_acquire);
    if (shared >= kRetired / 2)
        return shared - kRetired;
    return block.ownerLive.load(std::memory_order_relaxed) + shared;
}

// One live allocation makes all used bytes of its block count, with headers, padding and released
// neighbours. Overflow allocations are not included.
size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t sum = 0;
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (LiveAllocationsOf(m_Blocks[i]) > 0)
            sum += m_Blocks[i].used.load(std::memory_order_relaxed);
    return sum;
}

// Calls must not overlap, as the index and the seen sums are updated without a lock. The index
// about to be reused was last current kFrameCount frames ago, so what is still live under it is
// old. Subtracting the sum seen last time reports a leak once: sums of 2 and 2 on successive
// rounds give a difference of 0 the second time.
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
    // Set only after the sum is read; otherwise new allocations would be counted as old ones.
    m_FrameIndex.store(next, std::memory_order_relaxed);

    if (!cleanup)
        return;
    int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if (LiveAllocationsOf(m_Blocks[i]) > 0)
        {
            ReportLogMessage("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance", 0,
                             "", 0, kLogModeScriptingWarning, 0);
            // One warning is enough, however many blocks still hold allocations.
            return;
        }
    }
}
