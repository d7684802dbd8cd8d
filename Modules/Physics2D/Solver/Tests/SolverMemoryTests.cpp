/*
 * Checks the solver's memory helpers and its small matrix solves. The pool allocator rounds a
 * request up to a size class and carves chunks into equal blocks, and the tests observe this
 * through its chunk records. The stack arena hands out aligned blocks that are freed in reverse
 * order, and it serves what doesn't fit from elsewhere. The matrix tests cover singular input,
 * which must give zeros, and regular input, which is checked by multiplying back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Modules/Physics2D/Solver/SolverMath.h"
#include "Modules/Physics2D/Solver/SolverMemory.h"
#include "Modules/Physics2D/Solver/Tests/SolverTestSupport.h"

using SmallBlockAllocatorTest = SolverTest;

TEST_F(SmallBlockAllocatorTest, RequestsGoToTheSmallestFittingListOrBypassThePool)
{
    b2SmallBlockAllocator allocator;
    EXPECT_EQ(allocator.AllocateBlock(0), nullptr);

    // One byte above the largest class of 640, so the request adds no chunk. The same size must be
    // passed when freeing, since it decides where the block goes back to.
    void* large = allocator.AllocateBlock(641);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(allocator.GetChunkCount(), 0);
    allocator.FreeBlock(large, 641);

    void* largest = allocator.AllocateBlock(640);
    ASSERT_EQ(allocator.GetChunkCount(), 1);
    EXPECT_EQ(allocator.GetChunk(0).blockSize, 640);
    EXPECT_EQ(allocator.GetChunk(0).blocks, largest);

    void* small = allocator.AllocateBlock(17);
    ASSERT_EQ(allocator.GetChunkCount(), 2);
    EXPECT_EQ(allocator.GetChunk(1).blockSize, 32);
    EXPECT_EQ(allocator.GetChunk(1).blocks, small);

    // A freed block is the next one handed out for its size class.
    allocator.FreeBlock(small, 17);
    // Requests for 17 and 30 bytes both round up to the 32-byte class, so the block freed as 17
    // comes back for 30.
    EXPECT_EQ(allocator.AllocateBlock(30), small);
    allocator.FreeBlock(small, 30);
    allocator.FreeBlock(largest, 640);
}

TEST_F(SmallBlockAllocatorTest, AChunkIsCutIntoBlocksInAddressOrder)
{
    b2SmallBlockAllocator allocator;
    std::vector<char*> blocks;
    // 216 bytes round up to 224, and 73 such blocks take 16352 bytes of the chunk. The 74th no
    // longer fits and opens a second chunk.
    for (int i = 0; i < 73; ++i)
        blocks.push_back(static_cast<char*>(allocator.AllocateBlock(216)));
    EXPECT_EQ(allocator.GetChunkCount(), 1);
    EXPECT_EQ(allocator.GetChunk(0).blockSize, 224);
    for (int i = 1; i < 73; ++i)
        EXPECT_EQ(blocks[i], blocks[0] + 224 * i);

    allocator.AllocateBlock(216);
    EXPECT_EQ(allocator.GetChunkCount(), 2);
}

TEST_F(SmallBlockAllocatorTest, TheChunkArrayGrowsBy128RecordsKeepingTheOldOnes)
{
    b2SmallBlockAllocator allocator;
    // The division drops any remainder too small for a block, so the loop fills exactly 128 chunks
    // and the next request needs record 129.
    const int blocksPerChunk = kSmallBlockChunkSize / 640;
    for (int i = 0; i < 128 * blocksPerChunk; ++i)
        allocator.AllocateBlock(640);
    ASSERT_EQ(allocator.GetChunkCount(), 128);
    EXPECT_EQ(allocator.GetChunkCapacity(), 128);
    void* first = allocator.GetChunk(0).blocks;
    void* last = allocator.GetChunk(127).blocks;

    allocator.AllocateBlock(640);
    EXPECT_EQ(allocator.GetChunkCount(), 129);
    EXPECT_EQ(allocator.GetChunkCapacity(), 256);
    // Growing moves the records to a larger array; the chunks they point to must stay put, because
    // callers still hold blocks in them.
    EXPECT_EQ(allocator.GetChunk(0).blocks, first);
    EXPECT_EQ(allocator.GetChunk(127).blocks, last);
    EXPECT_EQ(allocator.GetChunk(127).blockSize, 640);
}

TEST(StackArena, HandsOutNestedBlocksAndOverflowsToTheHeap)
{
    b2StackArena arena;
    void* a = arena.ArenaAllocate(100);
    // A request for the arena's full size can't fit behind the first block, so it goes to the
    // overflow yet still counts in the allocation total.
    void* b = arena.ArenaAllocate(kStackArenaSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(arena.GetAllocation(), 100 + kStackArenaSize);
    EXPECT_EQ(arena.GetEntryCount(), 2);
    void* c = arena.ArenaAllocate(12);
    // The 100 bytes of the first block are padded to 112 for 16-byte alignment, and the overflow
    // block takes no room in between.
    EXPECT_EQ(static_cast<char*>(c), static_cast<char*>(a) + 112);
    arena.ArenaFree(c);
    arena.ArenaFree(b);
    arena.ArenaFree(a);
    EXPECT_EQ(arena.GetAllocation(), 0);
    // The total counts requested bytes without padding: 100 + 12 + kStackArenaSize. That it
    // matches the padded offset of 112 is a coincidence.
    EXPECT_EQ(arena.GetMaxAllocation(), 112 + kStackArenaSize);
    EXPECT_EQ(arena.ArenaAllocate(8), a);
    arena.ArenaFree(a);
}

TEST(StackArena, KeepsItsOverflowForTheNextSteps)
{
    // A step's overflow beyond the data: the first round grows the spill, later rounds reuse it.
    b2StackArena arena;
    std::vector<void*> rounds[3];
    for (std::vector<void*>& blocks : rounds)
    {
        // Only 64 bytes remain, so the three requests that follow, even the one for 100, all
        // overflow.
        blocks.push_back(arena.ArenaAllocate(kStackArenaSize - 64));
        for (int32_t size : {4000, 30000, 100})
            blocks.push_back(arena.ArenaAllocate(size));
        for (void* block : blocks)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        // Writes the whole 30000-byte block, so that its full length is really used.
        std::memset(blocks[2], 1, 30000);
        // Blocks go back last in, first out. The test comes before the decrement, so the unsigned
        // index never wraps inside the body.
        for (size_t i = blocks.size(); i-- > 0;)
            arena.ArenaFree(blocks[i]);
        EXPECT_EQ(arena.GetAllocation(), 0);
    }
    // Compares the pointers themselves. The first round is left out because the spill is still
    // growing then.
    EXPECT_EQ(rounds[1], rounds[2]);
    EXPECT_EQ(arena.GetEntryCount(), 0);
}

TEST(SolverMatrices, SingularSystemsSolveToZero)
{
    // The second vector is twice the first, so the determinant is zero, and so is that of the
    // upper 2x2 part: 1 * 4 - 2 * 2. Dividing by it would spread infinities or NaN into the
    // solver.
    b2Matrix3x3 singular({1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {0.0f, 1.0f, 1.0f});
    b2Vector3D x = singular.Solve33({1.0f, 1.0f, 1.0f});
    EXPECT_EQ(x.x, 0.0f);
    EXPECT_EQ(x.y, 0.0f);
    EXPECT_EQ(x.z, 0.0f);
    b2Vector2D y = singular.Solve22({1.0f, 1.0f});
    EXPECT_EQ(y.x, 0.0f);
    EXPECT_EQ(y.y, 0.0f);

    b2Matrix3x3 inverse;
    singular.GetSymInverse33(&inverse);
    EXPECT_EQ(inverse.ex.x, 0.0f);
    singular.GetInverse22(&inverse);
    EXPECT_EQ(inverse.ey.y, 0.0f);
}

TEST(SolverMatrices, RegularSystemsSolve)
{
    // Symmetric, as GetSymInverse33 requires, with determinant 18.
    b2Matrix3x3 a({4.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 1.0f}, {0.0f, 1.0f, 2.0f});
    b2Vector3D x = a.Solve33({1.0f, 2.0f, 3.0f});
    b2Vector3D back = Multiply(a, x);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 2.0f, 1e-5f);
    EXPECT_NEAR(back.z, 3.0f, 1e-5f);

    b2Matrix3x3 inverse;
    a.GetSymInverse33(&inverse);
    b2Vector3D viaInverse = Multiply(inverse, b2Vector3D(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(viaInverse.x, x.x, 1e-5f);
    EXPECT_NEAR(viaInverse.z, x.z, 1e-5f);

    b2Vector2D y = a.Solve22({1.0f, 2.0f});
    b2Vector2D back2 = Multiply22(a, y);
    EXPECT_NEAR(back2.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back2.y, 2.0f, 1e-5f);
    a.GetInverse22(&inverse);
    // The matrix still holds the 3x3 inverse, whose last entry is 11 / 18, so a zero here shows
    // that the 2x2 version clears the rest.
    EXPECT_EQ(inverse.ez.z, 0.0f);
    // First entry of inverse times matrix: 3 / 11 * 4 - 1 / 11 = 1.
    EXPECT_NEAR(inverse.ex.x * 4.0f + inverse.ey.x * 1.0f, 1.0f, 1e-6f);
}
