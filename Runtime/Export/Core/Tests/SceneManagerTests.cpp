// Scene loading's arguments, the scene events and the completion event of
// asynchronous operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "artifacts/generated/common/runtime/AsyncOperationWrapper.h"

namespace export_test
{
namespace
{
using FenraEngine::AsyncOperation;
using FenraEngine::SceneManagement::LoadSceneMode;
using FenraEngine::SceneManagement::Scene;
using FenraEngine::SceneManagement::SceneManager;
using orrery::ClassOf;

// The record that the handlers and RecordLoad write to. It outlives each test, so SetUp clears it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// The handlers of the tests, recording their arguments.
class Listener : public orrery::Object
{
public:
    static void Loaded(Scene scene, LoadSceneMode mode)
    {
        // The mode is written as its number, so an additive load of scene 7 gives "loaded 7 1".
        Calls().push_back("loaded " + std::to_string(scene.m_Handle) + " " + std::to_string(static_cast<int>(mode)));
    }
    static void AlsoLoaded(Scene scene, LoadSceneMode) { Calls().push_back("also " + std::to_string(scene.m_Handle)); }
    static void Unloaded(Scene scene) { Calls().push_back("unloaded " + std::to_string(scene.m_Handle)); }
    static void Changed(Scene previous, Scene next)
    {
        Calls().push_back("changed " + std::to_string(previous.m_Handle) + " " + std::to_string(next.m_Handle));
    }
    static void Completed(AsyncOperation*) { Calls().push_back("completed"); }
};

// Handler() looks the methods up by name, so a new handler has to be listed here before a test can
// use it.
const orrery::MethodDefinition kListenerMethods[] = {ORRERY_METHOD(Listener, Loaded), ORRERY_METHOD(Listener, AlsoLoaded),
                                                     ORRERY_METHOD(Listener, Unloaded), ORRERY_METHOD(Listener, Changed),
                                                     ORRERY_METHOD(Listener, Completed)};
const orrery::ClassDefinition kSceneManagerClasses[] = {
    {.namespaceName = "Tests", .name = "Listener", ORRERY_CLASS(Listener), .parent = &ClassOf<orrery::Object>,
     .methods = kListenerMethods},
};
const orrery::AssemblyDefinition kSceneManagerAssembly{"SceneManagerTests", kSceneManagerClasses};

// Stands in for the native scene loader: records the arguments, gives no operation.
AsyncOperation* RecordLoad(orrery::String* name, int32_t buildIndex, int32_t additive, int32_t mustCompleteNextFrame)
{
    // LoadScene("Menu") is recorded as "Menu -1 0 1": the name, no index, not additive, complete
    // by the next frame. A load by index has "null" in place of the name.
    Calls().push_back((name != nullptr ? name->ToUtf8() : "null") + " " + std::to_string(buildIndex) + " " +
                      std::to_string(additive) + " " + std::to_string(mustCompleteNextFrame));
    return nullptr;
}

// Makes a delegate of the wanted type for one of Listener's methods; the target is null because
// they are static. Each call creates a new delegate, so two for the same method are equal but not
// the same object. The name has to belong to a method whose parameters fit Action, since the cast
// checks nothing.
template<class Action>
Action* Handler(const char* name)
{
    const orrery::Method* method = orrery_api_find_method(ClassOf<Listener>(), name, -1);
    return static_cast<Action*>(orrery::Delegate::Create(ClassOf<Action>(), nullptr, method));
}

class SceneManagerTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        Calls().clear();
        orrery::RegisterAssembly(kSceneManagerAssembly);
        ManagedApiTest::SetUp();
    }
    void TearDown() override
    {
        // The event handlers live in the static data of the managed class. Resetting it here,
        // before the base class tears down, keeps one test's handlers from being called in the
        // next.
        SceneManager::Statics& statics =
            *static_cast<SceneManager::Statics*>(orrery_api_class_static_data(ClassOf<SceneManager>()));
        statics = {};
        ManagedApiTest::TearDown();
    }
    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        // The swap empties the record, so each check sees the calls made since the one before.
        calls.swap(Calls());
        return calls;
    }
};
using Calls_ = std::vector<std::string>;

