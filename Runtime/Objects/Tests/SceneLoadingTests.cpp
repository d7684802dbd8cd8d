#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/Modules/IAudio.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Objects/Modules/IEnlighten.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/ScenePlayerService.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Per-scene managers of a test build: RenderSettings (104) and LightmapSettings (157).
template<int kClassID>
class SceneSettings : public LevelGameManager
{
public:
    // Each instantiation has its own record, so the two aliases are separate classes to the
    // registry although they share all their code.
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using LevelGameManager::LevelGameManager;
};
using TestRenderSettings = SceneSettings<104>;
using TestLightmapSettings = SceneSettings<157>;
// The factory lets an instance be made from the record alone, both for an object in a file and for
// a scene that lacks this manager. The class name is the one that appears in log messages.
template<>
ClassTypeRecord TestRenderSettings::s_ClassTypeRecord{.base = &LevelGameManager::s_ClassTypeRecord,
                                                      .factory = &ObjectFactory<TestRenderSettings>,
                                                      .className = "RenderSettings",
                                                      .persistentTypeID = 104,
                                                      .size = sizeof(TestRenderSettings)};
template<>
ClassTypeRecord TestLightmapSettings::s_ClassTypeRecord{.base = &LevelGameManager::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<TestLightmapSettings>,
                                                        .className = "LightmapSettings",
                                                        .persistentTypeID = 157,
                                                        .size = sizeof(TestLightmapSettings)};

std::vector<std::pair<std::string, int>> s_LevelMessages;

// The handler is registered for Transform, which makes the cast to Component valid and gives one
// entry per game object reached: its name and the build index that was sent.
void RecordLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    s_LevelMessages.emplace_back(static_cast<Component*>(receiver)->GetGameObjectPtr()->GetName(),
                                 data.GetData<int32_t>());
}

// The player's unload of the old world, as Runtime/Misc does it: every game
// object neither persistent nor kept through the switch goes, roots first,
// and the scene manager forgets the old scenes.
void UnloadOldWorld()
{
    // Instance IDs are collected rather than pointers, because destroying a root also destroys its
    // children, which come later in the same list.
    dynamic_array<int> gameObjects(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(GameObject::s_ClassTypeRecord, gameObjects, true);
    // The first pass takes roots together with their hierarchies; the second takes what is left
    // below a parent that the first pass skipped.
    for (bool roots : {true, false})
    {
        for (int instanceID : gameObjects)
        {
            auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(instanceID));
            // Null means that the object already went with a parent earlier in the loop.
            if (gameObject == nullptr || gameObject->IsPersistent() || (gameObject->GetHideFlags() & 4) != 0)
                continue;
            auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
            // A game object without a transform has no parent and so already goes in the first
            // pass.
            if (roots && transform != nullptr && transform->GetParent() != nullptr)
                continue;
            DestroyObjectImmediate(gameObject, false);
        }
    }
    // Whatever root survived the loops is only detached here, not destroyed.
    GetRuntimeSceneManager().UnloadAllScenesKeepingObjects();
}

// The player as the tests see it: it records its steps, and each test sets
// the build scenes or the procedural system it needs.
class RecordingPlayer final : public ScenePlayerService
{
public:
    // With level1File set, the build's scenes: 0 "Assets/Scenes/Start.fenra"
    // from "level0", 1 "Assets/Scenes/Level1.fenra" from level1File.
    int BuildSceneCount() override { return level1File.empty() ? 0 : 2; }
    // Only the bare names are known: "Start" gives 0, "Level1" gives 1, and any other name, a full
    // path included, gives -1.
    int FindBuildScene(const char* name) override
    {
        if (level1File.empty())
            return -1;
        return std::string(name) == "Start" ? 0 : std::string(name) == "Level1" ? 1 : -1;
    }
    // "level0" is no real path, so a test that loads scene 0 has to remap it to a written file
    // first.
    void GetBuildScene(int index, core::string& path, core::string& sceneFile) override
    {
        path = index == 0 ? "Assets/Scenes/Start.fenra" : "Assets/Scenes/Level1.fenra";
        sceneFile = index == 0 ? "level0" : level1File.c_str();
    }

    void AdditiveSceneLoaded() override { steps.push_back("additive"); }
    void LevelLoaded(const core::string& path) override { steps.push_back("level " + std::string(path.c_str())); }
    void FirstSceneLoaded() override { steps.push_back("first scene"); }
    // This step does real work instead of recording: without it a single-mode load would leave the
    // old game objects alive.
    void UnloadSceneObjects() override { UnloadOldWorld(); }
    void AfterWorldLoaded() override { steps.push_back("world"); }
    void ResetLevelTime() override { steps.push_back("level time"); }

