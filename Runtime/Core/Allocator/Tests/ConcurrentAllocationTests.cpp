// Eight threads allocating and releasing at once, each checking every
// ownership answer for what it holds, and releasing part of it on another
// thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/FenraDefaultAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"

namespace
{
// At most 8 * 48 = 384 blocks are held by the threads at once, besides those waiting in the
// mailbox.
constexpr int kThreadCount = 8;
constexpr int kRoundsPerThread = 3000;
constexpr int kLiveBlocksPerThread = 48;
constexpr int kMailboxSlots = 64;

struct Block
{
    // The size is the one asked for, which may be less than the heap's usable size; the pattern
    // covers exactly this many bytes.
    unsigned char* ptr;
    size_t size;
    MemLabelId label;
};

// Blocks handed to whichever thread takes them next.
struct Mailbox
{
    std::atomic<Block*> slots[kMailboxSlots] = {};

    // Succeeds only when the slot is empty. On false the caller still owns the block and must
    // release it itself.
    bool Post(Block* block, unsigned slot) { return TryExchange(slot % kMailboxSlots, nullptr, block); }
    Block* Take(unsigned slot)
    {
        // The exchange empties the slot in one step, so two threads asking for the same slot
        // cannot both get the block.
        std::atomic<Block*>& entry = slots[slot % kMailboxSlots];
        return entry.exchange(nullptr, std::memory_order_acq_rel);
    }
    bool TryExchange(unsigned slot, Block* expected, Block* value)
    {
        // The release half publishes the block's record and its bytes to the thread that takes it
        // with the acquiring exchange in Take.
        return slots[slot].compare_exchange_strong(expected, value, std::memory_order_acq_rel);
    }
};

// Mixes the block's address into each byte, so that a neighbour's pattern written over this block
// is noticed. For i = 2 the index part is 26: a block at 0x1000 holds 0 ^ 26 = 26 there, one at
// 0x1010 holds 1 ^ 26 = 27.
unsigned char PatternByte(const Block& block, size_t i)
{
    return static_cast<unsigned char>(reinterpret_cast<uintptr_t>(block.ptr) >> 4) ^ static_cast<unsigned char>(i * 13);
}

void Fill(const Block& block)
{
    for (size_t i = 0; i < block.size; ++i)
        block.ptr[i] = PatternByte(block, i);
}

bool Intact(const Block& block)
{
    for (size_t i = 0; i < block.size; ++i)
        if (block.ptr[i] != PatternByte(block, i))
            return false;
    return true;
}

size_t RandomSize(std::mt19937& random)
{
    // Mostly small (the thread caches' range), some past it.
    unsigned pick = random() % 16;
    // Picks 0 to 12 of 16 give 1 to 400 bytes, 13 and 14 give 1 to 1100, and 15 gives 2000 to
    // 31999.
    return pick < 13 ? 1 + random() % 400 : pick < 15 ? 1 + random() % 1100 : 2000 + random() % 30000;
}

// Runs body(threadIndex) on eight threads at once.
template<typename Body>
void RunOnEightThreads(Body body)
{
    // A start gate: each thread counts itself in and yields until all eight have arrived, so that
    // the first one does not finish its work before the last one starts.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreadCount; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreadCount)
                std::this_thread::yield();
            body(t);
        });
    // The threads refer to the gate and the body by reference, so they are joined before either
    // goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
}

// The size a block answers with: what was asked for, or the system's usable size.
bool AnswersItsSize(FenraDefaultAllocator& heap, const void* ptr, size_t size)
{
    // The overload for the heap type picks the comparison: this heap records the requested size
    // and must answer it exactly, the other one answers a usable size that may be larger.
    return heap.GetPtrSize(ptr) == size;
}

bool AnswersItsSize(IphoneNewLabelAllocator& heap, const void* ptr, size_t size)
{
    return heap.GetPtrSize(ptr) >= size;
}

// The two heaps whose threads cache released blocks.
template<typename Heap>
class ConcurrentHeap : public ::testing::Test
{
};
using CachingHeaps = ::testing::Types<FenraDefaultAllocator, IphoneNewLabelAllocator>;
// Runs each test of the suite once per heap type.
TYPED_TEST_SUITE(ConcurrentHeap, CachingHeaps);
}

