/*
 * Serves blocks from TLSF pools obtained with malloc, and from single malloc blocks when no pool
 * fits. Allocate rounds the request to a size class, picks one of two pool lists by that size and
 * tries existing pools before creating one; what the pools turn down goes to the large-block path.
 * A release brings only a pointer, so TryDeallocate and Reallocate search the pools by address
 * range, then the large-block list. The lists and byte counters are shared state, which these
 * three methods guard with the mutex when m_UseLocking is set.
 */
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <unistd.h>

#include "Runtime/Core/Allocator/SizeHeader.h"
#include "Runtime/Core/Allocator/Tlsf.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"

// Sits at the start of the malloc block that also holds the pool's memory, so free(pool) releases
// both. The size leaves out this record, and list lets a release unlink the pool without knowing
// the request size.
struct DynamicHeapAllocator::Pool
{
    Pool* previous;
    Pool* next;
    Tlsf::Control* control;
    char* memory;
    int32_t size;
    int32_t liveAllocations;
    PoolList* list;
};

// A separately allocated node for one system block: raw is the address free() needs, ptr the
// aligned address the caller holds.
struct DynamicHeapAllocator::LargeBlock
{
    LargeBlock* next;
    void* raw;
    void* ptr;
    size_t rawSize;
    size_t size;
};

namespace
{
constexpr int kLargeBlockProbes = 5;
// The pool record sits in front of the pool's TLSF memory, which stays 16-aligned.
constexpr size_t kPoolHeaderSize = (sizeof(DynamicHeapAllocator::Pool) + 15) & ~size_t(15);

// The choice is fixed at construction as a null or set pointer, so the destructor unlocks exactly
// when the constructor locked.
class ScopedLockIf
{
public:
    ScopedLockIf(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~ScopedLockIf()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    ScopedLockIf(const ScopedLockIf&) = delete;
    ScopedLockIf& operator=(const ScopedLockIf&) = delete;

private:
    Mutex* m_Mutex;
};

// The TLSF size class of a request: a multiple of the alignment and, above
// 32 bytes, of 2^(k - 5) where k is the highest set bit. False on overflow.
bool RoundToSizeClass(size_t& size, size_t align)
{
    if (size > SIZE_MAX - (align - 1))
        return false;
    size = AlignUp(size, align);
    if (size > 32)
    {
        int highest = 63 - __builtin_clzll(size);
        // A request of 5000 at alignment 16 is 5008 here; its highest bit is 12, so the granule is
        // 128 and the result 5120. Both steps are powers of two, so the second rounding keeps the
        // alignment.
        size_t granule = size_t(1) << (highest - 5);
        if (size > SIZE_MAX - (granule - 1))
            return false;
        size = AlignUp(size, granule);
    }
    return true;
}
}

DynamicHeapAllocator::DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking, const char* name)
    : BaseAllocator(name)
    , m_PoolSize(poolSize)
    , m_SplitSize(splitSize)
    , m_UseLocking(useLocking)
{
}

DynamicHeapAllocator::~DynamicHeapAllocator()
{
    for (PoolList* list : {&m_SmallPools, &m_Pools})
    {
        while (list->first != nullptr)
        {
            Pool* pool = list->first;
            list->first = pool->next;
            free(pool);
        }
    }
}

bool DynamicHeapAllocator::NeedsLock() const
{
    return m_UseLocking || !CurrentThread::IsMainThread();
}

DynamicHeapAllocator::PoolList& DynamicHeapAllocator::ListFor(size_t size)
{
    return size < m_SplitSize ? m_SmallPools : m_Pools;
}

void DynamicHeapAllocator::Unlink(PoolList& list, Pool* pool)
{
    (pool->previous != nullptr ? pool->previous->next : list.first) = pool->next;
    (pool->next != nullptr ? pool->next->previous : list.last) = pool->previous;
    pool->previous = pool->next = nullptr;
}

void DynamicHeapAllocator::PushFront(PoolList& list, Pool* pool)
{
    pool->previous = nullptr;
    pool->next = list.first;
    (list.first != nullptr ? list.first->previous : list.last) = pool;
    // Set last, because the line above still needs the old front.
    list.first = pool;
}

