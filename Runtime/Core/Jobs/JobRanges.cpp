#include "Runtime/Core/Jobs/JobRanges.h"

#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
int DivideRoundingUp(int value, int divisor)
{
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
    int rangeCount = DivideRoundingUp(itemCount, perRange);
    for (int i = 0; i < rangeCount; ++i)
    {
        int start = i * perRange;
        ranges[i] = {start, i == rangeCount - 1 ? itemCount - start : perRange, rangeCount};
    }
    return rangeCount;
}

void PrepareJobRuns(JobRuns& runs, int itemCount)
{
    runs.count = ComputeJobRanges(runs.ranges, itemCount, ComputeJobCount(itemCount, 1));
    runs.threadCount = (JobSystemExists() ? GetJobWorkerCount() : 0) + 1;
    for (int& claimed : runs.claimed)
        claimed = 0;
}

const JobRange& ClaimJobRun(JobRuns& runs)
{
    const int slot = CurrentJobThreadSlot() % runs.threadCount;
    for (int pass = 0; pass < 2; ++pass)
        for (int r = pass == 0 ? slot : 0; r < runs.count; r += pass == 0 ? runs.threadCount : 1)
            if (__atomic_load_n(&runs.claimed[r], __ATOMIC_RELAXED) == 0 && __atomic_exchange_n(&runs.claimed[r], 1, __ATOMIC_ACQ_REL) == 0)
                return runs.ranges[r];
    // Each job claims one run and there are as many jobs as runs: not reached.
    return runs.ranges[runs.count - 1];
}

void BlockRangeBuilder::Add(int items, BlockRange* ranges, int* owners)
{
    while (items > 0)
    {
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
            return ranges[i].start + ranges[i].count;
        }
    }
    return -1;
}
