/*
 * Tests objects whose destruction is put off through two queues, one for this frame and one for
 * the next. ProcessDeferredReleases empties the current queue and then swaps the two, while
 * DrainDeferredReleases empties both at once. The objects count their own destruction in a shared
 * counter, which the tests read after each step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Misc/DeferredRelease.h"

namespace
{
std::atomic<int> s_Destroyed{0};

class CountedDeletor : public DelayedDeletor
{
public:
    void Destroy() override
    {
        ++s_Destroyed;
        // The object frees itself, so nothing may touch it after this line. The label matches the
        // one MakeDeletor allocates with.
        FENRA_DELETE(this, kMemTest);
    }
};

CountedDeletor* MakeDeletor()
{
    return FENRA_NEW(CountedDeletor, kMemTest)();
}

class DeferredReleaseTest : public testing::Test
{
protected:
    // Both queues empty, whichever is current.
    void SetUp() override
    {
        // Drains before zeroing the counter; the other way round, objects left by an earlier test
        // would be counted in this one.
        DrainDeferredReleases();
        s_Destroyed = 0;
    }
};
}

TEST_F(DeferredReleaseTest, ThisFrameObjectsGoAtTheNextDrainNextFrameObjectsAtTheOneAfter)
{
    ScheduleDeferredRelease(MakeDeletor(), false);
    ScheduleDeferredRelease(MakeDeletor(), true);
    ScheduleDeferredRelease(MakeDeletor(), true);
    // Destroys the one object of this frame and swaps the queues; the second call then finds the
    // other two, giving 1 + 2 = 3.
    ProcessDeferredReleases();
    EXPECT_EQ(1, s_Destroyed);
    ProcessDeferredReleases();
    EXPECT_EQ(3, s_Destroyed);
}

// Graphics shutdown releases everything at once, while the device that made it is still there.
TEST_F(DeferredReleaseTest, TheShutdownDrainReleasesBothQueues)
{
    ScheduleDeferredRelease(MakeDeletor(), false);
    ScheduleDeferredRelease(MakeDeletor(), true);
    DrainDeferredReleases();
    EXPECT_EQ(2, s_Destroyed);
    // A queue that still held something would raise the count here.
    ProcessDeferredReleases();
    EXPECT_EQ(2, s_Destroyed);
}

TEST_F(DeferredReleaseTest, AnEmptyDrainOnlyFlipsTheQueues)
{
    ScheduleDeferredRelease(MakeDeletor(), true);
    ProcessDeferredReleases();
    EXPECT_EQ(0, s_Destroyed);
    // The object scheduled for the next frame is now in the current queue.
    ScheduleDeferredRelease(MakeDeletor(), true);
    // Destroys the first object only. The second went into the other queue and needs one more
    // call, and the fourth call finds nothing left.
    ProcessDeferredReleases();
    EXPECT_EQ(1, s_Destroyed);
    ProcessDeferredReleases();
    EXPECT_EQ(2, s_Destroyed);
    ProcessDeferredReleases();
    EXPECT_EQ(2, s_Destroyed);
}

TEST_F(DeferredReleaseTest, TheRuntimeCleanupDestroysWhatBothQueuesHold)
{
    ScheduleDeferredRelease(MakeDeletor(), false);
    ScheduleDeferredRelease(MakeDeletor(), true);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(2, s_Destroyed);
    // Undoes the cleanup, so that tests running later find the runtime set up again.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

TEST_F(DeferredReleaseTest, ObjectsFromManyThreadsAreAllReleased)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([t] {
            // The parity sends 250 objects of each thread to either queue, and neighbouring
            // threads start with opposite queues.
            for (int i = 0; i < kPerThread; ++i)
                ScheduleDeferredRelease(MakeDeletor(), (i + t) % 2 == 0);
        });
    // Releases while the producers are still scheduling, which is the overlap under test. It stops
    // at 2000 / 4 = 500 destroyed objects, a number the 2000 scheduled ones are sure to reach.
    while (s_Destroyed < kThreads * kPerThread / 4)
        ProcessDeferredReleases();
    for (std::thread& producer : producers)
        producer.join();
    // After the joins nothing new arrives, but objects may sit in both queues, so it takes two
    // calls to empty them.
    ProcessDeferredReleases();
    ProcessDeferredReleases();
    EXPECT_EQ(kThreads * kPerThread, s_Destroyed);
}