// Threads allocate, check and release at random, passing some blocks through the mailbox so that
// they are released by a thread that did not allocate them. Threads count wrong answers and
// damaged blocks in atomics, and the main thread expects zero after joining them.
TYPED_TEST(ConcurrentHeap, EightThreadsGetExactOwnershipAnswers)
{
    TypeParam heap("hammered");
    // A second heap of the default kind that allocates nothing, so it must disown each block it is
    // asked about.
    FenraDefaultAllocator other("other");
    Mailbox mailbox;
    std::atomic<int> wrongAnswers{0};
    std::atomic<int> damagedBlocks{0};

    // The pattern is checked before the release, because the heap may reuse or unmap the bytes
    // afterwards.
    auto release = [&](Block* block) {
        if (!Intact(*block))
            damagedBlocks.fetch_add(1);
        if (!heap.TryDeallocate(block->ptr))
            wrongAnswers.fetch_add(1);
        delete block;
    };

    RunOnEightThreads([&](int t) {
        // Each thread has its own fixed seed, so its random sequence repeats from run to run,
        // though the interleaving of the threads does not.
        std::mt19937 random(1234 + t);
        std::vector<Block*> live;
        for (int round = 0; round < kRoundsPerThread; ++round)
        {
            // Below the limit two rounds in three allocate; at 48 live blocks the thread can only
            // release.
            if (live.size() < kLiveBlocksPerThread && random() % 3 != 0)
            {
                size_t size = RandomSize(random);
                size_t align = random() % 8 == 0 ? 64 : 16;
                Block* block = new Block{static_cast<unsigned char*>(heap.Allocate(size, align)), size, kMemDefault};
                ASSERT_NE(nullptr, block->ptr);
                Fill(*block);
                // Every answer about a block this thread holds is exact (an address inside it starts no
                // block; past 16 bytes a neighbour may start, as in a sanitizer's heap).
                bool exact = IsAligned(block->ptr, align) && heap.Contains(block->ptr) &&
                             (size <= 16 || !heap.Contains(block->ptr + 16)) &&
                             !other.Contains(block->ptr) && !other.TryDeallocate(block->ptr) && AnswersItsSize(heap, block->ptr, size);
                if (!exact)
                    wrongAnswers.fetch_add(1);
                live.push_back(block);
            }
            else if (!live.empty())
            {
                // The last entry fills the gap, which avoids shifting the vector; the order of the
                // live blocks does not matter here.
                size_t index = random() % live.size();
                Block* block = live[index];
                live[index] = live.back();
                live.pop_back();
                // Asked before the block is posted: once it is in the mailbox, another thread may
                // release it at any moment.
                if (!heap.Contains(block->ptr))
                    wrongAnswers.fetch_add(1);
                // Some blocks move to another thread for release.
                if (random() % 4 != 0 || !mailbox.Post(block, static_cast<unsigned>(random())))
                    release(block);
            }
            // The block taken may come from any of the threads, this one included, and its release
            // goes into this thread's cache or back to the system.
            if (Block* posted = mailbox.Take(static_cast<unsigned>(random())))
                release(posted);
            // Rounds 0, 500 and so on to 2500 recheck the blocks still held, so damage to a
            // long-lived block shows up before its release.
            if (round % 500 == 0)
                for (Block* block : live)
                    if (!heap.Contains(block->ptr) || !AnswersItsSize(heap, block->ptr, block->size) || !Intact(*block))
                        wrongAnswers.fetch_add(1);
        }
        for (Block* block : live)
            release(block);
        // Gives back what this thread's cache still holds, which no other thread could do after it
        // ends.
        heap.ThreadCleanup();
    });
    // With the threads joined, the main thread releases what was posted and not taken. These
    // blocks may enter its own cache, hence its own ThreadCleanup below.
    for (unsigned slot = 0; slot < kMailboxSlots; ++slot)
        if (Block* posted = mailbox.Take(slot))
            release(posted);

    EXPECT_EQ(0, wrongAnswers.load());
    EXPECT_EQ(0, damagedBlocks.load());
    // Cached blocks do not count as allocated, so both totals are zero before the main thread's
    // cleanup; the bookkeeping reaches zero only after it.
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    heap.ThreadCleanup();
    EXPECT_EQ(0u, heap.GetBookkeepingMemorySize());
}

