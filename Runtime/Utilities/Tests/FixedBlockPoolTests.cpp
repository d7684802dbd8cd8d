/*
 * Checks a pool that cuts pages into equal blocks and hands them out one at a time. Pages are
 * added on demand, freed blocks are reused before untouched ones, and Reset gives all pages back
 * while the pool stays usable. The expected addresses follow from the block size and the order of
 * calls, so inserting an allocation shifts the later checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "Runtime/Utilities/FixedBlockPool.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(FixedBlockPool, RoundsBlockAndPageSizes)
{
    // The block size rises from 4 to 8 and the page size from 100 to 4096, which gives 4096 / 8 =
    // 512 blocks. No page exists before the first allocation.
    FixedBlockPool pool(kMemPoolAlloc, false, "test", 4, 100, 16);
    EXPECT_EQ(pool.GetBlockSize(), 8);
    EXPECT_EQ(pool.GetPageSize(), 4096);
    EXPECT_EQ(pool.GetBlocksPerPage(), 512);
    EXPECT_EQ(pool.GetPageCount(), 0u);
}

TEST(FixedBlockPool, RefusesRequestsAboveTheBlockSize)
{
    FixedBlockPool pool(kMemPoolAlloc, false, "test", 32, 4096, 16);
    LogCapture log;
    EXPECT_EQ(pool.Allocate(33), nullptr);
    EXPECT_TRUE(log.HasMessage("requested larger amount than block size! requested: 33, blocksize: 32"));
    EXPECT_NE(pool.Allocate(32), nullptr);
}

TEST(FixedBlockPool, HandsOutAPageInAddressOrderAndReusesLastFreedFirst)
{
    FixedBlockPool pool(kMemManager, false, "EventManager", 32, 4096, 16);
    char* first = static_cast<char*>(pool.Allocate());
    char* second = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetPageCount(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(second, first + 32);

    pool.Deallocate(first);
    // Freeing null is ignored and must not put a null entry among the reusable blocks.
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), first);
    // The block at offset 32 is still in use, so the next untouched one is at 64.
    EXPECT_EQ(pool.Allocate(), first + 64);
}

TEST(FixedBlockPool, AddsPagesAsNeededAndNewestPageFirst)
{
    // Four blocks of 1024 fill a page, so the fifth allocation opens the second.
    FixedBlockPool pool(kMemPoolAlloc, false, "test", 1024, 4096, 16);
    std::set<void*> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.insert(pool.Allocate());
    EXPECT_EQ(pool.GetPageCount(), 1u);
    char* fromSecondPage = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetPageCount(), 2u);
    EXPECT_EQ(blocks.count(fromSecondPage), 0u);

    // A freed block of the first page is reused before the second page's rest.
    void* freed = *blocks.begin();
    pool.Deallocate(freed);
    EXPECT_EQ(pool.Allocate(), freed);
    EXPECT_EQ(pool.Allocate(), fromSecondPage + 1024);
}

TEST(FixedBlockPool, ResetReturnsEveryPage)
{
    FixedBlockPool pool(kMemPoolAlloc, false, "test", 12, 4096, 16);
    // Blocks of at least 12 bytes fit at most 341 times into a page, so 400 need a second one.
    for (int i = 0; i < 400; ++i)
        ASSERT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetPageCount(), 2u);
    pool.Reset();
    EXPECT_EQ(pool.GetPageCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetPageCount(), 1u);
}
}
