/*
 * Checks the exact bytes a BlobWriter produces and the block handling of the memory cache streams.
 * A typical test pushes a root block, writes pointers into it, lets each pointee land behind the
 * block, pops, and reads values back at computed positions. A stored pointer is an offset from its
 * own position, so a target is found by adding the two. Reduction, where enabled, drops a pointee
 * whose bytes are already present and redirects the pointer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialization/BlobWriter.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"

namespace
{
// 12 bytes: three 4-byte values.
struct Triple
{
    int32_t a = 0;
    float b = 0;
    uint32_t c = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
    }
};

// A byte followed by a 64-bit value: padded as the compiler pads it.
struct Padded
{
    uint8_t tag = 0;
    int64_t value = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tag, "tag");
        transfer.Transfer(value, "value");
    }
};

template<typename T>
T ReadAt(const dynamic_array<uint8_t>& bytes, int64_t position)
{
    // memcpy allows any position, aligned for T or not; the caller makes sure that sizeof(T) bytes
    // exist there.
    T value;
    std::memcpy(&value, bytes.data() + position, sizeof(T));
    return value;
}

// A root block of two pointer slots; writes one pointer and its pointee into it.
void WritePointee(BlobWriter& writer, Triple& pointee, BlobWriter::OffsetPointerLocation& location)
{
    // The order matters: the pointer records its location, the pointee is then written, and only a
    // complete pointee can be compared with earlier bytes by ReduceCopy.
    writer.WriteOffsetPointer(true, &location, alignof(Triple));
    writer.Transfer(pointee, "data");
    writer.ReduceCopy(location, alignof(Triple));
}
} // namespace

TEST(BlobWriter, StructuresAreLaidOutAsInMemory)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    BlobWriter writer(bytes, 0, -2);
    Padded value{0x7A, -3};
    writer.Transfer(value, "root");
    ASSERT_EQ(bytes.size(), sizeof(Padded));
    Padded back;
    std::memcpy(&back.tag, bytes.data(), 1);
    // Fields are read one by one, so the padding between them is not compared. Where int64_t is
    // aligned to 8, value lies at 8 and the whole takes 16 bytes.
    back.value = ReadAt<int64_t>(bytes, offsetof(Padded, value));
    EXPECT_EQ(back.tag, 0x7A);
    EXPECT_EQ(back.value, -3);

    dynamic_array<uint8_t> swapped(kMemTest);
    BlobWriter swapping(swapped, kTransferSwapBytes, -2);
    Triple triple{0x01020304, 0, 0};
    swapping.Transfer(triple, "root");
    EXPECT_EQ(ReadAt<int32_t>(swapped, 0), 0x04030201);
}

TEST(BlobWriter, OffsetWidthFollowsTheTarget)
{
    for (int32_t platform : {-2, 19, 24, 25, 9, 13})
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        BlobWriter writer(bytes, 0, platform);
        const bool wide = platform == -2 || platform == 19 || platform == 24 || platform == 25;
        EXPECT_EQ(writer.GetOffsetPointerSize(), wide ? 8u : 4u) << platform;
        // The 16-byte block has room for either pointer width and puts the pointee at 16 in both
        // cases, so the expected offset is 16 - 0 for every platform.
        writer.Push(16, nullptr, 8);
        BlobWriter::OffsetPointerLocation location;
        Triple pointee{1, 2, 3};
        WritePointee(writer, pointee, location);
        writer.Pop();
        EXPECT_EQ(location.pointerPosition, 0);
        EXPECT_EQ(location.targetPosition, 16);
        int64_t stored = wide ? ReadAt<int64_t>(bytes, 0) : ReadAt<int32_t>(bytes, 0);
        EXPECT_EQ(stored, 16) << platform;
        EXPECT_EQ(ReadAt<int32_t>(bytes, 16 + 8), 3);
    }
}

TEST(BlobWriter, NullPointerStoresZeroAndIsNotReduced)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    BlobWriter writer(bytes, 0, 9);
    writer.SetReduceCopies(true);
    writer.Push(8, nullptr, 4);
    BlobWriter::OffsetPointerLocation location;
    writer.WriteOffsetPointer(false, &location, 4);
    EXPECT_EQ(location.pointerPosition, BlobWriter::kNullLocation);
    EXPECT_EQ(location.targetPosition, BlobWriter::kNullLocation);
    EXPECT_EQ(location.outputSize, BlobWriter::kNullLocation);
    // With a null location there is no pointee to compare, so this call must leave the output as
    // it is.
    writer.ReduceCopy(location, 4);
    // The next value goes into the same block, after the pointer.
    int32_t after = 9;
    writer.Transfer(after, "after");
    writer.Pop();
    // A 4-byte pointer and a 4-byte value fill the block of 8, so nothing was added behind it.
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 0), 0);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 4), 9);
}

TEST(BlobWriter, IdenticalPointeesAreSharedWhenReducing)
{
    for (bool reduce : {false, true})
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        BlobWriter writer(bytes, 0, 9);
        writer.SetReduceCopies(reduce);
        writer.Push(8, nullptr, 4);
        Triple first{5, 6.0f, 7};
        Triple same = first;
        BlobWriter::OffsetPointerLocation one, two;
        WritePointee(writer, first, one);
        WritePointee(writer, same, two);
        writer.Pop();

        // The block takes 8 bytes and each Triple 12: 8 + 12 + 12 = 32, or 20 when the second copy
        // is dropped.
        EXPECT_EQ(bytes.size(), reduce ? 20u : 32u);
        const int64_t firstTarget = 0 + ReadAt<int32_t>(bytes, 0);
        // The second pointer lies at 4, so it stores 16 to reach 20, or 4 to reach the shared copy
        // at 8.
        const int64_t secondTarget = 4 + ReadAt<int32_t>(bytes, 4);
        EXPECT_EQ(firstTarget, 8);
        EXPECT_EQ(secondTarget, reduce ? 8 : 20);
        EXPECT_EQ(ReadAt<int32_t>(bytes, secondTarget), 5);
        EXPECT_EQ(ReadAt<uint32_t>(bytes, secondTarget + 8), 7u);
    }
}

TEST(BlobWriter, ReductionNeverPointsIntoTheDroppedCopy)
{
    // The pointee 0,0,0 matches at byte 4 only by running on into the copy
    // itself, which the reduction would drop: it must stay.
    dynamic_array<uint8_t> bytes(kMemTest);
    BlobWriter writer(bytes, 0, 9);
    writer.SetReduceCopies(true);
    writer.Push(8, nullptr, 4);
    Triple zeros;
    BlobWriter::OffsetPointerLocation location;
    // The pointee fills bytes 8 to 19. A match at 4 would cover 4 to 15, and of these only 4 to 7
    // lie before the copy.
    WritePointee(writer, zeros, location);
    writer.Pop();
    EXPECT_EQ(bytes.size(), 20u);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 0), 8);
}

TEST(BlobWriter, AlignedPointeeStartsAtTheNextMultiple)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    BlobWriter writer(bytes, 0, 9);
    writer.Push(20, nullptr, 4);
    int32_t filler[4] = {1, 2, 3, 4};
    for (int32_t& value : filler)
        writer.Transfer(value, "filler");
    BlobWriter::OffsetPointerLocation location;
    // The fillers end at 16 and the pointer at 20; the next multiple of 16 is 32, which leaves 12
    // bytes of padding.
    writer.WriteOffsetPointer(true, &location, 16);
    EXPECT_EQ(location.pointerPosition, 16);
    EXPECT_EQ(location.targetPosition, 32);
    // The pointee block is nested in the root block, so the first Pop closes it and the second
    // closes the root.
    writer.Push(16, nullptr, 16);
    writer.Pop();
    writer.Pop();
    EXPECT_EQ(bytes.size(), 48u);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 16), 32 - 16);
}

TEST(MemoryCacheStreams, WriterGrowsByBlocksAndKeepsTheFinalSize)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    // Blocks hold 256 bytes, so locking block 3 grows the array to 4 * 256 = 1024, and the block
    // starts at 768.
    writer.LockCacheBlock(3, &start, &end);
    EXPECT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(start, bytes.data() + 768);
    EXPECT_EQ(end - start, 256);
    writer.UnlockCacheBlock(3);
    // Completing cuts the array from whole blocks down to the bytes really written.
    EXPECT_TRUE(writer.CompleteWriting(900));
    EXPECT_EQ(bytes.size(), 900u);

    dynamic_array<uint8_t> source(kMemTest);
    source.resize_fill(300, 1);
    MemoryCacheReader reader(source);
    const uint8_t* readStart = nullptr;
    const uint8_t* readEnd = nullptr;
    // The last block is cut short at the end of the data: 300 - 256 leaves 44 bytes.
    EXPECT_TRUE(reader.LockCacheBlock(1, &readStart, &readEnd));
    EXPECT_EQ(readStart, source.data() + 256);
    EXPECT_EQ(readEnd, source.data() + 300);
    // Block 2 would start at 512, past the end. The call still returns true, so a caller
    // recognises the end by the null pointers and not by the result.
    EXPECT_TRUE(reader.LockCacheBlock(2, &readStart, &readEnd));
    EXPECT_EQ(readStart, nullptr);
    EXPECT_EQ(readEnd, nullptr);
}
