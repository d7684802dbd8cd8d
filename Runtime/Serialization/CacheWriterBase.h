#pragma once

// A sink of equal-sized blocks for a BlockCachedWriter. Block k covers the
// absolute positions [k * GetCacheSize(), (k + 1) * GetCacheSize()).

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // The writer reached its end at length size; true when the sink keeps the data.
    virtual bool CompleteWriting(uint64_t size) = 0;
    // Makes the block writable and pins it; [*start, *end) may be written.
    virtual void LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual uint64_t GetCacheSize() const = 0;
    // The name shown in messages.
    virtual core::string GetPathName() const = 0;
    // The whole data when it lies contiguously in memory; the base reports an
    // error and returns null.
    virtual void* GetAddressOfMemory();
    virtual uint64_t GetFileLength() const = 0;
};