    void AsyncUploadStep() override { ++uploadSteps; }
    // From the loading thread.
    void AddProceduralPendingLoad() override { ++pendingLoads; }
    bool IsProceduralProcessing() override { return proceduralBusy; }
    // Keeps the flag of each update, so a test can see both how many there were and whether they
    // were synchronous.
    void UpdateProcedural(bool synchronous) override { proceduralUpdates.push_back(synchronous); }
    // A worker that is done with its batch once it is waited for.
    void WaitForProceduralWorker(double) override
    {
        ++workerWaits;
        proceduralBusy = false;
    }

    std::vector<std::string> steps;
    std::string level1File;
    int uploadSteps = 0;
    // Atomic because the loading thread increments it while a test reads it on the main thread.
    std::atomic<int> pendingLoads = 0;
    std::atomic<bool> proceduralBusy = false;
    std::vector<bool> proceduralUpdates;
    int workerWaits = 0;
};

// Records what the GI runtime hears, with the thread it hears it on.
class RecordingEnlighten : public IEnlighten
{
public:
    bool PreloadSceneGIData(int, int32_t sceneHandle, Object& settings) override
    {
        Record("preload " + std::to_string(sceneHandle) + " " + settings.GetClassTypeRecord()->className);
        // Counts down on each call. Starting from 2 the values are 1, 0 and -1, so two answers are
        // false and the third is true; starting from 0 the first answer is already true.
        return --unreadyAnswers < 0;
    }
    void OnSceneLoadStarted() override { Record("started"); }
    void TakeSceneLightingData(int32_t sceneHandle) override { Record("take " + std::to_string(sceneHandle)); }
    void OnSceneIntegrated(int32_t sceneHandle, int32_t loadMode) override
    {
        Record("integrated " + std::to_string(sceneHandle) + " mode " + std::to_string(loadMode));
    }
    void OnSceneLoadEnded(int32_t sceneHandle) override { Record("ended " + std::to_string(sceneHandle)); }
    void SetRendererEmission(Object&, const ColorRGBAf&) override { Record("emission"); }

    // Calls arrive from the loading thread and the main thread, hence the lock. The suffix makes
    // the thread part of the compared text, so a call on the wrong thread fails a test.
    void Record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call + (CurrentThread::IsMainThread() ? "" : " (loading thread)"));
    }
    // Returns a copy taken under the lock, so a caller can compare it while further calls may
    // still come in.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    std::vector<std::string> calls;
    // Readiness answers false this many times first.
    int unreadyAnswers = 0;
};

class RecordingAudio : public IAudio
{
public:
    void OnLevelChange() override { ++levelChanges; }
    int levelChanges = 0;
};

