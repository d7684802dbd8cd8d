/*
 * Runs the resource index against a started engine: lookups by path and class, dependencies,
 * storing and reading back, and the collection of unused assets. Tests list objects under a path
 * in the manager, then ask the global load function for them, which answers through the manager in
 * the slot. Most assets are made in memory, while the last test writes a serialized file so that
 * loading on demand can be seen. The engine has to start before the manager is made and must
 * outlive it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/BuiltDataFolder.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
// A started engine (the built-in data) with a resource manager of the test's own.
class ResourceManagerTest : public testing::Test
{
protected:
    // Uses EXPECT because the fatal gtest checks return from the function, which a constructor
    // does not allow. The data folder has to be in place before the engine starts from it.
    ResourceManagerTest()
    {
        const std::string data = m_Folder / "Data";
        EXPECT_TRUE(CopyBuiltDataFolder(data, false));
        EXPECT_TRUE(PlayerInitEngineNoGraphics(core::string(data.c_str()), core::string(m_Folder.Path().c_str())));
        // Held by pointer so that it can be built after the engine has started and destroyed
        // before the engine is shut down; a plain member would be built too early.
        m_Manager = std::make_unique<ScopedManager<ResourceManager>>(kResourceManagerSlot);
    }
    ~ResourceManagerTest() override
    {
        // The manager goes first, while the engine that its object belongs to is still running.
        m_Manager.reset();
        PlayerCleanup(true);
        // The file system is global, and the temporary folder is removed only after this body,
        // when the members are destroyed.
        GetFileSystem()->SetCurrentDirectory("");
    }

    static Object* MakeAsset()
    {
        // PreloadData serves as a simple asset class here; these tests depend only on its type and
        // instance ID.
        return Object::ProduceObject(PreloadData::s_ClassTypeRecord, &PreloadData::s_ClassTypeRecord, 0,
                                     kMemBaseObject, kCreateObjectDefault);
    }
    void Add(const char* path, Object* object) { (*m_Manager)->AddResource(core::string(path), PPtr<Object>(object)); }

    TemporaryFolder m_Folder;
    std::unique_ptr<ScopedManager<ResourceManager>> m_Manager;
};

TEST_F(ResourceManagerTest, PathsMatchWithoutRegardToCaseAndBackslashesButNotWithAnExtension)
{
    Object* asset = MakeAsset();
    Add("textures/ground", asset);
    for (const char* path : {"textures/ground", "Textures\\Ground", "TEXTURES/GROUND"})
        EXPECT_EQ(LoadResourceOfClass(core::string(path), PreloadData::s_ClassTypeRecord), asset) << path;
    EXPECT_EQ(LoadResourceOfClass(core::string("textures/ground.png"), PreloadData::s_ClassTypeRecord), nullptr);
    // A folder part of a listed path is no match: the whole path has to agree.
    EXPECT_EQ(LoadResourceOfClass(core::string("textures"), PreloadData::s_ClassTypeRecord), nullptr);
}

TEST_F(ResourceManagerTest, AssetsOfOnePathAreTriedInOrderAndAGameObjectAnswersWithItsComponent)
{
    GameObject* board = CreateGameObject("Board", {"Transform"});
    Object* asset = MakeAsset();
    Add("things/board", board);
    Add("things/board", asset);
    // Added last, yet sorted ahead of "things/board". The range of two entries below shows that a
    // neighbouring path is not mixed in.
    Add("things/a", MakeAsset());
    const auto range = (*m_Manager)->GetPathRange(core::string("things/board"));
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].second.GetInstanceID(), board->GetInstanceID()) << "equal keys keep their insertion order";
    // The board comes first under this path but is of another class, so the search goes on to the
    // second entry.
    EXPECT_EQ(LoadResourceOfClass(core::string("things/board"), PreloadData::s_ClassTypeRecord), asset);
    EXPECT_EQ(LoadResourceOfClass(core::string("things/board"), GameObject::s_ClassTypeRecord), board);
    // No transform is listed; the game object under the path answers for its component.
    EXPECT_EQ(LoadResourceOfClass(core::string("things/board"), Transform::s_ClassTypeRecord), board->QueryTransform());
}

TEST_F(ResourceManagerTest, ADependencyCycleEndsAndTheReadSortsTheDependencies)
{
    Object* a = MakeAsset();
    Object* b = MakeAsset();
    // The two entries point at each other, a to b and b to a. Loading a must notice this and
    // return, not follow the circle without end.
    ResourceManager_Dependency onB;
    onB.m_Object = PPtr<Object>(b);
    onB.m_Dependencies.push_back(PPtr<Object>(a));
    ResourceManager_Dependency onA;
    onA.m_Object = PPtr<Object>(a);
    onA.m_Dependencies.push_back(PPtr<Object>(b));
    (*m_Manager)->AddDependency(onB);
    (*m_Manager)->AddDependency(onA);
    Add("cycle", a);
    EXPECT_EQ(LoadResourceOfClass(core::string("cycle"), PreloadData::s_ClassTypeRecord), a);

    // The stream keeps the container's order; the read sorts the dependencies by object.
    Add("cycle", b);
    ScopedManager<ResourceManager> copy(kResourceManagerSlot);
    // The first star opens the unique_ptr and the second the scoped manager, giving the resource
    // manager itself.
    StreamReadObject(StoreObject(**m_Manager), *copy);
    const auto range = copy->GetPathRange(core::string("cycle"));
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].second.GetInstanceID(), a->GetInstanceID());
    EXPECT_EQ(range[1].second.GetInstanceID(), b->GetInstanceID());
    const auto& dependencies = copy->GetDependentAssets();
    ASSERT_EQ(dependencies.size(), 2u);
    // The entries were added with b before a. The check compares the IDs with each other, so it
    // holds whatever numbers the engine gave out.
    EXPECT_LT(dependencies[0].m_Object.GetInstanceID(), dependencies[1].m_Object.GetInstanceID());
}
// Resources and their dependencies that start unloaded load with the
// resource, and the collection frees what only the index lists.
TEST_F(ResourceManagerTest, ResourcesLoadWithTheirDependenciesAndOnlyTheIndexDoesNotKeepThem)
{
    const char* source = R"({"objects": [{"class": "PreloadData", "id": 1, "fields": {"m_Name": "Board"}},
                                         {"class": "PreloadData", "id": 2, "fields": {"m_Name": "Paint"}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("boards.json", source, bytes));
    const std::string path = m_Folder.WriteFile("boards", std::string(bytes.begin(), bytes.end()));
    auto& persistent = GetPersistentManager();
    // The numbers 1 and 2 are IDs inside the file; this turns them into instance IDs without
    // loading the objects, as the next checks confirm.
    const int board = persistent.GetInstanceIDFromPathAndFileID(path.c_str(), 1);
    const int paint = persistent.GetInstanceIDFromPathAndFileID(path.c_str(), 2);
    ASSERT_EQ(Object::FindLiveObject(board), nullptr);
    ASSERT_EQ(Object::FindLiveObject(paint), nullptr);
    ResourceManager_Dependency onPaint;
    onPaint.m_Object = PPtr<Object>(board);
    onPaint.m_Dependencies.push_back(PPtr<Object>(paint));
    (*m_Manager)->AddDependency(onPaint);
    (*m_Manager)->AddResource(core::string("boards/board"), PPtr<Object>(board));

    Object* loaded = LoadResourceOfClass(core::string("boards/board"), PreloadData::s_ClassTypeRecord);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), board);
    // Nothing asked for this object directly, so it can only be live because the dependency entry
    // brought it in.
    EXPECT_NE(Object::FindLiveObject(paint), nullptr) << "loaded before the resource";

    Object* onlyListed = MakeAsset();
    // The ID is taken before the collection, since the object is destroyed there and its pointer
    // may not be used afterwards.
    const int onlyListedID = onlyListed->GetInstanceID();
    Add("only/listed", onlyListed);
    // The local pointers do not count as references, so the loaded board, its dependency and the
    // listed asset all go, although the index still names them. The manager itself has to survive.
    GarbageCollectUnusedAssets();
    EXPECT_EQ(Object::FindLiveObject(onlyListedID), nullptr);
    EXPECT_EQ(Object::FindLiveObject(board), nullptr);
    EXPECT_EQ(Object::FindLiveObject(paint), nullptr);
    EXPECT_NE(Object::FindLiveObject((*m_Manager)->GetInstanceID()), nullptr);
}
} // namespace
