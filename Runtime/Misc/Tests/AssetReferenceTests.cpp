/*
 * Checks that an asset reference entry lives as long as its id is held, and that handles give
 * their hold back when they end. Tests on the shared storage compare its count before and after;
 * the others use a storage of their own.
 */
#include <gtest/gtest.h>

#include "Runtime/Misc/AssetReference.h"
#include "Tests/Support/LogCapture.h"

TEST(AssetReference, ReleasingTheLastReferenceDeletesTheEntry)
{
    AssetReferenceStorage& storage = GetAssetReferenceStorage();
    const size_t before = storage.GetCount();
    storage.Retain(41, 7);
    storage.Retain(41);
    {
        // The handle takes over a hold already counted and adds none: the two Retain calls make 2,
        // and its end leaves 1.
        AssetReference first(41);
    }
    ASSERT_NE(storage.Find(41), nullptr);
    EXPECT_EQ(storage.Find(41)->referenceCount, 1);
    EXPECT_EQ(storage.Find(41)->data, 7);
    {
        AssetReference last(41);
    }
    EXPECT_EQ(storage.Find(41), nullptr);
    EXPECT_EQ(storage.GetCount(), before);
}

TEST(AssetReference, EmptyHandleTouchesNoStorage)
{
    const size_t before = GetAssetReferenceStorage().GetCount();
    {
        AssetReference none;
        EXPECT_EQ(none.GetID(), 0);
    }
    EXPECT_EQ(GetAssetReferenceStorage().GetCount(), before);
    LogCapture log;
    ReleaseAssetReference(0);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST(AssetReference, StorageKeepsManyIdsAcrossGrowthAndDeletion)
{
    AssetReferenceStorage storage;
    for (int32_t id = 1; id <= 200; ++id)
        storage.Retain(id, id * 3);
    // Removes the 100 odd ids; the even ones must still be found among the gaps, 150 with its data
    // 150 * 3 = 450.
    for (int32_t id = 1; id <= 200; id += 2)
        storage.Release(id);
    EXPECT_EQ(storage.GetCount(), 100u);
    for (int32_t id = 1; id <= 200; ++id)
    {
        const AssetReferenceStorage::Entry* entry = storage.Find(id);
        if (id % 2 == 1)
            EXPECT_EQ(entry, nullptr) << id;
        else
            ASSERT_NE(entry, nullptr) << id;
    }
    EXPECT_EQ(storage.Find(150)->data, 450);
}

TEST(AssetReference, ReleasingAnUnknownIdIsRefused)
{
    LogCapture log;
    AssetReferenceStorage storage;
    storage.Release(5);
    storage.Retain(-3);
    EXPECT_TRUE(log.HasMessage("not held"));
    EXPECT_TRUE(log.HasMessage("must be positive"));
    EXPECT_EQ(storage.GetCount(), 0u);
}
