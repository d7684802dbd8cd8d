#pragma once

// Cache sources and sinks over one contiguous byte array that the caller
// owns: MemoryCacheWriter collects stream data into it, MemoryCacheReader
// reads it back. Both hand out 256-byte blocks.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/CacheWriterBase.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}

    // The array takes the final size; an owned array is shrunk to fit.
    bool CompleteWriting(uint64_t size) override;
    void LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int32_t) override { --m_LockCount; }
    uint64_t GetCacheSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    void* GetAddressOfMemory() override { return m_Bytes.data(); }
    uint64_t GetFileLength() const override { return m_Bytes.size(); }

private:
    dynamic_array<uint8_t>& m_Bytes;
    int32_t m_LockCount = 0;
};

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    MemoryCacheReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    explicit MemoryCacheReader(const dynamic_array<uint8_t>& bytes) : MemoryCacheReader(bytes.data(), bytes.size()) {}

    bool DirectRead(void* destination, uint64_t position, uint64_t size) override;
    bool LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) override;
    void UnlockCacheBlock(int32_t) override { --m_LockCount; }
    uint64_t GetCacheSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    uint64_t GetFileLength() const override { return m_Size; }
    const void* GetAddressOfMemory() const override { return m_Bytes; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    int32_t m_LockCount = 0;
};
