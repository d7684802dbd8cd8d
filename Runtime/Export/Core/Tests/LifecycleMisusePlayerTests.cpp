// Scripts that destroy, disable or re-parent their own objects from their own
// callbacks and coroutines, played by the real player: each scene runs on
// and shuts down without a crash, and the objects end as the calls ask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace lifecycle_misuse_test
{
namespace
{
using orrery::ClassOf;
using orrery::Enumerator;
using FenraEngine::GameObject;
using FenraEngine::Object;

// The values travel as plain numbers: the test writes one into the scene text and the player loads
// it into Misuser::misuse, hence the fixed int32_t.
enum Misuse : int32_t
{
    // Being 0, this is the default of Misuser::misuse. The components that kAddAndRemoveInUpdate
    // adds at run time therefore do nothing in their own callbacks, and the adding does not
    // recurse.
    kNoMisuse,
    kDestroyInAwake,
    kDestroyImmediateInAwake,
    kDestroyImmediateInOnEnable,
    kDestroyImmediateInStart,
    kDestroyImmediateInUpdate,
    kDestroyImmediateSelfInUpdate,
    kDestroyImmediateInOnDisable,
    kDestroyImmediateInOnDestroy,
    kDeactivateInOnEnable,
    kReactivateInOnDisable,
    kDestroyImmediateInCoroutine,
    kDestroyImmediateParentFromChild,
    kToggleEnabledInUpdate,
    kAddAndRemoveInUpdate,
    // Root asks to be placed under its own child, which would close a cycle in the hierarchy. The
    // case expects Root to be found afterwards.
    kParentUnderOwnChild,
    kDeactivateParentFromChildAwake,
    kStopAllCoroutinesInACoroutine,
    kCancelInvokeAndDestroyInTheInvoked,
    kAwaitACoroutineThatDestroys,
    // Update does this on frame 1 only, so one instance makes one copy and not one in each frame.
    kInstantiateUnderOwnChild,
    kDontDestroyOnLoadOfAChild,
    kDeactivateWhileACoroutineWaits,
    kStopCoroutineOfNoName,
};

// Root and Child both carry this script with the same misuse value. Misuses meant for only one of
// them therefore test for a parent, which only Child has at the start, or for a child, which only
// Root has.
class Misuser : public FenraEngine::ScriptBehaviour
{
public:
    // The one field registered in kMisuserFields, and so the one a scene can set.
    int32_t misuse = 0;
    // Counts this instance's Update calls; it is not registered and starts at 0.
    int32_t frame = 0;

    GameObject* Self() { return get_gameObject(); }
    void Awake()
    {
        if (misuse == kDestroyInAwake)
            Object::Destroy(Self());
        if (misuse == kDestroyImmediateInAwake)
            Object::DestroyImmediate(Self());
        // Only the child gets past the parent test, so Root is switched off from within Child's
        // Awake, while the scene is still waking up.
        if (misuse == kDeactivateParentFromChildAwake && get_transform()->get_parent() != nullptr)
            get_transform()->get_parent()->get_gameObject()->SetActive(false);
    }
    void OnEnable()
    {
        // Destroying here removes the object while the engine is still in the middle of enabling
        // it.
        if (misuse == kDestroyImmediateInOnEnable)
            Object::DestroyImmediate(Self());
        if (misuse == kDeactivateInOnEnable)
            Self()->SetActive(false);
    }
    void Start()
    {
        if (misuse == kDestroyImmediateInStart)
            Object::DestroyImmediate(Self());
        // DestroyAndGoOn destroys the object before its first yield, so StartCoroutine has to cope
        // with an owner that goes away during the coroutine's first step.
        if (misuse == kDestroyImmediateInCoroutine)
            StartCoroutine(DestroyAndGoOn());
        if (misuse == kStopAllCoroutinesInACoroutine)
            StartCoroutine(StopAllAndGoOn());
        // The method is given by name, so Tick has to be listed in kMisuserMethods. It would
        // repeat every 0.01 seconds if it did not cancel itself.
        if (misuse == kCancelInvokeAndDestroyInTheInvoked)
            InvokeRepeating(orrery::String::New("Tick"), 0.0f, 0.01f);
        if (misuse == kAwaitACoroutineThatDestroys)
            StartCoroutine(Await());
        if (misuse == kDeactivateWhileACoroutineWaits)
            StartCoroutine(WaitSeconds());
        // The cast selects the overload that takes a name; a bare nullptr does not say which
        // pointer type is meant.
        if (misuse == kStopCoroutineOfNoName)
            StopCoroutine(static_cast<orrery::String*>(nullptr));
    }
    void Update()
    {
        // Counted before the tests below, so the first Update sees frame 1 and the branches for
        // frame 2 run in the second.
        ++frame;
        // This branch destroys the whole object and the next one only the script component. That
        // is why Root is expected gone in the first case and still present in the second.
        if (misuse == kDestroyImmediateInUpdate)
            Object::DestroyImmediate(Self());
        else if (misuse == kDestroyImmediateSelfInUpdate)
            Object::DestroyImmediate(this);
        else if ((misuse == kDestroyImmediateInOnDisable || misuse == kDestroyImmediateInOnDestroy ||
                  misuse == kReactivateInOnDisable) && frame == 2)
            Self()->SetActive(false);
        else if (misuse == kDestroyImmediateParentFromChild && get_transform()->get_parent() != nullptr)
            Object::DestroyImmediate(get_transform()->get_parent()->get_gameObject());
        else if (misuse == kToggleEnabledInUpdate)
            for (int i = 0; i < 5; ++i)
            {
                // Each round disables and enables the script, then the object, so OnDisable and
                // OnEnable run from inside Update. Every round ends with both switched on, and
                // Root must still be found.
                set_enabled(false);
                set_enabled(true);
                Self()->SetActive(false);
                Self()->SetActive(true);
            }
        else if (misuse == kAddAndRemoveInUpdate)
            for (int i = 0; i < 5; ++i)
                Object::DestroyImmediate(Self()->AddComponent<Misuser>());
        else if (misuse == kParentUnderOwnChild && get_transform()->get_childCount() > 0)
            get_transform()->SetParent(get_transform()->GetChild(0));
        else if (misuse == kInstantiateUnderOwnChild && frame == 1 && get_transform()->get_childCount() > 0)
            Object::Instantiate(Self(), get_transform()->GetChild(0), false);
        else if (misuse == kDontDestroyOnLoadOfAChild && get_transform()->get_parent() != nullptr)
            Object::DontDestroyOnLoad(Self());
        else if (misuse == kDeactivateWhileACoroutineWaits && frame == 2)
        {
            // WaitSeconds is still pending when the object goes off and on again within one
            // Update. Run to its end it would destroy the object, and the case expects Root to be
            // there.
            Self()->SetActive(false);
            Self()->SetActive(true);
        }
    }
    void Tick()
    {
        // The repetition is cancelled from inside its own call, and the object is then marked for
        // destruction while that call is still on the stack.
        CancelInvoke();
        Object::Destroy(Self());
    }
    void OnDisable()
    {
        // The SetActive(false) in the second Update leads here, so the object is destroyed while
        // it is being deactivated.
        if (misuse == kDestroyImmediateInOnDisable)
            Object::DestroyImmediate(Self());
        // Asks for the opposite of the deactivation in progress. The case expects Root not to be
        // found, so the deactivation wins.
        if (misuse == kReactivateInOnDisable)
            Self()->SetActive(true);
    }
    void OnDestroy()
    {
        // In this case Update only deactivates the object, which leaves its destruction to the
        // shutdown in Stop. The nested DestroyImmediate then hits an object already being
        // destroyed.
        if (misuse == kDestroyImmediateInOnDestroy)
            Object::DestroyImmediate(Self());
    }
    Enumerator StopAllAndGoOn()
    {
        // Yielding first means that StopAllCoroutines is called from a resumed step, when the
        // coroutine is already one of those the player keeps. The step after the second yield is
        // there to be dropped.
        co_yield nullptr;
        StopAllCoroutines();
        co_yield nullptr;
        get_transform()->set_position({1.0f, 2.0f, 3.0f});
    }
    Enumerator Await()
    {
        // The inner coroutine destroys the object that owns both, so the outer one waits on
        // something whose owner is gone. The line after the yield would touch the destroyed
        // object's transform.
        co_yield StartCoroutine(DestroyAndGoOn());
        get_transform()->set_position({1.0f, 2.0f, 3.0f});
    }
    Enumerator WaitSeconds()
    {
        auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
        wait->Construct(0.05f);
        co_yield wait;
        Object::Destroy(Self());
    }
    Enumerator DestroyAndGoOn()
    {
        // The coroutine destroys its own owner and still yields, which hands the player a next
        // step that belongs to no living object.
        Object::DestroyImmediate(Self());
        co_yield nullptr;
        get_transform()->set_position({1.0f, 2.0f, 3.0f});
    }
};

const orrery::FieldDefinition kMisuserFields[] = {ORRERY_FIELD(Misuser, misuse)};
// Tick is looked up by name for InvokeRepeating, so it is listed beside the callbacks.
// StopAllAndGoOn, Await and WaitSeconds are called directly from Start and need no entry.
const orrery::MethodDefinition kMisuserMethods[] = {
    ORRERY_METHOD(Misuser, Awake),     ORRERY_METHOD(Misuser, OnEnable),  ORRERY_METHOD(Misuser, Start),
    ORRERY_METHOD(Misuser, Update),    ORRERY_METHOD(Misuser, OnDisable), ORRERY_METHOD(Misuser, OnDestroy),
    ORRERY_METHOD(Misuser, DestroyAndGoOn), ORRERY_METHOD(Misuser, Tick)};
// The empty namespace and the name must agree with the "LifecycleMisuseTests.dll:Misuser" that the
// scene uses.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "Misuser", ORRERY_CLASS(Misuser), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kMisuserFields, .methods = kMisuserMethods}};
const orrery::AssemblyDefinition kAssembly{"LifecycleMisuseTests", kClasses};

struct MisuseCase
{
    const char* name;
    Misuse misuse;
    // Whether GameObject::Find still gives Root after the frames. False covers a deactivated Root
    // as well as a destroyed one, as in DeactivateInOnEnable, where nothing is destroyed.
    bool survives;
};

class LifecycleMisusePlayerTest : public testing::TestWithParam<MisuseCase>
{
protected:
    void SetUp() override
    {
        // Has to come before the test body, since GameTestScene lists this assembly and the scene
        // refers to its class.
        orrery::RegisterAssembly(kAssembly);
    }
};

// A parent "Root" with the misusing script and a child "Child" with one more.
TEST_P(LifecycleMisusePlayerTest, TheSceneRunsOnAndEndsAsAsked)
{
    const MisuseCase& c = GetParam();
    GameTestScene game{{"LifecycleMisuseTests.dll"}};
    SceneDocument scene;
    // For DestroyInAwake, whose value is 1, the script's data reads "misuse": 1.
    const std::string script =
        SceneDocument::Script("LifecycleMisuseTests.dll:Misuser", "\"misuse\": " + std::to_string(c.misuse));
    const SceneDocument::Placed root = scene.AddGameObject("Root", {script});
    // The m_Father reference makes this object Root's child; without it the misuses that need a
    // parent or a child would do nothing.
    scene.AddGameObject("Child", {script}, R"({"m_Father": )" + SceneDocument::Reference(root.transform) + "}");
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // Five frames leave room after the second Update, where several of the misuses begin.
    game.RunFrames(5);
    // op_Implicit turns the found object into a bool, so a Root that was not found compares as
    // false.
    EXPECT_EQ(Object::op_Implicit(GameObject::Find(orrery::String::New("Root"))), c.survives);
    // Stopping is part of what is tested, since leftovers of a misuse may only be touched at
    // shutdown.
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Misuses, LifecycleMisusePlayerTest,
    testing::Values(MisuseCase{"DestroyInAwake", kDestroyInAwake, false},
                    MisuseCase{"DestroyImmediateInAwake", kDestroyImmediateInAwake, false},
                    MisuseCase{"DestroyImmediateInOnEnable", kDestroyImmediateInOnEnable, false},
                    MisuseCase{"DestroyImmediateInStart", kDestroyImmediateInStart, false},
                    MisuseCase{"DestroyImmediateInUpdate", kDestroyImmediateInUpdate, false},
                    MisuseCase{"DestroyImmediateSelfInUpdate", kDestroyImmediateSelfInUpdate, true},
                    MisuseCase{"DestroyImmediateInOnDisable", kDestroyImmediateInOnDisable, false},
                    MisuseCase{"DestroyImmediateInOnDestroy", kDestroyImmediateInOnDestroy, false},
                    MisuseCase{"DeactivateInOnEnable", kDeactivateInOnEnable, false},
                    MisuseCase{"ReactivateInOnDisable", kReactivateInOnDisable, false},
                    MisuseCase{"DestroyImmediateInCoroutine", kDestroyImmediateInCoroutine, false},
                    MisuseCase{"DestroyImmediateParentFromChild", kDestroyImmediateParentFromChild, false},
                    MisuseCase{"ToggleEnabledInUpdate", kToggleEnabledInUpdate, true},
                    MisuseCase{"AddAndRemoveInUpdate", kAddAndRemoveInUpdate, true},
                    MisuseCase{"ParentUnderOwnChild", kParentUnderOwnChild, true},
                    MisuseCase{"DeactivateParentFromChildAwake", kDeactivateParentFromChildAwake, false},
                    MisuseCase{"StopAllCoroutinesInACoroutine", kStopAllCoroutinesInACoroutine, true},
                    MisuseCase{"CancelInvokeAndDestroyInTheInvoked", kCancelInvokeAndDestroyInTheInvoked, false},
                    MisuseCase{"AwaitACoroutineThatDestroys", kAwaitACoroutineThatDestroys, false},
                    MisuseCase{"InstantiateUnderOwnChild", kInstantiateUnderOwnChild, true},
                    MisuseCase{"DontDestroyOnLoadOfAChild", kDontDestroyOnLoadOfAChild, true},
                    MisuseCase{"DeactivateWhileACoroutineWaits", kDeactivateWhileACoroutineWaits, true},
                    MisuseCase{"StopCoroutineOfNoName", kStopCoroutineOfNoName, true}),
    [](const testing::TestParamInfo<MisuseCase>& info) { return std::string(info.param.name); });
}
}
