/*
 * Exercises the asset bundle manager through its queries: finding scenes, collecting and sorting
 * dependencies, and gathering the objects of load operations. Every test gets a new persistent
 * manager, and the tests that sort ids first ask it for ids in a chosen order, so that instance
 * ids and local identifiers can run in opposite directions. Bundles come from NewBundle, are
 * filled by hand, get their lookup tables built and are then registered by name. The fixture owns
 * them and unregisters each one before freeing it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Files/Tests/AssetBundleFixtures.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::vector<int> Ids(const dynamic_array<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

dynamic_array<int> IdList(std::initializer_list<int> ids)
{
    dynamic_array<int> list(kMemTest);
    for (int id : ids)
        list.push_back(id);
    return list;
}

class AssetBundleManagerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterAssetBundleTestClasses(); }
    void SetUp() override { CreatePersistentManager(); }
    void TearDown() override
    {
        // The manager holds plain pointers to its bundles, so each is removed before it is freed.
        // Some tests never register their bundle or have already removed it, so RemoveBundle is
        // also called for bundles the manager does not hold.
        for (AssetBundle* bundle : m_Bundles)
        {
            Manager().RemoveBundle(bundle);
            DestroyAndFreeObject(bundle);
        }
        DestroyPersistentManager();
    }

    AssetBundleManager& Manager() { return GetAssetBundleManager(); }

    AssetBundle& NewBundle()
    {
        // The vector stores pointers, so the returned reference stays valid when a later call
        // makes the vector grow.
        m_Bundles.push_back(ProduceAssetBundle());
        return *m_Bundles.back();
    }

    // A streamed-scene bundle whose archive lists one file, mounted under the prefix.
    AssetBundle& NewSceneBundle(const char* name, std::initializer_list<const char*> scenePaths, const char* prefix)
    {
        AssetBundle& bundle = NewBundle();
        bundle.m_IsStreamedSceneAssetBundle = true;
        for (const char* path : scenePaths)
            AddContainerEntry(bundle, path, MakeAssetInfo(0));
        // The tables are built from the container entries, so this comes after the last entry is
        // added.
        bundle.BuildLookupTables();

        ArchiveStorageWriter writer;
        writer.AddFile("BuildPlayer-Level1", "scene", 5);
        // The bundle name also names the archive file, so two scene bundles in one test need
        // different names.
        const std::string archivePath = m_Folder / (std::string(name) + ".bundle");
        EXPECT_TRUE(writer.WriteToFile(ArchiveWriterSettings{}, archivePath.c_str()));
        ArchiveStorageReader* reader = FENRA_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
        EXPECT_EQ(reader->Initialize(FileSystemEntry(archivePath.c_str()), 0, true), kArchiveOk);
        reader->CloseIfIdle();
        reader->SetPrefix(prefix);
        bundle.SetArchiveStorageReader(reader);
        // Gives up the reference held here; later lookups still go through the archive, so the
        // bundle must hold one of its own.
        reader->Release();
        EXPECT_TRUE(Manager().AddBundle(name, &bundle));
        return bundle;
    }

    TemporaryFolder m_Folder;
    std::vector<AssetBundle*> m_Bundles;
};

TEST_F(AssetBundleManagerTest, WithEmptyTablesNoSceneIsFoundAndNoOperationObjectsAreCollected)
{
    for (const char* name : {"Level1", "Assets/Scenes/Level1.fenra", "Scenes/Level1", ""})
    {
        // The preset text shows whether a failed lookup writes to its outputs; all three must come
        // back unchanged.
        core::string scenePath("kept"), sceneFile("kept"), sharedFile("kept");
        EXPECT_FALSE(Manager().FindSceneInBundles(core::string(name), scenePath, sceneFile, sharedFile)) << name;
        EXPECT_EQ(scenePath, "kept");
        EXPECT_EQ(sceneFile, "kept");
        EXPECT_EQ(sharedFile, "kept");
    }
    // The list starts with an id of its own, which must survive: collecting adds to the caller's
    // list and does not clear it.
    dynamic_array<int> out = IdList({1});
    Manager().CollectOperationObjects(out);
    EXPECT_EQ(Ids(out), std::vector<int>{1});
}

TEST_F(AssetBundleManagerTest, DependenciesAreCollectedOnceAndSortedByFileAndLocalIdentifier)
{
    // Ids of one file: 4 is local 1, 8 local 2, 12 local 3 (each new id is the highest plus 2).
    PathNamePersistentManager& persistent = GetPersistentManager();
    // The locals get the ids 2, 4, 6, 8, 10 and 12 in this order, so the ones used below lie
    // between others.
    for (int64_t local : {9, 1, 8, 2, 7, 3})
        persistent.GetInstanceIDFromPathAndFileID("level.assets", local);
    // Asking again for a known local identifier returns its existing id; it also confirms the
    // numbering the lists below depend on.
    ASSERT_EQ(persistent.GetInstanceIDFromPathAndFileID("level.assets", 3), 12);

    // The repeated 12 must collapse into one entry, and the rest follow the local identifiers 1,
    // 2, 3.
    dynamic_array<int> all = IdList({12, 4, 12, 8});
    Manager().CollectDependenciesAndSort(nullptr, nullptr, all, kAssetBundleSortKeepAll, false);
    EXPECT_EQ(Ids(all), (std::vector<int>{4, 8, 12}));

    dynamic_array<int> scripts = IdList({12, 4, 12, 8});
    Manager().CollectDependenciesAndSort(nullptr, nullptr, scripts, kAssetBundleSortScriptsOnly, false);
    EXPECT_TRUE(scripts.empty()) << "none of them is a script asset";

    // A bundle with an explicit layout fixes its own order, so the list comes back as it was, with
    // the duplicate 12 still in it.
    AssetBundle& explicitLayout = NewBundle();
    explicitLayout.m_ExplicitDataLayout = true;
    dynamic_array<int> untouched = IdList({12, 4, 12, 8});
    Manager().CollectDependenciesAndSort(&explicitLayout, nullptr, untouched, kAssetBundleSortKeepAll, false);
    EXPECT_EQ(Ids(untouched), (std::vector<int>{12, 4, 12, 8}));
}

TEST_F(AssetBundleManagerTest, PreloadEntriesComeFromTheNamedBundlesAndTheirDependencies)
{
    PathNamePersistentManager& persistent = GetPersistentManager();
    // 2: local 5, 4: local 4, 6: local 3, 8: local 2, 10: local 1.
    for (int64_t local : {5, 4, 3, 2, 1})
        persistent.GetInstanceIDFromPathAndFileID("bundle.assets", local);

    AssetBundle& textures = NewBundle();
    textures.m_PreloadTable.push_back(PPtr<Object>(6));
    // The last two numbers are a start and a length in the preload table: asset 4 preloads the one
    // entry at 0, which is id 6.
    AddContainerEntry(textures, "assets/hero.png", MakeAssetInfo(4, 0, 1));
    textures.BuildLookupTables();
    ASSERT_TRUE(Manager().AddBundle("textures", &textures));

    AssetBundle& levels = NewBundle();
    levels.m_PreloadTable.push_back(PPtr<Object>(4));
    levels.m_PreloadTable.push_back(PPtr<Object>(8));
    AddContainerEntry(levels, "assets/level.prefab", MakeAssetInfo(2, 0, 2));
    levels.m_Dependencies.resize_fill(1);
    // The dependency is stored as a name and resolved among the registered bundles, so "textures"
    // need not be in the list passed to the query.
    levels.m_Dependencies[0].Assign("textures", kMemString);
    levels.BuildLookupTables();
    ASSERT_TRUE(Manager().AddBundle("levels", &levels));
    EXPECT_FALSE(Manager().AddBundle("levels", &levels)) << "a name is registered once";

    dynamic_array<core::string> names(kMemTest);
    // A name that no bundle is registered under must be passed over without stopping the
    // collection.
    names.push_back(core::string("missing"));
    names.push_back(core::string("levels"));
    // 10 belongs to no container entry, so it brings nothing with it and is only sorted, to the
    // front as local 1.
    dynamic_array<int> ids = IdList({2, 10});
    Manager().CollectDependenciesAndSort(nullptr, &names, ids, kAssetBundleSortKeepAll, false);
    // 2 brings 4 and 8 from "levels"; 4 brings 6 from "textures", a dependency of "levels".
    EXPECT_EQ(Ids(ids), (std::vector<int>{10, 8, 6, 4, 2}));

    ASSERT_NE(Manager().FindBundleByName("textures"), nullptr);
    EXPECT_EQ(Manager().FindBundleByName("textures")->bundle, &textures);
    // A name must match in full; a leading part of it finds nothing.
    EXPECT_EQ(Manager().FindBundleByName("texture"), nullptr);
}

TEST_F(AssetBundleManagerTest, ScenesAreFoundByNameAndPathInsideTheBundleArchive)
{
    NewSceneBundle("levels", {"Assets/Scenes/level1.fenra"}, "CAB-levels/");
    core::string scenePath, sceneFile, sharedFile;
    // The query differs in case from the stored "level1", so the match ignores case, and the
    // returned path keeps the spelling of the container entry.
    ASSERT_TRUE(Manager().FindSceneInBundles(core::string("Level1"), scenePath, sceneFile, sharedFile));
    EXPECT_EQ(scenePath, "Assets/Scenes/level1.fenra");
    EXPECT_EQ(sceneFile, "archive:/CAB-levels/BuildPlayer-Level1");
    EXPECT_EQ(sharedFile, "archive:/CAB-levels/BuildPlayer-Level1.sharedAssets");

    AssetBundle& hashed = NewSceneBundle("hashed", {"Assets/Scenes/Level2.fenra"}, "CAB-hashed/");
    // With a hash, the scene file is named by the hash, and the shared file takes the archive's
    // own name, here CAB-hashed. The archive lists only BuildPlayer-Level1, so the lookup does not
    // depend on 5e1f being listed.
    hashed.m_SceneHashes.insert(core::string("Assets/Scenes/Level2.fenra"), core::string("5e1f"));
    // A name with a folder is completed to a scene path before the lookup.
    ASSERT_TRUE(Manager().FindSceneInBundles(core::string("Scenes/Level2"), scenePath, sceneFile, sharedFile));
    EXPECT_EQ(scenePath, "Assets/Scenes/Level2.fenra");
    EXPECT_EQ(sceneFile, "archive:/CAB-hashed/5e1f");
    EXPECT_EQ(sharedFile, "archive:/CAB-hashed/CAB-hashed.sharedAssets");
    EXPECT_TRUE(Manager().FindSceneInBundles(core::string("Assets/Scenes/Level2.fenra"), scenePath, sceneFile, sharedFile));

    EXPECT_FALSE(Manager().FindSceneInBundles(core::string("Scenes/Level3"), scenePath, sceneFile, sharedFile));
}

TEST_F(AssetBundleManagerTest, SceneFileNamesFromBundleDataMustStayInsideTheArchive)
{
    AssetBundle& bundle = NewSceneBundle("unsafe", {"Assets/Scenes/Evil.fenra"}, "CAB-unsafe/");
    // One name climbs out with parent steps, one is absolute, and one has a zero byte inside. The
    // last needs its length of 5, since a plain literal would end after "ab".
    for (const std::string& hash : {std::string("../../etc/passwd"), std::string("/etc/passwd"), std::string("ab\0cd", 5)})
    {
        // The previous hash is dropped first, so that each round looks up only its own.
        bundle.m_SceneHashes.clear();
        bundle.m_SceneHashes.insert(core::string("Assets/Scenes/Evil.fenra"), core::string(hash.data(), hash.size()));
        core::string scenePath, sceneFile("kept"), sharedFile("kept");
        // A new capture for each round makes sure the message comes from this lookup and not from
        // an earlier one.
        LogCapture log;
        EXPECT_FALSE(Manager().FindSceneInBundles(core::string("Evil"), scenePath, sceneFile, sharedFile));
        EXPECT_EQ(sceneFile, "kept");
        EXPECT_TRUE(log.HasMessage("is not a plain file name"));
    }
}

TEST_F(AssetBundleManagerTest, ABundleWithoutAUsableArchiveHoldsNoScene)
{
    // No archive reader is set. Registration still succeeds, and only the lookup fails, after it
    // has matched the scene name.
    AssetBundle& bundle = NewBundle();
    bundle.m_IsStreamedSceneAssetBundle = true;
    AddContainerEntry(bundle, "Assets/Scenes/Menu.fenra", MakeAssetInfo(0));
    ASSERT_TRUE(Manager().AddBundle("menu", &bundle));
    core::string scenePath, sceneFile("kept"), sharedFile("kept");
    EXPECT_FALSE(Manager().FindSceneInBundles(core::string("menu"), scenePath, sceneFile, sharedFile));
    EXPECT_EQ(scenePath, "Assets/Scenes/Menu.fenra") << "the scene path is set before the archive is checked";
    EXPECT_EQ(sceneFile, "kept");
}

// Lets a test decide when the operation counts as finished, as IsDone returns a plain flag.
struct FakeOperation : AssetBundleLoadOperation
{
    bool IsDone() const override { return done; }
    bool done = false;
};

TEST_F(AssetBundleManagerTest, OnlyFinishedOperationsKeepTheirObjects)
{
    FakeOperation finished;
    finished.done = true;
    finished.m_LoadedObjects.push_back(5);
    finished.m_LoadedObjects.push_back(3);
    // 3 is both loaded and a dependency, so the result must hold it once: 5, 3 and 3, 9 become 3,
    // 5, 9.
    finished.m_DependencyObjects.push_back(3);
    finished.m_DependencyObjects.push_back(9);
    FakeOperation running;
    // This operation is never done, so its 7 must not appear in the result.
    running.m_LoadedObjects.push_back(7);
    Manager().AddLoadOperation(1, &finished);
    Manager().AddLoadOperation(2, &running);

    dynamic_array<int> out(kMemTest);
    Manager().CollectOperationObjects(out);
    EXPECT_EQ(Ids(out), (std::vector<int>{3, 5, 9}));
    // The operations live on the stack, so the manager has to forget them before the test returns.
    // The check above is an EXPECT, which lets the test go on to these calls even when it fails.
    Manager().RemoveLoadOperation(1);
    Manager().RemoveLoadOperation(2);
}

// Readers collect through the registered bundles while a writer registers
// and removes one of them: every answer is one of the two consistent ones.
TEST_F(AssetBundleManagerTest, QueriesStayConsistentWhileABundleComesAndGoes)
{
    PathNamePersistentManager& persistent = GetPersistentManager();
    // Gives local 3 the id 2, local 2 the id 4 and local 1 the id 6, so sorted results run from
    // the largest id down.
    for (int64_t local : {3, 2, 1})
        persistent.GetInstanceIDFromPathAndFileID("stress.assets", local);
    AssetBundle& base = NewBundle();
    base.m_PreloadTable.push_back(PPtr<Object>(4));
    AddContainerEntry(base, "a", MakeAssetInfo(2, 0, 1));
    base.m_Dependencies.resize_fill(1);
    // "base" names "extra" before it is registered, so the dependency resolves only while the
    // writer has it in place.
    base.m_Dependencies[0].Assign("extra", kMemString);
    base.BuildLookupTables();
    AssetBundle& extra = NewBundle();
    extra.m_PreloadTable.push_back(PPtr<Object>(6));
    AddContainerEntry(extra, "b", MakeAssetInfo(4, 0, 1));
    extra.BuildLookupTables();
    ASSERT_TRUE(Manager().AddBundle("base", &base));

    dynamic_array<core::string> names(kMemTest);
    names.push_back(core::string("base"));
    std::atomic<int> inconsistent{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
    {
        // The threads capture locals by reference and share names, which none of them changes;
        // each round has its own id list.
        readers.emplace_back([&] {
            for (int round = 0; round < 300; ++round)
            {
                dynamic_array<int> ids = IdList({2});
                Manager().CollectDependenciesAndSort(nullptr, &names, ids, kAssetBundleSortKeepAll, false);
                const std::vector<int> got = Ids(ids);
                // Without "extra", 2 brings 4, giving 4, 2. With it, 4 also brings 6, giving 6, 4,
                // 2. Anything else means a query saw a half-made change. Mismatches are counted in
                // an atomic and checked once on the main thread.
                if (got != std::vector<int>{4, 2} && got != std::vector<int>{6, 4, 2})
                    ++inconsistent;
            }
        });
    }
    std::thread writer([&] {
        for (int round = 0; round < 300; ++round)
        {
            Manager().AddBundle("extra", &extra);
            Manager().RemoveBundle(&extra);
        }
    });
    // All threads are joined before the check and before the locals they refer to go away.
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(inconsistent.load(), 0);
}
}
