/*
 * Checks BlockCachedWriter together with the memory-backed ends of the cache: the writer fills the
 * blocks of a BlockMemoryCacheWriter, and MemoryCacherReadBlocks presents such a block list to a
 * BlockCachedReader. The order is InitWrite, then writes and seeks, then CompleteWriting, and only
 * after that are the length and the bytes of the sink examined. The position at completion becomes
 * the file length, so a test that seeks back must return to the end unless it wants the data cut.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialization/BlockCachedReader.h"
#include "Runtime/Serialization/BlockCachedWriter.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"

namespace
{
// The boundary arithmetic follows the sink's block size, but the fixed numbers 512, 600 and 88
// further down hold for 256-byte blocks only.
constexpr uint64_t kWriterBlock = BlockMemoryCacheWriter::kBlockSize;

TEST(BlockCachedWriter, WriteEndingAtTheBlockEndMovesIntoTheNextBlock)
{
    BlockMemoryCacheWriter sink(kMemTest);
    BlockCachedWriter writer;
    writer.InitWrite(sink);
    // Stops one word before the block end: 63 writes, or 252 bytes, with 256-byte blocks.
    for (uint32_t i = 0; i < kWriterBlock / 4 - 1; ++i)
        writer.Write(i);
    EXPECT_EQ(sink.GetBlockCount(), 1u);
    // The reader stays in a block it has used up, while the writer moves on at once. The second
    // block therefore exists before it holds a byte, and the length is still one block.
    writer.Write(uint32_t(0xA1B2C3D4));  // ends exactly at the block end
    EXPECT_EQ(sink.GetBlockCount(), 2u);
    EXPECT_EQ(writer.GetPosition(), kWriterBlock);
    EXPECT_TRUE(writer.CompleteWriting());

    std::vector<uint8_t> bytes = WrittenBytes(sink);
    ASSERT_EQ(bytes.size(), kWriterBlock);
    uint32_t last = 0;
    std::memcpy(&last, bytes.data() + kWriterBlock - 4, 4);
    EXPECT_EQ(last, 0xA1B2C3D4u);
}

TEST(BlockCachedWriter, WritesAcrossBlocksAndLargeWrites)
{
    BlockMemoryCacheWriter sink(kMemTest);
    BlockCachedWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> expected;
    // Leaves two bytes free in block 0, so the 8-byte value below puts two bytes there and six
    // into block 1.
    for (uint64_t i = 0; i < kWriterBlock - 2; ++i)
    {
        writer.WriteUInt8(static_cast<uint8_t>(i));
        expected.push_back(static_cast<uint8_t>(i));
    }
    uint64_t straddling = 0x0102030405060708ull;
    writer.Write(straddling);
    const uint8_t* straddlingBytes = reinterpret_cast<const uint8_t*>(&straddling);
    expected.insert(expected.end(), straddlingBytes, straddlingBytes + 8);
    // The large write starts at offset 6 of block 1 and ends 23 bytes into block 6, so neither end
    // falls on a boundary.
    std::vector<uint8_t> large = PatternBytes(5 * kWriterBlock + 17);
    writer.WriteLarge(large.data(), large.size());
    expected.insert(expected.end(), large.begin(), large.end());
    EXPECT_EQ(writer.GetPosition(), expected.size());
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(WrittenBytes(sink), expected);
}

TEST(BlockCachedWriter, AlignWritesZeroBytesUpToAMultipleOfFour)
{
    for (int written = 0; written <= 4; ++written)
    {
        BlockMemoryCacheWriter sink(kMemTest);
        BlockCachedWriter writer;
        writer.InitWrite(sink);
        // The 0xFF data cannot be mistaken for the zero padding.
        for (int i = 0; i < written; ++i)
            writer.WriteUInt8(0xFF);
        writer.Align();
        // Rounds up in integer arithmetic: 0 stays 0, 1 to 3 become 4, and 4 stays 4.
        EXPECT_EQ(writer.GetPosition(), static_cast<uint64_t>((written + 3) / 4 * 4)) << written;
        writer.CompleteWriting();
        std::vector<uint8_t> bytes = WrittenBytes(sink);
        for (size_t i = written; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], 0) << written;
    }
}

TEST(BlockCachedWriter, SetPositionOverwritesEarlierBlocks)
{
    BlockMemoryCacheWriter sink(kMemTest);
    BlockCachedWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> zeros(3 * kWriterBlock, 0);
    writer.WriteLarge(zeros.data(), zeros.size());
    // The four bytes land at 254 to 257, the last two of block 0 and the first two of block 1.
    writer.SetPosition(kWriterBlock - 2);
    writer.Write(uint32_t(0xFFFFFFFF));
    // Without this step the data would be cut off at 258, where the overwrite ended.
    writer.SetPosition(zeros.size());
    EXPECT_TRUE(writer.CompleteWriting());

    std::vector<uint8_t> bytes = WrittenBytes(sink);
    ASSERT_EQ(bytes.size(), zeros.size());
    // The neighbours on both sides are checked, so a write that is shifted or too wide shows up.
    EXPECT_EQ(bytes[kWriterBlock - 3], 0);
    EXPECT_EQ(bytes[kWriterBlock - 2], 0xFF);
    EXPECT_EQ(bytes[kWriterBlock + 1], 0xFF);
    EXPECT_EQ(bytes[kWriterBlock + 2], 0);
}

TEST(BlockMemoryCacheWriter, KeepsABlockPastTheLengthForTheReader)
{
    BlockMemoryCacheWriter sink(kMemTest);
    BlockCachedWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> data = PatternBytes(2 * kWriterBlock);
    writer.WriteLarge(data.data(), data.size());
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(sink.GetFileLength(), 2 * kWriterBlock);
    EXPECT_EQ(sink.GetBlockCount(), 3u);
    EXPECT_EQ(sink.GetPathName(), "MemoryStream");

    // The length tells the source where the data ends. The third block adds no bytes, yet a reader
    // that finishes at 512 has a block to stand in.
    MemoryCacherReadBlocks source(sink.GetBlocks(), sink.GetFileLength(), kWriterBlock);
    BlockCachedReader reader;
    reader.InitRead(source, 0, data.size());
    std::vector<uint8_t> back(data.size());
    reader.ReadDirect(back.data(), back.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(reader.End(), data.size());
    EXPECT_FALSE(reader.HasFailed());
}

TEST(BlockMemoryCacheWriter, CompleteWritingShrinksTheBlockList)
{
    BlockMemoryCacheWriter sink(kMemTest);
    BlockCachedWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> data = PatternBytes(6 * kWriterBlock);
    writer.WriteLarge(data.data(), data.size());
    // Completing at 512 keeps 512 / 256 + 1 = 3 blocks, the last one empty, and drops those behind
    // it.
    writer.SetPosition(512);
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(sink.GetBlockCount(), 3u);
    EXPECT_EQ(sink.GetFileLength(), 512u);
}

TEST(MemoryCacherReadBlocks, LastBlockEndsAtTheLength)
{
    std::vector<uint8_t> storage = PatternBytes(3 * kWriterBlock);
    uint8_t* blocks[3] = {storage.data(), storage.data() + kWriterBlock, storage.data() + 2 * kWriterBlock};
    // The storage has 768 bytes but the length says 600, so block 2, which starts at 512, offers
    // only 88.
    MemoryCacherReadBlocks source(blocks, 600, kWriterBlock);
    EXPECT_EQ(source.GetPathName(), "none");
    EXPECT_EQ(source.GetAddressOfMemory(), storage.data());

    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    EXPECT_TRUE(source.LockCacheBlock(2, &start, &end));
    EXPECT_EQ(start, blocks[2]);
    EXPECT_EQ(end - start, 88);
    EXPECT_TRUE(source.LockCacheBlock(3, &start, &end));  // past the data: empty, no list entry read
    EXPECT_EQ(start, end);

    std::vector<uint8_t> out(300);
    // Takes position 200 and length 300, so the copy crosses from block 0 into block 1.
    EXPECT_TRUE(source.DirectRead(out.data(), 200, 300));
    EXPECT_EQ(out, std::vector<uint8_t>(storage.begin() + 200, storage.begin() + 500));
    // 400 + 300 = 700 would fit the storage but not the length of 600, and it is the length that
    // counts.
    EXPECT_FALSE(source.DirectRead(out.data(), 400, 300));
}
}