// Stands in the 3D physics manager's slot and records its after-load modes.
class PhysicsProbe : public TestObjectBase
{
public:
    PhysicsProbe() : TestObjectBase(kMemBaseObject, kCreateObjectDefault) {}
    // Keeps each mode in order, so a test can check how often the manager was woken as well as
    // how.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

class SceneLoadingTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterObjectTestClasses();
        ClassTypeRegistry& registry = GetClassTypeRegistry();
        for (ClassTypeRecord* record : {&TestRenderSettings::s_ClassTypeRecord, &TestLightmapSettings::s_ClassTypeRecord})
        {
            // The registry outlives the suite, so a record that is already in it, as when the
            // suite runs again in one process, must not be registered twice.
            if (registry.FindByClassID(record->persistentTypeID) != record)
                registry.RegisterClass({record});
        }
        // Runs after the last registration, so that the two classes added here are covered as
        // well.
        registry.AssignRuntimeTypeIndices();
    }

    SceneLoadingTest()
    {
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.SetMessageHandler(Transform::s_ClassTypeRecord, kLevelWasLoadedMessage, &RecordLevelWasLoaded,
                                   &PlainType::Int);
        // Built after the handler is set, so that the table takes it into account.
        messages.BuildSupportTable();
        s_LevelMessages.clear();
        ServiceRegistry::Install<ScenePlayerService>(player);
        // The files are written before the scene manager exists. Their source objects therefore
        // join no scene, and the first scene starts without roots.
        m_ScenePath = WriteScene("level1", {"Hill", "Ramp"});
        m_OtherPath = WriteScene("level2", {"Cliff"});
        CreateRuntimeSceneManager();
        first = GetRuntimeSceneManager().CreateEmptySceneAndSetActive();
    }
    ~SceneLoadingTest() override
    {
        // Goes first, so that no queued or running load can add objects to the scenes while the
        // loop below empties them.
        DestroyPreloadManager();
        // What the loads made goes with its scenes.
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        // Runs one step past the list on purpose: with two scenes, 0 and 1 are the listed ones and
        // 2 stands for the DontDestroyOnLoad scene, which the list leaves out.
        for (size_t i = 0; i <= scenes.GetSceneCount(); ++i)
        {
            Scene& scene = i < scenes.GetSceneCount() ? *scenes.GetSceneAt(i) : scenes.GetDontDestroyOnLoadScene();
            // Starts again from the first root each time, because destroying a root takes its node
            // out of the list being walked.
            while (Transform* root = scene.GetRoots().First())
                DestroyObjectImmediate(root->GetGameObjectPtr(), false);
            // Managers are no roots, so the loop above misses them. A slot without a live manager
            // gives null and is skipped.
            for (int m = 0; m < kSceneManagerCount; ++m)
            {
                if (Object* manager = Object::FindLiveObject(scene.GetManagerID(m)))
                    DestroyObjectImmediate(manager, false);
            }
        }
        // The manager goes only after its scenes are empty, and the player service stays installed
        // until it is gone.
        DestroyRuntimeSceneManager();
        ServiceRegistry::Uninstall<ScenePlayerService>(player);
    }

    // A scene file of one root with a child per further name, then the extra objects.
    std::string WriteScene(const std::string& file, const std::vector<const char*>& names,
                           std::vector<Object*> extra = {})
    {
        Transform& root = objects.Make(names[0]);
        // This order decides the local identifiers: the root game object is 1, its transform 2,
        // the first child 3 and 4. With a single name, the extra objects start at 3.
        std::vector<Object*> sources{root.GetGameObjectPtr(), &root};
        for (size_t i = 1; i < names.size(); ++i)
        {
            Transform& child = objects.Make(names[i], &root);
            sources.push_back(child.GetGameObjectPtr());
            sources.push_back(&child);
        }
        sources.insert(sources.end(), extra.begin(), extra.end());
        return WriteObjects(file, sources);
    }

    // The objects under local identifiers 1, 2, ... in their order.
    std::string WriteObjects(const std::string& file, const std::vector<Object*>& sources)
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        {
            LocalIdentifierTable identifiers;
            // All identifiers are entered before anything is written, since objects refer to later
            // ones, as a parent does to its child.
            for (size_t i = 0; i < sources.size(); ++i)
                identifiers.localIdentifiers[sources[i]->GetInstanceID()] = static_cast<int64_t>(i + 1);
            SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees, kTransferFileReferences);
            // The writer is given references to these wrappers. Holding them by pointer keeps
            // their addresses valid while the vector grows, and they live until Write has run.
            std::vector<std::unique_ptr<WritableObject>> writables;
            for (size_t i = 0; i < sources.size(); ++i)
            {
                writables.push_back(std::make_unique<WritableObject>(*sources[i]));
                writer.AddObject(static_cast<int64_t>(i + 1), *writables.back());
            }
            EXPECT_TRUE(writer.Write(bytes));
        }
        // Done once the block above has ended the identifier table and the writer, so that the
        // path-name manager is the current one for the loads that follow.
        SetPersistentManagerPtr(GetPathNamePersistentManagerPtr());
        return m_Folder.WriteFile(file, std::string(bytes.begin(), bytes.end()));
    }

    // Every scene gets the same asset path whatever file it comes from; the expected player steps
    // and the bundle's container keys depend on that path. The caller must release the operation.
    LoadSceneOperation* Load(const std::string& file, int buildIndex, int mode, const std::string& sharedAssets = {})
    {
        return GetRuntimeSceneManager().CreateSceneAndLoad(core::string("Assets/Scenes/Level.fenra"),
                                                           core::string(file.c_str()),
                                                           core::string(sharedAssets.c_str()), nullptr, buildIndex,
                                                           mode, false);
    }

    // The object joins the sources, which own it until the fixture ends. When a test writes the
    // whole list, its place in it is its local identifier, so the order of the Make calls matters.
    template<typename T>
    T& Make()
    {
        Object* made = Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject,
                                             kCreateObjectDefault);
        m_Sources.push_back(made);
        return static_cast<T&>(*made);
    }

    PreloadData& MakeAsset(const char* name)
    {
        PreloadData& asset = Make<PreloadData>();
        asset.SetName(name);
        return asset;
    }

    // The live object loaded from the file under the local identifier; null when it was not loaded.
    static Object* Loaded(const std::string& file, int64_t localIdentifier)
    {
        // Only looks the object up and does not load it, so a null result can prove that the load
        // left it out.
        return Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(file.c_str(), localIdentifier));
    }

    // Objects from a shared assets file are not among a scene's roots or managers, so the
    // fixture's destructor would miss them. Identifiers that were not loaded are skipped.
    static void DestroyLoaded(const std::string& file, std::initializer_list<int64_t> localIdentifiers)
    {
        for (int64_t local : localIdentifiers)
        {
            if (Object* object = Loaded(file, local))
                DestroyAndFreeObject(object);
        }
    }

    // Children do not appear here: the file with Hill and its child Ramp gives just "Hill".
    static std::vector<std::string> RootNames(const Scene& scene)
    {
        std::vector<std::string> names;
        for (Transform* root = scene.GetRoots().First(); root != nullptr;
             root = scene.GetRoots().Next(root->GetSceneRootNode()))
            names.push_back(root->GetGameObjectPtr()->GetName());
        return names;
    }

    // The order of the members matters, as they are destroyed in reverse: the source objects, the
    // folder and the game objects go before the persistent manager, and that goes before the async
    // reads.
    ScopedAsyncReadManager m_Reads;
    // Tying the global manager to a member makes it exist before the game objects below and
    // outlive them. Calls in the fixture's constructor and destructor bodies would come too late
    // and too early.
    struct PersistentManagerScope
    {
        PersistentManagerScope() { CreatePersistentManager(); }
        ~PersistentManagerScope() { DestroyPersistentManager(); }
    } m_Manager;
    TransformGameObjectScope objects;
    TemporaryFolder m_Folder;
    // Objects made to be written; destroyed with the fixture.
    struct Sources
    {
        ~Sources()
        {
            for (Object* object : objects)
                DestroyAndFreeObject(object);
        }
        void push_back(Object* object) { objects.push_back(object); }
        std::vector<Object*> objects;
    } m_Sources;
    std::string m_ScenePath;
    std::string m_OtherPath;
    Scene* first = nullptr;
    RecordingPlayer player;
};

