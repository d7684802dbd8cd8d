/*
 * Checks AssetBundle objects in memory, through written files and streams, and at last inside a
 * mounted archive. Bundles come from NewBundle, which also records them for TearDown to free. A
 * test fills one, writes and reads it, and compares the copy field by field with ExpectSameBundle,
 * or asks its lookups. Lookups work on tables derived from the container and the preload table, so
 * a bundle filled by hand needs BuildLookupTables first, while reading and remapping are expected
 * to rebuild them.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/Tests/AssetBundleFixtures.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
class AssetBundleTest : public testing::Test
{
protected:
    // The derived fixtures inherit this, and GoogleTest calls it once for each suite, so the
    // registration has to bear being repeated within one process.
    static void SetUpTestSuite() { RegisterAssetBundleTestClasses(); }
    void TearDown() override
    {
        // DestroyObjectImmediate refuses an asset bundle, as a test below shows, so the objects
        // are freed directly.
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }

    // The reference stays valid until TearDown. The list holds pointers, so further bundles don't
    // move earlier ones.
    AssetBundle& NewBundle()
    {
        AssetBundle* bundle = ProduceAssetBundle();
        m_Objects.push_back(bundle);
        return *bundle;
    }

    std::vector<Object*> m_Objects;
};

// Keeps the container's order and its repeated paths, so comparing two results also compares the
// order of entries with equal names.
std::vector<std::pair<std::string, int>> ContainerOf(const AssetBundle& bundle)
{
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& [path, info] : bundle.m_Container)
        entries.emplace_back(path.c_str(), info.asset.GetInstanceID());
    return entries;
}

// The pairs go into a set because the order in which the hash map yields them isn't part of what
// the tests compare.
std::set<std::pair<std::string, std::string>> SceneHashesOf(const AssetBundle& bundle)
{
    std::set<std::pair<std::string, std::string>> pairs;
    bundle.m_SceneHashes.for_each(
        [&](const core::string& path, const core::string& hash) { pairs.emplace(path.c_str(), hash.c_str()); });
    return pairs;
}

std::vector<int> PreloadOf(const AssetBundle& bundle)
{
    std::vector<int> ids;
    for (const PPtr<Object>& entry : bundle.m_PreloadTable)
        ids.push_back(entry.GetInstanceID());
    return ids;
}

void ExpectSameBundle(const AssetBundle& read, const AssetBundle& written)
{
    EXPECT_STREQ(read.GetName(), written.GetName());
    EXPECT_EQ(PreloadOf(read), PreloadOf(written));
    EXPECT_EQ(ContainerOf(read), ContainerOf(written));
    // ContainerOf leaves out the preload slices, so they are gathered and compared apart.
    std::vector<std::pair<int, int>> readSlices, writtenSlices;
    for (const auto& entry : read.m_Container)
        readSlices.emplace_back(entry.second.preloadIndex, entry.second.preloadSize);
    for (const auto& entry : written.m_Container)
        writtenSlices.emplace_back(entry.second.preloadIndex, entry.second.preloadSize);
    EXPECT_EQ(readSlices, writtenSlices);
    EXPECT_EQ(read.m_MainAsset.asset.GetInstanceID(), written.m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(read.m_MainAsset.preloadIndex, written.m_MainAsset.preloadIndex);
    EXPECT_EQ(read.m_RuntimeCompatibility, written.m_RuntimeCompatibility);
    EXPECT_STREQ(read.m_AssetBundleName.c_str(), written.m_AssetBundleName.c_str());
    // A different count ends the comparison here, before the loop would index past the shorter
    // list. The assertion leaves this function but not the test that called it.
    ASSERT_EQ(read.m_Dependencies.size(), written.m_Dependencies.size());
    for (size_t i = 0; i < read.m_Dependencies.size(); ++i)
        EXPECT_STREQ(read.m_Dependencies[i].c_str(), written.m_Dependencies[i].c_str());
    EXPECT_EQ(read.m_IsStreamedSceneAssetBundle, written.m_IsStreamedSceneAssetBundle);
    EXPECT_EQ(read.m_ExplicitDataLayout, written.m_ExplicitDataLayout);
    EXPECT_EQ(read.m_PathFlags, written.m_PathFlags);
    EXPECT_EQ(SceneHashesOf(read), SceneHashesOf(written));
}

// A bundle with every field set away from its default.
void FillBundle(AssetBundle& bundle)
{
    bundle.SetName("level bundle");
    // Seven entries, 11 to 17. The damaged-stream test works out a byte offset from this count and
    // from the 12 letters of the name, so a change here has to be carried over there.
    for (int id = 11; id <= 17; ++id)
        bundle.m_PreloadTable.push_back(PPtr<Object>(id));
    // The same path is added twice with different assets, to see that both entries survive a round
    // trip in this order. The first slice, 4 and 3, covers the ids 15, 16 and 17.
    AddContainerEntry(bundle, "assets/art/hero.png", MakeAssetInfo(21, 4, 3));
    AddContainerEntry(bundle, "assets/art/hero.png", MakeAssetInfo(22, 0, 1));
    AddContainerEntry(bundle, "assets/audio/theme.ogg", MakeAssetInfo(23, 1, 2));
    bundle.m_MainAsset = MakeAssetInfo(21, 4, 3);
    bundle.m_RuntimeCompatibility = 5;
    bundle.m_AssetBundleName.Assign("levels", kMemString);
    bundle.m_Dependencies.resize_fill(2);
    bundle.m_Dependencies[0].Assign("base", kMemString);
    bundle.m_Dependencies[1].Assign("shared", kMemString);
    bundle.m_IsStreamedSceneAssetBundle = true;
    bundle.m_PathFlags = 1;
    bundle.m_SceneHashes.insert(core::string("Assets/Scenes/a.fenra"), core::string("1f2e"));
    bundle.m_SceneHashes.insert(core::string("Assets/Scenes/b.fenra"), core::string("9ab0"));
    // This has to come after the container and the preload table are filled, because the lookups
    // are derived from them.
    bundle.BuildLookupTables();
}

TEST_F(AssetBundleTest, ANewBundleHasItsDefaultsAndIsACollectionLeaf)
{
    AssetBundle& bundle = NewBundle();
    EXPECT_EQ(bundle.m_PathFlags, 3);
    EXPECT_EQ(bundle.m_RuntimeCompatibility, 1u);
    EXPECT_EQ(bundle.GetHideFlags(), 61u);
    EXPECT_EQ(GetClassTypeRegistry().FindByClassID(142), &AssetBundle::s_ClassTypeRecord);
    EXPECT_TRUE(bundle.SkipsReferenceTracking());
}

TEST_F(AssetBundleTest, NeitherADirectDestroyNorTheCollectorRemovesABundle)
{
    AssetBundle& bundle = NewBundle();
    // With the hide flags cleared, the bundle's survival can't be owed to them.
    bundle.SetHideFlags(0);
    {
        LogCapture log;
        DestroyObjectImmediate(&bundle, false);
        EXPECT_TRUE(log.HasMessage("Destroying AssetBundle directly is not permitted."));
        LogCapture quiet;
        GarbageCollectUnusedAssets();
    }
    // The lookup goes by id, so it proves that the object is still registered as live and not just
    // that its memory is still there.
    EXPECT_EQ(Object::FindLiveObject(bundle.GetInstanceID()), &bundle);
}

TEST_F(AssetBundleTest, TheCurrentVersionRoundTripsThroughStreamAndConvertingReads)
{
    AssetBundle& written = NewBundle();
    FillBundle(written);
    WritableObject writable(written);
    // The type tree is written as well because the converting read matches stored fields against
    // it. The stream read takes the fields in their current order.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);

    AssetBundle& streamed = NewBundle();
    ASSERT_TRUE(file.StreamRead(1, streamed));
    ExpectSameBundle(streamed, written);
    // A fresh bundle is used for each way of reading, so nothing left by the first read can hide a
    // field that the second one misses.
    AssetBundle& converted = NewBundle();
    ASSERT_TRUE(file.ConvertingRead(1, converted));
    ExpectSameBundle(converted, written);

    // Equal names keep their stored order; the lookup tables follow the read.
    EXPECT_EQ(ContainerOf(converted)[0].second, 21);
    EXPECT_EQ(ContainerOf(converted)[1].second, 22);
    // Nothing here calls BuildLookupTables on the copy, so finding asset 23 shows that reading did
    // it.
    EXPECT_NE(converted.FindAssetInfo(23), nullptr);

    // Scene hashes written again hold the same pairs.
    WritableObject rewritable(converted);
    SerializedFileWriter rewriter(SerializedFileWriter::kWriteTypeTrees);
    rewriter.AddObject(1, rewritable);
    StoredObjectFile refile(rewriter);
    AssetBundle& again = NewBundle();
    ASSERT_TRUE(refile.StreamRead(1, again));
    EXPECT_EQ(SceneHashesOf(again), SceneHashesOf(written));
}

TEST_F(AssetBundleTest, OlderStoredVersionsReadIntoTheCurrentForm)
{
    // The references use instance ids because this file is read without file references, and the
    // file id then comes out unchanged as the id to compare.
    StoredAssetBundle version1(1);
    version1.AddAsset("a", InstanceReference(5));
    version1.mainAsset.asset = InstanceReference(5);
    StoredAssetBundle version2(2);
    // The slice starts at 1 and has one entry. With 7 and 8 in the preload table it selects 8,
    // which is checked after the read.
    version2.AddAsset("b", InstanceReference(6), 1, 1);
    version2.preloadTable.push_back(InstanceReference(7));
    version2.preloadTable.push_back(InstanceReference(8));
    version2.bundleName = "second";
    version2.pathFlags = 2;
    StoredAssetBundle version3(3);
    version3.explicitDataLayout = 7;
    version3.runtimeCompatibility = 9;
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, version1);
    writer.AddObject(2, version2);
    writer.AddObject(3, version3);
    StoredObjectFile file(writer);

    AssetBundle& first = NewBundle();
    // Set to something other than 0 and the default 1, so the 0 expected below shows that the read
    // itself resets the field when the version doesn't store it.
    first.m_RuntimeCompatibility = 4;
    ASSERT_TRUE(file.ConvertingRead(1, first));
    EXPECT_EQ(ContainerOf(first), (std::vector<std::pair<std::string, int>>{{"a", 5}}));
    EXPECT_EQ(first.m_Container.begin()->second.preloadIndex, 0);
    EXPECT_EQ(first.m_Container.begin()->second.preloadSize, 0);
    EXPECT_EQ(first.m_MainAsset.asset.GetInstanceID(), 5);
    EXPECT_TRUE(first.m_PreloadTable.empty());
    // Version 1 stores no path flags, so the bundle keeps its default of 3, unlike the runtime
    // compatibility, which becomes 0.
    EXPECT_EQ(first.m_PathFlags, 3);
    EXPECT_EQ(first.m_RuntimeCompatibility, 0u);

    AssetBundle& second = NewBundle();
    ASSERT_TRUE(file.ConvertingRead(2, second));
    EXPECT_EQ(second.m_RuntimeCompatibility, 0u);
    EXPECT_EQ(PreloadOf(second), (std::vector<int>{7, 8}));
    EXPECT_STREQ(second.m_AssetBundleName.c_str(), "second");
    EXPECT_EQ(second.m_PathFlags, 2);
    dynamic_array<int> preload(kMemTest);
    EXPECT_TRUE(second.GetPreloadData(6, preload));
    EXPECT_EQ(std::vector<int>(preload.begin(), preload.end()), std::vector<int>{8});

    AssetBundle& third = NewBundle();
    ASSERT_TRUE(file.ConvertingRead(3, third));
    // The file holds 7, and anything but zero counts as true. The number itself is lost, as the
    // rewritten stream shows.
    EXPECT_TRUE(third.m_ExplicitDataLayout);
    EXPECT_EQ(third.m_RuntimeCompatibility, 9u);
    // Written back as 1: the stream ends with the layout flag, the path flags and an empty scene-hash count.
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(sink);
    third.TransferStreamWrite(transfer);
    ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    ASSERT_GE(bytes.size(), 12u);
    int32_t storedLayout = 0;
    // The last three values take 4 bytes each, so the layout flag starts 12 bytes before the end,
    // the path flags 8 and the count 4. The bytes are copied out because the position need not be
    // aligned for an int32_t.
    std::memcpy(&storedLayout, bytes.data() + bytes.size() - 12, 4);
    EXPECT_EQ(storedLayout, 1);
}

TEST_F(AssetBundleTest, TheRemapVisitsEveryReferenceAndRebuildsTheLookups)
{
    AssetBundle& bundle = NewBundle();
    FillBundle(bundle);
    // Moves an id by 1000 and notes it, so the test sees both which references are visited and
    // what is written back.
    struct AddThousand : GenerateIDFunctor
    {
        int GenerateInstanceID(int id, uint32_t) override
        {
            visited.push_back(id);
            return id + 1000;
        }
        std::vector<int> visited;
    } functor;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    bundle.TransferPPtrRemap(transfer);

    // The order is the preload table, the container and then the main asset. Asset 21 appears
    // twice because the functor is called once for a reference, not once for an id.
    EXPECT_EQ(functor.visited, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 21}));
    EXPECT_EQ(bundle.m_MainAsset.asset.GetInstanceID(), 1021);
    // The old id must be gone and the new one found. Tables left from before the remap would fail
    // both checks.
    EXPECT_EQ(bundle.FindAssetInfo(21), nullptr);
    ASSERT_NE(bundle.FindAssetInfo(1021), nullptr);
    dynamic_array<int> preload(kMemTest);
    EXPECT_TRUE(bundle.GetPreloadData(1021, preload));
    // The slice of the first entry is still 4 and 3, now over the remapped table 1011 to 1017,
    // which gives 1015 to 1017.
    EXPECT_EQ(std::vector<int>(preload.begin(), preload.end()), (std::vector<int>{1015, 1016, 1017}));
}

struct LookupCase
{
    int32_t pathFlags;
    bool explicitLayout;
    const char* name;
    int expectedAsset;  // 0: nothing found
};

class AssetBundleLookup : public AssetBundleTest, public testing::WithParamInterface<LookupCase>
{
};

// A hit must be a range of exactly one entry, and a miss an empty range whose two ends are equal.
// Each row of kLookupCases builds its own bundle with the same two assets.
TEST_P(AssetBundleLookup, FindsByPathAndByFileNameAsThePathFlagsAllow)
{
    const LookupCase& lookup = GetParam();
    AssetBundle& bundle = NewBundle();
    bundle.m_PathFlags = lookup.pathFlags;
    bundle.m_ExplicitDataLayout = lookup.explicitLayout;
    AddContainerEntry(bundle, "assets/textures/hero.png", MakeAssetInfo(30, 0, 1));
    AddContainerEntry(bundle, "assets/sounds/jump.ogg", MakeAssetInfo(31, 1, 1));
    bundle.BuildLookupTables();

    AssetBundle::AssetRange found = bundle.GetAssetInfos(lookup.name);
    if (lookup.expectedAsset == 0)
    {
        EXPECT_EQ(found.first, found.second) << lookup.name;
        return;
    }
    ASSERT_NE(found.first, found.second) << lookup.name;
    EXPECT_EQ(found.first->second.asset.GetInstanceID(), lookup.expectedAsset);
    EXPECT_EQ(std::next(found.first), found.second);
}

// Bit 1 of the path flags allows the file name without its extension and bit 2 the name with it,
// so 3 allows both and 0 leaves the full path alone. Names are matched without regard to case, and
// a backslash counts as a slash. A part of a path, such as "textures/hero", finds nothing. With
// the explicit layout the case of a full path matters.
const LookupCase kLookupCases[] = {
    {3, false, "assets/textures/hero.png", 30},
    {3, false, "Assets/Textures/Hero.PNG", 30},
    {3, false, "assets\\textures\\hero.png", 30},
    {3, false, "hero", 30},
    {3, false, "jump.ogg", 31},
    {3, false, "other/hero.png", 0},
    {3, false, "textures/hero", 0},
    {1, false, "hero", 30},
    {1, false, "hero.png", 0},
    {2, false, "hero", 0},
    {2, false, "hero.png", 30},
    {0, false, "hero", 0},
    {0, false, "hero.png", 0},
    {0, false, "assets/sounds/jump.ogg", 31},
    {3, true, "Assets/Textures/Hero.png", 0},
    {3, true, "assets/textures/hero.png", 30},
};
INSTANTIATE_TEST_SUITE_P(Flags, AssetBundleLookup, testing::ValuesIn(kLookupCases));

TEST_F(AssetBundleTest, PreloadSlicesAndRepeatedAssets)
{
    AssetBundle& bundle = NewBundle();
    // The id is 100 plus the index, so a result can be read as positions in the table: 104 is
    // entry 4.
    for (int id = 100; id < 110; ++id)
        bundle.m_PreloadTable.push_back(PPtr<Object>(id));
    AddContainerEntry(bundle, "a", MakeAssetInfo(40, 4, 3));
    AddContainerEntry(bundle, "b", MakeAssetInfo(40, 0, 1));
    // This slice would reach index 57, but the table ends at 9. It is cut to entries 8 and 9 and
    // isn't treated as a failure.
    AddContainerEntry(bundle, "c", MakeAssetInfo(41, 8, 50));
    bundle.BuildLookupTables();

    dynamic_array<int> preload(kMemTest);
    ASSERT_TRUE(bundle.GetPreloadData(40, preload));
    EXPECT_EQ(std::vector<int>(preload.begin(), preload.end()), (std::vector<int>{104, 105, 106}))
        << "the first entry of an asset id is kept";
    // Emptied first, so what is compared next can't include ids from the call before.
    preload.clear();
    ASSERT_TRUE(bundle.GetPreloadData(41, preload));
    EXPECT_EQ(std::vector<int>(preload.begin(), preload.end()), (std::vector<int>{108, 109}))
        << "a slice past the table's end gives what lies inside";
    // An asset that isn't in the container is reported by the return value.
    EXPECT_FALSE(bundle.GetPreloadData(42, preload));
}

// A good stream is written once, and each case then damages its own copy. A damaged read has to
// come back with an error in the log instead of allocating by a false count or reading past the
// end.
TEST_F(AssetBundleTest, DamagedStreamsAreRefusedWithAnErrorAndLeaveContainersEmpty)
{
    AssetBundle& written = NewBundle();
    FillBundle(written);
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer writer;
    writer.GetCachedWriter().InitWrite(sink);
    written.TransferStreamWrite(writer);
    ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());

    // The reader is told the size of the data it is given, so for the shortened copy the stream
    // ends at the cut. Any error is reported through the log, which is what the cases look at.
    auto read = [&](const dynamic_array<uint8_t>& data, AssetBundle& bundle) {
        MemoryCacheReader source(data);
        StreamReadTransfer transfer(0, kMemTest);
        transfer.GetCachedReader().InitRead(source, 0, data.size());
        bundle.TransferStreamRead(transfer);
        transfer.GetCachedReader().End();
    };

    // The container count (after the name and the preload table) claims more entries than bytes remain.
    dynamic_array<uint8_t> hugeCount = bytes;
    // Adds up what comes before the count: 4 bytes for the name's length, 12 for "level bundle",
    // which needs no padding, 4 for the preload count and 7 references of 12 bytes. That makes
    // 104.
    const size_t containerCountAt = 4 + 12 + 4 + 7 * 12;
    // The largest positive int32_t, so the count isn't refused merely for being negative.
    const int32_t huge = 0x7fffffff;
    std::memcpy(hugeCount.data() + containerCountAt, &huge, 4);
    {
        LogCapture log;
        AssetBundle& bundle = NewBundle();
        read(hugeCount, bundle);
        EXPECT_TRUE(bundle.m_Container.empty());
        EXPECT_FALSE(log.GetEntries().empty());
    }

    dynamic_array<uint8_t> truncated = bytes;
    // Half of the stream ends within the container, ahead of the dependencies and scene hashes.
    // Both must therefore come out empty.
    truncated.resize_uninitialized(bytes.size() / 2);
    {
        LogCapture log;
        AssetBundle& bundle = NewBundle();
        read(truncated, bundle);
        EXPECT_FALSE(log.GetEntries().empty());
        EXPECT_TRUE(bundle.m_SceneHashes.empty());
        EXPECT_TRUE(bundle.m_Dependencies.empty());
    }
}

// A bundle archive as the build makes it: one serialized file holding the
// bundle object and its assets, inside an archive mounted under "archive:".
class MountedBundleArchive : public AssetBundleTest
{
protected:
    void SetUp() override { CreatePersistentManager(); }
    // The test's own objects go first, then those that loading created, which m_Objects doesn't
    // list. The manager follows, and the archive is unmounted last, so it is still there while the
    // manager shuts down.
    void TearDown() override
    {
        AssetBundleTest::TearDown();
        dynamic_array<Object*> loaded(kMemTest);
        Object::FindObjectsOfClass(NamedObject::s_ClassTypeRecord, loaded, false);
        for (Object* object : loaded)
        {
            // The search finds objects by class, whatever their origin. Only those that belong to
            // a file are freed here.
            if (object->IsPersistent())
                DestroyAndFreeObject(object);
        }
        DestroyPersistentManager();
        // Skipped when the mount was never reached or failed.
        if (m_Mounted)
            GetFileSystem()->Unmount(&m_Chain);
    }

    std::string WriteBundleArchive()
    {
        StoredAssetBundle bundle(3);
        bundle.name = "heroes";
        // The table holds shield (3) before hero (2). Hero's slice of 0 and 2 takes both, while
        // shield's slice of 0 and 1 takes itself alone. The ids are those given to AddObject
        // below.
        bundle.preloadTable.push_back(LocalReference(3));
        bundle.preloadTable.push_back(LocalReference(2));
        bundle.AddAsset("assets/art/hero.png", LocalReference(2), 0, 2);
        bundle.AddAsset("assets/art/shield.png", LocalReference(3), 0, 1);
        bundle.mainAsset = StoredAssetInfo{0, 2, LocalReference(2)};

        // PreloadData serves here as a simple class with a name. These two objects are just the
        // source for writing, and the test later looks at the copies loaded from the archive.
        PreloadData* hero = static_cast<PreloadData*>(Object::ProduceObject(
            PreloadData::s_ClassTypeRecord, &PreloadData::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        PreloadData* shield = static_cast<PreloadData*>(Object::ProduceObject(
            PreloadData::s_ClassTypeRecord, &PreloadData::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(hero);
        m_Objects.push_back(shield);
        hero->SetName("hero");
        shield->SetName("shield");
        WritableObject heroWritable(*hero);
        WritableObject shieldWritable(*shield);

        // Without type trees the objects have to be read straight in their current layout, so the
        // bundle is stored as version 3.
        SerializedFileWriter writer(SerializedFileWriter::kWithoutTypeTrees);
        writer.AddObject(1, bundle);
        writer.AddObject(2, heroWritable);
        writer.AddObject(3, shieldWritable);
        dynamic_array<uint8_t> file(kMemTest);
        EXPECT_TRUE(writer.Write(file));

        ArchiveStorageWriter archive;
        // The folder and the file have the same name. Under the mount point the path becomes
        // "archive:/CAB-heroes/CAB-heroes", as the test spells it.
        EXPECT_TRUE(archive.AddFile("CAB-heroes/CAB-heroes", file.data(), file.size()));
        const std::string path = m_Folder / "heroes.bundle";
        EXPECT_TRUE(archive.WriteToFile(ArchiveWriterSettings{}, path.c_str()));
        return path;
    }

    // The archive handler also claims the archive file's own folder: a chain
    // in front of the local files lets the archive file itself open.
    void Mount(const std::string& archivePath)
    {
        m_Handler = std::make_unique<ArchiveFileSystem>(kMemFile, "archive:");
        // A failed assertion leaves Mount but not the test, and m_Mounted stays false, so TearDown
        // doesn't unmount a chain that isn't there.
        ASSERT_TRUE(m_Handler->Mount(archivePath.c_str()));
        m_Chain.Add(&GetFileSystem()->GetLocal());
        m_Chain.Add(m_Handler.get());
        ASSERT_TRUE(GetFileSystem()->Mount(&m_Chain));
        m_Mounted = true;
    }

    ScopedAsyncReadManager m_ReadManager;
    TemporaryFolder m_Folder;
    // Members are destroyed in reverse order, so the chain goes before this handler, to which it
    // holds a pointer, and the handler before the folder with its archive file.
    std::unique_ptr<ArchiveFileSystem> m_Handler;
    HandlerChain m_Chain;
    bool m_Mounted = false;
};

TEST_F(MountedBundleArchive, TheBundleReadFromTheArchiveFindsItsAssetsAndPreloadSlices)
{
    Mount(WriteBundleArchive());
    const char* path = "archive:/CAB-heroes/CAB-heroes";
    PathNamePersistentManager& manager = GetPersistentManager();
    // A result of 0 means that the file was loaded. The ids 1, 2 and 3 asked for afterwards are
    // those used when the file was written.
    ASSERT_EQ(manager.LoadFileCompletely(path), 0);

    AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::FindLiveObject(manager.GetInstanceIDFromPathAndFileID(path, 1)));
    ASSERT_NE(bundle, nullptr);
    const int heroID = manager.GetInstanceIDFromPathAndFileID(path, 2);
    const int shieldID = manager.GetInstanceIDFromPathAndFileID(path, 3);
    EXPECT_STREQ(bundle->GetName(), "heroes");

    // Found by file name without extension and in another case, which the stored path flags of 3
    // allow.
    AssetBundle::AssetRange byName = bundle->GetAssetInfos("Hero");
    ASSERT_NE(byName.first, byName.second);
    EXPECT_EQ(byName.first->second.asset.GetInstanceID(), heroID);
    // Follows the reference to the loaded object, so the test sees that the id leads to the right
    // asset and not just that it matches.
    PreloadData* hero = dynamic_cast<PreloadData*>(byName.first->second.asset.Resolve());
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->GetName(), "hero");
    AssetBundle::AssetRange byPath = bundle->GetAssetInfos("assets/art/shield.png");
    ASSERT_NE(byPath.first, byPath.second);
    EXPECT_EQ(byPath.first->second.asset.GetInstanceID(), shieldID);

    dynamic_array<int> preload(kMemTest);
    ASSERT_TRUE(bundle->GetPreloadData(heroID, preload));
    // The local references 3 and 2 have become instance ids, and the order of the table is kept:
    // shield first, then hero.
    EXPECT_EQ(std::vector<int>(preload.begin(), preload.end()), (std::vector<int>{shieldID, heroID}));
    EXPECT_EQ(bundle->GetStoredClassOf(heroID), &PreloadData::s_ClassTypeRecord);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), heroID);
}
}
