#include <gtest/gtest.h>

#include <atomic>

#include "Runtime/Core/Jobs/ClampedSemaphore.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
TEST(ComputeJobCount, FollowsTheWorkerCountAndTheItemsPerJob)
{
    struct Case
    {
        int items, minimum, workers, jobs;
    } cases[] = {
        {1000, 10, 3, 8},   // 2 x 3 + 2
        {1000, 200, 3, 5},  // ceil(1000 / 200)
        {10000, 1, 3, 8},
        {10000, 1, 20, 16}, // never more than 16
        {1000, 10, 0, 1},   // no workers
        {0, 10, 3, 0},
        {5, 0, 3, 5},       // a minimum below 1 counts as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.jobs, ComputeJobCount(c.items, c.minimum, c.workers)) << c.items << "/" << c.minimum << "/" << c.workers;
}

TEST(ComputeJobRanges, SplitsItemsIntoEqualRangesWithTheRestLast)
{
    JobRange ranges[16];
    ASSERT_EQ(3, ComputeJobRanges(ranges, 10, 3));
    const JobRange expected[] = {{0, 4, 3}, {4, 4, 3}, {8, 2, 3}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i].start, ranges[i].start);
        EXPECT_EQ(expected[i].count, ranges[i].count);
        EXPECT_EQ(expected[i].rangeCount, ranges[i].rangeCount);
    }
    // More jobs than items: one item each.
    EXPECT_EQ(4, ComputeJobRanges(ranges, 4, 16));
    EXPECT_EQ(1, ranges[3].count);
}

TEST(ComputeJobRanges, NoJobsOrNoItemsDoNotDivideByZero)
{
    JobRange ranges[1];
    ASSERT_EQ(1, ComputeJobRanges(ranges, 7, 0));
    EXPECT_EQ(0, ranges[0].start);
    EXPECT_EQ(7, ranges[0].count);
    EXPECT_EQ(0, ComputeJobRanges(ranges, 0, 4));
    EXPECT_EQ(0, ComputeJobRanges(ranges, 0, 0));
}

TEST(ClaimJobRun, TakesTheThreadsOwnRunsFirstThenEachRunLeftOnce)
{
    // A thread outside the job system's workers has slot 0: of 8 runs shared by 4 threads, runs 0 and 4 are its own.
    JobRuns runs{};
    runs.count = ComputeJobRanges(runs.ranges, 80, 8);
    runs.threadCount = 4;
    const int expected[] = {0, 4, 1, 2, 3, 5, 6, 7};
    for (int claim = 0; claim < runs.count; ++claim)
        EXPECT_EQ(expected[claim] * 10, ClaimJobRun(runs).start) << "claim " << claim;
    for (int r = 0; r < runs.count; ++r)
        EXPECT_EQ(1, runs.claimed[r]) << "run " << r;
}

TEST(BlockRangeBuilder, CutsJobsAtBlockBoundariesAndPopsFromTheBack)
{
    BlockRange blocks[4];
    BlockRange ranges[8];
    int owners[8];
    BlockRangeBuilder builder = {4, blocks, 0, 0, 0, 0, 0};
    builder.Add(3, ranges, owners);
    builder.Add(6, ranges, owners);

    ASSERT_EQ(4, builder.rangeCount);
    const BlockRange expectedRanges[] = {{0, 3}, {3, 1}, {4, 4}, {8, 1}};
    const int expectedOwners[] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expectedRanges[i].start, ranges[i].start) << i;
        EXPECT_EQ(expectedRanges[i].count, ranges[i].count) << i;
        EXPECT_EQ(expectedOwners[i], owners[i]) << i;
    }
    ASSERT_EQ(3, builder.blockCount);
    EXPECT_EQ(0, blocks[0].start);
    EXPECT_EQ(2, blocks[0].count);
    EXPECT_EQ(2, blocks[1].start);
    EXPECT_EQ(3, blocks[2].start);
    EXPECT_EQ(2, builder.jobIndex);

    EXPECT_EQ(9, GetLastRangeEnd(ranges, 4));
    EXPECT_EQ(8, PopLastRangeItem(ranges, 4, -1));
    EXPECT_EQ(8, GetLastRangeEnd(ranges, 4));
    EXPECT_EQ(7, PopLastRangeItem(ranges, 4, -1));
    // Nothing above the floor once range 2 would be next.
    EXPECT_EQ(-1, PopLastRangeItem(ranges, 4, 2));
    EXPECT_EQ(0, GetLastRangeEnd(ranges, 0));
}