TEST_F(SceneLoadingTest, ASingleLoadReplacesTheWorldAndKeepsDontDestroyOnLoadObjects)
{
    Transform& old = objects.Make("Old");
    Transform& keeper = objects.Make("Keeper");
    // The switch destroys the object, so only its ID can be used to ask for it afterwards.
    const int oldID = old.GetGameObjectPtr()->GetInstanceID();
    ASSERT_TRUE(GetRuntimeSceneManager().DontDestroyOnLoad(keeper));

    LoadSceneOperation* operation = Load(m_ScenePath, 1, kSceneLoadSingle);
    // The load and the unused-asset collection behind it.
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 2u);
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoading);
    // Drives both queued operations to their end. The test's own reference keeps the operation
    // readable after that.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    Scene& loaded = operation->GetScene();
    EXPECT_EQ(loaded.GetLoadState(), kSceneLoaded);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), &loaded);
    // The new scene took the place of the old one; a scene still loading is counted separately.
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(GetRuntimeSceneManager().GetScenesBeingLoadedCount(), 0u);
    EXPECT_EQ(RootNames(loaded), std::vector<std::string>{"Hill"});
    EXPECT_EQ(Object::FindLiveObject(oldID), nullptr);
    EXPECT_EQ(RootNames(GetRuntimeSceneManager().GetDontDestroyOnLoadScene()), std::vector<std::string>{"Keeper"});
    // UnloadOldWorld spares the keeper because of a hide flag, and this checks that the flag is
    // gone again after the switch.
    EXPECT_EQ(keeper.GetGameObjectPtr()->GetHideFlags(), 0u);
    // Every active game object hears it once, with the build index.
    std::sort(s_LevelMessages.begin(), s_LevelMessages.end());
    // Ramp is a child and hears the message too. The sources of the scene files, also named Hill,
    // Ramp and Cliff, went with the old world, so no name comes twice.
    EXPECT_EQ(s_LevelMessages, (std::vector<std::pair<std::string, int>>{{"Hill", 1}, {"Keeper", 1}, {"Ramp", 1}}));
    operation->Release();
}

TEST_F(SceneLoadingTest, AnAdditiveLoadQueuesOneOperationAndKeepsTheActiveScene)
{
    Transform& old = objects.Make("Old");
    LoadSceneOperation* operation = Load(m_OtherPath, 2, kSceneLoadAdditive);
    // An additive load brings no unused-asset collection with it, so one operation is queued
    // instead of two.
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 1u);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 2u);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), first);
    EXPECT_EQ(RootNames(operation->GetScene()), std::vector<std::string>{"Cliff"});
    EXPECT_EQ(old.GetScene(), first);
    // Old and Cliff are both alive, yet neither hears the message: it belongs to the single-mode
    // switch.
    EXPECT_TRUE(s_LevelMessages.empty());
    EXPECT_EQ(player.steps, (std::vector<std::string>{"additive", "level Assets/Scenes/Level.fenra"}));
    operation->Release();
}

