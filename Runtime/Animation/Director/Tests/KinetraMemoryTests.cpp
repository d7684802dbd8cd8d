// The chained allocator's blocks and the offset pointers and arrays of the
// runtime's constants.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/OffsetPtr.h"

namespace kinetra_test
{
namespace
{
using kinetra::memory::ChainedAllocator;

// Addresses are compared as integers, since the language leaves ordering or subtracting pointers
// from different blocks undefined.
uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

TEST(ChainedAllocatorTest, AllocationsRunThroughBlocksOfTheBlockSize)
{
    ChainedAllocator allocator(kMemAnimation);
    EXPECT_TRUE(allocator.IsEmpty());
    // A reset with nothing allocated yet has to leave the allocator usable for the calls that
    // follow.
    allocator.Reset();
    void* first = allocator.Allocate(100, 16);
    void* second = allocator.Allocate(4, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Address(first) % 16, 0u);
    // 100 is already a multiple of 4, so no gap is needed and the second part starts right at the
    // end of the first, in the same block.
    EXPECT_EQ(Address(second), Address(first) + 100);
    // Larger than a block: a block of its own size; the next small one starts another block.
    void* large = allocator.Allocate(10000, 8);
    void* small = allocator.Allocate(8, 8);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(Address(small), Address(large) + 10000);
    // Size 0: the aligned cursor.
    void* empty = allocator.Allocate(0, 16);
    EXPECT_EQ(Address(empty) % 16, 0u);
    allocator.Reset();
    EXPECT_TRUE(allocator.IsEmpty());
    // A reset empties the allocator but does not retire it: the next request gets memory again.
    EXPECT_NE(allocator.Allocate(4, 4), nullptr);
}

TEST(ChainedAllocatorTest, AReservedBlockServesExactlyItsSizeThenBlocksOfTheBlockSize)
{
    ChainedAllocator allocator(kMemAnimation);
    // Reserving 0 bytes makes no block, so the allocator still counts as empty.
    allocator.Reserve(0);
    EXPECT_TRUE(allocator.IsEmpty());
    allocator.Reserve(64);
    // Two parts of 32 bytes use up the 64 reserved ones with no gap; the third has to come from
    // another block.
    void* a = allocator.Allocate(32, 16);
    void* b = allocator.Allocate(32, 16);
    void* c = allocator.Allocate(16, 16);
    EXPECT_EQ(Address(a) % 16, 0u);
    EXPECT_EQ(Address(b), Address(a) + 32);
    EXPECT_NE(Address(c), Address(b) + 32) << "past the reserved 64 bytes";
}

// The value comes before the pointer, and the test points from the second array element to the
// first, so the target lies at a lower address and the distance is negative.
struct Holder
{
    int32_t value = 0;
    OffsetPtr<int32_t> pointer;
};

TEST(OffsetPtrTest, APointerHoldsTheDistanceToItsTarget)
{
    Holder holders[2];
    // An offset of 0 stands for null, so a pointer of this kind cannot refer to its own address.
    EXPECT_EQ(holders[1].pointer.GetOffset(), 0);
    EXPECT_EQ(holders[1].pointer.Get(), nullptr);
    holders[1].pointer.Set(&holders[0].value);
    EXPECT_LT(holders[1].pointer.GetOffset(), 0);
    EXPECT_EQ(holders[1].pointer.Get(), &holders[0].value);
    holders[1].pointer.Set(nullptr);
    EXPECT_TRUE(holders[1].pointer.IsNull());
}
}
}

namespace kinetra_test
{
namespace
{
TEST(InPlaceAllocatorTest, PartsComeInOrderUntilTheRegionIsFull)
{
    // The region itself is aligned to 16, so offsets and addresses round alike: after 3 bytes, the
    // next 16-aligned part starts at offset 16.
    alignas(16) uint8_t region[64];
    kinetra::memory::InPlaceAllocator allocator(region, sizeof(region));
    void* a = allocator.Allocate(3, 1);
    void* b = allocator.Allocate(16, 16);
    EXPECT_EQ(a, region);
    EXPECT_EQ(b, region + 16);
    // The cursor stands at 32, so 40 more bytes would end at 72, past the 64 of the region. The 32
    // bytes asked for next fit exactly.
    EXPECT_EQ(allocator.Allocate(40, 4), nullptr);
    EXPECT_EQ(allocator.Allocate(32, 4), region + 32) << "a refused part leaves the cursor";
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
}

TEST(InPlaceAllocatorTest, AnAlignmentGapPastTheEndIsRefusedWithoutMovingTheCursor)
{
    alignas(16) uint8_t region[24];
    kinetra::memory::InPlaceAllocator allocator(region, sizeof(region));
    EXPECT_EQ(allocator.Allocate(17, 1), region);
    // Rounding 17 up to 16's next multiple gives 32, already beyond the 24 bytes. The gap has to
    // be checked along with the size, because an unsigned 24 - 32 would wrap to a huge remainder.
    EXPECT_EQ(allocator.Allocate(1, 16), nullptr) << "the gap to 32 alone passes the end";
    EXPECT_EQ(allocator.Allocate(7, 1), region + 17) << "exactly the remaining capacity";
}
}
}

namespace kinetra_test
{
namespace
{
TEST(ChainedAllocatorTest, AnAlignmentAbove16KeepsTheWholeAllocationInsideItsBlock)
{
    // A value array asks for 64: a first block of exactly its size must still hold it after aligning.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        // A fresh allocator each time makes this request its first block. Several attempts are
        // made because a block's start may happen to be a multiple of 64, which would hide a
        // missing allowance for the alignment.
        kinetra::memory::ChainedAllocator allocator(kMemAnimation);
        auto* block = static_cast<uint8_t*>(allocator.Allocate(4096, 64));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
        // Writing all of it must not reach past the block (the sanitizer build checks the bounds).
        std::memset(block, 0x5A, 4096);
    }
}
}
}
