/*
 * Exercises the scene manager without loading a file. The fixture creates the global manager with
 * one empty, active scene, and a test then makes transforms, unloads, merges or switches scenes
 * and reads back root lists, handles and the active scene. Roots are read by walking a scene's
 * linked list, so a comparison checks their order as well as their membership. The manager is
 * global, so the fixture must destroy it before the next test creates another.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<Transform*> Roots(const Scene& scene)
{
    std::vector<Transform*> roots;
    for (Transform* root = scene.GetRoots().First(); root != nullptr;
         root = scene.GetRoots().Next(root->GetSceneRootNode()))
        roots.push_back(root);
    return roots;
}

// The callback is a plain function without a receiver, so its record lives here and outlasts a
// test; whoever registers it clears the list first.
std::vector<std::pair<int, int>> s_ActiveChanges;
void RecordActiveChange(SceneHandle previous, SceneHandle current)
{
    s_ActiveChanges.emplace_back(previous, current);
}

class RuntimeSceneManagerTest : public testing::Test
{
protected:
    RuntimeSceneManagerTest()
    {
        CreateRuntimeSceneManager();
        first = GetRuntimeSceneManager().CreateEmptySceneAndSetActive();
    }
    ~RuntimeSceneManagerTest() override
    {
        DestroyPreloadManager();
        DestroyRuntimeSceneManager();
    }

    RuntimeSceneManager& Scenes() { return GetRuntimeSceneManager(); }

    // As a member it is destroyed after the destructor's body, so game objects that it still holds
    // outlive the scene manager.
    TransformGameObjectScope objects;
    Scene* first;
};

TEST_F(RuntimeSceneManagerTest, NewRootsJoinTheActiveSceneAndChildrenDoNot)
{
    Transform& root = objects.Make("Root");
    Transform& child = objects.Make("Child", &root);
    EXPECT_EQ(Roots(*first), std::vector<Transform*>{&root});
    EXPECT_EQ(root.GetScene(), first);
    // Only a root is linked to a scene; for a child the scene is found through its root.
    EXPECT_EQ(child.GetScene(), nullptr);
    EXPECT_EQ(child.GetSceneOfRoot(), first);
    EXPECT_EQ(Scenes().GetSceneByHandle(first->GetHandle()), first);
    EXPECT_EQ(first->GetBuildIndex(), -1);
    EXPECT_TRUE(first->GetName().empty());
}

TEST_F(RuntimeSceneManagerTest, TheDontDestroyOnLoadSceneIsFoundByHandleButIsNotListed)
{
    Scene& kept = Scenes().GetDontDestroyOnLoadScene();
    EXPECT_EQ(kept.GetName(), "DontDestroyOnLoad");
    EXPECT_EQ(kept.GetLoadState(), kSceneLoaded);
    EXPECT_EQ(Scenes().GetSceneByHandle(kept.GetHandle()), &kept);
    // The one scene counted is the fixture's own.
    EXPECT_EQ(Scenes().GetSceneCount(), 1u);
    EXPECT_EQ(Scenes().GetSceneByHandle(12345677), nullptr);
}

TEST_F(RuntimeSceneManagerTest, DontDestroyOnLoadMovesARootAndRefusesAChild)
{
    Transform& root = objects.Make("Root");
    Transform& child = objects.Make("Child", &root);
    {
        LogCapture log;
        // The refusal is tried with a game object and the move below with a transform, since both
        // are accepted as arguments.
        EXPECT_FALSE(Scenes().DontDestroyOnLoad(*child.GetGameObjectPtr()));
        EXPECT_TRUE(log.HasMessage("DontDestroyOnLoad only work for root GameObjects or components on root "
                                   "GameObjects."));
    }
    EXPECT_EQ(root.GetScene(), first);

    EXPECT_TRUE(Scenes().DontDestroyOnLoad(root));
    EXPECT_TRUE(Roots(*first).empty());
    EXPECT_EQ(Roots(Scenes().GetDontDestroyOnLoadScene()), std::vector<Transform*>{&root});

    std::set<int32_t> kept;
    Scenes().CollectDontDestroyOnLoadObjects(kept);
    // The whole hierarchy is collected, so one root with one child gives four ids: two game
    // objects and two transforms.
    EXPECT_EQ(kept, (std::set<int32_t>{root.GetGameObjectPtr()->GetInstanceID(), root.GetInstanceID(),
                                       child.GetGameObjectPtr()->GetInstanceID(), child.GetInstanceID()}));
}

TEST_F(RuntimeSceneManagerTest, TheOnlyLoadedSceneStaysWithAWarning)
{
    LogCapture log;
    EXPECT_FALSE(Scenes().UnloadScene(*first));
    EXPECT_TRUE(log.HasMessage("Unloading the last loaded scene (build index: -1), is not supported."));
    EXPECT_EQ(Scenes().GetSceneCount(), 1u);
    EXPECT_EQ(Scenes().GetActiveScene(), first);
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheActiveSceneActivatesTheOtherAndDestroysItsRoots)
{
    // Without a second scene the unload would be refused. It is not made active, so the root below
    // still joins the first one.
    Scene* second = Scenes().CreateEmptyScene();
    GlobalCallbacks::Get().activeSceneChanged.Register(&RecordActiveChange);
    s_ActiveChanges.clear();
    // The handle and the instance ID are copied now, because the scene and the game object are
    // gone after the unload.
    const int firstHandle = first->GetHandle();
    Transform& root = objects.Make("Root");
    const int rootID = root.GetGameObjectPtr()->GetInstanceID();

    EXPECT_TRUE(Scenes().UnloadScene(*first));
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&RecordActiveChange);
    EXPECT_EQ(Object::FindLiveObject(rootID), nullptr);
    EXPECT_EQ(Scenes().GetActiveScene(), second);
    EXPECT_EQ(Scenes().GetSceneCount(), 1u);
    EXPECT_EQ(Scenes().GetSceneByHandle(firstHandle), nullptr);
    // Exactly one change is expected, straight from the old scene to the new one, with no step
    // through "no active scene".
    EXPECT_EQ(s_ActiveChanges, (std::vector<std::pair<int, int>>{{firstHandle, second->GetHandle()}}));
}

TEST_F(RuntimeSceneManagerTest, AnUnloadStopsWhenThePassDestroysNoRoot)
{
    Scene* second = Scenes().CreateEmptyScene();
    Transform& a = objects.Make("A");
    Transform& b = objects.Make("B");

    LogCapture log;
    // Under this flag the pass over the roots destroys nothing, so an unload that repeated until
    // the list was empty would not end.
    const int32_t previous = SetRestrictedCallFlags(kRestrictImmediateDestruction);
    EXPECT_TRUE(Scenes().UnloadScene(*first));
    SetRestrictedCallFlags(previous);
    EXPECT_TRUE(log.HasMessage("kept 2 root game objects that refused to be destroyed"));
    // The roots that refused are still alive but detached, since their scene is gone.
    EXPECT_EQ(a.GetScene(), nullptr);
    EXPECT_EQ(b.GetScene(), nullptr);
    EXPECT_EQ(Scenes().GetActiveScene(), second);
}

TEST_F(RuntimeSceneManagerTest, MergingMovesTheRootsToTheEndAndUnloadsTheSource)
{
    Transform& a = objects.Make("A");
    Scene* second = Scenes().CreateEmptySceneAndSetActive();
    Transform& b = objects.Make("B");
    Scenes().MergeScenes(*first, *second);
    // The target held B and receives A behind it; the list of scenes shrinks from two to one.
    EXPECT_EQ(Roots(*second), (std::vector<Transform*>{&b, &a}));
    EXPECT_EQ(a.GetScene(), second);
    EXPECT_EQ(Scenes().GetSceneCount(), 1u);
}

TEST_F(RuntimeSceneManagerTest, ASingleModeSwitchDetachesTheRootsAndDropsTheScenes)
{
    Transform& root = objects.Make("Root");
    // Unlike UnloadScene, this may leave no scene at all, and the roots survive it.
    Scenes().UnloadAllScenesKeepingObjects();
    EXPECT_EQ(Scenes().GetSceneCount(), 0u);
    EXPECT_EQ(Scenes().GetActiveScene(), nullptr);
    EXPECT_EQ(root.GetScene(), nullptr);
}

TEST_F(RuntimeSceneManagerTest, ABadRequestIsRefusedWithItsReason)
{
    struct Case
    {
        const char* name;
        int buildIndex;
        const char* message;
    };
    // The rows reach three different refusals: neither a name nor an index, an index without a
    // scene, and a name without one.
    const Case cases[] = {
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", 3, "Scene with build index: 3 couldn't be loaded because it has not been added to the build settings."},
        {"Nowhere", -1, "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or "
                        "the AssetBundle has not been loaded."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A fresh capture per row keeps an earlier row's message from satisfying a later check.
        LogCapture log;
        EXPECT_EQ(Scenes().LoadSceneByNameOrIndex(core::string(c.name), c.buildIndex, kSceneLoadSingle, false), nullptr);
        EXPECT_TRUE(log.HasMessage(c.message));
    }
    EXPECT_EQ(Scenes().GetSceneCount(), 1u);
}
} // namespace
