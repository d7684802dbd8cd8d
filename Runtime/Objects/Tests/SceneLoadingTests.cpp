#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/ScenePlayerCalls.h"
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
std::vector<std::pair<std::string, int>> s_LevelMessages;

void RecordLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    s_LevelMessages.emplace_back(static_cast<Component*>(receiver)->GetGameObjectPtr()->GetName(),
                                 data.GetData<int32_t>());
}

std::vector<std::string> s_PlayerSteps;
int NoBuildScenes()
{
    return 0;
}
int FindNoBuildScene(const char*)
{
    return -1;
}
void GetNoBuildScene(int, core::string&, core::string&) {}
void RecordAdditive()
{
    s_PlayerSteps.push_back("additive");
}
void RecordLevelLoaded(const core::string& path)
{
    s_PlayerSteps.push_back("level " + std::string(path.c_str()));
}
void RecordFirstScene()
{
    s_PlayerSteps.push_back("first scene");
}
void RecordWorld()
{
    s_PlayerSteps.push_back("world");
}
void RecordLevelTime()
{
    s_PlayerSteps.push_back("level time");
}
constexpr ScenePlayerCalls kRecordingPlayer{&NoBuildScenes,     &FindNoBuildScene, &GetNoBuildScene, &RecordAdditive,
                                            &RecordLevelLoaded, &RecordFirstScene, &RecordWorld,     &RecordLevelTime};

class SceneLoadingTest : public testing::Test
{
protected:
    SceneLoadingTest()
    {
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.SetMessageHandler(Transform::s_ClassTypeRecord, kLevelWasLoadedMessage, &RecordLevelWasLoaded,
                                   &PlainType::Int);
        messages.BuildSupportTable();
        s_LevelMessages.clear();
        s_PlayerSteps.clear();
        SetScenePlayerCalls(&kRecordingPlayer);
        m_ScenePath = WriteScene("level1", {"Hill", "Ramp"});
        m_OtherPath = WriteScene("level2", {"Cliff"});
        CreateRuntimeSceneManager();
        first = GetRuntimeSceneManager().CreateEmptySceneAndSetActive();
    }
    ~SceneLoadingTest() override
    {
        DestroyPreloadManager();
        // What the loads made goes with its scenes.
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        for (size_t i = 0; i <= scenes.GetSceneCount(); ++i)
        {
            Scene& scene = i < scenes.GetSceneCount() ? *scenes.GetSceneAt(i) : scenes.GetDontDestroyOnLoadScene();
            while (Transform* root = scene.GetRoots().First())
                DestroyObjectImmediate(root->GetGameObjectPtr(), false);
        }
        DestroyRuntimeSceneManager();
        SetScenePlayerCalls(nullptr);
    }

    // A scene file of one root with a child per further name.
    std::string WriteScene(const std::string& file, const std::vector<const char*>& names)
    {
        Transform& root = objects.Make(names[0]);
        std::vector<Object*> sources{root.GetGameObjectPtr(), &root};
        for (size_t i = 1; i < names.size(); ++i)
        {
            Transform& child = objects.Make(names[i], &root);
            sources.push_back(child.GetGameObjectPtr());
            sources.push_back(&child);
        }
        dynamic_array<uint8_t> bytes(kMemTest);
        {
            LocalIdentifierTable identifiers;
            for (size_t i = 0; i < sources.size(); ++i)
                identifiers.localIdentifiers[sources[i]->GetInstanceID()] = static_cast<int64_t>(i + 1);
            SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees, kTransferFileReferences);
            std::vector<std::unique_ptr<WritableObject>> writables;
            for (size_t i = 0; i < sources.size(); ++i)
            {
                writables.push_back(std::make_unique<WritableObject>(*sources[i]));
                writer.AddObject(static_cast<int64_t>(i + 1), *writables.back());
            }
            EXPECT_TRUE(writer.Write(bytes));
        }
        SetPersistentManagerPtr(GetPathNamePersistentManagerPtr());
        return m_Folder.WriteFile(file, std::string(bytes.begin(), bytes.end()));
    }

    LoadSceneOperation* Load(const std::string& file, int buildIndex, int mode)
    {
        return GetRuntimeSceneManager().CreateSceneAndLoad(core::string("Assets/Scenes/Level.fenra"),
                                                           core::string(file.c_str()), core::string(), nullptr,
                                                           buildIndex, mode, false);
    }

    static std::vector<std::string> RootNames(const Scene& scene)
    {
        std::vector<std::string> names;
        for (Transform* root = scene.GetRoots().First(); root != nullptr;
             root = scene.GetRoots().Next(root->GetSceneRootNode()))
            names.push_back(root->GetGameObjectPtr()->GetName());
        return names;
    }

    ScopedAsyncReadManager m_Reads;
    struct PersistentManagerScope
    {
        PersistentManagerScope() { CreatePersistentManager(); }
        ~PersistentManagerScope() { DestroyPersistentManager(); }
    } m_Manager;
    TransformGameObjectScope objects;
    TemporaryFolder m_Folder;
    std::string m_ScenePath;
    std::string m_OtherPath;
    Scene* first = nullptr;
};

