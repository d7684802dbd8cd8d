/*
 * Exercises the manager that routes labelled requests to allocators: alignment, overflow, failure
 * reports, release, reallocation, and the states before set-up and after clean-up. Fixture tests
 * run on a manager of their own, between InitializeMainThread and ThreadCleanup. Plain tests build
 * one by hand to reach the other states, and the operator new tests go through the global one.
 * FindOwningAllocator is the common probe: it gives the owner of a live block and null once the
 * block is released.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/Tests/AllocatorTestSupport.h"

namespace
{
// 2^62 bytes stays below the sizes refused as overflow, so a request for it gets as far as the
// out-of-memory report.
constexpr size_t kImpossibleSize = size_t(1) << 62;

// A manager of the test's own, with the regular allocators installed.
class MemoryManagerTest : public testing::Test
{
protected:
    void SetUp() override { manager.InitializeMainThread(); }
    void TearDown() override
    {
        if (manager.IsInitialized())
        {
            // Maintenance comes first because ThreadCleanup leaves the manager without allocators.
            manager.FrameMaintenance(true);
            manager.ThreadCleanup();
        }
    }

    void* Allocate(size_t size, MemLabelId label, size_t align = 16, int options = kAllocateOptionNone)
    {
        return manager.Allocate(size, align, label, options, "MemoryManagerTests.cpp", 1);
    }

    // False asks for the regular allocators; true would send the labels to the system heap.
    MemoryManager manager{false};
};
}

TEST_F(MemoryManagerTest, AlignmentIsRaisedToAPowerOfTwoOfAtLeastSixteen)
{
    struct Case
    {
        size_t asked;
        // Anything below 16 is served as 16, the rest goes up to the next power of two: 24 becomes
        // 32 and 48 becomes 64, while 64 and 4096 stay as they are.
        size_t served;
    } cases[] = {{0, 16}, {1, 16}, {8, 16}, {16, 16}, {24, 32}, {48, 64}, {64, 64}, {4096, 4096}};
    for (const Case& c : cases)
    {
        for (int i = 0; i < 8; ++i)
        {
            // The sizes run from 24 to 80 in steps of 8, so the alignment has to hold for sizes
            // that are no multiple of it.
            void* ptr = Allocate(24 + i * 8, kMemDefault, c.asked);
            ASSERT_NE(nullptr, ptr);
            EXPECT_TRUE(IsAligned(ptr, c.served)) << "alignment " << c.asked;
            manager.Deallocate(ptr, kMemDefault);
        }
    }
}

TEST_F(MemoryManagerTest, SizesThatOverflowFailWithoutAllocating)
{
    size_t limit = SIZE_MAX - 16 - 65536;
    // An overflow is logged under both options, although the second one silences the out-of-memory
    // report.
    for (int options : {kAllocateOptionNone, kAllocateOptionReturnNullIfOutOfMemory})
    {
        int before = manager.GetAllocator(kMemDefault)->GetNumberOfAllocations();
        CapturedLog log;
        EXPECT_EQ(nullptr, Allocate(limit + 1, kMemDefault, 16, options));
        EXPECT_EQ(nullptr, Allocate(SIZE_MAX, kMemDefault, 16, options));
        std::string text = log.Take();
        EXPECT_NE(std::string::npos, text.find("Overflow in memory allocator."));
        EXPECT_EQ(std::string::npos, text.find("Could not allocate memory"));
        // An unchanged count shows that neither refusal left a block behind in the allocator.
        EXPECT_EQ(before, manager.GetAllocator(kMemDefault)->GetNumberOfAllocations());
    }
}

TEST_F(MemoryManagerTest, FailedAllocationReportsUnlessTheCallerMayFail)
{
    {
        CapturedLog log;
        EXPECT_EQ(nullptr, Allocate(kImpossibleSize, kMemTexture));
        std::string text = log.Take();
        EXPECT_NE(std::string::npos, text.find("Could not allocate memory: System out of memory!\n"
                                               "Trying to allocate: 4611686018427387904B with 16 alignment. MemoryLabel: Texture\n"
                                               "Allocation happend at: Line:1 in MemoryManagerTests.cpp\n"));
        EXPECT_NE(std::string::npos, text.find("Memory overview\n\n[ ALLOC_DEFAULT ] used: "));
    }
    {
        CapturedLog log;
        // The same request as above, but the caller accepts null, so nothing at all may be logged.
        EXPECT_EQ(nullptr, Allocate(kImpossibleSize, kMemTexture, 16, kAllocateOptionReturnNullIfOutOfMemory));
        EXPECT_EQ("", log.Take());
    }
}

TEST_F(MemoryManagerTest, LabelsWithoutAllocatorFail)
{
    // The first custom id, 655, 656 and -1 have no allocator in this manager. Such ids must end in
    // a reported failure, not in a lookup outside the label table.
    for (MemLabelId label : {MemLabelId{kMemFirstCustomLabelId}, MemLabelId{655}, MemLabelId{656}, MemLabelId{-1}})
    {
        CapturedLog log;
        EXPECT_EQ(nullptr, Allocate(32, label));
        EXPECT_NE(std::string::npos, log.Take().find("Could not allocate memory"));
    }
}

TEST_F(MemoryManagerTest, EveryBuiltInLabelIsServedByAnAllocatorThatOwnsTheBlock)
{
    for (int id = 0; id < kMemLabelCount; ++id)
    {
        MemLabelId label{id};
        void* ptr = Allocate(40, label);
        ASSERT_NE(nullptr, ptr) << GetMemLabelName(label);
        EXPECT_NE(nullptr, manager.FindOwningAllocator(ptr)) << GetMemLabelName(label);
        manager.Deallocate(ptr, label);
    }
}

TEST_F(MemoryManagerTest, ABlockReleasedWithAnotherLabelReturnsToItsOwner)
{
    void* texture = Allocate(64, kMemTexture);
    // The owner has to be looked up while the block lives, since the lookup gives null after the
    // release.
    BaseAllocator* owner = manager.FindOwningAllocator(texture);
    ASSERT_NE(nullptr, owner);
    int before = owner->GetNumberOfAllocations();
    // The label passed here is the wrong one on purpose: the manager must find the owner from the
    // pointer, or the count would drop in another allocator.
    manager.Deallocate(texture, kMemBaseObject);
    EXPECT_EQ(before - 1, owner->GetNumberOfAllocations());
    EXPECT_EQ(nullptr, manager.FindOwningAllocator(texture));
}

TEST_F(MemoryManagerTest, ReallocationKeepsTheDataWhenTheBlockMovesBetweenLabels)
{
    char* ptr = static_cast<char*>(Allocate(100, kMemTexture));
    for (int i = 0; i < 100; ++i)
        ptr[i] = static_cast<char>(i);
    // The new label decides where the 300 bytes come from; the first 100 are carried over and the
    // old pointer is dead afterwards.
    char* moved = static_cast<char*>(manager.Reallocate(ptr, 300, 16, kMemBaseObject, 0, "", 0));
    ASSERT_NE(nullptr, moved);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<char>(i), moved[i]);
    EXPECT_EQ(manager.GetAllocator(kMemBaseObject), manager.FindOwningAllocator(moved));

    // Size 0 acts as a release and returns null.
    EXPECT_EQ(nullptr, manager.Reallocate(moved, 0, 16, kMemBaseObject, 0, "", 0));
    EXPECT_EQ(nullptr, manager.FindOwningAllocator(moved));

    // A null pointer makes this a plain allocation.
    void* fresh = manager.Reallocate(nullptr, 10, 16, kMemDefault, 0, "", 0);
    EXPECT_NE(nullptr, manager.FindOwningAllocator(fresh));
    manager.Deallocate(fresh, kMemDefault);
}

TEST_F(MemoryManagerTest, FailedReallocationKeepsTheBlock)
{
    char* ptr = static_cast<char*>(Allocate(16, kMemDefault));
    strcpy(ptr, "kept");
    // Null here means the old block is still owned by the caller, who must go on to release it.
    EXPECT_EQ(nullptr, manager.Reallocate(ptr, kImpossibleSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0));
    EXPECT_STREQ("kept", ptr);
    EXPECT_NE(nullptr, manager.FindOwningAllocator(ptr));
    manager.Deallocate(ptr, kMemDefault);
}

TEST(MemoryManager, FallbackServesBeforeSetUpAndAfterCleanUp)
{
    MemoryManager manager(false);
    BaseAllocator& fallback = manager.GetFallbackAllocator();

    void* early = manager.Allocate(64, 16, kMemTempAlloc, 0, "", 0);
    void* earlyRegular = manager.Allocate(64, 16, kMemString, 0, "", 0);
    // Of the two blocks, the kMemTempAlloc one counts as temporary and the kMemString one does
    // not.
    EXPECT_EQ(1, manager.GetLiveTemporaryAllocationCount());
    EXPECT_TRUE(fallback.Contains(early));

    manager.InitializeMainThread();
    EXPECT_TRUE(manager.IsInitialized());
    // Set-up does not move earlier blocks: they stay with the fallback, and releases must still
    // reach it although their labels now have allocators of their own.
    EXPECT_EQ(&fallback, manager.FindOwningAllocator(early));
    manager.Deallocate(early, kMemTempAlloc);
    manager.Deallocate(earlyRegular, kMemString);
    EXPECT_FALSE(fallback.Contains(early));
    EXPECT_FALSE(fallback.Contains(earlyRegular));

    // kMemBootstrap keeps using the fallback even after set-up.
    void* bootstrap = manager.Allocate(64, 16, kMemBootstrap, 0, "", 0);
    EXPECT_EQ(&fallback, manager.FindOwningAllocator(bootstrap));
    manager.Deallocate(bootstrap, kMemBootstrap);

    manager.FrameMaintenance(true);
    manager.ThreadCleanup();
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(0, manager.GetAllocatorCount());

    // With the allocator count at 0, a regular label such as kMemTexture falls back again.
    void* late = manager.Allocate(64, 16, kMemTexture, 0, "", 0);
    EXPECT_TRUE(fallback.Contains(late));
    manager.Deallocate(late, kMemTexture);
    EXPECT_FALSE(fallback.Contains(late));

    // The set-up can be made again after clean-up.
    manager.InitializeMainThread();
    EXPECT_TRUE(manager.IsInitialized());
    void* again = manager.Allocate(64, 16, kMemTexture, 0, "", 0);
    EXPECT_NE(&fallback, manager.FindOwningAllocator(again));
    manager.Deallocate(again, kMemTexture);
    manager.ThreadCleanup();
}

TEST(MemoryManager, ReleaseBeforeSetUpLeavesForeignPointersAlone)
{
    MemoryManager manager(false);
    int local = 0;
    // A stack address was never allocated, so the release has to ignore it; handing it to the heap
    // would be undefined behaviour.
    manager.Deallocate(&local, kMemDefault);
    EXPECT_EQ(nullptr, manager.FindOwningAllocator(&local));
}

TEST(MemoryManager, SystemHeapModeServesEveryLabelFromTheSystemHeap)
{
    MemoryManager manager(true);
    manager.InitializeMainThread();
    for (int id = 0; id < kMemLabelCount; ++id)
    {
        void* ptr = manager.Allocate(24, 16, MemLabelId{id}, 0, "", 0);
        EXPECT_EQ(&manager.GetFallbackAllocator(), manager.FindOwningAllocator(ptr)) << GetMemLabelName(MemLabelId{id});
        manager.Deallocate(ptr, MemLabelId{id});
    }
    // Each block was released within its pass, so the fallback must be back at zero before
    // clean-up.
    EXPECT_EQ(0, manager.GetFallbackAllocator().GetNumberOfAllocations());
    manager.ThreadCleanup();
}

TEST(GlobalNewDelete, ServesTheNewDeleteLabel)
{
    MemoryManager& manager = GetMemoryManager();
    // operator new must return a usable non-null pointer even for size 0, so a real block of at
    // least 4 bytes stands behind it.
    void* ptr = ::operator new(0);
    BaseAllocator* owner = manager.FindOwningAllocator(ptr);
    ASSERT_NE(nullptr, owner);
    EXPECT_EQ(manager.GetAllocator(kMemNewDelete), owner);
    EXPECT_GE(owner->GetPtrSize(ptr), 4u);
    ::operator delete(ptr);
    EXPECT_EQ(nullptr, manager.FindOwningAllocator(ptr));

    // 128 exceeds the default alignment of operator new, so new and delete pick their
    // std::align_val_t forms here.
    struct alignas(128) Wide
    {
        char bytes[8];
    };
    Wide* wide = new Wide;
    EXPECT_TRUE(IsAligned(wide, 128));
    delete wide;
}

TEST(GlobalNewDelete, ThrowingFormsThrowAndNothrowFormsReturnNull)
{
    CapturedLog log;
    EXPECT_THROW(static_cast<void>(::operator new(kImpossibleSize)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new[](kImpossibleSize)), std::bad_alloc);
    EXPECT_EQ(nullptr, ::operator new(kImpossibleSize, std::nothrow));
    EXPECT_EQ(nullptr, ::operator new[](kImpossibleSize, std::nothrow));
    // The log gathers the four failures above; finding the label once shows that operator new
    // allocates under kMemNewDelete.
    EXPECT_NE(std::string::npos, log.Take().find("MemoryLabel: NewDelete"));
}

TEST(CheckedCalloc, RefusesProductsThatDoNotFit)
{
    CapturedLog log;
    // With a 64-bit size_t the product wraps to 2^63 - 3, so it has to be caught before
    // multiplying.
    EXPECT_EQ(nullptr, CheckedCalloc(SIZE_MAX / 2, 3));
    EXPECT_NE(std::string::npos, log.Take().find("Overflow in memory allocator."));

    unsigned char* zeroed = static_cast<unsigned char*>(CheckedCalloc(8, 4));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(0, zeroed[i]);
    free(zeroed);
}