// Checks through the manager that a block's owner is found from its address alone, for heap labels
// and temporary labels mixed on eight threads.
TEST(ConcurrentAllocation, EightThreadsFindEveryOwnerThroughTheManager)
{
    MemoryManager manager{false};
    manager.InitializeMainThread();
    const MemLabelId labels[] = {kMemDefault, kMemString, kMemBaseObject, kMemNewDelete, kMemTempJobAlloc, kMemTempAlloc};
    std::atomic<int> wrongAnswers{0};
    std::atomic<int> damagedBlocks{0};
    // The manager may hold blocks of these labels itself, so the end of the test compares with
    // these counts and not with zero.
    int defaultBlocksBefore = manager.GetAllocator(kMemDefault)->GetNumberOfAllocations();
    int newDeleteBlocksBefore = manager.GetAllocator(kMemNewDelete)->GetNumberOfAllocations();

    RunOnEightThreads([&](int t) {
        manager.ThreadInitialize(64 * 1024);
        std::mt19937 random(99 + t);
        // Blocks are kept by value and released on the thread that allocated them; unlike the test
        // above, nothing is handed over, since a temporary stack belongs to one thread.
        std::vector<Block> live;
        for (int round = 0; round < kRoundsPerThread; ++round)
        {
            if (live.size() < kLiveBlocksPerThread && random() % 3 != 0)
            {
                MemLabelId label = labels[random() % std::size(labels)];
                size_t size = RandomSize(random);
                Block block{static_cast<unsigned char*>(manager.Allocate(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__)), size, label};
                ASSERT_NE(nullptr, block.ptr);
                Fill(block);
                // The size is compared with >= because some owners answer a rounded or usable
                // size.
                BaseAllocator* owner = manager.FindOwningAllocator(block.ptr);
                bool exact = owner != nullptr && owner->GetPtrSize(block.ptr) >= size;
                if (label == kMemTempAlloc)
                {
                    // In this thread's stack, or with its overflow label.
                    exact = exact && manager.GetAllocator(kMemTempAlloc)->Contains(block.ptr);
                }
                else if (label == kMemTempJobAlloc)
                {
                    // In a job block, or with TempOverflow while every block is busy.
                    exact = exact && (owner == manager.GetAllocator(label) || owner == manager.GetAllocator(kMemTempOverflow));
                }
                else
                {
                    // The heaps know their blocks' starts exactly. (A system heap may
                    // place a 16-byte block right after another.)
                    exact = exact && owner == manager.GetAllocator(label) &&
                            (size <= 16 || manager.FindOwningAllocator(block.ptr + 16) != owner);
                }
                if (!exact)
                {
                    wrongAnswers.fetch_add(1);
                    ADD_FAILURE() << "label " << label.identifier << " size " << size << " owner "
                                  << (owner != nullptr ? owner->GetName() : "none");
                }
                live.push_back(block);
            }
            else if (!live.empty())
            {
                // In any order, some under another label than their own.
                size_t index = random() % live.size();
                Block block = live[index];
                // Erasing keeps the order of allocation, which the final loop relies on to release
                // the newest block first.
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
                if (!Intact(block))
                    damagedBlocks.fetch_add(1);
                // Temporary blocks go back under their own label. Of the others about one in four
                // is released as kMemNewDelete, so the manager has to find the real owner instead
                // of trusting the label.
                bool temporary = block.label.identifier <= kMemTempBackgroundJobAllocId;
                manager.Deallocate(block.ptr, temporary || random() % 4 != 0 ? block.label : kMemNewDelete);
            }
        }
        // Newest first, the order in which a stack allocator can take back its top at each step.
        while (!live.empty())
        {
            Block block = live.back();
            live.pop_back();
            if (!Intact(block))
                damagedBlocks.fetch_add(1);
            manager.Deallocate(block.ptr, block.label);
        }
        // Pairs with ThreadInitialize above and must come after the thread's last release.
        manager.ThreadCleanup();
    });

    EXPECT_EQ(0, wrongAnswers.load());
    EXPECT_EQ(0, damagedBlocks.load());
    // Equal counts show that blocks released under the wrong label still left the heap they came
    // from.
    EXPECT_EQ(defaultBlocksBefore, manager.GetAllocator(kMemDefault)->GetNumberOfAllocations());
    EXPECT_EQ(newDeleteBlocksBefore, manager.GetAllocator(kMemNewDelete)->GetNumberOfAllocations());
    manager.FrameMaintenance(true);
    manager.ThreadCleanup();
}
