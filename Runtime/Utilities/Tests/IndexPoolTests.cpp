/*
 * Exercises an index pool together with the columns attached to it. The pool hands out integers
 * and takes them back, and on each of these steps the attached columns set their entry to their
 * own allocate or release value. The tests follow this through growth, reuse, counting, columns
 * that join or leave midway, and refused releases. The last test covers the free functions for bit
 * sets packed in 32-bit words.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Utilities/IndexPool.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(IndexPool, FreshIndicesDoubleTheCapacity)
{
    IndexPool pool;
    // Columns take the pool at construction and are declared after it, so they are destroyed
    // before it.
    IndexPoolBitColumn flags(pool, false);
    IndexPoolDataColumn<int64_t> values(pool, 7, 0);
    // Capacity doubles when a fresh index no longer fits: the fifth allocation, index 4, raises it
    // from 4 to 8.
    const int32_t expectedCapacity[] = {1, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32, 32};
    for (int32_t i = 0; i < 18; ++i)
    {
        EXPECT_EQ(pool.Allocate(), i);
        EXPECT_EQ(pool.GetCapacity(), expectedCapacity[i]) << "after index " << i;
        EXPECT_EQ(pool.GetCount(), i + 1);
        flags.Set(i, i % 3 == 0);
        // Adding instead of assigning makes the later check of 7 + i prove that Allocate wrote the
        // 7.
        values[i] += i;
    }
    // Earlier entries survive every growth, across the 32-index word boundary too.
    for (int32_t i = 0; i < 18; ++i)
    {
        EXPECT_EQ(flags.Get(i), i % 3 == 0);
        EXPECT_EQ(values[i], 7 + i);
    }
}

TEST(IndexPool, ReleasedIndicesComeBackLastInFirstOut)
{
    IndexPool pool;
    for (int i = 0; i < 5; ++i)
        pool.Allocate();
    // Index 1 is released last and so returns first. Once both are reused, the pool goes on with
    // the fresh index 5.
    pool.Release(2);
    pool.Release(1);
    EXPECT_EQ(pool.Allocate(), 1);
    EXPECT_EQ(pool.Allocate(), 2);
    EXPECT_EQ(pool.Allocate(), 5);
}

TEST(IndexPool, CountedColumnCountsSetBits)
{
    IndexPool pool;
    IndexPoolCountedBitColumn visible(pool, true);
    IndexPoolCountedBitColumn dirty(pool, false);
    // Forty indices span two 32-bit words, so the counts cover more than one word.
    for (int i = 0; i < 40; ++i)
        pool.Allocate();
    EXPECT_EQ(visible.GetSetCount(), 40);
    EXPECT_EQ(dirty.GetSetCount(), 0);

    pool.Release(3);
    EXPECT_EQ(visible.GetSetCount(), 39);
    EXPECT_FALSE(visible.Get(3));

    // A bit its owner cleared is not counted again on release.
    visible.Set(10, false);
    EXPECT_EQ(visible.GetSetCount(), 38);
    pool.Release(10);
    EXPECT_EQ(visible.GetSetCount(), 38);

    // Setting a bit that is already set must not count it twice.
    dirty.Set(20, true);
    dirty.Set(20, true);
    EXPECT_EQ(dirty.GetSetCount(), 1);
    pool.Release(20);
    EXPECT_EQ(dirty.GetSetCount(), 0);
    // Of the 40 bits set at first, those of 3, 10 and 20 are now clear, which leaves 37.
    EXPECT_EQ(visible.GetSetCount(), 37);

    // A reused index takes the default again.
    EXPECT_EQ(pool.Allocate(), 20);
    EXPECT_TRUE(visible.Get(20));
    EXPECT_FALSE(dirty.Get(20));
    EXPECT_EQ(visible.GetSetCount(), 38);
}

// The words a growth adds start clear whatever the heap hands back: a block of set bits released just before is
// the likeliest one to come back as the column's storage.
TEST(IndexPool, GrownWordsHoldNoStrayBitsForTheCountsWholeWordPasses)
{
    for (int32_t words : {1, 2, 4})
    {
        IndexPool pool;
        IndexPoolCountedBitColumn pending(pool, false);
        void* stale = FENRA_MALLOC(kMemDefault, 4 * sizeof(uint32_t));
        FillWordsWithOnes(static_cast<uint32_t*>(stale), 4);
        FENRA_FREE(kMemDefault, stale);
        // Allocates 1, 33 or 97 indices. The last word in use then holds a single allocated index,
        // 0, 32 or 96, and its other 31 bits belong to indices not handed out, where a stray bit
        // could hide.
        for (int32_t i = 0; i < words * 32 - 31; ++i)
            pool.Allocate();
        pending.Set(0, true);
        pending.ClearAll();
        EXPECT_EQ(pending.GetSetCount(), 0) << words << " words";
        pending.Set(0, true);
        EXPECT_EQ(pending.GetSetCount(), 1) << words << " words";
    }
}

TEST(IndexPool, DataColumnWritesItsAllocateAndReleaseValues)
{
    IndexPool pool;
    IndexPoolDataColumn<int32_t> column(pool, -1, 99);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(column[pool.Allocate()], -1);
    // Release must overwrite this 12 with 99, and the next Allocate must overwrite the 99 with -1.
    column[4] = 12;
    pool.Release(4);
    EXPECT_EQ(column[4], 99);
    EXPECT_EQ(pool.Allocate(), 4);
    EXPECT_EQ(column[4], -1);
}

TEST(IndexPool, ColumnsComeAndGo)
{
    IndexPool pool;
    IndexPoolDataColumn<int32_t> kept(pool, 1, 0);
    for (int i = 0; i < 3; ++i)
        pool.Allocate();
    {
        // Joins a pool in use: every index reads as released until allocated.
        IndexPoolDataColumn<int32_t> late(pool, 5, -5);
        IndexPoolBitColumn lateFlags(pool, true);
        EXPECT_EQ(late[2], -5);
        EXPECT_FALSE(lateFlags.Get(2));
        // Index 3 still fits the capacity of 4. The next growth comes after both inner columns are
        // gone, when the loop below takes indices 4 to 13.
        EXPECT_EQ(pool.Allocate(), 3);
        EXPECT_EQ(late[3], 5);
        EXPECT_TRUE(lateFlags.Get(3));
    }
    // The removed columns are no longer written.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(kept[pool.Allocate()], 1);
}

TEST(IndexPool, ReleaseOfAnIndexNotHandedOutIsRefused)
{
    IndexPool pool;
    IndexPoolDataColumn<int32_t> column(pool, 1, 0);
    pool.Allocate();
    LogCapture log;
    pool.Release(1);
    pool.Release(-1);
    EXPECT_EQ(log.GetEntries().size(), 2u);
    EXPECT_TRUE(log.HasMessage("IndexPool: index 1 was not handed out (1 indices so far)."));
    // The refused releases left nothing to reuse, so the next index is the fresh 1.
    EXPECT_EQ(pool.Allocate(), 1);
}

TEST(BitSet, WordCountsAndOperations)
{
    // The word count rounds up: 32 bits fit one word and 33 need two.
    const size_t counts[][2] = {{0, 0}, {1, 1}, {31, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}};
    for (const auto& c : counts)
        EXPECT_EQ(BitSetWordCount(c[0]), c[1]) << c[0] << " bits";

    uint32_t words[3];
    FillWordsWithOnes(words, 3);
    EXPECT_EQ(words[2], 0xFFFFFFFFu);
    BitSetClear(words, 33);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 0xFFFFFFFFu) << "a 33-bit set spans two words only";

    uint32_t source[2] = {0xF0F0F0F0u, 0x3u};
    uint32_t copy[2] = {};
    // Forty bits take two whole words, and both are copied.
    BitSetCopy(source, 40, copy);
    EXPECT_EQ(copy[0], 0xF0F0F0F0u);
    EXPECT_EQ(copy[1], 0x3u);

    uint32_t mask[2] = {0xFF00FF00u, 0x1u};
    // Clears in copy the bits set in mask: 0xF0F0F0F0 without 0xFF00FF00 is 0x00F000F0, and 3
    // without 1 is 2.
    BitSetAndNot(mask, 40, copy);
    EXPECT_EQ(copy[0], 0x00F000F0u);
    EXPECT_EQ(copy[1], 0x2u);
}
}
