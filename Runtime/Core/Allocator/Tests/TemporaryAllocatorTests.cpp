/*
 * Tests the short-lived allocators: a per-thread stack, a linear allocator shared between threads,
 * and the manager's routing of temporary labels to them. The stack and linear tests build small
 * allocators directly, so that limits are reached with a few requests, and pass in the fixture's
 * manager to serve what does not fit. Linear blocks are followed through the tag word in front of
 * each pointer and through the byte totals. The last tests go through the manager itself, on the
 * main thread, on plain threads and on engine threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// A manager of the test's own with the regular allocators installed, for the
// allocators' overflow labels.
class TemporaryAllocatorTest : public testing::Test
{
protected:
    void SetUp() override { manager.InitializeMainThread(); }
    void TearDown() override { manager.ThreadCleanup(); }

    // Allocators under test take this manager by reference. They are locals of the test bodies, so
    // they are destroyed before TearDown cleans it up.
    MemoryManager manager{false};
};

// Reads the 8 bytes in front of a pointer from the linear allocator, which hold its tag: the block
// index in the low byte, plus the overflow bit. The tests also read it after a release, relying on
// the block memory staying in place and the index surviving.
uint64_t TagWordOf(const void* ptr)
{
    return reinterpret_cast<const uint64_t*>(ptr)[-1];
}
}

TEST_F(TemporaryAllocatorTest, StackReturnsSpaceInReverseOrder)
{
    StackAllocator stack(4096, kMemTempOverflow, "test", manager);
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 64);
    EXPECT_TRUE(IsAligned(c, 64));
    EXPECT_EQ(c, stack.GetTop());
    // The total counts the bytes asked for, 100 + 200 + 300, without headers or padding.
    EXPECT_EQ(600u, stack.GetAllocatedMemorySize());

    // B lies under C, so its bytes leave the total at once but the top cannot move yet. Releasing
    // C then drops the top past both, down to A.
    stack.Deallocate(b);
    EXPECT_EQ(c, stack.GetTop());
    EXPECT_EQ(400u, stack.GetAllocatedMemorySize());
    stack.Deallocate(c);
    EXPECT_EQ(a, stack.GetTop());
    // B's space came back with C: the next block starts right after A.
    void* d = stack.Allocate(16, 16);
    // A's 100 bytes are rounded up to 112, and 16 bytes of header come before D.
    EXPECT_EQ(static_cast<char*>(a) + 112 + 16, d);
    stack.Deallocate(d);
    stack.Deallocate(a);
    EXPECT_EQ(nullptr, stack.GetTop());
    EXPECT_EQ(0, stack.GetNumberOfAllocations());
    // Once the stack is empty, no header or padding may remain counted.
    EXPECT_EQ(0u, stack.GetBookkeepingMemorySize());
}

TEST_F(TemporaryAllocatorTest, StackSendsWhatDoesNotFitToItsOverflowLabel)
{
    StackAllocator stack(4096, kMemTempOverflow, "test", manager);
    BaseAllocator* overflow = manager.GetAllocator(kMemTempOverflow);
    int before = overflow->GetNumberOfAllocations();
    void* kept = stack.Allocate(3000, 16);
    // 3000 + 2000 is more than 4096, so the second request goes to the overflow label's allocator.
    void* large = stack.Allocate(2000, 16);
    EXPECT_TRUE(stack.InBlock(kept));
    EXPECT_FALSE(stack.InBlock(large));
    EXPECT_TRUE(overflow->Contains(large));
    EXPECT_EQ(before + 1, overflow->GetNumberOfAllocations());
    // Contains also covers blocks that went to overflow, whereas InBlock covers just the stack's
    // own memory.
    EXPECT_TRUE(stack.Contains(large));
    EXPECT_EQ(2000u, stack.GetPtrSize(large));

    stack.Deallocate(large);
    EXPECT_EQ(before, overflow->GetNumberOfAllocations());
    int foreign = 0;
    // TryDeallocate reports a foreign pointer by returning false.
    EXPECT_FALSE(stack.TryDeallocate(&foreign));
    stack.Deallocate(kept);
}

TEST_F(TemporaryAllocatorTest, StackReallocatesTheTopInPlace)
{
    StackAllocator stack(4096, kMemTempOverflow, "test", manager);
    void* below = stack.Allocate(64, 16);
    char* top = static_cast<char*>(stack.Allocate(100, 16));
    memset(top, 7, 100);
    // Nothing lies above the top block, so it grows where it is, and its header must then report
    // the new size.
    EXPECT_EQ(top, stack.Reallocate(top, 1000, 16));
    EXPECT_EQ(1000u, stack.GetPtrSize(top));
    EXPECT_EQ(64u + 1000, stack.GetAllocatedMemorySize());

    // Growing a block below the top moves it.
    char* moved = static_cast<char*>(stack.Reallocate(below, 128, 16));
    EXPECT_NE(below, moved);
    // 8000 bytes exceed the whole stack, so the data has to be copied out to the overflow
    // allocator; byte 99 is the last one written above.
    char* outside = static_cast<char*>(stack.Reallocate(top, 8000, 16));
    EXPECT_FALSE(stack.InBlock(outside));
    EXPECT_EQ(7, outside[99]);
    stack.Deallocate(outside);
    stack.Deallocate(moved);
    EXPECT_EQ(0, stack.GetNumberOfAllocations());
}

TEST_F(TemporaryAllocatorTest, LinearRequestsThatCannotFitABlockOverflow)
{
    ThreadsafeLinearAllocator linear(4096, 4, "test", manager);
    // An allocation uses 31 bytes beyond its size. This one comes to 4095 and fits; one byte more
    // makes 4096, which is already refused.
    void* inBlock = linear.Allocate(4096 - 32, 16);
    void* overflowed = linear.Allocate(4096 - 31, 16);
    EXPECT_EQ(0u, TagWordOf(inBlock) & ThreadsafeLinearAllocator::kOverflowBit);
    EXPECT_NE(0u, TagWordOf(overflowed) & ThreadsafeLinearAllocator::kOverflowBit);
    EXPECT_EQ(1, linear.GetOverflowCount());
    EXPECT_TRUE(linear.Contains(overflowed));
    // The size of an overflowed block can still be read through the linear allocator.
    EXPECT_EQ(4096u - 31, linear.GetPtrSize(overflowed));
    linear.Deallocate(overflowed);
    linear.Deallocate(inBlock);
    EXPECT_EQ(0, linear.GetOverflowCount());
    EXPECT_FALSE(linear.Contains(overflowed));
}

TEST_F(TemporaryAllocatorTest, LinearRefusesPointersWithoutTheLiveTag)
{
    ThreadsafeLinearAllocator linear(4096, 4, "test", manager);
    void* ptr = linear.Allocate(64, 16);
    // A second live allocation keeps the block in use, so the first release cannot make it start
    // over.
    void* other = linear.Allocate(64, 16);
    linear.Deallocate(ptr);
    CapturedLog log;
    // The second release must be logged and otherwise ignored. If it were counted, the live count
    // would be wrong when other is released, and the total would not end at zero.
    linear.Deallocate(ptr);
    EXPECT_NE(std::string::npos, log.Take().find("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"));
    linear.Deallocate(other);
    EXPECT_EQ(0u, linear.GetAllocatedMemorySize());
}

TEST_F(TemporaryAllocatorTest, LinearWarnsOnceAboutAllocationsOlderThanFourFrames)
{
    ThreadsafeLinearAllocator linear(4096, 4, "test", manager);
    void* old = linear.Allocate(64, 16);
    const char* warning = "JobTempAlloc has allocations that are more than 4 frames old";
    // Each FrameMaintenance call advances one frame. The allocation predates the first call, the
    // warning comes on the fourth, and calls five to eight must stay silent although it is still
    // live.
    for (int frame = 1; frame <= 8; ++frame)
    {
        CapturedLog log;
        linear.FrameMaintenance(false);
        EXPECT_EQ(frame == 4, log.Take().find(warning) != std::string::npos) << "frame " << frame;
    }
    {
        CapturedLog log;
        // With true, live allocations are reported whatever their age, even though the age warning
        // was already given.
        linear.FrameMaintenance(true);
        EXPECT_NE(std::string::npos, log.Take().find("There are remaining Allocations on the JobTempAlloc"));
    }
    linear.Deallocate(old);
    CapturedLog log;
    linear.FrameMaintenance(true);
    EXPECT_EQ(std::string::npos, log.Take().find("remaining Allocations"));
}

TEST_F(TemporaryAllocatorTest, LinearBlocksAreRecycledOnceEmpty)
{
    constexpr int kBlocks = 4;
    ThreadsafeLinearAllocator linear(1024, kBlocks, "test", manager);
    std::vector<void*> blocks[kBlocks];
    // Three requests of 300 + 31 bytes use 993 of a block's 1024, so a fourth has to open the next
    // block. Twelve requests fill the four blocks in order.
    for (int block = 0; block < kBlocks; ++block)
        for (int i = 0; i < 3; ++i)
            blocks[block].push_back(linear.Allocate(300, 16));
    EXPECT_EQ(kBlocks, linear.GetBlockCount());
    EXPECT_EQ(kBlocks * 1024u, linear.GetReservedMemorySize());

    void* overflowed = linear.Allocate(300, 16);
    // The thread gave up its full block and found no empty one, so it holds none; -1 stands for
    // that.
    EXPECT_EQ(-1, linear.GetCurrentBlockIndex());
    EXPECT_NE(0u, TagWordOf(overflowed) & ThreadsafeLinearAllocator::kOverflowBit);

    // Block 1 empties: the next request takes it.
    for (void* ptr : blocks[1])
        linear.Deallocate(ptr);
    void* again = linear.Allocate(300, 16);
    // The low byte of the tag is the block index, so the block just emptied was taken again and
    // not another one.
    EXPECT_EQ(1u, TagWordOf(again) & 0xff);

    linear.Deallocate(again);
    linear.Deallocate(overflowed);
    for (int block : {0, 2, 3})
        for (void* ptr : blocks[block])
            linear.Deallocate(ptr);
    EXPECT_EQ(0u, linear.GetAllocatedMemorySize());
}

TEST_F(TemporaryAllocatorTest, LinearServesSeveralThreadsAtOnce)
{
    // A thread holds at most nine allocations of up to 715 + 31 bytes, 6714 in all. That is less
    // than one 16384-byte block, so they span two blocks at most, and four threads get by with the
    // eight blocks. This is why no overflow is expected at the end.
    ThreadsafeLinearAllocator linear(16 * 1024, 8, "test", manager);
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&linear, &corrupted, t] {
            std::vector<unsigned char*> live;
            for (int i = 0; i < 3000; ++i)
            {
                size_t size = 16 + (i * 37 + t) % 700;
                unsigned char* ptr = static_cast<unsigned char*>(linear.Allocate(size, 16));
                // Each thread writes its own value from 1 to 4, so memory handed to two threads at
                // once shows up as a wrong byte.
                memset(ptr, t + 1, size);
                live.push_back(ptr);
                if (live.size() > 8)
                {
                    unsigned char* oldest = live.front();
                    // The bytes are checked just before the release; afterwards another owner may
                    // write to them.
                    for (size_t b = 0; b < linear.GetPtrSize(oldest); ++b)
                        if (oldest[b] != t + 1)
                            corrupted.fetch_add(1);
                    // Releases go oldest first, so the allocator cannot count on the reverse order
                    // a stack needs.
                    linear.Deallocate(oldest);
                    live.erase(live.begin());
                }
            }
            for (unsigned char* ptr : live)
                linear.Deallocate(ptr);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, corrupted.load());
    EXPECT_EQ(0, linear.GetOverflowCount());
    EXPECT_EQ(0u, linear.GetAllocatedMemorySize());
}

// The index is the low byte of the tag, which is enough for the block counts used in these tests.
int BlockIndexOf(const void* ptr)
{
    return static_cast<int>(TagWordOf(ptr) & 0xff);
}

TEST_F(TemporaryAllocatorTest, LinearOwnBlockStartsOverOnceItsThreadReleasedEverything)
{
    ThreadsafeLinearAllocator linear(4096, 4, "test", manager);
    void* first = linear.Allocate(64, 16);
    linear.Deallocate(first);
    // The thread's block is empty again, so it restarts from its beginning and gives the same
    // address. The call inside the check leaves a live allocation, which the other thread releases
    // below.
    EXPECT_EQ(first, linear.Allocate(64, 16));

    // Released by another thread, the bytes stay used until the block is given up.
    std::thread([&] { linear.Deallocate(first); }).join();
    EXPECT_EQ(0u, linear.GetAllocatedMemorySize());
    void* next = linear.Allocate(64, 16);
    EXPECT_NE(first, next);
    // Same block but a later address: a release from another thread does not rewind the position
    // the owner allocates from.
    EXPECT_EQ(BlockIndexOf(first), BlockIndexOf(next));
    linear.Deallocate(next);
}

// A block a thread gave up (as it ended, or by ThreadCleanup) with live
// allocations is recycled by the release of its last one, on another thread.
TEST_F(TemporaryAllocatorTest, LinearBlockOfAnEndedThreadIsRecycledByItsLastRelease)
{
    // The first pass lets the thread end while it holds its block, the second gives the block up
    // explicitly; both must lead to the same result.
    for (bool cleanup : {false, true})
    {
        ThreadsafeLinearAllocator linear(4096, 4, "test", manager);
        // Keeps the main thread's own block busy, so the worker's allocations must come from a
        // second block.
        void* mine = linear.Allocate(64, 16);
        void* kept[2] = {};
        std::thread([&] {
            kept[0] = linear.Allocate(100, 16);
            kept[1] = linear.Allocate(200, 16);
            void* released = linear.Allocate(300, 16);
            // Two allocations are still live, so the block does not start over and these 300 + 31
            // bytes stay in the total checked below.
            linear.Deallocate(released);
            if (cleanup)
            {
                linear.ThreadCleanup();
                // After ThreadCleanup the thread holds no block, although its two allocations are
                // still live.
                EXPECT_EQ(-1, linear.GetCurrentBlockIndex());
            }
        }).join();
        ASSERT_NE(BlockIndexOf(mine), BlockIndexOf(kept[0])) << "cleanup " << cleanup;
        EXPECT_EQ(2, linear.GetBlockCount());
        // The ended thread's used bytes: 100 + 31, 200 + 31 and 300 + 31.
        EXPECT_EQ(64u + 31 + 100 + 31 + 200 + 31 + 300 + 31, linear.GetAllocatedMemorySize());

        linear.Deallocate(kept[0]);
        // The last release empties the abandoned block. The bytes of the allocation the worker had
        // already released go with it, taking the total from 788 down to 95.
        linear.Deallocate(kept[1]);
        EXPECT_EQ(64u + 31, linear.GetAllocatedMemorySize());
        int recycled = -1;
        // A new thread needs a block and must get the recycled one, so the block count stays at
        // two.
        std::thread([&] {
            void* ptr = linear.Allocate(64, 16);
            recycled = BlockIndexOf(ptr);
            linear.Deallocate(ptr);
        }).join();
        EXPECT_EQ(BlockIndexOf(kept[0]), recycled) << "cleanup " << cleanup;
        EXPECT_EQ(2, linear.GetBlockCount());
        linear.Deallocate(mine);
        CapturedLog log;
        linear.FrameMaintenance(true);
        EXPECT_EQ(std::string::npos, log.Take().find("remaining Allocations"));
    }
}

// Past the thread table's slots, an allocator's threads share one block under its lock.
TEST_F(TemporaryAllocatorTest, LinearAllocatorsBeyondTheThreadTableShareABlock)
{
    std::vector<std::unique_ptr<ThreadsafeLinearAllocator>> allocators;
    for (int i = 0; i < 17; ++i)
        allocators.push_back(std::make_unique<ThreadsafeLinearAllocator>(1024, 4, "test", manager));
    // The seventeenth allocator is the one left without a slot; the others stay alive so that
    // theirs remain taken.
    ThreadsafeLinearAllocator& linear = *allocators.back();
    void* mine = linear.Allocate(300, 16);
    void* theirs = nullptr;
    std::thread([&] { theirs = linear.Allocate(300, 16); }).join();
    EXPECT_EQ(BlockIndexOf(mine), BlockIndexOf(theirs));
    // A shared block belongs to no thread, so the calling thread has no current block even with a
    // live allocation in it.
    EXPECT_EQ(-1, linear.GetCurrentBlockIndex());
    // The third does not fit: the block is given up and recycled by its last release.
    void* next = linear.Allocate(500, 16);
    EXPECT_NE(BlockIndexOf(mine), BlockIndexOf(next));
    std::thread([&] { linear.Deallocate(mine); }).join();
    linear.Deallocate(theirs);
    EXPECT_EQ(500u + 31, linear.GetAllocatedMemorySize());
    // This needs 631 bytes, which do not fit after the 531 in the second block, so the first block
    // must be reused and the count stays at two.
    void* last = linear.Allocate(600, 16);
    EXPECT_EQ(BlockIndexOf(mine), BlockIndexOf(last));
    EXPECT_EQ(2, linear.GetBlockCount());
    linear.Deallocate(next);
    linear.Deallocate(last);
    EXPECT_EQ(0u, linear.GetAllocatedMemorySize());
}

// Totals read while other threads hold allocations are exact at each meeting point.
TEST_F(TemporaryAllocatorTest, LinearTotalsAreExactWhenThreadsMeet)
{
    constexpr int kThreads = 4;
    constexpr int kAllocations = 20;
    ThreadsafeLinearAllocator linear(16 * 1024, 8, "test", manager);
    // The extra place in each latch is the main thread's, which reads the totals between the
    // meetings.
    std::latch allocated(kThreads + 1);
    std::latch readAllocated(kThreads + 1);
    std::latch released(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            std::vector<void*> live;
            for (int i = 0; i < kAllocations; ++i)
                live.push_back(linear.Allocate(static_cast<size_t>(16 * (t + 1)), 16));
            allocated.arrive_and_wait();
            // Nothing may be released before the main thread has read the total, or the value
            // expected there would be wrong.
            readAllocated.arrive_and_wait();
            // Half released here, the rest by the main thread.
            for (int i = 0; i < kAllocations / 2; ++i)
                linear.Deallocate(live[static_cast<size_t>(i)]);
            // Each of these is released on a short-lived thread of its own, joined before the next
            // one starts, so half the releases come from a thread that does not own the block.
            for (int i = kAllocations / 2; i < kAllocations; ++i)
                std::thread([&linear, ptr = live[static_cast<size_t>(i)]] { linear.Deallocate(ptr); }).join();
            released.arrive_and_wait();
        });
    }
    allocated.arrive_and_wait();
    size_t expected = 0;
    for (int t = 0; t < kThreads; ++t)
        expected += kAllocations * (16u * (t + 1) + 31);
    EXPECT_EQ(expected, linear.GetAllocatedMemorySize());
    readAllocated.arrive_and_wait();
    released.arrive_and_wait();
    EXPECT_EQ(0u, linear.GetAllocatedMemorySize());
    for (std::thread& thread : threads)
        thread.join();
    // Even the largest share, 20 * 95 = 1900 bytes, fits one 16384-byte block, so each thread
    // needs just one.
    EXPECT_EQ(kThreads, linear.GetBlockCount());
}

TEST_F(TemporaryAllocatorTest, TempAllocComesFromTheCallingThreadsStack)
{
    BaseAllocator* threadAllocator = manager.GetAllocator(kMemTempAlloc);
    ASSERT_NE(nullptr, threadAllocator);
    EXPECT_STREQ("ALLOC_TEMP_THREAD", threadAllocator->GetName());
    EXPECT_EQ(MemoryManager::kMainThreadStackAllocatorSize, threadAllocator->GetReservedMemorySize());

    void* temp = manager.Allocate(256, 16, kMemTempAlloc, 0, "", 0);
    // The cast relies on kMemTempAlloc being served by the per-thread stack allocator; InBlock
    // then rules out an overflow block.
    EXPECT_TRUE(static_cast<TLSAllocator<StackAllocator>*>(threadAllocator)->GetCurrentAllocator()->InBlock(temp));
    EXPECT_EQ(threadAllocator, manager.FindOwningAllocator(temp));
    void* grown = manager.Reallocate(temp, 512, 16, kMemTempAlloc, 0, "", 0);
    // The block is on top of the stack, so growing it keeps the address.
    EXPECT_EQ(temp, grown);
    manager.Deallocate(grown, kMemTempAlloc);
    EXPECT_EQ(0u, threadAllocator->GetAllocatedMemorySize());

    // Too large for the main thread's block: served by TempJobAlloc.
    void* large = manager.Allocate(2 * 1024 * 1024, 16, kMemTempAlloc, 0, "", 0);
    EXPECT_TRUE(manager.GetAllocator(kMemTempJobAlloc)->Contains(large));
    // The caller keeps using the label it asked with, although the block belongs to another
    // allocator.
    manager.Deallocate(large, kMemTempAlloc);
}

TEST_F(TemporaryAllocatorTest, ThreadsWithoutATemporaryBlockUseTempOverflow)
{
    BaseAllocator* overflow = manager.GetAllocator(kMemTempOverflow);
    // A plain std::thread that never calls ThreadInitialize has no stack of its own.
    std::thread([&] {
        int before = overflow->GetNumberOfAllocations();
        void* temp = manager.Allocate(128, 16, kMemTempAlloc, 0, "", 0);
        EXPECT_TRUE(overflow->Contains(temp));
        // Growing must stay in the overflow allocator as well and release the old block, or the
        // count checked below would be off by one.
        void* grown = manager.Reallocate(temp, 4096, 16, kMemTempAlloc, 0, "", 0);
        EXPECT_TRUE(overflow->Contains(grown));
        manager.Deallocate(grown, kMemTempAlloc);
        EXPECT_EQ(before, overflow->GetNumberOfAllocations());
    }).join();
}

TEST_F(TemporaryAllocatorTest, EachThreadGetsAndReturnsItsOwnStack)
{
    BaseAllocator* threadAllocator = manager.GetAllocator(kMemTempAlloc);
    size_t mainReserved = threadAllocator->GetReservedMemorySize();
    std::atomic<bool> registered{false};
    std::atomic<bool> release{false};
    std::thread worker([&] {
        // Gives this thread a 64 KiB stack; its temporary requests would otherwise go to overflow.
        manager.ThreadInitialize(64 * 1024);
        void* temp = manager.Allocate(100, 16, kMemTempAlloc, 0, "", 0);
        EXPECT_TRUE(threadAllocator->Contains(temp));
        manager.Deallocate(temp, kMemTempAlloc);
        registered = true;
        // The worker stays alive with its stack in place until the main thread has read the
        // reserved size.
        while (!release)
            std::this_thread::yield();
        manager.ThreadCleanup();
        EXPECT_FALSE(threadAllocator->IsAssigned());
    });
    while (!registered)
        std::this_thread::yield();
    EXPECT_EQ(mainReserved + 64 * 1024, threadAllocator->GetReservedMemorySize());
    release = true;
    worker.join();
    EXPECT_EQ(mainReserved, threadAllocator->GetReservedMemorySize());
    // Clean-up on a worker returns just that worker's stack; on the main thread it takes the whole
    // manager down.
    EXPECT_TRUE(manager.IsInitialized());
}

TEST_F(TemporaryAllocatorTest, CopiesOfTemporaryDataGoToTheJobLabel)
{
    // The stack's temporary label maps to the job label; others, custom ids such as 200 included,
    // come back unchanged.
    EXPECT_EQ(kMemTempJobAlloc, manager.GetCorrespondingLabel(kMemTempAlloc));
    EXPECT_EQ(kMemNewDelete, manager.GetCorrespondingLabel(kMemNewDelete));
    EXPECT_EQ(MemLabelId{200}, manager.GetCorrespondingLabel(MemLabelId{200}));
}

TEST(TemporaryAllocators, SetUpWithoutThreadAllocatorsInSystemHeapMode)
{
    MemoryManager manager(true);
    manager.InitializeMainThread();
    void* temp = manager.Allocate(64, 16, kMemTempAlloc, 0, "", 0);
    // In this mode no per-thread stack is set up, so even the temporary label ends at the
    // fallback.
    EXPECT_EQ(&manager.GetFallbackAllocator(), manager.FindOwningAllocator(temp));
    manager.Deallocate(temp, kMemTempAlloc);
    manager.ThreadCleanup();
}

TEST(TemporaryAllocators, EngineThreadsUseABlockOfTheirOwnWhileTheyRun)
{
    // Filled in by the engine thread and read by the test after WaitForExit, so it needs no lock.
    struct Observed
    {
        bool servedFromOwnBlock = false;
        size_t ownBlockSize = 0;
    } observed;
    Thread thread;
    // The size has to be set before Run, since the thread's block is in place when its function
    // starts.
    thread.SetStackAllocatorSize(128 * 1024);
    thread.Run(
        [](void* data) -> void* {
            Observed& result = *static_cast<Observed*>(data);
            MemoryManager& manager = GetMemoryManager();
            void* temp = FENRA_MALLOC(kMemTempAlloc, 100);
            // When the global manager uses the system heap there is no thread stack to inspect, so
            // the fallback must own the block.
            if (kUseSystemHeapByDefault)
            {
                result.servedFromOwnBlock = manager.FindOwningAllocator(temp) == &manager.GetFallbackAllocator();
            }
            else
            {
                StackAllocator* own = static_cast<TLSAllocator<StackAllocator>*>(manager.GetAllocator(kMemTempAlloc))->GetCurrentAllocator();
                result.servedFromOwnBlock = own != nullptr && own->InBlock(temp);
                result.ownBlockSize = own != nullptr ? own->GetReservedMemorySize() : 0;
            }
            FENRA_FREE(kMemTempAlloc, temp);
            return nullptr;
        },
        &observed);
    thread.WaitForExit(false);
    EXPECT_TRUE(observed.servedFromOwnBlock);
    if (!kUseSystemHeapByDefault)
    {
        EXPECT_EQ(128u * 1024, observed.ownBlockSize);
        // Once the thread has ended its 128 KiB are returned, and the main thread's stack is what
        // remains reserved.
        EXPECT_EQ(MemoryManager::kMainThreadStackAllocatorSize, GetMemoryManager().GetAllocator(kMemTempAlloc)->GetReservedMemorySize());
    }
}
