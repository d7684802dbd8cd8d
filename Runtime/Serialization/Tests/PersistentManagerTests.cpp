/*
 * Exercises the manager that gives each pair of file path and local identifier an instance id and
 * reads objects from files. Tests write small asset files to a temporary folder, load them on the
 * main thread or through the threaded calls, and look at the resulting live objects. A threaded
 * load leaves finished objects waiting, and they become live only when they are integrated.
 * AfterLoadLog records a \"prepare\" line when an object has been read and an \"awake\" line when
 * it is woken, so its contents show what was read again and in which order. Each test gets a new
 * manager, but the log and the static switches of TestAsset are shared and have to be reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Tests/PersistentTestClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
class PersistentManagerTest : public testing::Test
{
protected:
    // Files are read through the async read manager, as in the player.
    static void SetUpTestSuite()
    {
        RegisterPersistentTestClasses();
        // Created before the first persistent manager and destroyed after the last, so every file
        // a test opens can be read through it.
        CreateAsyncReadManager();
    }
    static void TearDownTestSuite() { DestroyAsyncReadManager(); }

    void SetUp() override
    {
        // Ids start again from 2 with each new manager. Tests that compare against literal ids
        // such as 44 depend on this.
        CreatePersistentManager();
        AfterLoadLog().clear();
    }

    void TearDown() override
    {
        // Reset here and not in the test that sets it, so that a failed ASSERT cannot carry the
        // setting into the next test.
        TestAsset::s_DereferenceWhileReading = 0;
        dynamic_array<Object*> loaded(kMemTest);
        // The objects are collected first and destroyed afterwards, so the search does not run
        // over a set that is changing.
        Object::FindObjectsOfClass(TestAsset::s_ClassTypeRecord, loaded, false);
        for (Object* object : loaded)
            DestroyAndFreeObject(object);
        // Comes after the objects, because destroying a persistent object also updates the
        // manager's record of its file.
        DestroyPersistentManager();
    }

    PathNamePersistentManager& Manager() { return GetPersistentManager(); }

    // Building the string from iterators keeps zero bytes, which would end a C string. The
    // returned path is what the tests pass to the manager.
    std::string Store(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return m_Folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // Finds an object only if it is already live, whereas ResolvePPtr also loads it. The cast is
    // unchecked, so the id has to belong to a TestAsset.
    TestAsset* Live(int instanceID) { return static_cast<TestAsset*>(Object::FindLiveObject(instanceID)); }
    // Not a pure lookup: the first request for a pair uses up the next id, so the order of these
    // calls decides the numbers. The file need not exist.
    int IdOf(const std::string& path, int64_t localIdentifier)
    {
        return Manager().GetInstanceIDFromPathAndFileID(path.c_str(), localIdentifier);
    }
    size_t CountInLog(const std::string& entry)
    {
        size_t count = 0;
        // Whole lines are compared, so an entry for id 4 does not count one for id 44.
        for (const std::string& line : AfterLoadLog())
            count += line == entry;
        return count;
    }

    TemporaryFolder m_Folder;
};

TEST_F(PersistentManagerTest, PathsIgnoreCaseAndIdsAreEvenFromTwo)
{
    int index = Manager().InsertPathName("Assets/Level.assets", true);
    // The flag says whether a missing path may be added. Here the path is found despite its
    // different case, and the first spelling is the one kept.
    EXPECT_EQ(Manager().InsertPathName("assets/LEVEL.assets", true), index);
    EXPECT_EQ(Manager().InsertPathName("assets/level.assets", false), index);
    EXPECT_EQ(Manager().PathIDToPathName(index), "Assets/Level.assets");
    EXPECT_EQ(Manager().InsertPathName("unknown", false), -1);

    EXPECT_EQ(IdOf("Assets/Level.assets", 7), 2);
    EXPECT_EQ(IdOf("ASSETS/level.assets", 7), 2);
    EXPECT_EQ(IdOf("Assets/Level.assets", 8), 4);
    SerializedObjectIdentifier identifier;
    EXPECT_TRUE(Manager().InstanceIDToSerializedObjectIdentifier(4, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{index, 8}));
    // Id 6 has not been given out. The identifier still holds the previous answer, so the -1 shows
    // that a failed lookup resets it.
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(6, identifier));
    EXPECT_EQ(identifier.fileIndex, -1);
}

TEST_F(PersistentManagerTest, AWholeFileLoadReadsObjectsAndTurnsReferencesIntoIds)
{
    // Each entry holds a local identifier, a value, a name and a reference as {file id, local
    // identifier}. File id 0 is the file itself, 1 is \"shared.assets\", and 4 lies beyond the
    // single external listed.
    std::string path = Store("level.assets", WriteTestAssetFile({{1, 11, "first", {0, 2}},
                                                                 {2, 22, "second", {1, 5}},
                                                                 {3, 33, "third", {4, 1}}},
                                                                {"shared.assets"}));
    ASSERT_EQ(Manager().LoadFileCompletely(path.c_str()), 0);

    TestAsset* first = Live(IdOf(path, 1));
    TestAsset* second = Live(IdOf(path, 2));
    TestAsset* third = Live(IdOf(path, 3));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->m_Value, 11);
    EXPECT_EQ(second->m_Name, "second");
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_EQ(first->m_ReferenceID, second->GetInstanceID());
    // No file of that name is written in this test; turning a reference into an id does not
    // require its target to be there.
    EXPECT_EQ(second->m_ReferenceID, IdOf("shared.assets", 5)) << "file id 1 names the first external reference";
    EXPECT_EQ(third->m_ReferenceID, 0) << "a file id outside the externals gives no object";
    for (TestAsset* asset : {first, second, third})
    {
        EXPECT_EQ(asset->GetInstanceID() % 2, 0);
        EXPECT_GT(asset->GetInstanceID(), 0);
        EXPECT_EQ(CountInLog("prepare " + std::to_string(asset->GetInstanceID())), 1u);
        EXPECT_EQ(CountInLog("awake " + std::to_string(asset->GetInstanceID()) + " 3"), 1u);
    }
    EXPECT_EQ(Manager().GetLoadErrorMessage(path.c_str()), "");

    // Loaded objects are not read again.
    AfterLoadLog().clear();
    EXPECT_EQ(Manager().LoadFileCompletely(path.c_str()), 0);
    EXPECT_TRUE(AfterLoadLog().empty());
}

TEST_F(PersistentManagerTest, ObjectsAreConvertedWhenTheirClassChanged)
{
    std::string path = Store("old.assets", WriteTestAssetFile({{1, 11, "first"}}));
    // Switched on only after the file was written, so the stored object lacks the field. It is
    // switched off again before the first ASSERT, which could otherwise leave it on for later
    // tests.
    TestAsset::s_WithExtraField = true;
    TestAsset* asset = static_cast<TestAsset*>(ResolvePPtr(IdOf(path, 1)));
    TestAsset::s_WithExtraField = false;
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 11);
    // The file has no such field, so this value cannot have come from it.
    EXPECT_EQ(asset->m_Extra, 77);
}

TEST_F(PersistentManagerTest, PathRemapsRedirectFilesAndTheFirstRemapStays)
{
    // The files differ in both local identifier and value, so each result shows which of them was
    // opened.
    std::string real = Store("real.assets", WriteTestAssetFile({{1, 5, "remapped"}}));
    std::string other = Store("other.assets", WriteTestAssetFile({{2, 6, "other"}}));
    Manager().SetPathRemap("Library/Virtual", real.c_str());
    // Names the same path in another case, so it is a second remap and has no effect: the object
    // read below has the value 5 from the first file.
    Manager().SetPathRemap("library/virtual", other.c_str());
    TestAsset* asset = static_cast<TestAsset*>(ResolvePPtr(IdOf("library/VIRTUAL", 1)));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 5);

    // Without its remap the path names a new target once the file is closed.
    Manager().SetPathRemap("LIBRARY/virtual", "");
    Manager().SetPathRemap("library/virtual", other.c_str());
    Manager().UnloadStream("library/virtual", false);
    EXPECT_EQ(Live(IdOf("library/virtual", 1)), asset) << "closing a file keeps its objects";
    TestAsset* moved = static_cast<TestAsset*>(ResolvePPtr(IdOf("library/virtual", 2)));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->m_Value, 6);
}

// Follows a whole-file load from a second thread to integration. The ids handed out form one run
// with a step of two, and the references inside the file follow that run.
TEST_F(PersistentManagerTest, AWholeFileLoadOnTheLoadingThreadGetsSequentialIds)
{
    // Uses up the ids 2 to 40, so the run given to the load cannot be mistaken for a fresh start
    // at 2.
    for (int64_t local = 1; local <= 20; ++local)
        IdOf("elsewhere", local);
    std::string path = Store("level0", WriteTestAssetFile({{1, 1, "a"}, {2, 2, "b"}, {3, 3, "c"}, {4, 4, "d"},
                                                           {5, 5, "e", {0, 3}}}));

    // Carries arguments to the loading thread and results back. It lives on the test's stack, so
    // the thread has to finish before the test leaves this scope.
    struct Load
    {
        const char* path;
        int64_t locals[5] = {1, 2, 3, 4, 5};
        int ids[5] = {};
        // Starts at -1 so that a thread which did no work is not taken for success, which is 0.
        int result = -1;
        float progress = 0.0f;
    } load{path.c_str()};
    Thread loadingThread;
    // The lambda captures nothing, so it can be passed as a plain function pointer; all its data
    // comes through the pointer to load.
    loadingThread.Run(
        [](void* data) -> void* {
            Load& load = *static_cast<Load*>(data);
            LoadProgress progress;
            progress.progressOut = &load.progress;
            // Five objects read out of a total of five, scaled by 0.9, give the final 0.9 checked
            // below.
            progress.scale = 0.9f;
            progress.total = 5;
            load.result =
                GetPersistentManager().LoadFileCompletelyThreaded(load.path, load.locals, load.ids, 5, true, progress);
            return nullptr;
        },
        &load);
    // The results may be read only after this wait, since nothing else orders the two threads'
    // access to them.
    loadingThread.WaitForExit(false);

    ASSERT_EQ(load.result, 0);
    EXPECT_FLOAT_EQ(load.progress, 0.9f);
    EXPECT_EQ(std::vector<int>(load.ids, load.ids + 5), (std::vector<int>{44, 46, 48, 50, 52}));
    EXPECT_EQ(Live(44), nullptr) << "not integrated yet";
    // The object has been read completely but is still held apart from the live ones.
    EXPECT_NE(Manager().GetThreadedObjectIfCompleted(44), nullptr);

    dynamic_array<int> integration(kMemTest);
    Manager().PrepareThreadedObjectsForIntegration(integration);
    ASSERT_EQ(integration.size(), 5u);
    for (int instanceID : integration)
    {
        // The integration mutex is taken before each integration. TryLock has to succeed on every
        // pass although the loop itself does not unlock it.
        ASSERT_TRUE(Manager().GetIntegrationMutex().TryLock());
        EXPECT_NE(Manager().IntegrateThreadedObject(instanceID), nullptr);
    }
    TestAsset* last = Live(52);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_Value, 5);
    // Object 5 refers to {0, 3}. Local identifier 3 is third in the run, so its id is 44 + 2 * 2 =
    // 48.
    EXPECT_EQ(last->m_ReferenceID, 48);
    EXPECT_FALSE(last->IsPersistent());
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(44, identifier)) << "the range is gone";
    // The next new id follows the run: 44 to 52 are not handed out again even though they no
    // longer name anything in the file.
    EXPECT_EQ(IdOf("elsewhere", 99), 54);
}

TEST_F(PersistentManagerTest, ACompletedThreadedObjectIsIntegratedWithoutAnotherRead)
{
    std::string path = Store("assets", WriteTestAssetFile({{1, 11, "first"}, {2, 22, "second"}}));
    // Local identifier 2 is asked for first and gets id 2, and local identifier 1 gets id 4.
    // Request order and id order both run against the file, so only sorting by local identifier
    // gives the log expected below. The trailing 0 stands for no object.
    int ids[] = {IdOf(path, 2), IdOf(path, 1), 0};
    LoadProgress progress;
    progress.total = 3;
    Manager().LoadObjectsThreaded(ids, 3, progress, true);
    EXPECT_EQ(AfterLoadLog(), (std::vector<std::string>{"prepare " + std::to_string(ids[1]),
                                                         "prepare " + std::to_string(ids[0])}))
        << "sorted by local identifier";

    AfterLoadLog().clear();
    // The log gains an awake line but no prepare line: the waiting object is taken over, not read
    // from the file again.
    Object* second = ReadObjectByInstanceID(ids[0]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Live(ids[0]), second);
    EXPECT_EQ(AfterLoadLog(), (std::vector<std::string>{"awake " + std::to_string(ids[0]) + " 3"}));

    AfterLoadLog().clear();
    // At this point ids[0] is live, ids[1] is still waiting and the last entry is 0, which leaves
    // nothing to read.
    Manager().LoadObjectsThreaded(ids, 3, progress, true);
    EXPECT_TRUE(AfterLoadLog().empty()) << "live and waiting objects are not read again";
    Manager().IntegrateAllThreadedObjects();
    EXPECT_NE(Live(ids[1]), nullptr);
}

TEST_F(PersistentManagerTest, TheMainThreadFormOfTheThreadedLoadIntegratesWhatItReads)
{
    std::string path = Store("assets", WriteTestAssetFile({{1, 11, "first"}, {2, 22, "second"}}));
    int ids[] = {IdOf(path, 2), IdOf(path, 1), 0};
    // The form without a progress record is called through the base class.
    PersistentManager& manager = Manager();
    manager.LoadObjectsThreaded(ids, 3);
    // Read in file order; woken in any order.
    std::vector<std::string> log = AfterLoadLog();
    // Two prepare lines followed by two awake lines: everything is read before the first object is
    // woken.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "prepare " + std::to_string(ids[1]));
    EXPECT_EQ(log[1], "prepare " + std::to_string(ids[0]));
    std::vector<std::string> woken(log.begin() + 2, log.end());
    std::vector<std::string> expected = {"awake " + std::to_string(ids[0]) + " 3",
                                         "awake " + std::to_string(ids[1]) + " 3"};
    // Sorting both lists as text compares which objects were woken, not their order.
    std::sort(woken.begin(), woken.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(woken, expected);
    EXPECT_NE(Live(ids[0]), nullptr);
    EXPECT_NE(Live(ids[1]), nullptr);
}

TEST_F(PersistentManagerTest, AProgressRecordWithoutObjectsReceivesOne)
{
    float received = -1.0f;
    LoadProgress progress;
    progress.progressOut = &received;
    // This id belongs to no file, so nothing is read. The progress still has to end at 1, and the
    // initial -1 shows that it was really written.
    int unknown = 12345;
    Manager().LoadObjectsThreaded(&unknown, 1, progress, false);
    EXPECT_FLOAT_EQ(received, 1.0f);
}

TEST_F(PersistentManagerTest, ADereferenceDuringAReadGivesTheRecursionError)
{
    std::string path = Store("assets", WriteTestAssetFile({{1, 11, "first"}}));
    // Makes the asset dereference this id while it is being read itself. The nested request gives
    // null and logs one error, while the outer load still succeeds.
    TestAsset::s_DereferenceWhileReading = IdOf("other.assets", 3);
    LogCapture log("Recursive Serialization");
    TestAsset* asset = static_cast<TestAsset*>(ResolvePPtr(IdOf(path, 1)));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->dereferenced, nullptr);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of "
              "C# classes may not load objects either. See stacktrace.)");
}

TEST_F(PersistentManagerTest, DestroyedObjectsLeaveTheDiskAndKeepTheirFileOpen)
{
    std::string path = Store("assets", WriteTestAssetFile({{1, 11, "first"}, {2, 22, "second"}}));
    std::string idle = Store("idle", WriteTestAssetFile({{1, 1, "idle"}}));
    ASSERT_NE(ResolvePPtr(IdOf(idle, 1)), nullptr);
    int first = IdOf(path, 1);
    EXPECT_TRUE(Manager().IsObjectAvailableOnDisk(first));
    // Resolving loads the object, which is then destroyed. From here on the manager treats it as
    // absent from the file, and only identifier 2 is still listed.
    DestroyAndFreeObject(ResolvePPtr(first));
    EXPECT_FALSE(Manager().IsObjectAvailableOnDisk(first));
    dynamic_array<int64_t> identifiers(kMemTest);
    Manager().GetAllFileIDs(path.c_str(), identifiers);
    EXPECT_EQ(std::vector<int64_t>(identifiers.begin(), identifiers.end()), (std::vector<int64_t>{2}));

    LogCapture log("Unloading");
    Manager().UnloadIdleSerializedFiles();
    // Two files were open. Only the idle one is closed; the file with the destroyed object is the
    // one still counted as loaded.
    EXPECT_EQ(log.GetConsoleText(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n");
    EXPECT_NE(Live(IdOf(idle, 1)), nullptr) << "closing a file keeps its objects";
    EXPECT_NE(Manager().GetSerializedFile(path.c_str()), nullptr);
}

TEST_F(PersistentManagerTest, PreallocatedObjectsThatCanNoLongerBeReadAreDropped)
{
    std::string path = Store("assets", WriteTestAssetFile({{1, 11, "first"}, {2, 22, "second"}}));
    int first = IdOf(path, 1);
    // Creates the object without reading it, so it exists for the threaded calls but does not
    // count as completed.
    ASSERT_NE(Manager().PreallocateObjectThreaded(first), nullptr);
    EXPECT_EQ(Manager().GetThreadedObjectIfCompleted(first), nullptr);
    // Takes away the file entry the pending read would need, leaving a preallocated object that
    // can no longer be filled.
    Manager().MakeObjectUnpersistent(first, kMakeUnpersistentDestroyFromFile);

    int second = IdOf(path, 2);
    LoadProgress progress;
    // Asks only for the second object, but the load also drops the first, which can no longer be
    // read.
    Manager().LoadObjectsThreaded(&second, 1, progress, false);
    EXPECT_EQ(Manager().GetThreadedObject(first), nullptr);
    EXPECT_NE(Manager().GetThreadedObjectIfCompleted(second), nullptr);
    // Makes the second object live, so that TearDown finds and destroys it.
    Manager().IntegrateAllThreadedObjects();
}

TEST_F(PersistentManagerTest, ReferencesOutsideAReadAreRefused)
{
    LogCapture log("can only be resolved");
    EXPECT_EQ(Manager().FileReferenceToInstanceID(FileReference{0, 4}), 0);
    EXPECT_EQ(Manager().FileReferenceToInstanceID(FileReference{3, 4}), 0);
    EXPECT_EQ(Manager().FileReferenceToInstanceID(FileReference{3, 0}), 0);
    // Three calls but two messages: a path id of zero is an empty reference and gives 0 silently,
    // whatever its file id.
    EXPECT_EQ(log.GetEntries().size(), 2u);
    LogCapture writeLog("can only be stored");
    // The id itself is valid, but no object is being written, so there is no file for the
    // reference to be relative to.
    EXPECT_EQ(Manager().InstanceIDToFileReference(IdOf("assets", 1)).pathID, 0);
    EXPECT_EQ(writeLog.GetEntries().size(), 1u);
}

TEST_F(PersistentManagerTest, LoadErrorsAreExplainedExceptTooLargeFiles)
{
    std::vector<uint8_t> newer = WriteTestAssetFile({{1, 11, "first"}});
    // Raising this one header byte makes an otherwise whole file count as a newer version.
    newer[11] = 18;
    std::string newerPath = Store("newer", newer);
    // Forty bytes are more than the 20-byte header needs, so the file is rejected for what the
    // header says and not for its length.
    std::string garbage = Store("garbage", std::vector<uint8_t>(40, 0));
    std::string large = m_Folder / "large";
    int descriptor = open(large.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(descriptor, 0);
    // Gives the file a length of 4294967296 bytes without writing any data. The shift is done in
    // off_t because 32 is too far for a 32-bit int.
    ASSERT_EQ(ftruncate(descriptor, off_t(1) << 32), 0);
    close(descriptor);

    LogCapture log;
    // Each file has to fail to open first, since the messages checked below explain a recorded
    // failure.
    for (const std::string& path : {newerPath, garbage, large})
        EXPECT_EQ(Manager().GetSerializedFile(path.c_str()), nullptr);
    auto message = [this](const std::string& path) { return std::string(Manager().GetLoadErrorMessage(path.c_str()).c_str()); };
    EXPECT_EQ(message(newerPath),
              "Failed to load '" + newerPath +
                  "' because its serialized file version is higher than what this version of Fenra supports.");
    EXPECT_EQ(message(garbage), "Failed to load '" + garbage + "': its header is not a serialized file's.");
    EXPECT_EQ(message("never seen"), "Unknown error occurred while loading 'never seen'.");
    // A failure may come without a message, so an empty text does not prove that the file opened.
    EXPECT_EQ(message(large), "");

    // A damaged file is named with what is wrong with it.
    const std::vector<uint8_t> whole = WriteTestAssetFile({{1, 11, "first"}});
    // The cuts end before the header, inside it and after it. The last is noticed because the
    // header gives the full file size, which is then 5 bytes more than are there.
    const struct
    {
        const char* name;
        size_t size;
        std::string reason;
    } cut[] = {
        {"empty", 0, "the file is empty"},
        {"short", 10, "the file is 10 bytes, shorter than a serialized file's 20-byte header"},
        {"truncated", whole.size() - 5,
         "the file is truncated: " + std::to_string(whole.size() - 5) + " bytes of the " +
             std::to_string(whole.size()) + " its header gives"},
    };
    for (const auto& c : cut)
    {
        // Every case has its own file name, so no result can come from an earlier case.
        const std::string path = Store(c.name, std::vector<uint8_t>(whole.begin(), whole.begin() + c.size));
        EXPECT_EQ(Manager().GetSerializedFile(path.c_str()), nullptr) << c.name;
        EXPECT_EQ(message(path), "Failed to load '" + path + "': " + c.reason + ".");
    }
}

TEST_F(PersistentManagerTest, AnObjectReadPastItsBytesMarksItsFileDamaged)
{
    std::vector<uint8_t> bytes = WriteTestAssetFile({{1, 11, "first"}, {2, 22, "second"}});
    // Stored before the bytes are altered below, to show that the same content reads without an
    // error.
    const std::string good = Store("good", bytes);
    // The stored length of "second" (little-endian) reaches far past the file.
    const std::string name = std::string("\x06\0\0\0", 4) + "second";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // The highest byte of the little-endian length, which turns 6 into 0x7f000006, or 2130706438.
    at[3] = 0x7f;
    const std::string damaged = Store("damaged", bytes);

    LogCapture log;
    EXPECT_EQ(Manager().LoadFileCompletely(good.c_str()), 0);
    EXPECT_EQ(Manager().GetReadErrorMessage(good.c_str()), "");
    Manager().LoadFileCompletely(damaged.c_str());
    EXPECT_TRUE(log.HasMessage("The file '" + damaged + "' is corrupted!"));
    // Read errors and load errors are kept apart: this file opened normally, and only reading an
    // object from it failed.
    EXPECT_EQ(std::string(Manager().GetReadErrorMessage(damaged.c_str()).c_str()),
              "The file '" + damaged + "' could not be read whole.");
    EXPECT_EQ(Manager().GetLoadErrorMessage(damaged.c_str()), "") << "the file itself opened";
    // For an unknown path this message is empty, whereas GetLoadErrorMessage answers with a
    // general text.
    EXPECT_EQ(Manager().GetReadErrorMessage("never seen"), "");
}
} // namespace
