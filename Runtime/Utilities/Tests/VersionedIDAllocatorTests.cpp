/*
 * Pins down how the allocator forms IDs and recycles slots. The low 24 bits of an ID name a slot,
 * counted from 1, and the top byte holds the generation, which moves on when the slot is reused so
 * that old IDs stop matching. The tests depend on exact values, because the order in which freed
 * slots return is part of what they check.
 */
#include <gtest/gtest.h>

#include "Runtime/Utilities/VersionedIDAllocator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(VersionedIDAllocator, ReuseChangesTheGeneration)
{
    VersionedIDAllocator allocator;
    EXPECT_EQ(allocator.Allocate(), 0x01000001u);
    EXPECT_EQ(allocator.Allocate(), 0x01000002u);
    allocator.Release(0x01000001u);
    // Slot 1 comes back before a new slot is opened, with generation 2 in the top byte, so the old
    // ID is refused.
    EXPECT_EQ(allocator.Allocate(), 0x02000001u);
    EXPECT_FALSE(allocator.IsValid(0x01000001u));
    EXPECT_TRUE(allocator.IsValid(0x02000001u));
    EXPECT_TRUE(allocator.IsValid(0x01000002u));
    EXPECT_EQ(allocator.AllocateIndex(), 3u);
}

TEST(VersionedIDAllocator, NoneAndUnknownIDsAreNeverValid)
{
    VersionedIDAllocator allocator;
    EXPECT_FALSE(allocator.IsValid(0));
    EXPECT_FALSE(allocator.IsValid(0x00FFFFFFu)) << "the reserved slot's own word";
    allocator.Allocate();
    EXPECT_FALSE(allocator.IsValid(0));
    EXPECT_FALSE(allocator.IsValid(0x01000005u)) << "a slot that does not exist";
}

TEST(VersionedIDAllocator, GenerationWrapsAfter256Reuses)
{
    VersionedIDAllocator allocator;
    uint32_t first = allocator.Allocate();
    uint32_t id = first;
    // The generation is one byte, so 256 steps lead back to the start and the very first ID is
    // valid again. Generation 0 is part of the cycle; skipping it would end on generation 2.
    for (int reuse = 0; reuse < 256; ++reuse)
    {
        allocator.Release(id);
        id = allocator.Allocate();
        EXPECT_EQ(id & VersionedIDAllocator::kIndexMask, 1u);
    }
    EXPECT_EQ(id, first);
}

TEST(VersionedIDAllocator, ReleaseAllFreesTheHighestSlotFirst)
{
    VersionedIDAllocator allocator;
    uint32_t ids[4];
    for (uint32_t& id : ids)
        id = allocator.Allocate();
    // Freed on its own, slot 4 goes to the bottom of the free list. ReleaseAll then puts 1, 2 and
    // 3 on top, so they return as 3, 2, 1 before 4, and 5 is a new slot.
    allocator.Release(ids[3]);  // slot 4 is already free
    allocator.ReleaseAll();
    for (uint32_t id : ids)
        EXPECT_FALSE(allocator.IsValid(id));
    EXPECT_EQ(allocator.AllocateIndex(), 3u);
    EXPECT_EQ(allocator.AllocateIndex(), 2u);
    EXPECT_EQ(allocator.AllocateIndex(), 1u);
    EXPECT_EQ(allocator.AllocateIndex(), 4u);
    EXPECT_EQ(allocator.AllocateIndex(), 5u);
}

TEST(VersionedIDAllocator, InvalidReleasesLeaveTheFreeListIntact)
{
    VersionedIDAllocator allocator;
    uint32_t a = allocator.Allocate();
    uint32_t b = allocator.Allocate();
    allocator.Release(a);
    {
        LogCapture log;
        allocator.Release(a);                     // twice
        allocator.Release(0);                     // none
        allocator.Release(0x01000009u);           // beyond the slots
        // Gives 0x02000002: the slot is in use, but under generation 1.
        allocator.Release(b + (1u << 24));        // wrong generation
        allocator.ReleaseIndex(1);                // already free
        allocator.ReleaseIndex(0);
        EXPECT_EQ(log.GetEntries().size(), 6u);
        EXPECT_TRUE(log.HasMessage("VersionedIDAllocator: ID 0x01000001 is not valid and cannot be released."));
        EXPECT_TRUE(log.HasMessage("VersionedIDAllocator: index 1 is not in use and cannot be released."));
    }
    EXPECT_TRUE(allocator.IsValid(b));
    // Had the second release of a been accepted, slot 1 would be in the free list twice and two
    // owners could receive it. Instead it returns once and the next ID opens slot 3.
    EXPECT_EQ(allocator.Allocate(), 0x02000001u);
    EXPECT_EQ(allocator.Allocate(), 0x01000003u);
    // Releasing by index needs no generation, yet it still makes the full ID b invalid.
    allocator.ReleaseIndex(2);
    EXPECT_FALSE(allocator.IsValid(b));
    EXPECT_EQ(allocator.Allocate(), 0x02000002u);
}

TEST(VersionedIDAllocator, RefusesIDsBeyondTheIndexRange)
{
    VersionedIDAllocator allocator;
    uint32_t last = 0;
    // Starts at 1 because slot 0 is reserved, so the loop uses up every slot that can be handed
    // out.
    for (uint32_t i = 1; i < VersionedIDAllocator::kMaxSlotCount; ++i)
        last = allocator.Allocate();
    EXPECT_EQ(last, 0x01FFFFFEu);
    {
        LogCapture log;
        // 0 is never a valid ID, so it can stand for a refused allocation.
        EXPECT_EQ(allocator.Allocate(), 0u);
        EXPECT_TRUE(log.HasMessage("VersionedIDAllocator: all 16777214 IDs are in use."));
    }
    EXPECT_TRUE(allocator.IsValid(last));
    // A released slot can be handed out again.
    allocator.Release(0x01000010u);
    EXPECT_EQ(allocator.Allocate(), 0x02000010u);
}

TEST(VersionedIDAllocator, SpriteGeneratorIsProcessWide)
{
    VersionedIDAllocator& generator = GetSpriteIDGenerator();
    EXPECT_EQ(&generator, &GetSpriteIDGenerator());
    uint32_t id = generator.Allocate();
    EXPECT_TRUE(generator.IsValid(id));
    // The generator is shared by the whole process, so the test gives back what it took.
    generator.Release(id);
}
}
