/*
 * Checks which destructions are carried out, which are refused, and what is logged for a refusal.
 * Most tests call DestroyObjectImmediate, some of them from inside a deactivation callback or the
 * will-destroy hook to reach objects in the middle of a change. Liveness is judged by looking up
 * instance IDs, which must be read before the destruction because the references dangle
 * afterwards. The hook, the restricted call flags and the TestComponent callbacks are shared by
 * all tests and have to be reset after use.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Tests/ComponentRulesSupport.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class DestroyObjectTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }
    // The hook and the flags outlive a test, so they are reset here, which also covers a test that
    // returned early from a failed ASSERT.
    ~DestroyObjectTest() override
    {
        SetWillDestroyGameObjectHook(nullptr);
        SetRestrictedCallFlags(0);
    }

    static bool IsLive(int instanceID) { return Object::FindLiveObject(instanceID) != nullptr; }
    // Expects exactly one entry and answers its text. With an empty log it records the failure and
    // answers an empty string, so the first entry is never read when there is none.
    static std::string OnlyMessage(const LogCapture& log)
    {
        EXPECT_EQ(log.GetEntries().size(), 1u);
        return log.GetEntries().empty() ? std::string() : std::string(log.GetEntries()[0].message.c_str());
    }

    GameObjectTestScope scope;
    // Declared after the scope and therefore destroyed before it, so the rules are no longer
    // installed when the scope's destructor runs.
    FakeComponentRequirements rules;
};

constexpr const char kTwice[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

TEST_F(DestroyObjectTest, ComponentRefusalsAreLoggedAndKeepTheComponent)
{
    rules.required[&TestNeedsComponent::s_ClassTypeRecord] = {&TestComponent::s_ClassTypeRecord};
    GameObject& body = scope.MakeInHierarchy("Body", nullptr);
    TestComponent& needed = scope.AddComponent<TestComponent>(body);
    scope.AddComponent<TestNeedsComponent>(body);
    // MakeGameObject gives no transform of its own, so the rect transform added here is the one
    // this object has. Its message must name the actual class, not "Transform".
    GameObject& panel = scope.MakeGameObject("Panel");
    TestRectTransform& rect = scope.AddComponent<TestRectTransform>(panel);

    struct Case
    {
        Component* component;
        int32_t restricted;
        std::string message;
        int context;
    };
    // The component needed by another appears twice. With the restriction flag set it gets the
    // restriction message instead of the dependency one, so the restriction is tested first.
    const Case cases[] = {
        {&GameObjectTestScope::TransformOf(body), 0,
         "Can't destroy Transform component of 'Body'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
         GameObjectTestScope::TransformOf(body).GetInstanceID()},
        {&needed, 0, "Can't remove TestComponent because TestNeedsComponent depends on it", needed.GetInstanceID()},
        {&rect, 0,
         "Can't destroy TestRectTransform component of 'Panel'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the TestRectTransform component is not allowed.",
         rect.GetInstanceID()},
        {&needed, kRestrictImmediateDestruction,
         "Destroying components immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead.",
         needed.GetInstanceID()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        SetRestrictedCallFlags(c.restricted);
        // A fresh capture for each case, so that OnlyMessage does not count entries of the cases
        // before.
        LogCapture log;
        DestroyObjectImmediate(c.component, false);
        EXPECT_EQ(OnlyMessage(log), c.message);
        // A failed expectation in OnlyMessage does not stop the loop, so the log may still be
        // empty here.
        if (!log.GetEntries().empty())
        {
            EXPECT_EQ(log.GetEntries()[0].instanceID, c.context);
        }
        EXPECT_TRUE(IsLive(c.component->GetInstanceID()));
        SetRestrictedCallFlags(0);
    }
}

TEST_F(DestroyObjectTest, AComponentOthersNeedGoesWhenTheChecksAreSkipped)
{
    rules.required[&TestNeedsComponent::s_ClassTypeRecord] = {&TestComponent::s_ClassTypeRecord};
    GameObject& body = scope.MakeGameObject("Body");
    TestComponent& needed = scope.AddComponent<TestComponent>(body);
    needed.label = "needed";
    scope.AddComponent<TestNeedsComponent>(body);
    int neededID = needed.GetInstanceID();
    g_ComponentCalls.clear();

    // The second argument skips the dependency check, which refuses this same removal when it is
    // false.
    DestroyObjectImmediate(&needed, true);
    EXPECT_FALSE(IsLive(neededID));
    // The dependent component is the one left; it is not removed along with what it needs.
    EXPECT_EQ(body.GetComponentCount(), 1u);
    EXPECT_EQ(g_ComponentCalls, (std::vector<std::string>{"deactivate needed 1", "will destroy needed"}));

    // A component that was never added to a game object can be destroyed as well, even with the
    // checks on.
    TestComponent& detached = *ProduceTestObject<TestComponent>();
    int detachedID = detached.GetInstanceID();
    DestroyObjectImmediate(&detached, false);
    EXPECT_FALSE(IsLive(detachedID));
}

TEST_F(DestroyObjectTest, DestroyingAGameObjectTakesItsComponentsAndDescendants)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    GameObject& child = scope.MakeInHierarchy("Child", &root);
    GameObject& grandchild = scope.MakeInHierarchy("Grandchild", &child);
    scope.AddComponent<TestComponent>(grandchild, "leaf");
    GameObject& parent = scope.MakeInHierarchy("Parent", nullptr);
    TestTransform& parentTransform = GameObjectTestScope::TransformOf(parent);
    // Root gets a parent from outside the destroyed hierarchy, to show that the parent's child
    // list is updated.
    GameObjectTestScope::TransformOf(root).SetParent(&parentTransform);
    // Taken while the objects are alive; index 1 of the grandchild is its TestComponent, after the
    // transform.
    int ids[] = {root.GetInstanceID(), child.GetInstanceID(), grandchild.GetInstanceID(),
                 grandchild.GetComponentAtIndex(1)->GetInstanceID()};
    g_ComponentCalls.clear();

    DestroyObjectImmediate(&root, false);
    for (int id : ids)
        EXPECT_FALSE(IsLive(id));
    EXPECT_TRUE(parentTransform.children.empty());
    // The leaf is deactivated first and told of its destruction second, once each.
    EXPECT_EQ(g_ComponentCalls, (std::vector<std::string>{"deactivate leaf 2", "will destroy leaf"}));
}

TEST_F(DestroyObjectTest, GameObjectRefusalsAreLoggedAndKeepTheGameObject)
{
    GameObject& parent = scope.MakeInHierarchy("Parent", nullptr);
    GameObject& first = scope.MakeInHierarchy("First", &parent);
    GameObject& second = scope.MakeInHierarchy("Second", &parent);
    TestComponent& firstComponent = scope.AddComponent<TestComponent>(first, "first");
    TestComponent& other = scope.AddComponent<TestComponent>(second, "second");
    (void)firstComponent;

    // While First deactivates (Parent in its children pass), Second's parent is busy and First itself is.
    static GameObject* s_Target;
    static Object* s_Victim;
    static std::vector<std::string> s_Messages;
    s_Messages.clear();
    TestComponent::s_OnDeactivate = [](TestComponent& component) {
        // The callback is shared by all TestComponents. The label limits the attempts to First's
        // turn, so they are made once.
        if (component.label != "first")
            return;
        for (Object* target : {static_cast<Object*>(s_Target), s_Victim,
                               static_cast<Object*>(component.GetGameObjectPtr())})
        {
            // Each attempt has its own capture, so the messages are collected in the order of the
            // targets.
            LogCapture log;
            DestroyObjectImmediate(target, false);
            for (const auto& entry : log.GetEntries())
                s_Messages.push_back(entry.message.c_str());
        }
    };
    s_Target = &second;
    s_Victim = &other;
    (void)other;
    parent.Deactivate(0);
    // Reset before anything else can deactivate, as later deactivations would make the attempts
    // again.
    TestComponent::s_OnDeactivate = nullptr;
    // Three targets but two messages: Second is refused because of its parent and First because of
    // itself, while the component on Second logs nothing.
    EXPECT_EQ(s_Messages,
              (std::vector<std::string>{"Cannot destroy GameObject while it's parent is being activated or deactivated.",
                                        "Cannot destroy GameObject while it is being activated or deactivated."}));
    EXPECT_TRUE(IsLive(second.GetInstanceID()));

    SetRestrictedCallFlags(kRestrictImmediateDestruction);
    {
        LogCapture log;
        DestroyObjectImmediate(&parent, false);
        EXPECT_EQ(OnlyMessage(log), "Destroying GameObjects immediately is not permitted during physics "
                                    "trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
                                    "instead.");
    }
    // Cleared so that the flag does not also refuse the destructions that follow.
    SetRestrictedCallFlags(0);
    EXPECT_TRUE(IsLive(parent.GetInstanceID()));
}

TEST_F(DestroyObjectTest, AComponentOfADeactivatingGameObjectIsRefused)
{
    GameObject& gameObject = scope.MakeGameObject("Busy");
    TestComponent& first = scope.AddComponent<TestComponent>(gameObject, "first");
    TestComponent& second = scope.AddComponent<TestComponent>(gameObject, "second");
    (void)first;
    static Component* s_Victim;
    static std::string s_Message;
    s_Victim = &second;
    s_Message.clear();
    TestComponent::s_OnDeactivate = [](TestComponent& component) {
        if (component.label != "first")
            return;
        LogCapture log;
        // The checks are skipped here and the component is still refused: the busy state of its
        // game object counts in either case.
        DestroyObjectImmediate(s_Victim, true);
        if (!log.GetEntries().empty())
            s_Message = log.GetEntries()[0].message.c_str();
    };
    gameObject.Deactivate(0);
    TestComponent::s_OnDeactivate = nullptr;
    EXPECT_EQ(s_Message, "Cannot destroy Component while GameObject is being activated or deactivated.");
    EXPECT_TRUE(IsLive(second.GetInstanceID()));
}

TEST_F(DestroyObjectTest, DestroyingWhatIsBeingDestroyedIsReportedOnce)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    scope.MakeInHierarchy("Child", &root);
    TestComponent& rootComponent = scope.AddComponent<TestComponent>(root);
    static GameObject* s_Root;
    static Component* s_RootComponent;
    static std::vector<std::string> s_Messages;
    s_Root = &root;
    s_RootComponent = &rootComponent;
    s_Messages.clear();
    // The hook runs for the child after the root is marked as being destroyed.
    SetWillDestroyGameObjectHook([](GameObject& gameObject) {
        // The root's own hook call is ignored, so the attempts come from the child's call alone.
        if (&gameObject == s_Root)
            return;
        for (Object* target : {static_cast<Object*>(s_Root), static_cast<Object*>(s_RootComponent)})
        {
            LogCapture log;
            DestroyObjectImmediate(target, false);
            for (const auto& entry : log.GetEntries())
                s_Messages.push_back(entry.message.c_str());
        }
    });
    int rootID = root.GetInstanceID();
    DestroyObjectImmediate(&root, false);
    // One message for the root and one for its component, which counts as being destroyed together
    // with its game object.
    EXPECT_EQ(s_Messages, (std::vector<std::string>{kTwice, kTwice}));
    EXPECT_FALSE(IsLive(rootID));
}

// A game object busy with its own deactivation is left out of its parent's
// destruction; it must come off the freed parent rather than keep pointing at it.
TEST_F(DestroyObjectTest, ASubtreeLeftOutOfADestructionIsDetachedFirst)
{
    GameObject& parent = scope.MakeInHierarchy("Parent", nullptr);
    GameObject& busy = scope.MakeInHierarchy("Busy", &parent);
    GameObject& busyChild = scope.MakeInHierarchy("BusyChild", &busy);
    GameObject& sibling = scope.MakeInHierarchy("Sibling", &parent);
    scope.AddComponent<TestComponent>(busy, "busy");
    static GameObject* s_Parent;
    s_Parent = &parent;
    int parentID = parent.GetInstanceID();
    int siblingID = sibling.GetInstanceID();
    // Destroys the parent from inside Busy's deactivation. Busy is refused at that moment, while
    // Parent and Sibling are destroyed.
    TestComponent::s_OnDeactivate = [](TestComponent& component) {
        if (component.label == "busy")
            DestroyObjectImmediate(s_Parent, false);
    };
    // Covers the whole deactivation and may hold more than one entry, so the message is searched
    // for below instead of being expected alone.
    LogCapture log;
    busy.Deactivate(0);
    TestComponent::s_OnDeactivate = nullptr;

    EXPECT_FALSE(IsLive(parentID));
    EXPECT_FALSE(IsLive(siblingID));
    // Asserted because the lines below read through busy, which would dangle if it had been
    // destroyed.
    ASSERT_TRUE(IsLive(busy.GetInstanceID()));
    EXPECT_EQ(GameObjectTestScope::TransformOf(busy).parent, nullptr);
    // Busy is detached as a whole: its own child stays attached to it.
    EXPECT_EQ(GameObjectTestScope::TransformOf(busyChild).parent, &GameObjectTestScope::TransformOf(busy));
    // The interrupted deactivation still runs to its end and leaves no busy state behind.
    EXPECT_EQ(busy.GetActivationState(), 0u);
    bool reported = false;
    for (const auto& entry : log.GetEntries())
        reported |= entry.message == "Cannot destroy GameObject while it is being activated or deactivated.";
    EXPECT_TRUE(reported);
}

TEST_F(DestroyObjectTest, ACameraInItsPreRenderCallbacksMayNotBeDestroyed)
{
    GameObject& camera = scope.MakeGameObject("Main");
    EXPECT_TRUE(CheckDestroyAllowed(camera));
    // Nothing but the hide flags changes between the two checks, so the refusal follows from this
    // value. CheckDestroyAllowed only answers and logs; the object stays alive in both cases.
    camera.SetHideFlags(64);
    LogCapture log;
    EXPECT_FALSE(CheckDestroyAllowed(camera));
    EXPECT_EQ(OnlyMessage(log), "Destroying object \"Main\" is not allowed at this time.");
    EXPECT_EQ(log.GetEntries()[0].instanceID, camera.GetInstanceID());
}

TEST_F(DestroyObjectTest, ADelayedDestructionRunsInTheNextPassEvenInsideRestrictedCallbacks)
{
    auto* manager =
        static_cast<DelayedCallManager*>(ObjectFactory<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault));
    // Installed before the delayed destruction is requested, so that the request can be queued
    // with this manager and run by its Update below.
    SetGameManagerAt(kDelayedCallManagerSlot, manager);
    GameObject& body = scope.MakeGameObject("Body");
    TestComponent& component = scope.AddComponent<TestComponent>(body);
    int componentID = component.GetInstanceID();

    SetRestrictedCallFlags(kRestrictImmediateDestruction);
    {
        LogCapture log;
        // Shows that the restriction is in force: the immediate destruction is refused with one
        // message, while the delayed one below is accepted under the same flags.
        DestroyObjectImmediate(&component, false);
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
    DestroyObjectDelayed(&component, 0.0f);
    SetRestrictedCallFlags(0);
    // Even a delay of 0 does not destroy at once; the component lives until the next pass.
    EXPECT_TRUE(IsLive(componentID));
    manager->Update(kDelayedCallAfterUpdate);
    EXPECT_FALSE(IsLive(componentID));
    EXPECT_EQ(body.GetComponentCount(), 0u);

    // The slot is emptied before the manager is deleted, so that it does not keep a pointer to a
    // freed object.
    SetGameManagerAt(kDelayedCallManagerSlot, nullptr);
    manager->ClearAll();
    DeleteObjectInPlace(manager);
}

TEST_F(DestroyObjectTest, ManyObjectsAreDestroyedInSeveralBatches)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    std::vector<int> ids;
    for (int i = 0; i < 400; ++i)
    {
        GameObject& child = scope.MakeInHierarchy("Child", &root);
        ids.push_back(child.GetInstanceID());
        // Index 0 is the child's transform, so 400 children give 800 IDs to check.
        ids.push_back(child.GetComponentAtIndex(0)->GetInstanceID());
    }
    DestroyObjectImmediate(&root, false);
    for (int id : ids)
        EXPECT_FALSE(IsLive(id));
}
}