TEST_F(SceneLoadingTest, TheFirstSceneRunsThePlayersStepsWithoutTheLevelMessage)
{
    LoadSceneOperation* operation = Load(m_ScenePath, 0, kSceneLoadFirstScene);
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 1u);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(RootNames(operation->GetScene()), std::vector<std::string>{"Hill"});
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), &operation->GetScene());
    EXPECT_TRUE(s_LevelMessages.empty());
    // The order counts here: the world and the level time come before the level is announced, and
    // the first-scene step closes the list.
    EXPECT_EQ(player.steps,
              (std::vector<std::string>{"world", "level time", "level Assets/Scenes/Level.fenra", "first scene"}));
    operation->Release();
}

TEST_F(SceneLoadingTest, AHeldActivationStaysAtNineTenths)
{
    LoadSceneOperation* operation = Load(m_OtherPath, 2, kSceneLoadAdditive);
    // Has to be set before the first step, since a step could otherwise integrate the scene at
    // once.
    operation->SetAllowSceneActivation(false);
    // Leaves the loop when the loading thread's part is done and only the main thread's
    // integration is left. The sleep gives the other thread time to run.
    while (operation->GetState() != PreloadManagerOperation::kPerformed)
    {
        GetPreloadManager().UpdatePreloadingSingleStep();
        Thread::Sleep(0.001);
    }
    // Several more steps show that the operation is really held and not just one step late.
    for (int frame = 0; frame < 3; ++frame)
        GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoading);

    operation->SetAllowSceneActivation(true);
    // With the loading done, a single step is enough to activate the scene.
    GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoaded);
    operation->Release();
}

TEST_F(SceneLoadingTest, ASceneFileOfANewerFormatIsRefusedAndTheWorldStays)
{
    // The format version sits big-endian in bytes 8 to 11 of the header.
    std::ifstream in(m_Folder / "level1", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops the test here if the file is too short, because bytes 8 to 11 are written next.
    ASSERT_GT(bytes.size(), 12u);
    bytes[8] = 0;
    bytes[9] = 0;
    bytes[10] = 0;
    // Read big-endian, the bytes 0, 0, 0, 99 give version 99.
    bytes[11] = 99;
    const std::string path = m_Folder.WriteFile("future", bytes);
    Transform& old = objects.Make("Old");

    LogCapture log;
    // Single mode is the telling case: the refusal must come before the old world is unloaded, or
    // the checks on the first scene and on Old would fail.
    LoadSceneOperation* operation = Load(path, 1, kSceneLoadSingle);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    // A failed operation also counts as done, so a caller that waits on IsDone must ask for the
    // failure separately.
    EXPECT_TRUE(operation->HasFailed());
    EXPECT_TRUE(log.HasMessage("its serialized file version is higher than what this version of Fenra supports"));
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneNotLoaded);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), first);
    EXPECT_EQ(old.GetScene(), first);
    operation->Release();
}

TEST_F(SceneLoadingTest, QuittingDuringAQueuedLoadDropsTheSceneWithoutHanging)
{
    LoadSceneOperation* operation = Load(m_OtherPath, 2, kSceneLoadAdditive);
    // No step has run yet, so the load is still queued when its thread stops. The shutdown must
    // finish the operation without that thread.
    GetPreloadManager().StopLoadingThread();
    GetRuntimeSceneManager().ShutdownScenes();
    EXPECT_TRUE(operation->IsDone());
    // Only the fixture's scene is left; the one that was waiting to load is dropped.
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(GetRuntimeSceneManager().GetScenesBeingLoadedCount(), 0u);
    operation->Release();
}
} // namespace

namespace
{
TEST_F(SceneLoadingTest, ASecondRenderSettingsIsRefusedAndAMissingOneIsMade)
{
    TestRenderSettings& kept = Make<TestRenderSettings>();
    TestRenderSettings& extra = Make<TestRenderSettings>();
    // Hill takes the identifiers 1 and 2, so the two managers are 3 and 4 and the kept one comes
    // first in the file.
    const std::string path = WriteScene("managers", {"Hill"}, {&kept, &extra});

    LogCapture log;
    LoadSceneOperation* twoManagers = Load(path, 3, kSceneLoadAdditive);
    LoadSceneOperation* noManager = Load(m_OtherPath, 2, kSceneLoadAdditive);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_TRUE(log.HasMessage("Multiple managers are loaded of type: RenderSettings"));
    // A scene numbers its managers from zero, beginning with the occlusion culling slot, so the
    // global slot is reduced by that one.
    const int renderSettingsSlot = kRenderSettingsSlot - kOcclusionCullingSettingsSlot;
    // Loaded ids grow with the local identifiers: the lower one is the file's first.
    dynamic_array<int> loaded(kMemTest);
    Object::FindInstanceIDsOfClass(TestRenderSettings::s_ClassTypeRecord, loaded, true);
    // The search finds every live instance. Taking away the two sources and the managers of the
    // other two scenes leaves those loaded from the file.
    const std::set<int> notLoaded{kept.GetInstanceID(), extra.GetInstanceID(), first->GetManagerID(renderSettingsSlot),
                                  noManager->GetScene().GetManagerID(renderSettingsSlot)};
    std::vector<int> persistent;
    for (int instanceID : loaded)
    {
        if (!notLoaded.contains(instanceID))
            persistent.push_back(instanceID);
    }
    // Both entries are indexed below, so any other count has to end the test here.
    ASSERT_EQ(persistent.size(), 2u);
    EXPECT_EQ(twoManagers->GetScene().GetManagerID(renderSettingsSlot), std::min(persistent[0], persistent[1]));
    Object* made = Object::FindLiveObject(noManager->GetScene().GetManagerID(renderSettingsSlot));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassTypeRecord(), &TestRenderSettings::s_ClassTypeRecord);
    // The manager was made for the scene and has no file behind it, unlike the two that were
    // loaded.
    EXPECT_FALSE(made->IsPersistent());
    // The refused one belongs to no scene.
    DestroyAndFreeObject(Object::FindLiveObject(std::max(persistent[0], persistent[1])));
    twoManagers->Release();
    noManager->Release();
}

