#pragma once

// A source of equal-sized blocks for a BlockCachedReader. Block k covers the
// absolute positions [k * GetCacheSize(), (k + 1) * GetCacheSize()).

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes at position, bypassing the cache. False when not every
    // byte could be read; the destination's content is then undefined.
    virtual bool DirectRead(void* destination, uint64_t position, uint64_t size) = 0;
    // Makes the block available and pins it; [*start, *end) are its valid
    // bytes. A block at or past the end of the data is empty (start == end, or
    // both null). False when the block could not be read: nothing is pinned.
    virtual bool LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) = 0;
    // Unpins the block; a block that is not pinned is left alone.
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual uint64_t GetCacheSize() const = 0;
    // The name shown in messages.
    virtual core::string GetPathName() const = 0;
    virtual uint64_t GetFileLength() const = 0;
    // The whole data when it lies contiguously in memory; the base reports an
    // error and returns null.
    virtual const void* GetAddressOfMemory() const;
};