TEST_F(SceneLoadingTest, ASingleLoadReplacesTheWorldAndKeepsDontDestroyOnLoadObjects)
{
    Transform& old = objects.Make("Old");
    Transform& keeper = objects.Make("Keeper");
    const int oldID = old.GetGameObjectPtr()->GetInstanceID();
    ASSERT_TRUE(GetRuntimeSceneManager().DontDestroyOnLoad(keeper));

    LoadSceneOperation* operation = Load(m_ScenePath, 1, kSceneLoadSingle);
    // The load and the unused-asset collection behind it.
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 2u);
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoading);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    Scene& loaded = operation->GetScene();
    EXPECT_EQ(loaded.GetLoadState(), kSceneLoaded);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), &loaded);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(GetRuntimeSceneManager().GetScenesBeingLoadedCount(), 0u);
    EXPECT_EQ(RootNames(loaded), std::vector<std::string>{"Hill"});
    EXPECT_EQ(Object::FindLiveObject(oldID), nullptr);
    EXPECT_EQ(RootNames(GetRuntimeSceneManager().GetDontDestroyOnLoadScene()), std::vector<std::string>{"Keeper"});
    EXPECT_EQ(keeper.GetGameObjectPtr()->GetHideFlags(), 0u);
    // Every active game object hears it once, with the build index.
    std::sort(s_LevelMessages.begin(), s_LevelMessages.end());
    EXPECT_EQ(s_LevelMessages, (std::vector<std::pair<std::string, int>>{{"Hill", 1}, {"Keeper", 1}, {"Ramp", 1}}));
    operation->Release();
}

TEST_F(SceneLoadingTest, AnAdditiveLoadQueuesOneOperationAndKeepsTheActiveScene)
{
    Transform& old = objects.Make("Old");
    LoadSceneOperation* operation = Load(m_OtherPath, 2, kSceneLoadAdditive);
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 1u);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 2u);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), first);
    EXPECT_EQ(RootNames(operation->GetScene()), std::vector<std::string>{"Cliff"});
    EXPECT_EQ(old.GetScene(), first);
    EXPECT_TRUE(s_LevelMessages.empty());
    EXPECT_EQ(s_PlayerSteps, (std::vector<std::string>{"additive", "level Assets/Scenes/Level.fenra"}));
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
    EXPECT_EQ(s_PlayerSteps,
              (std::vector<std::string>{"world", "level time", "level Assets/Scenes/Level.fenra", "first scene"}));
    operation->Release();
}

TEST_F(SceneLoadingTest, AHeldActivationStaysAtNineTenths)
{
    LoadSceneOperation* operation = Load(m_OtherPath, 2, kSceneLoadAdditive);
    operation->SetAllowSceneActivation(false);
    while (operation->GetState() != PreloadManagerOperation::kPerformed)
    {
        GetPreloadManager().UpdatePreloadingSingleStep();
        Thread::Sleep(0.001);
    }
    for (int frame = 0; frame < 3; ++frame)
        GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoading);

    operation->SetAllowSceneActivation(true);
    GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoaded);
    operation->Release();
}

TEST_F(SceneLoadingTest, ASceneFileOfANewerFormatIsRefusedAndTheWorldStays)
{
    // The format version sits big-endian in bytes 8 to 11 of the header.
    std::ifstream in(m_Folder / "level1", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 12u);
    bytes[8] = 0;
    bytes[9] = 0;
    bytes[10] = 0;
    bytes[11] = 99;
    const std::string path = m_Folder.WriteFile("future", bytes);
    Transform& old = objects.Make("Old");

    LogCapture log;
    LoadSceneOperation* operation = Load(path, 1, kSceneLoadSingle);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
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
    GetPreloadManager().StopLoadingThread();
    GetRuntimeSceneManager().ShutdownScenes();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(GetRuntimeSceneManager().GetScenesBeingLoadedCount(), 0u);
    operation->Release();
}
} // namespace
