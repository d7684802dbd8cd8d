#pragma once

// Sizing of parallel work.

// One job's share of the items.
struct JobRange
{
    int start;
    int count;
    int rangeCount;
};

// The most jobs ComputeJobCount gives: enough room for its ranges.
constexpr int kMaxJobRanges = 16;

// Jobs worth scheduling for itemCount items of at least minItemsPerJob each:
// 1 without workers, else min(2 x workers + 2, ceil(items / minimum), kMaxJobRanges).
int ComputeJobCount(int itemCount, int minItemsPerJob);
int ComputeJobCount(int itemCount, int minItemsPerJob, int workerCount);

// Splits itemCount items into at most jobCount ranges of equal size (the
// last takes the rest); returns the number of ranges, 0 for no items.
// ranges must hold jobCount entries (1 when jobCount is below 1).
int ComputeJobRanges(JobRange* ranges, int itemCount, int jobCount);

// Runs of items, as many as a thread's job claims (ClaimNextJobRun, through
// RunJobRuns), handed out so that a thread takes the same runs each
// time they are shared out alike: a claim takes a run of its thread's slot
// first (run r belongs to slot r modulo the thread count), then any run left.
// A thread that ran a run before still holds its items' data.
struct JobRuns
{
    JobRange ranges[kMaxJobRanges];
    int count;
    int threadCount;
    int claimed[kMaxJobRanges];
    // The runs claimed so far: a thread that comes when all are looks no further.
    int claimedCount;
};

// Splits itemCount items into ComputeJobCount(itemCount, minItemsPerRun) runs, none claimed.
void PrepareJobRuns(JobRuns& runs, int itemCount, int minItemsPerRun = 1);

// Where one thread's claims of one JobRuns stand: its slot's runs, then every run.
struct JobRunCursor
{
    int next = -1;
    bool pastOwnRuns = false;
};
// The calling thread's next run, in the order above, or null once every run is claimed. A cursor serves one
// thread's claims of one JobRuns.
const JobRange* ClaimNextJobRun(JobRuns& runs, JobRunCursor& cursor);

// A range of items, or of ranges, that jobs consume from the back.
struct BlockRange
{
    int start;
    int count;
};

// Packs the items of several jobs into blocks of at most blockCapacity items.
// Each Add lays one job's items after the previous ones, cut into pieces at
// block boundaries; a block records the ranges that fill it.
struct BlockRangeBuilder
{
    int blockCapacity;
    BlockRange* blocks;      // {first range index, range count}
    int blockCount;
    int itemsInCurrentBlock;
    int itemCount;
    int rangeCount;
    int jobIndex;

    // Appends the pieces of itemCount items to ranges and the current job
    // index of each piece to owners, then moves on to the next job.
    void Add(int itemCount, BlockRange* ranges, int* owners);
};

// start + count of the last range that still has items, or 0.
int GetLastRangeEnd(const BlockRange* ranges, int rangeCount);
// Takes the last item of the last non-empty range whose index is above
// floor; returns its index, or -1 when none is left.
int PopLastRangeItem(BlockRange* ranges, int rangeCount, int floor);
