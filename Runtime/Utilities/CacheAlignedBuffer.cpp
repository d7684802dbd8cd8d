/*
 * Copies, grows and frees the aligned block; when memory runs out, a copy comes out empty and
 * Reserve leaves the old block and its contents in place.
 */
#include "Runtime/Utilities/CacheAlignedBuffer.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"

CacheAlignedBuffer::CacheAlignedBuffer(const CacheAlignedBuffer& other)
    : label(other.label), size(other.size), userWord(other.userWord)
{
    if (other.capacity == 0)
    {
        // size was already taken from the source; it goes back to 0 so that it does not exceed
        // capacity.
        size = 0;
        return;
    }
    data = static_cast<uint8_t*>(LabeledAllocWithOptions(other.capacity, kAlignment, label,
                                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (data == nullptr)
    {
        size = 0;
        return;
    }
    capacity = other.capacity;
    std::memcpy(data, other.data, size);
}

CacheAlignedBuffer::~CacheAlignedBuffer()
{
    if (data != nullptr)
        FENRA_FREE(label, data);
}

bool CacheAlignedBuffer::Reserve(size_t count)
{
    if (count <= capacity)
        return true;
    auto* block = static_cast<uint8_t*>(
        LabeledAllocWithOptions(count, kAlignment, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (block == nullptr)
        return false;
    if (data != nullptr)
    {
        std::memcpy(block, data, size);
        FENRA_FREE(label, data);
    }
    data = block;
    // Capacity becomes exactly count, with no slack, and size stays as it was.
    capacity = count;
    return true;
}