TEST_F(SceneManagerTest, EveryLoadGoesToOneCallWithItsDefaults)
{
    // Registered after the engine's own, before the call cell first resolves the name.
    orrery::RegisterInternalCall("FenraEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                                 reinterpret_cast<const void*>(&RecordLoad));
    SceneManager::LoadScene(orrery::String::New("Menu"));
    SceneManager::LoadScene(orrery::String::New("Menu"), LoadSceneMode::Additive);
    SceneManager::LoadScene(3);
    SceneManager::LoadScene(3, LoadSceneMode::Additive);
    // The last recorded number tells the two kinds of load apart: 1 for LoadScene and 0 for
    // LoadSceneAsync. The null that RecordLoad returns reaches the caller as it is.
    EXPECT_EQ(SceneManager::LoadSceneAsync(4), nullptr);
    SceneManager::LoadSceneAsync(4, LoadSceneMode::Additive);
    EXPECT_EQ(TakeCalls(), (Calls_{"Menu -1 0 1", "Menu -1 1 1", "null 3 0 1", "null 3 1 1", "null 4 0 0", "null 4 1 0"}));
}

TEST_F(SceneManagerTest, SceneEventsReachTheirHandlersInOrder)
{
    SceneManager::Internal_SceneLoaded({1}, LoadSceneMode::Single);
    SceneManager::Internal_SceneUnloaded({1});
    SceneManager::Internal_ActiveSceneChanged({1}, {2});
    EXPECT_TRUE(TakeCalls().empty()) << "no handlers: nothing happens";

    auto* loaded = Handler<SceneManager::LoadedHandler>("Loaded");
    auto* also = Handler<SceneManager::LoadedHandler>("AlsoLoaded");
    // Two handlers on one event run in the order they were added, which is why "loaded 7 1" comes
    // before "also 7".
    SceneManager::add_sceneLoaded(loaded);
    SceneManager::add_sceneLoaded(also);
    SceneManager::add_sceneUnloaded(Handler<SceneManager::UnloadedHandler>("Unloaded"));
    SceneManager::add_activeSceneChanged(Handler<SceneManager::ActiveChangedHandler>("Changed"));
    SceneManager::Internal_SceneLoaded({7}, LoadSceneMode::Additive);
    SceneManager::Internal_SceneUnloaded({7});
    SceneManager::Internal_ActiveSceneChanged({7}, {8});
    EXPECT_EQ(TakeCalls(), (Calls_{"loaded 7 1", "also 7", "unloaded 7", "changed 7 8"}));

    // Removing a handler that was never added changes nothing; an equal one removes it.
    SceneManager::remove_sceneLoaded(Handler<SceneManager::LoadedHandler>("Changed"));
    // A new delegate equal to the one added is enough to remove it, so scene 9 reaches AlsoLoaded
    // alone.
    SceneManager::remove_sceneLoaded(Handler<SceneManager::LoadedHandler>("Loaded"));
    SceneManager::Internal_SceneLoaded({9}, LoadSceneMode::Single);
    // This takes away the last handler, so scene 10 leaves nothing in the record.
    SceneManager::remove_sceneLoaded(also);
    SceneManager::Internal_SceneLoaded({10}, LoadSceneMode::Single);
    EXPECT_EQ(TakeCalls(), Calls_{"also 9"});
}

TEST_F(SceneManagerTest, TheScriptDomainTellsTheManagedSideOfActiveSceneChanges)
{
    GetDomain().AwakeAfterLoad(kAwakeAfterLoad);
    // Added before the scene manager is created, so the very first change of the active scene is
    // caught. No scene was active before it, so the previous handle is 0.
    SceneManager::add_activeSceneChanged(Handler<SceneManager::ActiveChangedHandler>("Changed"));
    CreateRuntimeSceneManager();
    const int32_t handle = GetRuntimeSceneManager().CreateEmptySceneAndSetActive()->GetHandle();
    // Both managers are gone before the record is checked, so a change reported while they are
    // destroyed would show up as an extra call.
    DestroyPreloadManager();
    DestroyRuntimeSceneManager();
    EXPECT_EQ(TakeCalls(), Calls_{"changed 0 " + std::to_string(handle)});
}

TEST_F(SceneManagerTest, ScenesEqualOnlyBoxedScenesOfTheirHandle)
{
    const Scene scene{5};
    EXPECT_TRUE(scene.Equals(orrery::Box(Scene{5})));
    EXPECT_FALSE(scene.Equals(orrery::Box(Scene{6})));
    // A boxed int with the same value is no Scene: the type has to match as well as the handle.
    EXPECT_FALSE(scene.Equals(orrery::Box<int32_t>(5)));
    EXPECT_FALSE(scene.Equals(nullptr));
    EXPECT_TRUE(Scene::op_Equality(scene, Scene{5}));
    EXPECT_EQ(scene.GetHashCode(), 5);
}

TEST_F(SceneManagerTest, TheCompletionHandlerRunsOnceAndAtOnceWhenAddedLate)
{
    // A native operation that the test completes by hand, by setting done.
    struct Pending : ::AsyncOperation
    {
        using ::AsyncOperation::AsyncOperation;
        bool IsDone() const override { return done; }
        float GetProgress() const override { return done ? 1.0f : 0.0f; }
        bool done = false;
    };
    auto* native = FENRA_NEW(Pending, kMemDefault)(kMemDefault);
    // The test's own reference, which keeps the native operation alive after the managed wrapper
    // has let go of it.
    native->AddRef();
    auto* operation = static_cast<AsyncOperation*>(WrapAsyncOperation(native));
    ASSERT_NE(operation, nullptr);
    operation->add_completed(Handler<AsyncOperation::CompletionHandler>("Completed"));
    EXPECT_TRUE(TakeCalls().empty());
    native->done = true;
    native->InvokeCompletionEvent();
    // The native call has already run the handler and used it up, so calling the managed side
    // again adds no second "completed".
    operation->InvokeCompletionEvent();
    EXPECT_EQ(TakeCalls(), Calls_{"completed"}) << "once";
    // Nothing invokes the event after this, so the handler must have run inside add_completed
    // itself.
    operation->add_completed(Handler<AsyncOperation::CompletionHandler>("Completed"));
    EXPECT_EQ(TakeCalls(), Calls_{"completed"}) << "added when done";

    // The finalizer gives up the wrapper's reference. The count of 1 is the reference taken above,
    // which Release() then drops.
    operation->Finalize();
    EXPECT_EQ(native->GetRefCount(), 1);
    native->Release();
}
}
}
