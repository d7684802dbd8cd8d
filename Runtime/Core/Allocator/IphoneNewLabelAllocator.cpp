#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
    , m_Index(m_BookkeepingBytes)
{
}

bool IphoneNewLabelAllocator::Register(void* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Index.Insert(ptr))
        return false;
    size_t size = malloc_usable_size(ptr);
    RecordAllocation(size, 0);
    m_ReservedBytes += size;
    return true;
}

bool IphoneNewLabelAllocator::Unregister(void* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Index.Remove(ptr))
        return false;
    size_t size = malloc_usable_size(ptr);
    RecordRelease(size, 0);
    m_ReservedBytes -= size;
    return true;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    void* ptr = nullptr;
    if (align < kSystemHeapAlignment)
        align = kSystemHeapAlignment;
    if (posix_memalign(&ptr, align, size) != 0)
        return nullptr;
    if (!Register(ptr))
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
        Unregister(ptr);
        void* moved = realloc(ptr, size);
        if (moved == nullptr)
        {
            Register(ptr);
            return nullptr;
        }
        if (IsAligned(moved, kSystemHeapAlignment) && Register(moved))
            return moved;
        // The new address cannot be recorded: move the data to a block that can.
        void* copy = Allocate(size, align);
        if (copy != nullptr)
            memcpy(copy, moved, size);
        free(moved);
        return copy;
    }

    return MoveToNewBlock(ptr, malloc_usable_size(ptr), size, align);
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr || !Unregister(ptr))
        return false;
    free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    return m_Index.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr)
{
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
