/*
 * Hands out and takes back system heap blocks, with bins of released blocks per thread that skip
 * the heap and the mutex where they can. Allocate pops a block from its size's bin and marks it in
 * m_Index again, or else asks the system and calls Register. TryDeallocate unmarks a block and
 * pushes it on a bin, or drops its place in the index and frees it. Places in the index come and
 * go under m_Mutex, while marking and unmarking run without it.
 */
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Core/Allocator/ThreadCacheSlots.h"
#include "Runtime/Core/Logging/LogAssert.h"

// A released block waiting in a thread cache holds the next cached block in
// its first word and its index leaf in its second (every system block has
// room for both). Blocks are cached by their usable size; only the sizes the
// system hands out for some request (8 past a multiple of 16, from 24) are
// kept, so that a cached block is exactly what the system would give.
namespace
{
using thread_cache_slots::AddRelaxed;

constexpr size_t kSmallestUsableSize = 24;
// Rounds up to the next size of the form 16n + 8: 24 stays 24, 25 gives 40 and 1024 gives 1032,
// while 1 gives 8, which the minimum lifts to 24.
constexpr size_t UsableSizeFor(size_t size)
{
    size_t usable = ((size + 8 + 15) & ~size_t(15)) - 8;
    return usable < kSmallestUsableSize ? kSmallestUsableSize : usable;
}
constexpr size_t kLargestCachedUsableSize = UsableSizeFor(IphoneNewLabelAllocator::kMaxCachedSize);
// 1032 / 16 + 1 gives 65 bins. Sizes 24, 40 and 1032 use bins 1, 2 and 64, so each kept size has a
// bin of its own and bin 0 stays empty.
constexpr int kBinCount = static_cast<int>(kLargestCachedUsableSize / 16) + 1;

size_t BinOf(size_t usable)
{
    return usable / 16;
}

bool IsCachedSize(size_t usable)
{
    return usable <= kLargestCachedUsableSize && UsableSizeFor(usable) == usable;
}
}

struct IphoneNewLabelAllocator::ThreadCache
{
    struct Bin
    {
        void** head;
        int32_t count;
    };

    ThreadCache* next;
    // The index leaf of the last block this thread released.
    const PointerIndex::Leaf* leafHint;
    // Usable bytes and blocks this thread took minus those it released.
    ThreadCounts counts;
    // The usable bytes of its cached blocks.
    std::atomic<int64_t> cachedBytes;
    Bin bins[kBinCount];
};

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
    , m_Index(m_BookkeepingBytes)
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        while (ThreadCache* cache = m_Caches.DetachAny())
        {
            ReturnCachedBlocks(*cache);
            free(cache);
        }
    }
}

[[gnu::always_inline]] inline IphoneNewLabelAllocator::ThreadCache* IphoneNewLabelAllocator::CacheOfCallingThread()
{
    return m_Caches.OfCallingThread(m_AllocatorIdentifier, m_Mutex, m_BookkeepingBytes);
}

void IphoneNewLabelAllocator::Count(ThreadCache* cache, int64_t bytes, int64_t allocations)
{
    if (cache != nullptr)
    {
        // One thread's totals may go negative: if thread A takes 24 bytes and thread B releases
        // them, A holds +24 and B -24, and only the sum of 0 has a meaning.
        cache->counts.Add(bytes, allocations);
        return;
    }
    m_AllocatedBytes += static_cast<uint64_t>(bytes);
    m_NumAllocations += static_cast<int32_t>(allocations);
}

bool IphoneNewLabelAllocator::Register(void* ptr, ThreadCache* cache)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Index.Insert(ptr))
        return false;
    Count(cache, static_cast<int64_t>(malloc_usable_size(ptr)), 1);
    return true;
}

