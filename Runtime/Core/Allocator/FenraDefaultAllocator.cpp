#include "Runtime/Core/Allocator/FenraDefaultAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/SizeHeader.h"
#include "Runtime/Core/Allocator/SystemHeapPages.h"
#include "Runtime/Core/Allocator/ThreadCacheSlots.h"
#include "Runtime/Core/Logging/LogAssert.h"

// A released block waiting in a thread cache: its header holds this value
// (no live block has it: sizes stay far below 2^63) and its first word the
// next cached block. Only blocks laid out for alignment 16 (8 bytes of
// padding, then the header) are cached; their raw block starts 16 bytes
// before them.
namespace
{
constexpr uint64_t kCachedBlockHeader = ~uint64_t(0);
constexpr size_t kSizeClassBytes = 16;
constexpr int kSizeClassCount = FenraDefaultAllocator::kMaxCachedSize / kSizeClassBytes + 1;

size_t SizeClassOf(size_t size)
{
    return size == 0 ? 1 : (size + kSizeClassBytes - 1) / kSizeClassBytes;
}

int BinLimit(size_t sizeClass)
{
    return thread_cache_slots::BinLimit(sizeClass * kSizeClassBytes);
}

// Every block is taken with room for any size of its class at alignment 16,
// so a cached block serves its whole class. (Blocks of larger alignments
// that happen to be laid out for 16 have that room already.)
size_t RawSizeFor(size_t size, size_t align)
{
    size_t raw = SizeHeader::RawSize(size, align);
    if (size <= FenraDefaultAllocator::kMaxCachedSize)
    {
        size_t classRaw = SizeHeader::RawSize(SizeClassOf(size) * kSizeClassBytes, kSystemHeapAlignment);
        if (classRaw > raw)
            raw = classRaw;
    }
    return raw;
}

bool IsLaidOutForCache(const void* ptr)
{
    return static_cast<const char*>(SizeHeader::RawBlockOf(ptr)) + kSystemHeapAlignment == ptr;
}

// The system's copy: inlined, a copy of a size the compiler knows to be small
// becomes a string move, whose start-up costs more than the copy.
[[gnu::noipa]] void CopyBytes(void* to, const void* from, size_t size)
{
    memcpy(to, from, size);
}

// Blocks outside the index's fixed regions are still recorded; the system is
// told once for every further region the heap spreads into.
void ReportIfRegionsGrew(int before, int after)
{
    if (after > before)
        ErrorString("Using memoryadresses from more that 16GB of memory");
}
}

struct FenraDefaultAllocator::ThreadCache
{
    struct Bin
    {
        void** head;
        int32_t count;
    };

    ThreadCache* next;
    // The index leaf of the last block this thread released.
    const PointerIndex::Leaf* leafHint;
    ThreadCounts counts;
    Bin bins[kSizeClassCount];
};

FenraDefaultAllocator::FenraDefaultAllocator(const char* name)
    : BaseAllocator(name)
    , m_Index(m_BookkeepingBytes)
{
}

FenraDefaultAllocator::~FenraDefaultAllocator()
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

[[gnu::always_inline]] inline FenraDefaultAllocator::ThreadCache* FenraDefaultAllocator::CacheOfCallingThread()
{
    return m_Caches.OfCallingThread(m_AllocatorIdentifier, m_Mutex, m_BookkeepingBytes);
}

void FenraDefaultAllocator::CountShared(int64_t bytes, int64_t allocations)
{
    m_AllocatedBytes += static_cast<uint64_t>(bytes);
    m_NumAllocations += static_cast<int32_t>(allocations);
}

bool FenraDefaultAllocator::Record(void* ptr)
{
    int regionsBefore = m_Index.GetExtraRegionCount();
    bool recorded = m_Index.Insert(ptr);
    ReportIfRegionsGrew(regionsBefore, m_Index.GetExtraRegionCount());
    return recorded;
}

void* FenraDefaultAllocator::AllocateFromSystem(size_t size, size_t align, ThreadCache* cache)
{
    void* raw = malloc(RawSizeFor(size, align));
    if (raw == nullptr)
        return nullptr;
    system_heap_pages::AdviseGrowth();
    void* ptr = SizeHeader::Place(raw, size, align);
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!Record(ptr))
        {
            free(raw);
            return nullptr;
        }
        if (cache == nullptr)
            CountShared(static_cast<int64_t>(size), 1);
    }
    if (cache != nullptr)
    {
        cache->counts.Add(static_cast<int64_t>(size), 1);
    }
    return ptr;
}

