/*
 * Tests how global managers are loaded from files into a table of slots, how preload data steers
 * the second pass, and how slots are cleared when a manager is destroyed. The fixture registers
 * its own class records and fills the table's classes from them, so a manager of a chosen class
 * can be made without the real one. A fake persistent manager looks objects up by path and local
 * identifier and logs the requests, which lets tests check loading order as well as results. The
 * load functions return a text: empty on success, otherwise the failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
// A global manager whose class record the test chooses.
class TestManager : public GlobalGameManager
{
public:
    // Only the address of the record is kept, so the record must outlive the manager. The fixture
    // ensures this by destroying its managers in the destructor body, before its record members
    // go.
    explicit TestManager(const ClassTypeRecord& record)
        : GlobalGameManager(kMemBaseObject, kCreateObjectDefault), m_Record(&record)
    {
    }
    const ClassTypeRecord* GetClassTypeRecord() const override { return m_Record; }

private:
    const ClassTypeRecord* m_Record;
};

// Serves the objects of "globalgamemanagers" by local identifier.
class ManagerFilePersistentManager : public FakePersistentManager
{
public:
    int InstanceIDFromPathAndLocalID(const char* path, int64_t localIdentifier) override
    {
        // Logged before the lookup, so requests for objects that do not exist appear in the list
        // too.
        requests.push_back(std::string(path) + "#" + std::to_string(localIdentifier));
        // A path ending in ".assets" uses the second table and any other path the first. For
        // example, identifier 1 in "globalgamemanagers.assets" is logged as
        // "globalgamemanagers.assets#1" and sought in assets. An identifier without an entry
        // yields 0, which the loaders treat as no object.
        std::map<int64_t, Object*>& table = std::string(path).ends_with(".assets") ? assets : objects;
        auto found = table.find(localIdentifier);
        return found != table.end() ? found->second->GetInstanceID() : 0;
    }
    void LoadObjectsThreaded(const int* instanceIDs, size_t count) override
    {
        requests.push_back("threaded load of " + std::to_string(count));
        // Copies the IDs, since the array belongs to the caller. Nothing is really loaded.
        threadedLoads.assign(instanceIDs, instanceIDs + count);
    }
    int LoadFileCompletely(const char* path) override
    {
        requests.push_back(std::string("load ") + path);
        return loadResult;
    }

    std::map<int64_t, Object*> objects;
    std::map<int64_t, Object*> assets;
    std::vector<std::string> requests;
    std::vector<int> threadedLoads;
    // What LoadFileCompletely reports: 0 lets the second pass succeed, and the 1 set by a test
    // makes it fail.
    int loadResult = 0;
};

// The manager classes of a build of the test's own:
//   Object
//   +- GlobalGameManager
//      +- PlayerSettings, InputManager, GraphicsSettings, BuildSettings,
//         QualitySettings, RuntimeInitializeOnLoadManager, TagManager
class GameManagerTableTest : public testing::Test
{
protected:
    GameManagerTableTest() : registry(kMemTest, nullptr)
    {
        RegisterObjectTestClasses();
        Add(object, 0, "Object", nullptr);
        Add(globalManager, 6, "GlobalGameManager", &object);
        const char* names[] = {"PlayerSettings",  "InputManager",    "GraphicsSettings",
                               "BuildSettings",   "QualitySettings", "RuntimeInitializeOnLoadManager",
                               "TagManager"};
        for (int i = 0; i < 7; ++i)
            Add(managerClasses[i], 9500 + i, names[i], &globalManager);
        registry.AssignRuntimeTypeIndices();
        // Has to follow the registration of the classes, because it fills the table's class
        // records from this registry. ClassOfSlot, and through it Store, reads those records.
        InitializeManagerClassRecords(registry);
    }

    ~GameManagerTableTest() override
    {
        // The managers go first, while the class records they point to are still alive. The table
        // is global, so it is emptied afterwards to keep slots from leaking into the next test.
        for (Object* made : m_Made)
            DestroyAndFreeObject(made);
        ClearGameManagerTable();
    }

    void Add(ClassTypeRecord& record, int id, const char* name, const ClassTypeRecord* base)
    {
        record = ClassTypeRecord{.base = base, .className = name, .persistentTypeID = id, .isAbstract = true};
        registry.RegisterClass({&record});
    }

    // Dereferences without a check, so it may be used only for slots whose class this fixture
    // registers; the slot of a class the build lacks holds null.
    const ClassTypeRecord& ClassOfSlot(int slot) { return *GetGameManagerTable().classRecords[slot]; }

    TestManager* Make(const ClassTypeRecord& record)
    {
        auto* manager = new (FENRA_MALLOC(kMemBaseObject, sizeof(TestManager))) TestManager(record);
        // The fake file answers lookups with instance IDs, so a manager needs one before it can be
        // found.
        Object::AssignNewInstanceID(*manager);
        // Hands the manager to the fixture for destruction. A test that destroys one itself must
        // take it out of this list first.
        m_Made.push_back(manager);
        return manager;
    }

    // Stores a manager of the slot's class under the slot's local identifier.
    TestManager* Store(int slot)
    {
        TestManager* manager = Make(ClassOfSlot(slot));
        // Slots count from 0 and local identifiers from 1, so the manager of slot 10 is stored
        // under 11.
        file.objects[slot + 1] = manager;
        return manager;
    }

    ClassTypeRegistry registry;
    ClassTypeRecord object, globalManager, managerClasses[7];
    ManagerFilePersistentManager file;
    std::vector<Object*> m_Made;
};

TEST_F(GameManagerTableTest, TheFirstPassLoadsSixManagersInItsOrder)
{
    for (int slot : {0, 1, 10, 6, 11, 18})
        Store(slot);
    EXPECT_EQ(LoadGlobalGameManagers("globalgamemanagers"), "");
    // These are the slots above plus one, in the pass's own order: identifier 11 is asked for
    // before 7. The order of the Store calls has no influence, as a map holds the objects.
    EXPECT_EQ(file.requests, (std::vector<std::string>{"globalgamemanagers#1", "globalgamemanagers#2",
                                                       "globalgamemanagers#11", "globalgamemanagers#7",
                                                       "globalgamemanagers#12", "globalgamemanagers#19"}));
    EXPECT_EQ(GetGameManagerAt(kBuildSettingsSlot), file.objects[11]);
    EXPECT_FALSE(HasGameManagerAt(kTagManagerSlot));
}

TEST_F(GameManagerTableTest, AManagerOfTheWrongClassStopsTheFirstPassWithTheFailureText)
{
    Store(0);
    Store(1);
    // Puts an object of the tag manager's class under identifier 11, where slot 10 expects
    // BuildSettings.
    file.objects[11] = Make(ClassOfSlot(kTagManagerSlot));
    Store(6);

    EXPECT_EQ(LoadGlobalGameManagers("globalgamemanagers"),
              "Failed to load BuildSettings (internal index #10) of 'globalgamemanagers'.\r\nMost likely data file is corrupted, or built "
              "with mismatching\r\neditor and platform support versions.");
    EXPECT_TRUE(HasGameManagerAt(0));
    EXPECT_TRUE(HasGameManagerAt(1));
    EXPECT_FALSE(HasGameManagerAt(10)) << "the shutdown would free it as a manager and as an object";
    EXPECT_FALSE(HasGameManagerAt(6));
    // Identifiers 1, 2 and 11 were requested and then the pass ended, so slot 6 stays empty
    // although a fitting manager is stored for it.
    EXPECT_EQ(file.requests.size(), 3u);
}

TEST_F(GameManagerTableTest, TheSecondPassLeavesTheSlotOfAnObjectOfTheWrongClassEmpty)
{
    TestManager* tags = Store(kTagManagerSlot);
    file.objects[kBuildSettingsSlot + 1] = Make(ClassOfSlot(kTagManagerSlot));
    // The text concerns the preload data, which this test doesn't store. It is reached after the
    // slots have been handled, so a manager of the wrong class doesn't end this pass as it ends
    // the first one.
    EXPECT_EQ(LoadRemainingGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u),
              "PreloadData is missing. It should always be there.");
    EXPECT_EQ(GetGameManagerAt(kTagManagerSlot), tags);
    EXPECT_FALSE(HasGameManagerAt(kBuildSettingsSlot));
}

TEST_F(GameManagerTableTest, AMissingManagerEmptiesItsSlotAndFails)
{
    // The slot is filled beforehand and nothing is stored in the file, so the test shows that a
    // failed load also removes the old manager.
    SetGameManagerAt(0, Make(ClassOfSlot(0)));
    EXPECT_EQ(LoadGlobalGameManagers("globalgamemanagers"),
              "Failed to load PlayerSettings (internal index #0) of 'globalgamemanagers'.\r\nMost likely data file is corrupted, or built "
              "with mismatching\r\neditor and platform support versions.");
    EXPECT_FALSE(HasGameManagerAt(0));
}

TEST_F(GameManagerTableTest, TheSecondPassReloadsOnlyTheMaskedSlotsThenNeedsThePreloadData)
{
    TestManager* tags = Store(kTagManagerSlot);
    Store(0);
    // The mask has one bit per slot. Only the bit of slot 2 is set, so identifier 3 is requested
    // while slot 0 stays empty despite its stored manager.
    EXPECT_EQ(LoadRemainingGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets",
                                              1u << kTagManagerSlot),
              "PreloadData is missing. It should always be there.");
    EXPECT_EQ(GetGameManagerAt(kTagManagerSlot), tags);
    EXPECT_FALSE(HasGameManagerAt(0));
    EXPECT_EQ(file.requests,
              (std::vector<std::string>{"globalgamemanagers#3", "globalgamemanagers.assets#1"}));
}

TEST_F(GameManagerTableTest, ThePreloadDataListsWhatLoadsBeforeTheWholeAssetsFile)
{
    Store(kTagManagerSlot);
    auto* preload = ProduceTestObject<PreloadData>();
    m_Made.push_back(preload);
    // The test makes no objects with these instance IDs; it only checks that the numbers reach the
    // threaded load in the same order.
    preload->m_Assets.push_back(PPtr<Object>(41));
    preload->m_Assets.push_back(PPtr<Object>(43));
    file.assets[1] = preload;

    EXPECT_EQ(LoadRemainingGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", ~0u), "");
    EXPECT_EQ(file.threadedLoads, (std::vector<int>{41, 43}));
    // Only the last three requests are compared, since the full mask causes manager lookups before
    // them. The preload object is found first, then its assets are loaded, then the whole file.
    EXPECT_EQ(std::vector<std::string>(file.requests.end() - 3, file.requests.end()),
              (std::vector<std::string>{"globalgamemanagers.assets#1", "threaded load of 2",
                                        "load globalgamemanagers.assets"}));

    // With mask 0 no manager is reloaded, so the second call gets straight to the preload data and
    // fails on the result of the whole-file load.
    file.loadResult = 1;
    EXPECT_EQ(LoadRemainingGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", 0),
              "PlayerInitEngineGraphics: Loading game manager assets failed");
}

TEST_F(GameManagerTableTest, AnAssetsFileWhoseFirstObjectIsNoPreloadDataFails)
{
    // The object exists and is found under identifier 1, but its class is wrong. That counts the
    // same as missing preload data, and no asset is loaded.
    auto* other = ProduceTestObject<TagManager>();
    m_Made.push_back(other);
    file.assets[1] = other;
    EXPECT_EQ(LoadRemainingGlobalGameManagers("globalgamemanagers", "globalgamemanagers.assets", 0),
              "PreloadData is missing. It should always be there.");
    EXPECT_TRUE(file.threadedLoads.empty());
}

TEST(PreloadDataTest, TheStoredTableReadsBackFromAFile)
{
    RegisterObjectTestClasses();
    auto* stored = ProduceTestObject<PreloadData>();
    stored->SetName("preload");
    stored->m_Assets.push_back(PPtr<Object>(-12));
    stored->m_Assets.push_back(PPtr<Object>(7));
    stored->m_Dependencies.push_back(core::string("sharedassets0.assets"));
    WritableObject writable(*stored);
    SerializedFileWriter writer(SerializedFileWriter::kWithoutTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);

    // Reading goes into a second, newly made object, so matching values can only have come from
    // the file.
    auto* loaded = ProduceTestObject<PreloadData>();
    ASSERT_TRUE(file.StreamRead(1, *loaded));
    EXPECT_STREQ(loaded->GetName(), "preload");
    ASSERT_EQ(loaded->m_Assets.size(), 2u);
    EXPECT_EQ(loaded->m_Assets[1].GetInstanceID(), 7);
    ASSERT_EQ(loaded->m_Dependencies.size(), 1u);
    EXPECT_EQ(loaded->m_Dependencies[0], "sharedassets0.assets");
    DestroyAndFreeObject(loaded);
    DestroyAndFreeObject(stored);
}

TEST_F(GameManagerTableTest, DestroyingAManagerClearsOnlyItsSlots)
{
    TestManager* scene = Make(ClassOfSlot(0));
    TestManager* other = Make(ClassOfSlot(1));
    // The slots used here don't belong to the classes of these managers, and one manager occupies
    // two of them. Clearing therefore has to go by the object a slot holds and not by its class.
    SetGameManagerAt(kRenderSettingsSlot, scene);
    SetGameManagerAt(kLightmapSettingsSlot, other);
    SetGameManagerAt(kInputManagerSlot, other);

    // scene was made first and so is the first entry. It is removed because the next line destroys
    // it, and the fixture would otherwise do so again.
    m_Made.erase(m_Made.begin());
    DestroyAndFreeObject(scene);
    EXPECT_FALSE(HasGameManagerAt(kRenderSettingsSlot));
    EXPECT_EQ(GetGameManagerAt(kLightmapSettingsSlot), other);
    EXPECT_EQ(GetGameManagerAt(kInputManagerSlot), other);
}

TEST(GameManagerBuildTest, SlotsOfClassesTheBuildLacksStayEmpty)
{
    RegisterObjectTestClasses();
    InitializeManagerClassRecords();
    const ManagerTable& table = GetGameManagerTable();
    // The class that exists in the build lands in its slot; the absent one leaves null there, and
    // asking for its manager gives null too.
    EXPECT_EQ(table.classRecords[kTagManagerSlot], &TagManager::s_ClassTypeRecord);
    EXPECT_EQ(table.classRecords[kAnalyticsManagerSlot], nullptr);
    EXPECT_EQ(GetGameManagerAt(kAnalyticsManagerSlot), nullptr);
    EXPECT_STREQ(TagManager::s_ClassTypeRecord.className, "TagManager");

    TagManager* manager = static_cast<TagManager*>(Object::ProduceObject(
        TagManager::s_ClassTypeRecord, &TagManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetGameManagerAt(kTagManagerSlot, manager);
    EXPECT_EQ(&GetTagManager(), manager);
    EXPECT_STREQ(manager->GetName(), "TagManager");
    DestroyAndFreeObject(manager);
    // The pointer form reports an empty slot as null, which shows that destroying the manager also
    // cleared its slot.
    EXPECT_EQ(GetTagManagerPtr(), nullptr);
    ClearGameManagerTable();
}
}