TEST_F(SceneLoadingTest, TheSharedAssetsPreloadTableLoadsWithTheScene)
{
    // The order of creation gives the table identifier 1, Listed 2 and Unlisted 3, which the
    // lookups below use.
    PreloadData& table = Make<PreloadData>();
    PreloadData& listed = MakeAsset("Listed");
    MakeAsset("Unlisted");
    table.m_Assets.push_back(PPtr<Object>(&listed));
    const std::string shared = WriteObjects("sharedassets1.assets", m_Sources.objects);

    LoadSceneOperation* operation = Load(m_OtherPath, 1, kSceneLoadAdditive, shared);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_EQ(RootNames(operation->GetScene()), std::vector<std::string>{"Cliff"});
    Object* loaded = Loaded(shared, 2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetName(), "Listed");
    EXPECT_TRUE(loaded->IsPersistent());
    // Unlisted lies in the same file but not in the table, so it stays unloaded.
    EXPECT_EQ(Loaded(shared, 3), nullptr);
    // Both files are marked in use, and the scene file's objects belong to the scene.
    PathNamePersistentManager& persistent = GetPersistentManager();
    EXPECT_TRUE(persistent.IsFileInUse(m_OtherPath.c_str()));
    EXPECT_TRUE(persistent.IsFileInUse(shared.c_str()));
    EXPECT_EQ(persistent.GetFileSceneHandle(m_OtherPath.c_str()), operation->GetScene().GetHandle());
    // The shared file is in use but tied to no scene, so its handle is 0.
    EXPECT_EQ(persistent.GetFileSceneHandle(shared.c_str()), 0);
    DestroyLoaded(shared, {1, 2});
    operation->Release();
}

TEST_F(SceneLoadingTest, ASceneBundlesPreloadSliceOfTheScenePathLoadsWithTheScene)
{
    // The bundle is written as 1, Other as 2 and Mine as 3. In the preload table, Other has index
    // 0 and Mine index 1.
    AssetBundle& bundle = Make<AssetBundle>();
    PreloadData& other = MakeAsset("Other");
    PreloadData& mine = MakeAsset("Mine");
    bundle.m_PreloadTable.push_back(PPtr<Object>(&other));
    bundle.m_PreloadTable.push_back(PPtr<Object>(&mine));
    AssetInfo mineInfo;
    // Index 1 with size 1 covers Mine alone.
    mineInfo.preloadIndex = 1;
    mineInfo.preloadSize = 1;
    AssetInfo otherInfo;
    otherInfo.preloadSize = 1;
    AssetInfo outside;
    outside.preloadIndex = 1;
    // Reaches from 1 to 1 + 7 = 8, while the table has only two entries.
    outside.preloadSize = 7;
    bundle.m_Container.emplace(core::string("Assets/Scenes/Level.fenra"), mineInfo);
    // The container takes the same path twice, and both entries are looked at: one slice is loaded
    // and the other is reported.
    bundle.m_Container.emplace(core::string("Assets/Scenes/Level.fenra"), outside);
    bundle.m_Container.emplace(core::string("Assets/Scenes/Other.fenra"), otherInfo);
    const std::string shared = WriteObjects("BuildPlayer-Level.sharedAssets", m_Sources.objects);

    LogCapture log;
    // The build index is -1 because a scene from a bundle is not found through the build's list;
    // its path selects the slice.
    LoadSceneOperation* operation = Load(m_OtherPath, -1, kSceneLoadAdditive, shared);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_TRUE(log.HasMessage("The preload entries 1 to 8 of scene 'Assets/Scenes/Level.fenra' lie outside"));
    ASSERT_NE(Loaded(shared, 3), nullptr);
    EXPECT_STREQ(Loaded(shared, 3)->GetName(), "Mine");
    EXPECT_EQ(Loaded(shared, 2), nullptr);
    // A slice outside the table is skipped with a message and does not fail the load.
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoaded);
    DestroyLoaded(shared, {1, 3});
    operation->Release();
}