[[gnu::always_inline]] inline void* FenraDefaultAllocator::TakeFromCache(ThreadCache& cache, size_t size)
{
    ThreadCache::Bin& bin = cache.bins[SizeClassOf(size)];
    void** block = bin.head;
    if (block == nullptr)
        return nullptr;
    bin.head = static_cast<void**>(block[0]);
    --bin.count;
    // Laid out for alignment 16 already: padding and its length stay as they
    // are, only the header changes.
    SizeHeader::HeaderOf(block) = (static_cast<uint64_t>(size) << 1) | 1;
    cache.counts.Add(static_cast<int64_t>(size), 1);
    return block;
}

void* FenraDefaultAllocator::Allocate(size_t size, size_t align)
{
    if (align < kSystemHeapAlignment)
        align = kSystemHeapAlignment;
    ThreadCache* cache = CacheOfCallingThread();
    if (cache != nullptr && align == kSystemHeapAlignment && size <= kMaxCachedSize)
        if (void* ptr = TakeFromCache(*cache, size))
            return ptr;
    return AllocateFromSystem(size, align, cache);
}

void FenraDefaultAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool FenraDefaultAllocator::TryDeallocate(void* ptr)
{
    ThreadCache* cache = CacheOfCallingThread();
    bool recorded = cache != nullptr ? m_Index.Contains(ptr, cache->leafHint) : m_Index.Contains(ptr);
    if (!recorded || SizeHeader::HeaderOf(ptr) == kCachedBlockHeader)
        return false;
    return ReleaseRecorded(ptr, SizeHeader::SizeOf(ptr), cache);
}

bool FenraDefaultAllocator::ReleaseRecorded(void* ptr, size_t size, ThreadCache* cache)
{
    if (cache != nullptr && size <= kMaxCachedSize && IsLaidOutForCache(ptr))
    {
        size_t sizeClass = SizeClassOf(size);
        ThreadCache::Bin& bin = cache->bins[sizeClass];
        if (bin.count < BinLimit(sizeClass))
        {
            void** block = static_cast<void**>(ptr);
            SizeHeader::HeaderOf(ptr) = kCachedBlockHeader;
            block[0] = bin.head;
            bin.head = block;
            ++bin.count;
            cache->counts.Add(-static_cast<int64_t>(size), -1);
            return true;
        }
    }
    return ReleaseToSystem(ptr, size, cache);
}

bool FenraDefaultAllocator::ReleaseToSystem(void* ptr, size_t size, ThreadCache* cache)
{
    void* raw = SizeHeader::RawBlockOf(ptr);
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Index.Remove(ptr))
            return false;
        if (cache == nullptr)
            CountShared(-static_cast<int64_t>(size), -1);
    }
    if (cache != nullptr)
    {
        cache->counts.Add(-static_cast<int64_t>(size), -1);
    }
    free(raw);
    return true;
}

void FenraDefaultAllocator::ReturnCachedBlocks(ThreadCache& cache)
{
    for (ThreadCache::Bin& bin : cache.bins)
    {
        while (void** block = bin.head)
        {
            bin.head = static_cast<void**>(block[0]);
            m_Index.Remove(block);
            free(reinterpret_cast<char*>(block) - kSystemHeapAlignment);
        }
        bin.count = 0;
    }
    m_BookkeepingBytes -= sizeof(ThreadCache);
}

void FenraDefaultAllocator::ThreadCleanup()
{
    Mutex::AutoLock lock(m_Mutex);
    ThreadCache* cache = m_Caches.DetachCallingThread(m_AllocatorIdentifier);
    if (cache == nullptr)
        return;
    ReturnCachedBlocks(*cache);
    const CountTotals counted = cache->counts.Read();
    CountShared(counted.bytes, counted.allocations);
    free(cache);
}

void* FenraDefaultAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    void* moved = nullptr;
    TryReallocate(ptr, size, align, moved);
    return moved;
}

bool FenraDefaultAllocator::TryReallocate(void* ptr, size_t size, size_t align, void*& moved)
{
    if (align < kSystemHeapAlignment)
        align = kSystemHeapAlignment;
    ThreadCache* cache = CacheOfCallingThread();
    bool recorded = cache != nullptr ? m_Index.Contains(ptr, cache->leafHint) : m_Index.Contains(ptr);
    if (!recorded || SizeHeader::HeaderOf(ptr) == kCachedBlockHeader)
        return false;
    moved = ResizeRecorded(ptr, size, align, cache);
    return true;
}

