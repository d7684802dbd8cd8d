// The chained allocator's blocks and the offset pointers and arrays of the
// runtime's constants.

#include <gtest/gtest.h>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/OffsetPtr.h"

namespace kinetra_test
{
namespace
{
using kinetra::memory::ChainedAllocator;

uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

TEST(ChainedAllocatorTest, AllocationsRunThroughBlocksOfTheBlockSize)
{
    ChainedAllocator allocator(kMemAnimation);
    EXPECT_TRUE(allocator.IsEmpty());
    allocator.Reset();
    void* first = allocator.Allocate(100, 16);
    void* second = allocator.Allocate(4, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Address(first) % 16, 0u);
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
    EXPECT_NE(allocator.Allocate(4, 4), nullptr);
}

TEST(ChainedAllocatorTest, AReservedBlockServesExactlyItsSizeThenBlocksOfTheBlockSize)
{
    ChainedAllocator allocator(kMemAnimation);
    allocator.Reserve(0);
    EXPECT_TRUE(allocator.IsEmpty());
    allocator.Reserve(64);
    void* a = allocator.Allocate(32, 16);
    void* b = allocator.Allocate(32, 16);
    void* c = allocator.Allocate(16, 16);
    EXPECT_EQ(Address(a) % 16, 0u);
    EXPECT_EQ(Address(b), Address(a) + 32);
    EXPECT_NE(Address(c), Address(b) + 32) << "past the reserved 64 bytes";
}

struct Holder
{
    int32_t value = 0;
    OffsetPtr<int32_t> pointer;
};

TEST(OffsetPtrTest, APointerHoldsTheDistanceToItsTarget)
{
    Holder holders[2];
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
