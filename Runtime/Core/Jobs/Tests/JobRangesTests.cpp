/*
 * Checks the arithmetic that splits items into jobs, ranges and blocks, the claiming of shared
 * runs, and the clamped semaphore, against fixed expected values. The range and claim tests run on
 * one thread, so their order is fixed. The semaphore tests also put real threads to sleep through
 * Sleepers and read the semaphore's count to know when they are there.
 */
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
    // 20 workers would allow 2 x 20 + 2 = 42 jobs, which the limit cuts to 16; with 3 workers,
    // 1000 items of at least 200 need only 5 of the 8 allowed.
    for (const Case& c : cases)
        EXPECT_EQ(c.jobs, ComputeJobCount(c.items, c.minimum, c.workers)) << c.items << "/" << c.minimum << "/" << c.workers;
}

TEST(ComputeJobRanges, SplitsItemsIntoEqualRangesWithTheRestLast)
{
    JobRange ranges[16];
    ASSERT_EQ(3, ComputeJobRanges(ranges, 10, 3));
    // Ranges hold 10 / 3 rounded up, so 4, 4 and the 2 left over; each also carries the number of
    // ranges.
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
    // Zero jobs still yield one range with all 7 items, whereas zero items yield none.
    ASSERT_EQ(1, ComputeJobRanges(ranges, 7, 0));
    EXPECT_EQ(0, ranges[0].start);
    EXPECT_EQ(7, ranges[0].count);
    EXPECT_EQ(0, ComputeJobRanges(ranges, 0, 4));
    EXPECT_EQ(0, ComputeJobRanges(ranges, 0, 0));
}

TEST(ClaimNextJobRun, EachClaimerTakesItsOwnRunsFirstThenAnyLeftAndEveryRunGoesOnce)
{
    // Two claimers on this thread (slot 0) of 8 runs shared by 4 threads: both look at runs 0 and 4 first.
    JobRuns runs{};
    // 80 items in 8 runs put 10 in each, so run n starts at item 10n, which the check below relies
    // on.
    runs.count = ComputeJobRanges(runs.ranges, 80, 8);
    runs.threadCount = 4;
    JobRunCursor first, second;
    struct Claim
    {
        JobRunCursor* cursor;
        int run;
    } const claims[] = {{&first, 0}, {&second, 4}, {&first, 1}, {&first, 2}, {&second, 3},
                        {&second, 5}, {&first, 6}, {&first, 7}, {&second, -1}, {&first, -1}};
    // The second claimer finds run 0 gone and takes 4; the first then finds 4 gone and moves on to
    // 1 and 2. From there both take the lowest run left.
    for (const Claim& claim : claims)
    {
        const JobRange* run = ClaimNextJobRun(runs, *claim.cursor);
        if (claim.run < 0)
            EXPECT_EQ(nullptr, run);
        else
        {
            ASSERT_NE(nullptr, run) << "run " << claim.run;
            EXPECT_EQ(claim.run * 10, run->start);
        }
    }
    EXPECT_EQ(runs.count, runs.claimedCount);
    // A claimer that comes after every run went finds none.
    JobRunCursor late;
    EXPECT_EQ(nullptr, ClaimNextJobRun(runs, late));
}

TEST(BlockRangeBuilder, CutsJobsAtBlockBoundariesAndPopsFromTheBack)
{
    BlockRange blocks[4];
    BlockRange ranges[8];
    int owners[8];
    // Blocks hold 4 items. Adding 3 fills items 0 to 2; adding 6 covers 3 to 8, cut at 4 and 8
    // into 1, 4 and 1. owners tells which Add a range came from.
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
    // Takes item 8, the only one in the last range, so the next pop has to reach back into range 2
    // for item 7.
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

// Threads asleep on one semaphore; they wake as adds release them.
struct Sleepers
{
    ClampedSemaphore semaphore;
    std::atomic<int> woken{0};
    Thread threads[3];
    int count;

    Sleepers(int maximum, int sleeperCount) : count(sleeperCount)
    {
        semaphore.Create(maximum);
        for (int i = 0; i < count; ++i)
        {
            threads[i].Run([](void* data) -> void* {
                Sleepers* sleepers = static_cast<Sleepers*>(data);
                sleepers->semaphore.Wait();
                sleepers->woken.fetch_add(1);
                return nullptr;
            }, this);
        }
        // Each Wait lowers the count by one, so -count means that every thread has registered. An
        // add made earlier could bank units instead of releasing sleepers.
        while (__atomic_load_n(&semaphore.count, __ATOMIC_SEQ_CST) != -count)
            Thread::Sleep(0);
    }
    ~Sleepers() { semaphore.Destroy(); }
    void WaitUntilWoken(int expected) const
    {
        while (woken.load() != expected)
            Thread::Sleep(0);
    }
    void Join()
    {
        for (int i = 0; i < count; ++i)
            threads[i].WaitForExit(false);
    }
};

// Sleepers share one wake word: an add releases exactly as many as it brings
// the count back towards zero, and banks the rest up to the maximum.
TEST(AtomicAddClamped, ReleasesOneSleeperPerUnitBelowZero)
{
    struct Row
    {
        int maximum;
        int sleepers;
        int firstAdd;
        int wokenByFirst;
        int secondAdd;
        int finalCount;
    };
    // First row: two sleepers make -2, adding 1 gives -1 and wakes one, and adding 5 gives 4, cut
    // to 3. Second row: -3 plus 2 is -1, then plus 1 is 0.
    for (Row row : {Row{3, 2, 1, 1, 5, 3}, Row{4, 3, 2, 2, 1, 0}})
    {
        Sleepers sleepers(row.maximum, row.sleepers);
        AtomicAddClamped(sleepers.semaphore, row.firstAdd);
        sleepers.WaitUntilWoken(row.wokenByFirst);
        EXPECT_EQ(row.wokenByFirst - row.sleepers, __atomic_load_n(&sleepers.semaphore.count, __ATOMIC_SEQ_CST));
        AtomicAddClamped(sleepers.semaphore, row.secondAdd);
        sleepers.Join();
        EXPECT_EQ(row.sleepers, sleepers.woken.load());
        EXPECT_EQ(row.finalCount, sleepers.semaphore.count);
        EXPECT_EQ(0u, sleepers.semaphore.releasedSleepers);
    }
}

TEST(ClampedSemaphore, TheStopValueNeitherLowersNorBlocks)
{
    ClampedSemaphore semaphore;
    semaphore.Create(1);
    semaphore.count = ClampedSemaphore::kStopValue;
    // Would hang if the stop value blocked; the check after it fails if Wait lowered the count.
    semaphore.Wait();
    EXPECT_EQ(ClampedSemaphore::kStopValue, semaphore.count);
    semaphore.Destroy();
}
}