TEST_F(SceneLoadingTest, TheGIRuntimeFollowsTheLoadAndHoldsTheSceneUntilItsDataIsIn)
{
    TestLightmapSettings& settings = Make<TestLightmapSettings>();
    const std::string path = WriteScene("lit", {"Hill"}, {&settings});
    RecordingEnlighten gi;
    // Makes the runtime answer "not ready" twice, so integration can succeed at the third
    // question.
    gi.unreadyAnswers = 2;
    SetIEnlighten(&gi);

    LoadSceneOperation* operation = Load(path, 4, kSceneLoadAdditive);
    const std::string handle = std::to_string(operation->GetScene().GetHandle());
    // The thread is started directly and waited for with sleeps alone. Stepping in this loop would
    // use up steps that are counted below.
    GetPreloadManager().StartLoadingThread(false);
    while (operation->GetState() != PreloadManagerOperation::kPerformed)
        Thread::Sleep(0.001);
    // The held-back step, then two unready answers.
    for (int frame = 0; frame < 3; ++frame)
        GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_FALSE(operation->IsDone());
    // The fourth step gets the first true answer and integrates the scene.
    GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_TRUE(operation->IsDone());
    const std::string preload = "preload " + handle + " LightmapSettings";
    // The three preload entries are the two unready answers and the ready one. The first two calls
    // come from the loading thread and the rest from the main thread.
    EXPECT_EQ(gi.Calls(), (std::vector<std::string>{"started (loading thread)", "take " + handle + " (loading thread)",
                                                    preload, preload, preload, "integrated " + handle + " mode 1",
                                                    "ended " + handle}));
    operation->Release();

    // A refused file ends the load it started, without lighting data.
    gi.calls.clear();
    const std::string broken = m_Folder.WriteFile("broken", "not a serialized file");
    LogCapture log;
    operation = Load(broken, 5, kSceneLoadAdditive);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->HasFailed());
    // The start was announced before the file was refused, so the end must follow to keep the
    // calls paired.
    EXPECT_EQ(gi.Calls(), (std::vector<std::string>{"started (loading thread)",
                                                    "ended " + std::to_string(operation->GetScene().GetHandle())}));
    // The recorder is a local, so the global pointer must be cleared before it goes out of scope.
    SetIEnlighten(nullptr);
    operation->Release();
}

TEST_F(SceneLoadingTest, OnlyASingleModeSwitchTellsTheAudioModuleAndRunsTheLevelLoadedList)
{
    // Static, so that the lambda below can count without a capture; a lambda with a capture would
    // not convert to a function pointer. It is reset on the next line because it keeps its value
    // if the test runs again.
    static int s_LevelLoadedCount;
    s_LevelLoadedCount = 0;
    auto countLevelLoaded = [] { ++s_LevelLoadedCount; };
    // The unary plus turns the lambda into a plain function pointer, and Unregister is given the
    // same conversion.
    GlobalCallbacks::Get().levelLoaded.Register(+countLevelLoaded);
    RecordingAudio audio;
    SetIAudio(&audio);

    LoadSceneOperation* additive = Load(m_OtherPath, 2, kSceneLoadAdditive);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The additive load is checked first, while both counts should still be 0; the single load
    // then raises each to exactly 1.
    EXPECT_EQ(audio.levelChanges, 0);
    EXPECT_EQ(s_LevelLoadedCount, 0);
    LoadSceneOperation* single = Load(m_ScenePath, 1, kSceneLoadSingle);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(audio.levelChanges, 1);
    EXPECT_EQ(s_LevelLoadedCount, 1);

    SetIAudio(nullptr);
    GlobalCallbacks::Get().levelLoaded.Unregister(+countLevelLoaded);
    additive->Release();
    single->Release();
}

