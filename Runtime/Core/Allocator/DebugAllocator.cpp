/*
 * Gives each block its own mmap region, laid out as unused space, a 16-byte header, the block and
 * a guard page at the end. Allocate reserves the region near a cursor that moves upward, places
 * the block against the guard page and protects that page while the budget of protected guards
 * lasts. The header alone lets Deallocate find and unmap the region, so there is no table of
 * blocks. The cursor and the budget are atomics; the statistics have a mutex.
 */
#include "Runtime/Core/Allocator/DebugAllocator.h"

#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kLiveTag = 0xd09f00d;
// A block whose guard page is protected (its mapping stands apart).
constexpr uint32_t kLiveProtectedTag = 0xd09f00e;
constexpr int kReserveAttempts = 33;

// The system's limit on a process's mappings; a protected block takes two and
// the rest of the process keeps a quarter.
size_t MostProtectedGuards()
{
    size_t mappings = 65530;
    if (FILE* file = std::fopen("/proc/sys/vm/max_map_count", "r"))
    {
        unsigned long read = 0;
        if (std::fscanf(file, "%lu", &read) == 1 && read > 0)
            mappings = read;
        std::fclose(file);
    }
    // 65530 mappings give 24573 protected guards, which take 49146 mappings, about three quarters.
    return mappings * 3 / 8;
}

struct BlockHeader
{
    uint64_t size;
    // Both distances fit 16 bits because Allocate refuses a layout that exceeds them. Size plus
    // slack gives munmap the full length.
    uint16_t offsetFromMapping;
    uint16_t slack;  // mapping length minus the size
    uint32_t tag;
};
static_assert(sizeof(BlockHeader) == 16, "the header sits in the 16 bytes before the block");

BlockHeader* HeaderOf(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(BlockHeader));
}

void* MapAt(uintptr_t address, size_t length)
{
    void* mapping = mmap(reinterpret_cast<void*>(address), length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapping == MAP_FAILED ? nullptr : mapping;
}
}

DebugAllocator::DebugAllocator(const char* name, GuardMode mode, size_t mostProtectedGuards)
    : BaseAllocator(name)
    , m_PageSize(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
    , m_Granularity(m_PageSize)
    , m_Mode(mode)
    , m_Cursor(0)
    , m_MostProtectedGuards(mode == kGuardWritable ? 0 : mostProtectedGuards != 0 ? mostProtectedGuards : MostProtectedGuards())
{
    // Reservations start where the system places a fresh page.
    void* probe = MapAt(0, m_PageSize);
    // If the probe fails the cursor stays 0, and the first reservation leaves the placement to the
    // system.
    if (probe != nullptr)
    {
        munmap(probe, m_PageSize);
        m_Cursor = reinterpret_cast<uintptr_t>(probe) + m_PageSize;
    }
}

void* DebugAllocator::Reserve(size_t length)
{
    for (int attempt = 0; attempt < kReserveAttempts; ++attempt)
    {
        // The step grows with each attempt to get past occupied addresses: with 4096-byte pages
        // and a length of 8192 it is 8192, then 12288, then 20480. The atomic add hands concurrent
        // callers different start addresses.
        size_t advance = (length + (m_PageSize << attempt) - 1) & ~(m_Granularity - 1);
        uintptr_t asked = m_Cursor.fetch_add(advance);
        void* mapping = MapAt(asked, length);
        if (mapping == nullptr)
            continue;
        // The address is only a hint to mmap. A mapping placed more than a page below it is given
        // up, and the next attempt asks further on.
        if (reinterpret_cast<uintptr_t>(mapping) + m_Granularity >= asked)
            return mapping;
        munmap(mapping, length);
    }
    return nullptr;
}

bool DebugAllocator::TakeProtectedGuard()
{
    if (m_Mode == kGuardWritable)
        return false;
    // Counting first and undoing it on refusal shares the budget between threads without a lock;
    // fetch_add returns the count before this block.
    if (m_ProtectedGuards.fetch_add(1, std::memory_order_relaxed) < m_MostProtectedGuards)
        return true;
    m_ProtectedGuards.fetch_sub(1, std::memory_order_relaxed);
    if (!m_ToldGuardsRanOut.exchange(true))
        WarningString("The debug allocator has protected as many guard pages as the system's mapping limit allows; "
                      "blocks allocated from now on keep a writable guard page.");
    return false;
}

void* DebugAllocator::Allocate(size_t size, size_t align)
{
    if (align < kSystemHeapAlignment)
        align = kSystemHeapAlignment;
    size_t length = (size + align + 2 * m_PageSize + 15) & ~(m_PageSize - 1);
    char* mapping = static_cast<char*>(Reserve(length));
    if (mapping == nullptr)
        return nullptr;

    char* guard = mapping + length - m_PageSize;
    // For 100 bytes at alignment 16 with 4096-byte pages, length is 8192 and the guard starts at
    // 4096. The block goes to 3984, its header to 3968, and 12 bytes stay free before the guard.
    char* ptr = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(guard - size) & ~(align - 1));
    size_t offset = static_cast<size_t>(ptr - mapping);
    size_t slack = length - size;
    if (offset > UINT16_MAX || slack > UINT16_MAX || offset < sizeof(BlockHeader))
    {
        // Alignments this large do not fit the header's fields.
        munmap(mapping, length);
        return nullptr;
    }
    const bool protectedGuard = TakeProtectedGuard();
    if (protectedGuard && m_Mode == kGuardNoAccess)
    {
        mprotect(guard, m_PageSize, PROT_NONE);
        madvise(guard, m_PageSize, MADV_DONTNEED);
    }
    else if (protectedGuard)
    {
        mprotect(guard, m_PageSize, PROT_READ);
    }
    *HeaderOf(ptr) = BlockHeader{size, static_cast<uint16_t>(offset), static_cast<uint16_t>(slack),
                                 protectedGuard ? kLiveProtectedTag : kLiveTag};

    Mutex::AutoLock lock(m_StatisticsMutex);
    RecordAllocation(size, length - size);
    m_ReservedBytes += length;
    return ptr;
}

void DebugAllocator::Deallocate(void* ptr)
{
    if (!Contains(ptr))
        return;
    // Copied out first, since the munmap below takes the header away with the block.
    BlockHeader header = *HeaderOf(ptr);
    size_t length = header.size + header.slack;
    if (header.tag == kLiveProtectedTag)
        m_ProtectedGuards.fetch_sub(1, std::memory_order_relaxed);
    {
        Mutex::AutoLock lock(m_StatisticsMutex);
        RecordRelease(header.size, length - header.size);
        m_ReservedBytes -= length;
    }
    munmap(static_cast<char*>(ptr) - header.offsetFromMapping, length);
}

void* DebugAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    return MoveToNewBlock(ptr, GetPtrSize(ptr), size, align);
}

bool DebugAllocator::Contains(const void* ptr)
{
    // The tag is read from the 16 bytes before ptr, so these must be readable.
    return ptr != nullptr && (HeaderOf(ptr)->tag == kLiveTag || HeaderOf(ptr)->tag == kLiveProtectedTag);
}

size_t DebugAllocator::GetPtrSize(const void* ptr)
{
    return ptr != nullptr ? HeaderOf(ptr)->size : 0;
}
