#include "Runtime/Core/Allocator/FenraDefaultAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/SizeHeader.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Blocks outside the index's fixed regions are still recorded; the system is
// told once for every further region the heap spreads into.
void ReportIfRegionsGrew(int before, int after)
{
    if (after > before)
        ErrorString("Using memoryadresses from more that 16GB of memory");
}
}

FenraDefaultAllocator::FenraDefaultAllocator(const char* name)
    : BaseAllocator(name)
    , m_Index(m_BookkeepingBytes)
{
}

void* FenraDefaultAllocator::Allocate(size_t size, size_t align)
{
    if (align < kSystemHeapAlignment)
        align = kSystemHeapAlignment;
    void* raw = malloc(SizeHeader::RawSize(size, align));
    if (raw == nullptr)
        return nullptr;
    void* ptr = SizeHeader::Place(raw, size, align);

    int regionsBefore, regionsAfter;
    {
        Mutex::AutoLock lock(m_Mutex);
        regionsBefore = m_Index.GetExtraRegionCount();
        if (!m_Index.Insert(ptr))
        {
            free(raw);
            return nullptr;
        }
        regionsAfter = m_Index.GetExtraRegionCount();
        RecordAllocation(size, kBlockOverhead);
        m_ReservedBytes += size + kBlockOverhead;
    }
    ReportIfRegionsGrew(regionsBefore, regionsAfter);
    return ptr;
}

void FenraDefaultAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool FenraDefaultAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Index.Remove(ptr))
            return false;
        size_t size = SizeHeader::SizeOf(ptr);
        RecordRelease(size, kBlockOverhead);
        m_ReservedBytes -= size + kBlockOverhead;
    }
    free(SizeHeader::RawBlockOf(ptr));
    return true;
}

void* FenraDefaultAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align < kSystemHeapAlignment)
        align = kSystemHeapAlignment;
    if (!Contains(ptr))
        return nullptr;

    size_t oldSize = SizeHeader::SizeOf(ptr);
    char* raw = static_cast<char*>(SizeHeader::RawBlockOf(ptr));
    size_t oldOffset = static_cast<char*>(ptr) - raw;
    char* newRaw = static_cast<char*>(realloc(raw, SizeHeader::RawSize(size, align)));
    if (newRaw == nullptr)
        return nullptr;

    // The system keeps the bytes at the same distance from the raw start; the
    // block moves when the new raw address needs other padding.
    size_t newOffset = SizeHeader::PaddingFor(newRaw, align) + 8;
    if (newOffset != oldOffset)
        memmove(newRaw + newOffset, newRaw + oldOffset, oldSize < size ? oldSize : size);
    void* moved = SizeHeader::Place(newRaw, size, align);

    int regionsBefore, regionsAfter;
    {
        Mutex::AutoLock lock(m_Mutex);
        regionsBefore = m_Index.GetExtraRegionCount();
        if (moved != ptr)
        {
            m_Index.Remove(ptr);
            if (!m_Index.Insert(moved))
            {
                // No memory for the index nodes of the new address.
                RecordRelease(oldSize, kBlockOverhead);
                m_ReservedBytes -= oldSize + kBlockOverhead;
                free(newRaw);
                return nullptr;
            }
        }
        regionsAfter = m_Index.GetExtraRegionCount();
        RecordResize(oldSize, size);
        m_ReservedBytes = m_ReservedBytes - oldSize + size;
    }
    ReportIfRegionsGrew(regionsBefore, regionsAfter);
    return moved;
}

bool FenraDefaultAllocator::Contains(const void* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Index.Contains(ptr);
}

size_t FenraDefaultAllocator::GetPtrSize(const void* ptr)
{
    return SizeHeader::SizeOf(ptr);
}