void* FenraDefaultAllocator::ResizeRecorded(void* ptr, size_t size, size_t align, ThreadCache* cache)
{

    size_t oldSize = SizeHeader::SizeOf(ptr);
    char* raw = static_cast<char*>(SizeHeader::RawBlockOf(ptr));
    if (cache != nullptr && align == kSystemHeapAlignment && size <= kMaxCachedSize && oldSize <= kMaxCachedSize)
    {
        // Small blocks change size within their class in place, and else move
        // through the thread's cache, like an allocation and a release.
        if (size <= SizeClassOf(oldSize) * kSizeClassBytes && raw + kSystemHeapAlignment == ptr)
        {
            SizeHeader::HeaderOf(ptr) = (static_cast<uint64_t>(size) << 1) | 1;
            cache->counts.Add(static_cast<int64_t>(size) - static_cast<int64_t>(oldSize), 0);
            return ptr;
        }
        void* block = TakeFromCache(*cache, size);
        if (block == nullptr)
            block = AllocateFromSystem(size, align, cache);
        if (block == nullptr)
            return nullptr;
        CopyBytes(block, ptr, oldSize < size ? oldSize : size);
        ReleaseRecorded(ptr, oldSize, cache);
        return block;
    }

    size_t oldOffset = static_cast<char*>(ptr) - raw;
    void* moved;
    {
        // The block leaves the index before the system may free it, so that no
        // reader looks at its header meanwhile.
        Mutex::AutoLock lock(m_Mutex);
        m_Index.Remove(ptr);
        char* newRaw = static_cast<char*>(realloc(raw, RawSizeFor(size, align)));
        if (newRaw == nullptr)
        {
            m_Index.Insert(ptr);
            return nullptr;
        }
        system_heap_pages::AdviseGrowth();
        // The system keeps the bytes at the same distance from the raw start; the
        // block moves when the new raw address needs other padding.
        size_t newOffset = SizeHeader::PaddingFor(newRaw, align) + 8;
        if (newOffset != oldOffset)
            memmove(newRaw + newOffset, newRaw + oldOffset, oldSize < size ? oldSize : size);
        moved = SizeHeader::Place(newRaw, size, align);
        if (!Record(moved))
        {
            // No memory for the index nodes of the new address.
            CountShared(-static_cast<int64_t>(oldSize), -1);
            free(newRaw);
            return nullptr;
        }
        if (cache == nullptr)
            CountShared(static_cast<int64_t>(size) - static_cast<int64_t>(oldSize), 0);
    }
    if (cache != nullptr)
        cache->counts.Add(static_cast<int64_t>(size) - static_cast<int64_t>(oldSize), 0);
    return moved;
}

bool FenraDefaultAllocator::Contains(const void* ptr)
{
    return m_Index.Contains(ptr) && SizeHeader::HeaderOf(ptr) != kCachedBlockHeader;
}

size_t FenraDefaultAllocator::GetPtrSize(const void* ptr)
{
    return SizeHeader::SizeOf(ptr);
}

CountTotals FenraDefaultAllocator::SumTotals() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Caches.SumCounts({static_cast<int64_t>(m_AllocatedBytes), m_NumAllocations});
}

size_t FenraDefaultAllocator::GetAllocatedMemorySize() const
{
    return static_cast<size_t>(SumTotals().bytes);
}

int FenraDefaultAllocator::GetNumberOfAllocations() const
{
    return static_cast<int>(SumTotals().allocations);
}

size_t FenraDefaultAllocator::GetReservedMemorySize() const
{
    CountTotals totals = SumTotals();
    return static_cast<size_t>(totals.bytes + totals.allocations * static_cast<int64_t>(kBlockOverhead));
}

size_t FenraDefaultAllocator::GetBookkeepingMemorySize() const
{
    CountTotals totals = SumTotals();
    Mutex::AutoLock lock(m_Mutex);
    return static_cast<size_t>(totals.allocations * static_cast<int64_t>(kBlockOverhead)) + m_BookkeepingBytes;
}

size_t FenraDefaultAllocator::GetPeakAllocatedMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    size_t current = GetAllocatedMemorySize();
    return current > m_PeakAllocatedBytes ? current : m_PeakAllocatedBytes;
}

void FenraDefaultAllocator::FrameMaintenance(bool)
{
    Mutex::AutoLock lock(m_Mutex);
    m_PeakAllocatedBytes = GetPeakAllocatedMemorySize();
}