// Must run before the block goes back to the system: the usable size is read here, and a freed
// address could already belong to another thread.
bool IphoneNewLabelAllocator::Unregister(void* ptr, ThreadCache* cache)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Index.Remove(ptr))
        return false;
    Count(cache, -static_cast<int64_t>(malloc_usable_size(ptr)), -1);
    return true;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    ThreadCache* cache = CacheOfCallingThread();
    if (align <= kSystemHeapAlignment)
    {
        if (cache != nullptr && size <= kMaxCachedSize)
        {
            const size_t usable = UsableSizeFor(size);
            ThreadCache::Bin& bin = cache->bins[BinOf(usable)];
            if (void** block = bin.head)
            {
                bin.head = static_cast<void**>(block[0]);
                --bin.count;
                // The second word still holds the leaf saved at release; it has to be read before
                // the caller gets the block and overwrites it.
                PointerIndex::Mark(block, static_cast<const PointerIndex::Leaf*>(block[1]));
                AddRelaxed(cache->cachedBytes, -static_cast<int64_t>(usable));
                Count(cache, static_cast<int64_t>(usable), 1);
                return block;
            }
        }
        void* ptr = malloc(size);
        if (ptr != nullptr && (!IsAligned(ptr, kSystemHeapAlignment) || !Register(ptr, cache)))
        {
            free(ptr);
            return nullptr;
        }
        return ptr;
    }
    void* ptr = nullptr;
    if (posix_memalign(&ptr, align, size) != 0)
        return nullptr;
    if (!Register(ptr, cache))
    {
        free(ptr);
        return nullptr;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (!Contains(ptr))
        return nullptr;

    if (align <= kSystemHeapAlignment)
    {
        ThreadCache* cache = CacheOfCallingThread();
        // The record goes before realloc, which may free the old address; another thread could
        // then receive that address and record it, and a later removal would hit the wrong block.
        Unregister(ptr, cache);
        void* moved = realloc(ptr, size);
        if (moved == nullptr)
        {
            Register(ptr, cache);
            return nullptr;
        }
        if (IsAligned(moved, kSystemHeapAlignment) && Register(moved, cache))
            return moved;
        // The new address cannot be recorded: move the data to a block that can.
        void* copy = Allocate(size, align);
        if (copy != nullptr)
            memcpy(copy, moved, size);
        free(moved);
        return copy;
    }

    // realloc promises no more than the system heap's own alignment, so a stricter one needs a new
    // block and a copy.
    return MoveToNewBlock(ptr, malloc_usable_size(ptr), size, align);
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    ThreadCache* cache = CacheOfCallingThread();
    if (cache == nullptr)
    {
        if (!Unregister(ptr, nullptr))
            return AbsorbsSecondRelease(ptr);
        free(ptr);
        return true;
    }

    const PointerIndex::Leaf* leaf = cache->leafHint;
    if (!m_Index.Unmark(ptr, leaf))
        return AbsorbsSecondRelease(ptr);
    cache->leafHint = leaf;
    const size_t usable = malloc_usable_size(ptr);
    Count(cache, -static_cast<int64_t>(usable), -1);
    if (IsCachedSize(usable))
    {
        ThreadCache::Bin& bin = cache->bins[BinOf(usable)];
        // A full bin sends the block on to the system, which bounds what one thread can hold back.
        if (bin.count < thread_cache_slots::BinLimit(usable))
        {
            void** block = static_cast<void**>(ptr);
            block[0] = bin.head;
            block[1] = const_cast<PointerIndex::Leaf*>(leaf);
            bin.head = block;
            ++bin.count;
            AddRelaxed(cache->cachedBytes, static_cast<int64_t>(usable));
            return true;
        }
    }
    {
        // The place must go before the free: afterwards the system may hand the address to another
        // thread, and removing it then would drop that thread's record.
        Mutex::AutoLock lock(m_Mutex);
        m_Index.RemoveUnmarked(ptr);
    }
    free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::AbsorbsSecondRelease(void* ptr) const
{
    // Only a cached block holds its own index leaf in its second word.
    const PointerIndex::Leaf* leaf = m_Index.FindRangeLeaf(ptr);
    // The order matters: the block is read only once the index knows its range. A block taken from
    // a cache again can still hold its leaf in the second word, so the last test tells a live
    // block from a cached one.
    if (leaf == nullptr || static_cast<void* const*>(ptr)[1] != leaf || m_Index.Contains(ptr))
        return false;
    ErrorString("A block of the new/delete heap was released twice; the second release is ignored.");
    return true;
}

// Both callers hold m_Mutex. Each link is read before its block is freed, and the bytes of the
// cache itself leave the bookkeeping here although the caller frees it.
void IphoneNewLabelAllocator::ReturnCachedBlocks(ThreadCache& cache)
{
    for (ThreadCache::Bin& bin : cache.bins)
    {
        while (void** block = bin.head)
        {
            bin.head = static_cast<void**>(block[0]);
            m_Index.RemoveUnmarked(block);
            free(block);
        }
        bin.count = 0;
    }
    cache.cachedBytes.store(0, std::memory_order_relaxed);
    m_BookkeepingBytes -= sizeof(ThreadCache);
}

void IphoneNewLabelAllocator::ThreadCleanup()
{
    Mutex::AutoLock lock(m_Mutex);
    ThreadCache* cache = m_Caches.DetachCallingThread(m_AllocatorIdentifier);
    if (cache == nullptr)
        return;
    ReturnCachedBlocks(*cache);
    const CountTotals counted = cache->counts.Read();
    // A detached cache no longer takes part in SumCounts, so its totals move to the shared ones. A
    // thread that took ten blocks of 24 bytes and released four hands over 144 bytes and 6
    // allocations.
    Count(nullptr, counted.bytes, counted.allocations);
    free(cache);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    return m_Index.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr)
{
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}

CountTotals IphoneNewLabelAllocator::SumTotals() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Caches.SumCounts({static_cast<int64_t>(m_AllocatedBytes), m_NumAllocations});
}

size_t IphoneNewLabelAllocator::GetAllocatedMemorySize() const
{
    return static_cast<size_t>(SumTotals().bytes);
}

int IphoneNewLabelAllocator::GetNumberOfAllocations() const
{
    return static_cast<int>(SumTotals().allocations);
}

size_t IphoneNewLabelAllocator::GetReservedMemorySize() const
{
    // SumTotals locks the mutex itself, so live and cached bytes come from two locked passes. With
    // 24 bytes live and 40 cached the result is 64.
    int64_t bytes = SumTotals().bytes;
    Mutex::AutoLock lock(m_Mutex);
    for (const ThreadCache* cache = m_Caches.First(); cache != nullptr; cache = cache->next)
        bytes += cache->cachedBytes.load(std::memory_order_relaxed);
    return static_cast<size_t>(bytes);
}

size_t IphoneNewLabelAllocator::GetPeakAllocatedMemorySize() const
{
    size_t current = GetAllocatedMemorySize();
    Mutex::AutoLock lock(m_Mutex);
    return current > m_PeakAllocatedBytes ? current : m_PeakAllocatedBytes;
}

void IphoneNewLabelAllocator::FrameMaintenance(bool)
{
    // Read before locking, because the getter locks m_Mutex itself. A rise and fall between two
    // calls leaves no trace in the peak.
    size_t peak = GetPeakAllocatedMemorySize();
    Mutex::AutoLock lock(m_Mutex);
    m_PeakAllocatedBytes = peak;
}