TEST(AtomicAddClamped, NeverBanksMoreThanTheMaximum)
{
    ClampedSemaphore semaphore;
    semaphore.Create(2);
    AtomicAddClamped(semaphore, 5);
    EXPECT_EQ(2, semaphore.count);
    AtomicAddClamped(semaphore, 1);
    EXPECT_EQ(2, semaphore.count);
    // Two banked wake-ups: neither wait blocks.
    semaphore.Wait();
    semaphore.Wait();
    EXPECT_EQ(0, semaphore.count);
    semaphore.Destroy();
}

TEST(AtomicAddClamped, ReleasesOneSleeperPerUnitBelowZero)
{
    struct Context
    {
        ClampedSemaphore semaphore;
        std::atomic<int> woken{0};
    } context;
    context.semaphore.Create(3);
    Thread sleepers[2];
    for (Thread& sleeper : sleepers)
    {
        sleeper.Run([](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            c->semaphore.Wait();
            c->woken.fetch_add(1);
            return nullptr;
        }, &context);
    }
    while (__atomic_load_n(&context.semaphore.count, __ATOMIC_SEQ_CST) != -2)
        Thread::Sleep(0);

    AtomicAddClamped(context.semaphore, 1);
    while (context.woken.load() != 1)
        Thread::Sleep(0);
    EXPECT_EQ(-1, __atomic_load_n(&context.semaphore.count, __ATOMIC_SEQ_CST));
    // One sleeper left: 5 units wake it and bank up to the maximum.
    AtomicAddClamped(context.semaphore, 5);
    for (Thread& sleeper : sleepers)
        sleeper.WaitForExit(false);
    EXPECT_EQ(2, context.woken.load());
    EXPECT_EQ(3, context.semaphore.count);
    context.semaphore.Destroy();
}

// Sleepers share one wake word: an add that releases several wakes exactly
// that many, whatever the order in which they went to sleep.
TEST(AtomicAddClamped, ReleasesSeveralSleepersInOneAdd)
{
    struct Context
    {
        ClampedSemaphore semaphore;
        std::atomic<int> woken{0};
    } context;
    context.semaphore.Create(4);
    Thread sleepers[3];
    for (Thread& sleeper : sleepers)
    {
        sleeper.Run([](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            c->semaphore.Wait();
            c->woken.fetch_add(1);
            return nullptr;
        }, &context);
    }
    while (__atomic_load_n(&context.semaphore.count, __ATOMIC_SEQ_CST) != -3)
        Thread::Sleep(0);

    AtomicAddClamped(context.semaphore, 2);
    while (context.woken.load() != 2)
        Thread::Sleep(0);
    EXPECT_EQ(-1, __atomic_load_n(&context.semaphore.count, __ATOMIC_SEQ_CST));
    AtomicAddClamped(context.semaphore, 1);
    for (Thread& sleeper : sleepers)
        sleeper.WaitForExit(false);
    EXPECT_EQ(3, context.woken.load());
    EXPECT_EQ(0, context.semaphore.count);
    EXPECT_EQ(0u, context.semaphore.releasedSleepers);
    context.semaphore.Destroy();
}

TEST(ClampedSemaphore, TheStopValueNeitherLowersNorBlocks)
{
    ClampedSemaphore semaphore;
    semaphore.Create(1);
    semaphore.count = ClampedSemaphore::kStopValue;
    semaphore.Wait();
    EXPECT_EQ(ClampedSemaphore::kStopValue, semaphore.count);
    semaphore.Destroy();
}
}
