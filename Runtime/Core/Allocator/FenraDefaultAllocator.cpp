#include "Runtime/Core/Allocator/FenraDefaultAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/SizeHeader.h"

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

    Mutex::AutoLock lock(m_Mutex);
    if (!m_Index.Insert(ptr))
    {
        free(raw);
        return nullptr;
    }
    RecordAllocation(size, kBlockOverhead);
    m_ReservedBytes += size + kBlockOverhead;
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

    Mutex::AutoLock lock(m_Mutex);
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
    RecordResize(oldSize, size);
    m_ReservedBytes = m_ReservedBytes - oldSize + size;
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
