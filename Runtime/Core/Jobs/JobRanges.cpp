/*
 * Sizes parallel work, cuts it into ranges and hands those out. PrepareJobRuns combines
 * ComputeJobCount and ComputeJobRanges to fill a JobRuns, from which threads then claim runs
 * concurrently through atomic flags. BlockRangeBuilder and the two range functions after it do
 * plain, unsynchronized arithmetic on arrays the caller owns.
 */
#include "Runtime/Core/Jobs/JobRanges.h"

#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
int DivideRoundingUp(int value, int divisor)
{
    // Adding divisor - 1 before dividing could overflow for large values; this form can't.
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}
}

int ComputeJobCount(int itemCount, int minItemsPerJob)
{
    return ComputeJobCount(itemCount, minItemsPerJob, JobSystemExists() ? GetJobWorkerCount() : 0);
}

int ComputeJobCount(int itemCount, int minItemsPerJob, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    if (itemCount <= 0)
        return 0;
    int byItems = DivideRoundingUp(itemCount, minItemsPerJob < 1 ? 1 : minItemsPerJob);
    // With 3 workers this gives 8, so 100 items of at least 10 per job (10 by items) make 8 jobs.
    // With 10 workers it gives 22, and kMaxJobRanges cuts the result to 16.
    int count = 2 * workerCount + 2;
    if (byItems < count)
        count = byItems;
    return count < kMaxJobRanges ? count : kMaxJobRanges;
}

int ComputeJobRanges(JobRange* ranges, int itemCount, int jobCount)
{
    if (itemCount <= 0)
        return 0;
    if (jobCount < 1)
        jobCount = 1;
    int perRange = DivideRoundingUp(itemCount, jobCount);
    // Rounding up may need fewer ranges than jobs: 9 items over 6 jobs give 2 per range and so 5
    // ranges, the last with 1 item.
    int rangeCount = DivideRoundingUp(itemCount, perRange);
    for (int i = 0; i < rangeCount; ++i)
    {
        int start = i * perRange;
        ranges[i] = {start, i == rangeCount - 1 ? itemCount - start : perRange, rangeCount};
    }
    return rangeCount;
}

void PrepareJobRuns(JobRuns& runs, int itemCount, int minItemsPerRun)
{
    runs.count = ComputeJobRanges(runs.ranges, itemCount, ComputeJobCount(itemCount, minItemsPerRun));
    // One more than the workers, to give a slot to a thread that isn't one.
    runs.threadCount = (JobSystemExists() ? GetJobWorkerCount() : 0) + 1;
    for (int& claimed : runs.claimed)
        claimed = 0;
    runs.claimedCount = 0;
}

const JobRange* ClaimNextJobRun(JobRuns& runs, JobRunCursor& cursor)
{
    const auto claim = [&](int r) {
        // The plain load skips runs already taken without writing to them; the exchange then
        // decides between threads that both saw 0.
        if (__atomic_load_n(&runs.claimed[r], __ATOMIC_RELAXED) != 0 ||
            __atomic_exchange_n(&runs.claimed[r], 1, __ATOMIC_ACQ_REL) != 0)
            return false;
        __atomic_add_fetch(&runs.claimedCount, 1, __ATOMIC_RELAXED);
        return true;
    };
    if (__atomic_load_n(&runs.claimedCount, __ATOMIC_RELAXED) == runs.count)
        return nullptr;
    if (!cursor.pastOwnRuns)
    {
        if (cursor.next < 0)
            cursor.next = CurrentJobThreadSlot() % runs.threadCount;
        while (cursor.next < runs.count)
        {
            const int r = cursor.next;
            // Steps through the slot's own runs: slot 1 of 4 threads with 10 runs tries 1, 5 and 9
            // before it turns to the others.
            cursor.next += runs.threadCount;
            if (claim(r))
                return &runs.ranges[r];
        }
        cursor.pastOwnRuns = true;
        cursor.next = 0;
    }
    while (cursor.next < runs.count)
    {
        const int r = cursor.next++;
        if (claim(r))
            return &runs.ranges[r];
    }
    return nullptr;
}

void BlockRangeBuilder::Add(int items, BlockRange* ranges, int* owners)
{
    while (items > 0)
    {
        // With capacity 4, adding 3 and then 6 items gives pieces of 3, 1, 4 and 1 owned by jobs
        // 0, 1, 1 and 1, and blocks holding 2, 1 and 1 ranges. The capacity must be at least 1, or
        // the loop would make no progress.
        if (blockCount == 0 || itemsInCurrentBlock >= blockCapacity)
        {
            blocks[blockCount++] = {rangeCount, 0};
            itemsInCurrentBlock = 0;
        }
        int room = blockCapacity - itemsInCurrentBlock;
        int piece = items < room ? items : room;
        ranges[rangeCount] = {itemCount, piece};
        owners[rangeCount] = jobIndex;
        ++rangeCount;
        ++blocks[blockCount - 1].count;
        itemsInCurrentBlock += piece;
        itemCount += piece;
        items -= piece;
    }
    // Advances even for a job without items, so owners keep matching the order of the Add calls.
    ++jobIndex;
}

int GetLastRangeEnd(const BlockRange* ranges, int rangeCount)
{
    for (int i = rangeCount - 1; i >= 0; --i)
        if (ranges[i].count > 0)
            return ranges[i].start + ranges[i].count;
    return 0;
}

int PopLastRangeItem(BlockRange* ranges, int rangeCount, int floor)
{
    for (int i = rangeCount - 1; i > floor; --i)
    {
        if (ranges[i].count > 0)
        {
            --ranges[i].count;
            // The count is already lowered, so this is the index of the item taken: {4, 3} becomes
            // {4, 2} and gives 6.
            return ranges[i].start + ranges[i].count;
        }
    }
    return -1;
}
