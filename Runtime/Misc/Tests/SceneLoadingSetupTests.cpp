/*
 * Tests how a scene asked for by name or index is resolved against the build's scene list and
 * queued, without running the load. The fixture puts a BuildSettings with two scenes into its slot
 * and creates the scene manager with an empty active scene; its destructor cancels the queue
 * before taking anything down. A further test counts the upload steps made during preloading. The
 * last one stands outside the fixture and checks that a scene's managers go with the scene
 * manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/SceneLoadingSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Scene requests resolved through the build's scene list.
class BuildSceneRequestTest : public testing::Test
{
protected:
    BuildSceneRequestTest()
    {
        // Types are registered and given their indices before the first object is produced from a
        // type record.
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Build = static_cast<BuildSettings*>(Object::ProduceObject(
            BuildSettings::s_ClassTypeRecord, &BuildSettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // The position in this list is the build index: Main is 0 and Canyon is 1, so 2 is the
        // first index past the end.
        m_Build->EditValues().scenes.push_back(core::string("Assets/Scenes/Main.fenra"));
        m_Build->EditValues().scenes.push_back(core::string("Assets/Scenes/Canyon.fenra"));
        m_Build->AwakeAfterLoad(kAwakeAfterLoad);
        SetGameManagerAt(kBuildSettingsSlot, m_Build);
        InstallScenePlayerService();
        CreateRuntimeSceneManager();
        GetRuntimeSceneManager().CreateEmptySceneAndSetActive();
    }
    ~BuildSceneRequestTest() override
    {
        // Nothing was started: quitting cancels the queued loads.
        GetPreloadManager().StopLoadingThread();
        GetRuntimeSceneManager().ShutdownScenes();
        DestroyPreloadManager();
        DestroyRuntimeSceneManager();
        UninstallScenePlayerService();
        // The slot is emptied before the object is freed, so that no lookup through it can reach a
        // dead BuildSettings.
        SetGameManagerAt(kBuildSettingsSlot, nullptr);
        DestroyAndFreeObject(m_Build);
    }

    // Owned by the fixture, which makes and frees it; the slot only refers to it.
    BuildSettings* m_Build;
};

TEST_F(BuildSceneRequestTest, AScenePickedByNameLoadsItsBuildFileAndSharedAssets)
{
    // The short name is enough to find the second entry, with -1 given as the index. The names
    // checked below follow from build index 1: level1 and sharedassets1.assets.
    LoadSceneOperation* operation =
        GetRuntimeSceneManager().LoadSceneByNameOrIndex(core::string("Canyon"), -1, kSceneLoadSingle, false);
    ASSERT_NE(operation, nullptr);
    // One request queues two operations, of which only the scene operation is returned.
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 2u);
    EXPECT_EQ(operation->GetDebugName(), "level1");
    const Scene& scene = operation->GetScene();
    EXPECT_EQ(scene.GetName(), "Canyon");
    EXPECT_EQ(scene.GetPath(), "Assets/Scenes/Canyon.fenra");
    EXPECT_EQ(scene.GetSharedAssetsFile(), "sharedassets1.assets");
    EXPECT_EQ(scene.GetBuildIndex(), 1);
    EXPECT_EQ(GetRuntimeSceneManager().GetScenesBeingLoadedCount(), 1u);
    // The returned operation carries a reference for the caller, which has to be given back.
    operation->Release();
}

TEST_F(BuildSceneRequestTest, ABuildIndexPastTheScenesIsRefused)
{
    LogCapture log;
    // A refusal has three signs: a null result, a message with the index, and a queue that stays
    // empty.
    EXPECT_EQ(GetRuntimeSceneManager().LoadSceneByNameOrIndex(core::string(), 2, kSceneLoadAdditive, false), nullptr);
    EXPECT_TRUE(log.HasMessage("Scene with build index: 2 couldn't be loaded"));
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 0u);
}

// Outside the test because the hook below is a lambda without captures, which could not reach a
// local variable.
int s_UploadSteps = 0;

TEST_F(BuildSceneRequestTest, EachPreloadStepRunsTheDevicesUploadStepOfThePlayerLoop)
{
    s_UploadSteps = 0;
    GetPlayerLoopSubsystemCalls().asyncUploadStep = [] { ++s_UploadSteps; };
    GetPreloadManager().UpdatePreloading(PreloadManager::kDontStartAndForceActivation, 1);
    GetPreloadManager().UpdatePreloadingSingleStep();
    // The table of calls outlives this test, so the hook is removed before later tests preload
    // anything.
    GetPlayerLoopSubsystemCalls().asyncUploadStep = nullptr;
    EXPECT_EQ(s_UploadSteps, 2);
}

// The render settings and the other managers made for an empty scene are the
// scene manager's: none is left behind when it goes.
TEST(SceneManagersOfAnEmptyScene, GoWithTheSceneManager)
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    CreateRuntimeSceneManager();
    const Scene* scene = GetRuntimeSceneManager().CreateEmptySceneAndSetActive();
    // The IDs are collected before the teardown, since the scene cannot be asked for them
    // afterwards.
    std::vector<int32_t> made;
    for (int m = 0; m < kSceneManagerCount; ++m)
    {
        if (Object::FindLiveObject(scene->GetManagerID(m)) != nullptr)
            made.push_back(scene->GetManagerID(m));
    }
    // With no IDs the loop at the end would pass without having checked anything.
    ASSERT_FALSE(made.empty());
    DestroyPreloadManager();
    DestroyRuntimeSceneManager();
    for (int32_t id : made)
        EXPECT_EQ(Object::FindLiveObject(id), nullptr) << "manager " << id;
}
} // namespace
