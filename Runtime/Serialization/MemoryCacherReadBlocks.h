#pragma once

// Reads a list of equal-sized memory blocks (for example those that a
// BlockMemoryCacheWriter filled). Neither the list nor the blocks are owned.

#include "Runtime/Serialization/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // length: the number of valid bytes across the blocks; the list holds at
    // least ceil(length / blockSize) blocks.
    MemoryCacherReadBlocks(uint8_t* const* blocks, uint64_t length, uint64_t blockSize);

    bool DirectRead(void* destination, uint64_t position, uint64_t size) override;
    bool LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) override;
    void UnlockCacheBlock(int32_t) override {}
    uint64_t GetCacheSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("none"); }
    uint64_t GetFileLength() const override { return m_Length; }
    const void* GetAddressOfMemory() const override { return m_Blocks[0]; }

private:
    uint8_t* const* m_Blocks;
    uint64_t m_Length;
    uint64_t m_BlockSize;
};
