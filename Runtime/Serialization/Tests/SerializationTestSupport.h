#pragma once

// Helpers of the serialization tests: a block source over bytes held by the
// test, stream round trips through memory, and values stored with their type
// tree for the converting read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// Bytes that differ from their neighbours, so that a byte read from the wrong
// place shows.
inline std::vector<uint8_t> PatternBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

// Appends the value's bytes in the machine's order.
template<typename T>
void Append(std::vector<uint8_t>& bytes, T value)
{
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// A source with a block size of the test's choosing that records what the
// reader asks of it and can be told to fail.
class FakeCacheSource : public CacheReaderBase
{
public:
    FakeCacheSource(std::vector<uint8_t> bytes, uint64_t blockSize) : m_Bytes(std::move(bytes)), m_BlockSize(blockSize) {}

    bool DirectRead(void* destination, uint64_t position, uint64_t size) override
    {
        directReads.emplace_back(position, size);
        if (failDirectReads || position + size > m_Bytes.size())
            return false;
        std::memcpy(destination, m_Bytes.data() + position, size);
        return true;
    }
    bool LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) override
    {
        lockedBlocks.push_back(block);
        if (block == failingBlock)
            return false;
        uint64_t base = static_cast<uint64_t>(block) * m_BlockSize;
        if (base >= m_Bytes.size())
        {
            *start = *end = nullptr;
            return true;
        }
        *start = m_Bytes.data() + base;
        *end = *start + std::min<uint64_t>(m_BlockSize, m_Bytes.size() - base);
        return true;
    }
    void UnlockCacheBlock(int32_t) override {}
    uint64_t GetCacheSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("fake"); }
    uint64_t GetFileLength() const override { return m_Bytes.size(); }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

    std::vector<int32_t> lockedBlocks;
    std::vector<std::pair<uint64_t, uint64_t>> directReads;
    int32_t failingBlock = -1;
    bool failDirectReads = false;

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_BlockSize;
};

// The bytes a finished memory writer holds.
inline std::vector<uint8_t> WrittenBytes(const BlockMemoryCacheWriter& sink)
{
    std::vector<uint8_t> bytes(sink.GetFileLength());
    MemoryCacherReadBlocks source(sink.GetBlocks(), sink.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    if (!bytes.empty())
        source.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}

// The stream bytes of a value written with the flags.
template<typename T>
std::vector<uint8_t> StreamWrite(T& value, uint32_t flags = kNoTransferInstructionFlags)
{
    BlockMemoryCacheWriter sink(kMemTest);
    StreamWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, "Base");
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return WrittenBytes(sink);
}

// Reads a value from the bytes with the flags; returns where the reader ended.
template<typename T>
uint64_t StreamRead(const std::vector<uint8_t>& bytes, T& value, uint32_t flags = kNoTransferInstructionFlags,
                    uint64_t blockSize = 256)
{
    FakeCacheSource source(bytes, blockSize);
    StreamReadTransfer transfer(flags, kMemTest);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transfer.Transfer(value, "Base");
    return transfer.GetCachedReader().End();
}

// A value's type tree and stream bytes, as a serialized file keeps them.
struct StoredData
{
    TypeTree tree{kMemTest};
    dynamic_array<uint8_t> bytes{kMemTest};
};

template<typename T>
StoredData Store(T& value, uint32_t writeFlags = kNoTransferInstructionFlags)
{
    StoredData stored;
    TypeTreeBuildTransfer build(stored.tree);
    build.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(build);
    build.EndTransfer();
    MemoryCacheWriter sink(stored.bytes);
    StreamWriteTransfer write(writeFlags);
    write.GetCachedWriter().InitWrite(sink);
    value.Transfer(write);
    write.GetCachedWriter().CompleteWriting();
    return stored;
}

template<typename T>
uint64_t ConvertRead(const StoredData& stored, T& value, uint32_t flags = 0, const FieldRenameTable* renames = nullptr)
{
    MemoryCacheReader source(stored.bytes);
    ConvertingReadTransfer transfer(flags, kMemTest);
    transfer.SetRenames(renames);
    transfer.InitRead(stored.tree.Root(), 0, stored.bytes.size()).InitRead(source, 0, stored.bytes.size());
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, true);
    value.Transfer(transfer);
    transfer.EndTransfer();
    return transfer.GetCachedReader().End();
}