void* DynamicHeapAllocator::Allocate(size_t size, size_t align)
{
    ScopedLockIf lock(m_Mutex, m_UseLocking);
    if (align < kSystemHeapAlignment)
        align = kSystemHeapAlignment;
    size_t rounded = size;
    if (!RoundToSizeClass(rounded, align))
    {
        ReportLogMessage("Size overflow in allocator.", 0, "", 0, kLogModeError | kLogModeFatal, 0);
        return nullptr;
    }
    void* ptr = AllocateFromPools(ListFor(rounded), rounded, align);
    // The large path gets the size as asked, since the rounding only serves the pools.
    if (ptr == nullptr)
        ptr = AllocateLargeBlock(size, align);
    if (ptr != nullptr)
        ++m_NumAllocations;
    return ptr;
}

void* DynamicHeapAllocator::AllocateFromPool(PoolList& list, Pool* pool, size_t size, size_t align)
{
    void* ptr = Tlsf::AllocateAligned(pool->control, size, align);
    if (ptr == nullptr)
        return nullptr;
    // The pool that served last moves to the front, where the next request for this list tries it
    // first.
    if (pool != list.first)
    {
        Unlink(list, pool);
        PushFront(list, pool);
    }
    ++pool->liveAllocations;
    // Counts the size TLSF gave the block, which may differ from the request; TryDeallocate
    // subtracts the same measure.
    m_AllocatedBytes += Tlsf::BlockSize(ptr);
    if (m_AllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_AllocatedBytes;
    return ptr;
}

void* DynamicHeapAllocator::AllocateFromPools(PoolList& list, size_t size, size_t align)
{
    if (size < m_PoolSize && list.first != nullptr)
    {
        if (void* ptr = AllocateFromPool(list, list.first, size, align))
            return ptr;
    }
    // From a quarter of the pool size up, only the front pool is tried: with 1 MiB pools a 300 KiB
    // request may still land there, but it starts no search and no new pool, and goes on to
    // AllocateLargeBlock.
    if (size >= m_PoolSize / 4)
        return nullptr;
    for (Pool* pool = list.last; pool != nullptr; pool = pool->previous)
    {
        // A hit relinks the pool at the front and so changes the links this loop walks, which is
        // harmless only because the loop ends there.
        if (void* ptr = AllocateFromPool(list, pool, size, align))
            return ptr;
    }
    Pool* pool = CreatePool(list, size);
    return pool != nullptr ? AllocateFromPool(list, pool, size, align) : nullptr;
}

DynamicHeapAllocator::Pool* DynamicHeapAllocator::CreatePool(PoolList& list, size_t size)
{
    // Each failed malloc halves the pool, as long as it stays larger than twice the request. With
    // 1 MiB pools, a 100 KiB request tries 1 MiB, 512 KiB and 256 KiB, then gives up and leaves
    // the request to the large-block path.
    for (size_t poolSize = m_PoolSize; size * 2 < poolSize; poolSize /= 2)
    {
        char* memory = static_cast<char*>(malloc(kPoolHeaderSize + poolSize));
        if (memory == nullptr)
            continue;
        Tlsf::Control* control = Tlsf::Create(memory + kPoolHeaderSize, poolSize);
        if (control == nullptr)
        {
            free(memory);
            return nullptr;
        }
        Pool* pool = reinterpret_cast<Pool*>(memory);
        *pool = Pool{nullptr, nullptr, control, memory + kPoolHeaderSize, static_cast<int32_t>(poolSize), 0, &list};
        PushFront(list, pool);
        m_ReservedBytes += poolSize;
        return pool;
    }
    return nullptr;
}

void* DynamicHeapAllocator::AllocateLargeBlock(size_t size, size_t align)
{
    size_t rawSize = SizeHeader::RawSize(size, align);
    void* raw = nullptr;
    for (int probe = 1; probe <= kLargeBlockProbes; ++probe)
    {
        raw = malloc(rawSize);
        if (raw != nullptr)
            break;
        if (probe == kLargeBlockProbes)
        {
            ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                          static_cast<unsigned long long>(size));
            return nullptr;
        }
        ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n", probe,
                      static_cast<unsigned long long>(size));
        // The waits are 50, 100, 150 and 200 ms, half a second in all before the last probe, and
        // the heap's mutex stays held meanwhile if locking is on.
        usleep(static_cast<useconds_t>(50000 * probe));
    }
    LargeBlock* node = static_cast<LargeBlock*>(malloc(sizeof(LargeBlock)));
    if (node == nullptr)
    {
        free(raw);
        return nullptr;
    }
    void* ptr = SizeHeader::Place(raw, size, align);
    *node = LargeBlock{m_LargeBlocks, raw, ptr, rawSize, size};
    m_LargeBlocks = node;
    m_AllocatedBytes += size;
    if (m_AllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_AllocatedBytes;
    // Reserved bytes grow by the requested size alone; header and padding go to the bookkeeping
    // counter. TryDeallocate mirrors all three counters from the node.
    m_ReservedBytes += size;
    m_BookkeepingBytes += rawSize - size;
    return ptr;
}

void DynamicHeapAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool DynamicHeapAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    ScopedLockIf lock(m_Mutex, m_UseLocking);
    if (Pool* pool = FindPool(ptr))
    {
        // Read before Tlsf::Free, while the block still belongs to the caller.
        m_AllocatedBytes -= Tlsf::BlockSize(ptr);
        --m_NumAllocations;
        Tlsf::Free(pool->control, ptr);
        // The last release returns the whole pool to the system. The pool must leave its list
        // first, since its links lie in the memory being freed.
        if (--pool->liveAllocations == 0)
        {
            Unlink(*pool->list, pool);
            m_ReservedBytes -= static_cast<size_t>(pool->size);
            free(pool);
        }
        return true;
    }
    if (LargeBlock** link = FindLargeBlock(ptr))
    {
        LargeBlock* node = *link;
        *link = node->next;
        m_AllocatedBytes -= node->size;
        m_ReservedBytes -= node->size;
        m_BookkeepingBytes -= node->rawSize - node->size;
        --m_NumAllocations;
        free(node->raw);
        free(node);
        return true;
    }
    // A pointer this heap does not own changes nothing; the caller learns it from the result,
    // which Deallocate drops.
    return false;
}

void* DynamicHeapAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    ScopedLockIf lock(m_Mutex, m_UseLocking);
    size_t oldSize;
    if (Pool* pool = FindPool(ptr))
    {
        oldSize = Tlsf::BlockSize(ptr);
        // A block whose address misses the requested alignment has to move, even if it could be
        // resized where it is.
        if (IsAligned(ptr, align < kSystemHeapAlignment ? kSystemHeapAlignment : align) && Tlsf::ResizeInPlace(pool->control, ptr, size))
        {
            RecordResize(oldSize, Tlsf::BlockSize(ptr));
            return ptr;
        }
    }
    else if (LargeBlock** link = FindLargeBlock(ptr))
    {
        // Large blocks are not resized in place; they go on to the move below.
        oldSize = (*link)->size;
    }
    else
    {
        return nullptr;
    }
    return MoveToNewBlock(ptr, oldSize, size, align);
}

// Matches by address range, so a pointer into the middle of a pool's memory is found too. The cost
// grows with the number of pools.
DynamicHeapAllocator::Pool* DynamicHeapAllocator::FindPool(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    for (const PoolList* list : {&m_SmallPools, &m_Pools})
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
            if (address >= pool->memory && address < pool->memory + pool->size)
                return pool;
    return nullptr;
}

// Returns the link that points to the node, either the list head or the previous node's next, so
// the caller can unlink it without a second search. Only the exact block address matches.
DynamicHeapAllocator::LargeBlock** DynamicHeapAllocator::FindLargeBlock(const void* ptr)
{
    for (LargeBlock** link = &m_LargeBlocks; *link != nullptr; link = &(*link)->next)
        if ((*link)->ptr == ptr)
            return link;
    return nullptr;
}

bool DynamicHeapAllocator::Contains(const void* ptr)
{
    ScopedLockIf lock(m_Mutex, NeedsLock());
    return FindPool(ptr) != nullptr || FindLargeBlock(ptr) != nullptr;
}

size_t DynamicHeapAllocator::GetPtrSize(const void* ptr)
{
    ScopedLockIf lock(m_Mutex, NeedsLock());
    // Whatever lies outside the pools is taken for a large block and its size header is read
    // without a search, so ptr must be a live block of this heap.
    return FindPool(ptr) != nullptr ? Tlsf::BlockSize(ptr) : SizeHeader::SizeOf(ptr);
}

bool DynamicHeapAllocator::CheckIntegrity()
{
    // Locks whatever m_UseLocking says. Only pools are checked; large blocks have no TLSF
    // structure.
    Mutex::AutoLock lock(m_Mutex);
    for (const PoolList* list : {&m_SmallPools, &m_Pools})
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
            if (!Tlsf::Check(pool->control))
                return false;
    return true;
}

int DynamicHeapAllocator::GetPoolCount() const
{
    int count = 0;
    for (const PoolList* list : {&m_SmallPools, &m_Pools})
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}