TEST_F(SceneLoadingTest, SynchronousAndFirstSceneLoadsFinishBeforeTheyReturn)
{
    // Setting this file makes the player report its two build scenes.
    player.level1File = m_ScenePath;
    // Scene 0 names its file just "level0"; the remap leads it to the file that holds Cliff.
    GetPersistentManager().SetPathRemap("level0", m_OtherPath.c_str());
    // Memory comes from the engine's allocator, to match DestroyAndFreeObject at the end of the
    // test. Made without the factory, the object also needs an instance ID assigned by hand.
    auto* physicsManager = new (FENRA_MALLOC(kMemBaseObject, sizeof(PhysicsProbe))) PhysicsProbe();
    Object::AssignNewInstanceID(*physicsManager);
    PhysicsProbe& physics = *physicsManager;
    SetGameManagerAt(kPhysicsManagerSlot, physicsManager);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();

    scenes.LoadFirstScene(false);
    // No step is run in between: the scene must already be active when the call returns.
    Scene* start = scenes.GetActiveScene();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetPath(), "Assets/Scenes/Start.fenra");
    EXPECT_EQ(start->GetBuildIndex(), 0);
    // The name follows from the build index. The test writes no such file, and the scene still
    // loads.
    EXPECT_EQ(start->GetSharedAssetsFile(), "sharedassets0.assets");
    EXPECT_EQ(RootNames(*start), std::vector<std::string>{"Cliff"});
    EXPECT_EQ(physics.modes, std::vector<int>{kAwakeAfterCreation});
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 0u);

    // With index -1 the name decides: the player finds "Level1" at index 1.
    EXPECT_TRUE(scenes.LoadSceneSync(core::string("Level1"), -1, kSceneLoadSingle));
    EXPECT_EQ(scenes.GetActiveScene()->GetBuildIndex(), 1);
    EXPECT_EQ(RootNames(*scenes.GetActiveScene()), std::vector<std::string>{"Hill"});
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 0u) << "the unused-asset collection ran too";
    EXPECT_EQ(physics.modes.size(), 1u) << "only the first scene wakes the physics manager";

    LogCapture log;
    EXPECT_FALSE(scenes.LoadSceneSync(core::string("Nowhere"), -1, kSceneLoadSingle));
    EXPECT_TRUE(log.HasMessage("Scene 'Nowhere' couldn't be loaded"));
    // The slot is emptied before the probe is destroyed, so it does not keep a dangling pointer.
    SetGameManagerAt(kPhysicsManagerSlot, nullptr);
    DestroyAndFreeObject(physicsManager);
    GetPersistentManager().SetPathRemap("level0", "");
}

TEST_F(SceneLoadingTest, IntegrationWaitsForTheProceduralTexturesAndEachStepUploads)
{
    player.proceduralBusy = true;

    LoadSceneOperation* operation = Load(m_OtherPath, 2, kSceneLoadAdditive);
    while (operation->GetState() != PreloadManagerOperation::kPerformed)
    {
        GetPreloadManager().UpdatePreloadingSingleStep();
        Thread::Sleep(0.001);
    }
    // The loading is done by now, so only the busy procedural system can hold the operation back
    // during these steps.
    for (int frame = 0; frame < 3; ++frame)
        GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(player.pendingLoads, 1);
    ASSERT_FALSE(player.proceduralUpdates.empty());
    // The updates made while the load waits are asynchronous, so they do not block the main
    // thread.
    EXPECT_FALSE(player.proceduralUpdates.back());

    player.proceduralBusy = false;
    // Both counts are noted while the system is idle, so the next two steps can be measured
    // against them.
    const size_t updates = player.proceduralUpdates.size();
    const int uploads = player.uploadSteps;
    GetPreloadManager().UpdatePreloadingSingleStep();
    GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(player.proceduralUpdates.size(), updates) << "an idle system gets no update";
    EXPECT_GT(player.uploadSteps, uploads);
    operation->Release();
}
// On the virtual clock the step waits for the procedural worker after handing it its batch, so the load
// integrates in the same step whichever thread ran first; off it the step does not wait.
TEST_F(SceneLoadingTest, InStepTheProceduralWorkerIsWaitedForBeforeTheIntegrationAsksWhetherItIsBusy)
{
    // One body covers both modes: off the virtual clock the load must still be waiting after three
    // steps, on it the load must be done.
    for (const bool inStep : {false, true})
    {
        player.proceduralBusy = true;
        player.workerWaits = 0;
        LoadSceneOperation* operation = Load(m_OtherPath, 2, kSceneLoadAdditive);
        GetPreloadManager().StartLoadingThread(false);
        while (operation->GetState() != PreloadManagerOperation::kPerformed)
            Thread::Sleep(0.001);
        for (int frame = 0; frame < 3; ++frame)
            GetPreloadManager().UpdatePreloadingSingleStep(inStep);
        EXPECT_EQ(operation->IsDone(), inStep);
        // The first wait clears the busy flag, so the later steps find the system idle and do not
        // wait again; that makes one wait in three steps.
        EXPECT_EQ(player.workerWaits, inStep ? 1 : 0);
        // In the pass without waiting nothing else clears the flag, and the loop below would not
        // end.
        player.proceduralBusy = false;
        while (!operation->IsDone())
            GetPreloadManager().UpdatePreloadingSingleStep();
        operation->Release();
    }
}
} // namespace
