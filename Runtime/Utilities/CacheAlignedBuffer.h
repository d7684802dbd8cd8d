#pragma once

// A byte buffer whose data is 64-byte aligned, with its memory label. A copy
// takes the source's capacity under the source's label and the source's
// bytes up to its size; destruction frees the data with the label.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"

struct CacheAlignedBuffer
{
    static constexpr size_t kAlignment = 64;

    explicit CacheAlignedBuffer(MemLabelId memoryLabel) : label(memoryLabel) {}
    CacheAlignedBuffer(const CacheAlignedBuffer& other);
    CacheAlignedBuffer& operator=(const CacheAlignedBuffer&) = delete;
    ~CacheAlignedBuffer();

    // Room for at least count bytes (the contents up to size kept); false when memory runs out.
    bool Reserve(size_t count);

    MemLabelId label;
    uint8_t* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
    // Free for the owner's bookkeeping; copied with the buffer.
    uint64_t userWord = 0;
};
