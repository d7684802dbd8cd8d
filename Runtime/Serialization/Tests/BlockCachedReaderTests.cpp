/*
 * Exercises BlockCachedReader over an in-memory FakeCacheSource cut into 64-byte blocks, so a
 * handful of bytes is enough to cross a block boundary. The tests call InitRead with a start
 * position and a range size, then seek, skip or read, and compare the result with the bytes the
 * source holds. Errors show up in two places: HasFailed on the reader, and the out-of-bounds
 * messages gathered by a LogCapture opened before the failing call. End closes a read by giving
 * back the final position and letting go of the block.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Serialization/BlockCachedReader.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Small enough to work out positions by hand: block 3 starts at 192 and the ten-block source of
// the fixture ends at 640.
constexpr uint64_t kBlock = 64;
// Compared as a whole string, so a change in the wording or the line break of the message brings
// the counts down to zero.
constexpr const char* kOutOfBounds = "The file 'fake' is corrupted! Remove it and launch fenra again!\n[Position out of bounds!]";

// Other messages are ignored, so the result tells how many bounds checks tripped, not how much was
// logged.
int CountOutOfBoundsReports(const LogCapture& log)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        if (entry.message == kOutOfBounds)
        {
            // A report with the right text but another mode fails the test and is still counted.
            EXPECT_EQ(entry.mode, 0x8011);
            ++count;
        }
    }
    return count;
}

// The caller must keep position + length within the source, because the iterators are not checked.
std::vector<uint8_t> Slice(const FakeCacheSource& source, uint64_t position, uint64_t length)
{
    return std::vector<uint8_t>(source.Bytes().begin() + position, source.Bytes().begin() + position + length);
}

// gtest builds a new fixture for each test, so locks recorded and failures switched on in the
// source do not carry over.
class BlockCachedReaderTest : public testing::Test
{
protected:
    FakeCacheSource source{PatternBytes(10 * kBlock), kBlock};
    BlockCachedReader reader;
};

TEST_F(BlockCachedReaderTest, InitReadLocksTheBlockOfThePosition)
{
    // Position 197 lies in block 3, which covers 192 to 255.
    reader.InitRead(source, 3 * kBlock + 5, 100);
    EXPECT_EQ(reader.GetBlockIndex(), 3);
    EXPECT_EQ(reader.GetPosition(), 3 * kBlock + 5);
    uint8_t byte = 0;
    reader.ReadUInt8(byte);
    EXPECT_EQ(byte, source.Bytes()[3 * kBlock + 5]);
    EXPECT_EQ(reader.End(), 3 * kBlock + 6);
    EXPECT_EQ(reader.GetBlockIndex(), -1);
}

TEST_F(BlockCachedReaderTest, ReadEndingAtTheBlockEndStaysInTheBlock)
{
    // Four bytes from 60 end at 64, which is already the first position of block 1. The reader
    // must not lock that block until a byte of it is wanted.
    reader.InitRead(source, kBlock - 4, 100);
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_EQ(source.lockedBlocks, (std::vector<int32_t>{0}));
    EXPECT_EQ(reader.GetPosition(), kBlock);
}

TEST_F(BlockCachedReaderTest, ReadAcrossABoundaryTakesBytesFromBothBlocks)
{
    reader.InitRead(source, 0, source.GetFileLength());
    reader.SetPosition(kBlock - 2);
    uint8_t bytes[4] = {};
    // Bytes 62 and 63 come from block 0, bytes 64 and 65 from block 1.
    reader.Read(bytes, 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), Slice(source, kBlock - 2, 4));
    EXPECT_EQ(reader.GetBlockIndex(), 1);
    EXPECT_EQ(reader.GetPosition(), kBlock + 2);

    // A second read shows that the cursor was left at the right place inside the new block.
    uint32_t next = 0;
    reader.Read(next);
    uint32_t expected = 0;
    std::memcpy(&expected, source.Bytes().data() + kBlock + 2, 4);
    EXPECT_EQ(next, expected);
}

TEST_F(BlockCachedReaderTest, SetPositionChecksBothTheRangeAndTheFile)
{
    struct Case
    {
        uint64_t rangeSize;
        uint64_t position;
        int reports;
    };
    const Case cases[] = {
        {100, 100, 0},                    // exactly the range end
        {100, 101, 1},                    // past the range, inside the file
        {100, 10 * kBlock + 1, 2},        // past the range and the file
    };
    for (const Case& c : cases)
    {
        // Log and reader are new for each case, since a failure sticks to the reader and would
        // silence later reports.
        LogCapture log;
        BlockCachedReader fresh;
        fresh.InitRead(source, 0, c.rangeSize);
        fresh.SetPosition(c.position);
        EXPECT_EQ(CountOutOfBoundsReports(log), c.reports) << c.position;
        EXPECT_EQ(fresh.HasFailed(), c.reports != 0);
        fresh.End();
    }
}

TEST_F(BlockCachedReaderTest, StartBeforeTheRangeIsReported)
{
    LogCapture log;
    reader.InitRead(source, kBlock, kBlock);
    // Position 63 is inside the file but before the range start at 64, so only the range check
    // reports.
    reader.SetPosition(kBlock - 1);
    EXPECT_EQ(CountOutOfBoundsReports(log), 1);
    EXPECT_EQ(reader.GetPosition(), kBlock);  // did not move
}

TEST_F(BlockCachedReaderTest, FailedReaderZeroFillsWithoutFurtherReports)
{
    LogCapture log;
    reader.InitRead(source, 0, 16);
    reader.SetPosition(17);
    ASSERT_EQ(CountOutOfBoundsReports(log), 1);

    uint64_t value = ~uint64_t(0);
    reader.SetPosition(14);  // refused: the reader stays where it was
    // From position 0 these 8 bytes would fit the 16-byte range, so the zeros come from the failed
    // state and not from a new bounds error.
    reader.Read(&value, 8);
    EXPECT_EQ(value, 0u);
    // Long enough to hold whole blocks, so the direct path is covered as well as the cached one.
    uint8_t direct[3 * kBlock];
    std::memset(direct, 0xAB, sizeof(direct));
    reader.ReadDirect(direct, sizeof(direct));
    EXPECT_EQ(direct[0], 0);
    EXPECT_EQ(direct[sizeof(direct) - 1], 0);
    EXPECT_EQ(CountOutOfBoundsReports(log), 1);
    EXPECT_EQ(reader.End(), 0u);
}

TEST_F(BlockCachedReaderTest, InlineReadsCannotPassTheRangeEndInLaterBlocks)
{
    // The range ends inside block 1: a read that would cross the end fails
    // instead of taking the following bytes of the block.
    LogCapture log;
    // The range is 56 to 72. The first read takes 56 to 63, the second 64 to 67, and the third
    // would need 68 to 75. That is still inside block 1, so the limit has to be set again whenever
    // a block is entered.
    reader.InitRead(source, kBlock - 8, 16);
    uint64_t first = 0;
    reader.Read(first);
    uint32_t inside = 0;
    reader.Read(inside);
    EXPECT_EQ(CountOutOfBoundsReports(log), 0);
    uint64_t past = ~uint64_t(0);
    reader.Read(past);
    EXPECT_EQ(past, 0u);
    EXPECT_EQ(CountOutOfBoundsReports(log), 1);
}

TEST_F(BlockCachedReaderTest, ReadDirectSplitsIntoHeadWholeBlocksAndTail)
{
    reader.InitRead(source, 0, source.GetFileLength());
    // The read starts at 122 and is 202 bytes long: 6 head bytes up to 128, three whole blocks up
    // to 320, and 4 tail bytes that leave the position at 324.
    reader.SetPosition(2 * kBlock - 6);
    std::vector<uint8_t> out(3 * kBlock + 10);
    reader.ReadDirect(out.data(), out.size());

    EXPECT_EQ(out, Slice(source, 2 * kBlock - 6, out.size()));
    ASSERT_EQ(source.directReads.size(), 1u);
    // The pair is offset and length. One entry means the three blocks were fetched by a single
    // request.
    EXPECT_EQ(source.directReads[0], std::make_pair(2 * kBlock, 3 * kBlock));
    EXPECT_EQ(reader.GetPosition(), 5 * kBlock + 4);
    // The 4 tail bytes came through the cache, from block 5.
    EXPECT_EQ(source.lockedBlocks.back(), 5);

    uint8_t after = 0;
    reader.ReadUInt8(after);
    EXPECT_EQ(after, source.Bytes()[5 * kBlock + 4]);
}

TEST_F(BlockCachedReaderTest, ReadDirectAfterDirectReadRelocatesTheCursor)
{
    reader.InitRead(source, 0, source.GetFileLength());
    std::vector<uint8_t> first(2 * kBlock);
    reader.ReadDirect(first.data(), first.size());
    std::vector<uint8_t> second(kBlock + 3);
    // Starts at 128, two blocks beyond the one InitRead locked, and has a 3-byte tail. A stale
    // cursor would deliver bytes of block 0 here.
    reader.ReadDirect(second.data(), second.size());
    EXPECT_EQ(first, Slice(source, 0, first.size()));
    EXPECT_EQ(second, Slice(source, 2 * kBlock, second.size()));
}

TEST_F(BlockCachedReaderTest, FailedDirectReadZeroFillsAndFailsTheReader)
{
    source.failDirectReads = true;
    reader.InitRead(source, 0, source.GetFileLength());
    // The 0xCD filler proves that the zeros were written by the failing read.
    std::vector<uint8_t> out(4 * kBlock, 0xCD);
    reader.ReadDirect(out.data(), out.size());
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0));
    EXPECT_TRUE(reader.HasFailed());
}

TEST_F(BlockCachedReaderTest, UnreadableBlockFailsInsteadOfServingOtherBytes)
{
    source.failingBlock = 1;
    reader.InitRead(source, 0, source.GetFileLength());
    reader.SetPosition(kBlock - 2);
    uint32_t value = 0xFFFFFFFF;
    // Two bytes lie in the readable block 0 and two in the failing block 1: what was already
    // copied stays, and the rest becomes zero.
    reader.Read(value);
    EXPECT_TRUE(reader.HasFailed());
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    EXPECT_EQ(bytes[0], source.Bytes()[kBlock - 2]);
    EXPECT_EQ(bytes[1], source.Bytes()[kBlock - 1]);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
}

TEST(BlockCachedReader, ShortLastBlockAndReadsUpToTheFileEnd)
{
    // 133 bytes, so block 2 holds only 5 and its end has to come from the file length, not from
    // the block size.
    FakeCacheSource source(PatternBytes(2 * kBlock + 5), kBlock);
    BlockCachedReader reader;
    LogCapture log;
    reader.InitRead(source, 0, source.GetFileLength());
    reader.SetPosition(2 * kBlock);
    uint8_t tail[5];
    reader.Read(tail, 5);
    EXPECT_EQ(std::vector<uint8_t>(tail, tail + 5), Slice(source, 2 * kBlock, 5));
    EXPECT_EQ(CountOutOfBoundsReports(log), 0);
    uint8_t past = 0xFF;
    reader.ReadUInt8(past);
    EXPECT_EQ(past, 0);
    EXPECT_EQ(CountOutOfBoundsReports(log), 2);  // the file and the range
    // The refused read did not advance the position.
    EXPECT_EQ(reader.End(), 2 * kBlock + 5);
}

TEST(BlockCachedReader, ReadEndingExactlyAtTheDataEndAtABlockBoundary)
{
    FakeCacheSource source(PatternBytes(2 * kBlock), kBlock);
    BlockCachedReader reader;
    LogCapture log;
    reader.InitRead(source, 0, source.GetFileLength());
    std::vector<uint8_t> all(2 * kBlock);
    reader.ReadDirect(all.data(), all.size());
    // Position 128 equals both the range end and the file end. Both limits are inclusive for a
    // position, so moving there is no error although nothing can be read.
    reader.SetPosition(2 * kBlock);  // the empty block past the data
    EXPECT_EQ(reader.End(), 2 * kBlock);
    EXPECT_EQ(CountOutOfBoundsReports(log), 0);
    EXPECT_FALSE(reader.HasFailed());
}

TEST_F(BlockCachedReaderTest, PositionedReadsInsideAndAcrossBlocks)
{
    reader.InitRead(source, 0, source.GetFileLength());
    int32_t inside = 0;
    reader.ReadInt32At(inside, 8);
    int32_t expected = 0;
    std::memcpy(&expected, source.Bytes().data() + 8, 4);
    EXPECT_EQ(inside, expected);

    int64_t across = 0;
    // Bytes 189 to 191 come from block 2 and the next five from block 3, which leaves the position
    // at 197.
    reader.ReadInt64At(across, 3 * kBlock - 3);
    int64_t expected64 = 0;
    std::memcpy(&expected64, source.Bytes().data() + 3 * kBlock - 3, 8);
    EXPECT_EQ(across, expected64);
    EXPECT_EQ(reader.GetPosition(), 3 * kBlock + 5);

    // Going back from block 3 to block 0 must lock the earlier block again.
    uint16_t backwards = 0;
    reader.ReadUInt16At(backwards, 1);
    uint16_t expected16 = 0;
    std::memcpy(&expected16, source.Bytes().data() + 1, 2);
    EXPECT_EQ(backwards, expected16);
    EXPECT_EQ(reader.GetBlockIndex(), 0);
}

TEST_F(BlockCachedReaderTest, SkipAndAlign)
{
    reader.InitRead(source, 0, source.GetFileLength());
    reader.Skip(kBlock - 8);
    reader.Skip(8);  // exactly to the block end: stays in block 0
    EXPECT_EQ(reader.GetBlockIndex(), 0);
    EXPECT_EQ(reader.GetPosition(), kBlock);
    reader.Skip(3 * kBlock + 1);
    EXPECT_EQ(reader.GetPosition(), 4 * kBlock + 1);

    struct Case
    {
        uint64_t from;
        uint64_t to;
    };
    // An aligned position stays where it is and others go up to the next multiple of four: 257 and
    // 259 both give 260.
    for (Case c : {Case{4 * kBlock, 4 * kBlock}, Case{4 * kBlock + 1, 4 * kBlock + 4}, Case{4 * kBlock + 3, 4 * kBlock + 4},
                   Case{4 * kBlock + 4, 4 * kBlock + 4}})
    {
        reader.SetPosition(c.from);
        reader.Align();
        EXPECT_EQ(reader.GetPosition(), c.to);
    }
}

TEST_F(BlockCachedReaderTest, SkipFarPastTheFileFails)
{
    LogCapture log;
    reader.InitRead(source, 0, source.GetFileLength());
    // The largest possible distance is refused as a whole: the position stays at 0 and is not
    // clamped to the file end.
    reader.Skip(UINT64_MAX);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(reader.GetPosition(), 0u);
}

TEST_F(BlockCachedReaderTest, EndReturnsThePositionEvenWhenFailed)
{
    LogCapture log;
    reader.InitRead(source, 0, 10);
    reader.Skip(8);
    uint32_t value;
    // Four bytes from 8 would end at 12, past the range end at 10. The two bytes still available
    // are not consumed, so End returns 8.
    reader.Read(value);  // crosses the range end
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(reader.End(), 8u);
}

TEST_F(BlockCachedReaderTest, KeepsTheResourceImageGroup)
{
    ResourceImageGroup group;
    // The test needs only a recognizable non-null address to compare with, not a real image.
    ResourceImage* fakeImage = reinterpret_cast<ResourceImage*>(&group);
    group.resourceImages[kResourceImageDefault] = fakeImage;
    EXPECT_EQ(reader.GetResourceImage(kResourceImageDefault), nullptr);
    reader.SetResourceImages(group);
    EXPECT_EQ(reader.GetResourceImage(kResourceImageGPU), nullptr);
    EXPECT_EQ(reader.GetResourceImage(kResourceImageDefault), fakeImage);
}
}
