#include <gtest/gtest.h>

#include "Runtime/Misc/AssetReference.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(AssetReference, CountsHoldersAndForgetsAnIdAtZero)
{
    AssetReferenceStorage storage;
    storage.Retain(41);
    storage.Retain(41);
    storage.Retain(-12);
    EXPECT_EQ(storage.GetReferenceCount(41), 2);
    storage.Release(41);
    EXPECT_EQ(storage.GetReferenceCount(41), 1);
    storage.Release(41);
    EXPECT_EQ(storage.GetReferenceCount(41), 0);
    EXPECT_EQ(storage.GetCount(), 1u);
    storage.Release(0);
    storage.Release(99);
    storage.Retain(0);
    EXPECT_EQ(storage.GetCount(), 1u);
}

TEST(AssetReference, AHeldAssetSurvivesCollectionsUntilItsLastRelease)
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    Object* asset = Object::ProduceObject(PreloadData::s_ClassTypeRecord, &PreloadData::s_ClassTypeRecord, 0,
                                          kMemBaseObject, kCreateObjectDefault);
    const int id = asset->GetInstanceID();
    AssetReferenceStorage& storage = GetAssetReferenceStorage();
    storage.Retain(id);
    storage.Retain(id);
    LogCapture quiet;
    ReleaseAssetReference(id);
    GarbageCollectUnusedAssets();
    EXPECT_EQ(Object::FindLiveObject(id), asset);
    {
        AssetReference last(id);
    }
    GarbageCollectUnusedAssets();
    EXPECT_EQ(Object::FindLiveObject(id), nullptr);
}
}
