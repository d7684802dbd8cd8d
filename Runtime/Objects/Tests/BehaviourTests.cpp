/*
 * Checks when a behaviour is registered with the fixed, normal and late update managers as its
 * enabled flag and its game object's active state change. The fixture creates the managers for
 * each test, Add puts a labelled TestBehaviour on a game object, and Frame runs the three managers
 * once and returns the shared call log. Besides the log, the tests read the behaviour's add and
 * remove counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Tests/BehaviourTestSupport.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
using Calls = std::vector<std::string>;

class BehaviourTest : public testing::Test
{
protected:
    BehaviourTest()
    {
        RegisterObjectTestClasses();
        CreateBehaviourManagers();
        g_BehaviourCalls.clear();
    }
    // This body runs before the members are destroyed, so scope is still alive while the managers
    // are taken down.
    ~BehaviourTest() override { DestroyBehaviourManagers(); }

    TestBehaviour& Add(GameObject& gameObject, const char* label, int queueIndex = 0)
    {
        TestBehaviour& behaviour = scope.AddComponent<TestBehaviour>(gameObject);
        behaviour.label = label;
        // AddToManager reads the index when it registers the nodes, so a later change needs a new
        // registration. The tests therefore add behaviours first and activate the game object
        // afterwards.
        behaviour.queueIndex = queueIndex;
        return behaviour;
    }
    static Calls Frame()
    {
        g_BehaviourCalls.clear();
        // The managers run one after another, so the log groups by phase: every fixed call comes
        // before the first update call.
        GetFixedBehaviourManager().Update();
        GetBehaviourManager().Update();
        GetLateBehaviourManager().Update();
        return g_BehaviourCalls;
    }

    GameObjectTestScope scope;
};

TEST_F(BehaviourTest, EnabledBehavioursOfActiveGameObjectsRunInExecutionOrder)
{
    GameObject& gameObject = scope.MakeGameObject("host", false);
    Add(gameObject, "late", 50);
    Add(gameObject, "first", -100);
    Add(gameObject, "middle", 0);
    TestBehaviour& disabled = Add(gameObject, "disabled", 0);
    disabled.SetEnabled(false);
    EXPECT_TRUE(Frame().empty());

    gameObject.Activate();
    EXPECT_EQ(Frame(), (Calls{"fixed first", "fixed middle", "fixed late", "update first", "update middle",
                              "update late", "late first", "late middle", "late late"}));

    // Deactivating the game object unregisters every behaviour; the enabled flags stay.
    gameObject.Deactivate(0);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(disabled.IsAddedToManager());
}

TEST_F(BehaviourTest, SwitchingToTheSameStateDoesNothing)
{
    GameObject& gameObject = scope.MakeGameObject("host", false);
    TestBehaviour& behaviour = Add(gameObject, "b");
    gameObject.Activate();
    // Activation made the one registration. Enabling an enabled behaviour adds no second one, and
    // of two disables in a row only the first removes it.
    ASSERT_EQ(behaviour.addCount, 1);
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCount, 1);
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(false);
    EXPECT_EQ(behaviour.removeCount, 1);
    EXPECT_FALSE(behaviour.GetEnabled());
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCount, 2);
    EXPECT_TRUE(behaviour.IsAddedToManager());
}

TEST_F(BehaviourTest, ABehaviourOfAnInactiveGameObjectStaysEnabledButUnregistered)
{
    GameObject& gameObject = scope.MakeGameObject("host", false);
    TestBehaviour& behaviour = Add(gameObject, "b");
    // Awaking alone does not register the behaviour while its game object is inactive; the
    // Activate below does.
    behaviour.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsAddedToManager());
    gameObject.Activate();
    EXPECT_TRUE(behaviour.IsAddedToManager());
}

TEST_F(BehaviourTest, UpdatesThatSwitchOtherBehavioursTakeEffectAsTheWalkAllows)
{
    GameObject& gameObject = scope.MakeGameObject("host", false);
    TestBehaviour& first = Add(gameObject, "first");
    TestBehaviour& second = Add(gameObject, "second");
    TestBehaviour& third = Add(gameObject, "third");
    third.SetEnabled(false);
    gameObject.Activate();
    // first disables second (not reached yet) and enables third (next frame).
    first.onUpdate = [&] {
        second.SetEnabled(false);
        third.SetEnabled(true);
        first.onUpdate = nullptr;
    };
    // Runs a single manager, so the log holds no fixed or late entries.
    GetBehaviourManager().Update();
    EXPECT_EQ(g_BehaviourCalls, (Calls{"update first"}));
    g_BehaviourCalls.clear();
    GetBehaviourManager().Update();
    EXPECT_EQ(g_BehaviourCalls, (Calls{"update first", "update third"}));
}
}
