// Paths, messages to a subtree, component class interest and scene roots of
// Transforms on game objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// Root > Body > Arm > Hand, Root > Legs, and a second root "Player" with a child "Player".
class TransformPathTest : public testing::Test
{
protected:
    // Members are initialized in declaration order, so the scope comes first and a father is
    // declared before its children, as their initializers take its address.
    TransformGameObjectScope scope;
    Transform& root = scope.Make("Root");
    Transform& body = scope.Make("Body", &root);
    Transform& arm = scope.Make("Arm", &body);
    Transform& hand = scope.Make("Hand", &arm);
    Transform& legs = scope.Make("Legs", &root);
    Transform& player = scope.Make("Player");
    Transform& innerPlayer = scope.Make("Player", &legs);
};

// Covers each branch of FindTransformByPath: the empty path, child names, steps up, and a leading
// slash that leaves the starting Transform behind.
TEST_F(TransformPathTest, RelativePathsFollowNamesAndFathers)
{
    struct Case
    {
        Transform* from;
        const char* path;
        Transform* found;
    };
    // "Bod" finds nothing, as names match whole. "Body/" leaves an empty rest, which means body
    // itself. In "Legs//Player" the rest after the first slash is "/Player", an absolute path, so
    // the result is the root player and not the one under legs. A step up from a root gives null,
    // with or without more path behind it.
    const Case cases[] = {
        {&root, "", &root},
        {&root, "Body", &body},
        {&root, "Body/Arm/Hand", &hand},
        {&root, "Body/Arm/Foot", nullptr},
        {&root, "Bod", nullptr},
        {&root, "Body/", &body},
        {&arm, "..", &body},
        {&arm, "../", &body},
        {&arm, "../../Legs", &legs},
        {&root, "..", nullptr},
        {&root, "../Body", nullptr},
        {&root, "Legs//Player", &player},
        {&hand, "/Root/Body", &body},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, FindTransformByPath(*c.from, c.path, false)) << c.from->GetName() << " " << c.path;
}

// Body goes inactive first, so the flag decides the result; then arm does, one step deeper, where
// the flag no longer applies.
TEST_F(TransformPathTest, ActiveOnlySkipsInactiveChildrenOfTheFirstStep)
{
    body.GetGameObjectPtr()->Deactivate(0);
    EXPECT_EQ(nullptr, FindTransformByPath(root, "Body", true));
    EXPECT_EQ(&body, FindTransformByPath(root, "Body", false));
    arm.GetGameObjectPtr()->Deactivate(0);
    body.GetGameObjectPtr()->Activate();
    // Only the first step looks at activity.
    EXPECT_EQ(&hand, FindTransformByPath(root, "Body/Arm/Hand", true));
}

// A leading slash limits the first name to roots; without it, an active game object at any depth
// may start the path.
TEST_F(TransformPathTest, AbsolutePathsStartAtActiveGameObjects)
{
    EXPECT_EQ(&player, FindGameObjectByPath("/Player"));
    EXPECT_EQ(&hand, FindGameObjectByPath("/Root/Body/Arm/Hand"));
    // Body exists and is active, but it has a parent, so the slash rules it out; the next line
    // finds it without one.
    EXPECT_EQ(nullptr, FindGameObjectByPath("/Body"));
    EXPECT_EQ(&body, FindGameObjectByPath("Body"));
    EXPECT_EQ(&hand, FindGameObjectByPath("Arm/Hand"));
    EXPECT_EQ(nullptr, FindGameObjectByPath("/"));
    EXPECT_EQ(nullptr, FindGameObjectByPath(""));
    // A name is matched whole, not as the start of a longer step.
    EXPECT_EQ(nullptr, FindGameObjectByPath("/RootBody"));
    // An inactive game object is not among those searched for the first name, so even an exact
    // root path fails.
    root.GetGameObjectPtr()->Deactivate(0);
    EXPECT_EQ(nullptr, FindGameObjectByPath("/Root"));
}

// The root's own name is left out of the path, and asking for the root itself gives an empty
// string, which FindTransformByPath resolves back to the root.
TEST_F(TransformPathTest, PathsBelowARoot)
{
    EXPECT_EQ("Body/Arm/Hand", CalculateTransformPath(hand, &root));
    EXPECT_EQ("Root/Body/Arm/Hand", CalculateTransformPath(hand, nullptr));
    EXPECT_EQ("", CalculateTransformPath(root, &root));
    // A root that is not an ancestor gives the whole path.
    EXPECT_EQ("Root/Legs", CalculateTransformPath(legs, &body));
}

// One call is nested for each step of the path, so 2100 steps pass the limit of 2000 while 1500
// stay below it. The second lookup also shows that the nesting count is back at 0 after the failed
// one.
TEST(TransformPathNestingTest, AVeryDeepPathFindsNothingInsteadOfExhaustingTheStack)
{
    TransformGameObjectScope scope;
    Transform* parent = &scope.Make("n", nullptr, false);
    for (int i = 0; i < 2100; ++i)
        parent = &scope.Make("n", parent, false);
    std::string path;
    for (int i = 0; i < 2100; ++i)
        path += i == 0 ? "n" : "/n";
    // 2101 Transforms were made, so 2100 lie below the top and the long path does name an existing
    // one; it is the limit that stops it.
    Transform& top = *parent->GetRoot();
    EXPECT_EQ(nullptr, FindTransformByPath(top, path.c_str(), false));
    // 1500 names of one letter with 1499 slashes between them are 2999 characters.
    EXPECT_NE(nullptr, FindTransformByPath(top, path.substr(0, 2 * 1500 - 1).c_str(), false));
}

// Messages ------------------------------------------------------------------------

std::vector<std::string> s_Visits;

// The cast needs no check because the handler is set for TestComponent's class.
void RecordVisit(Object* receiver, int, MessageData&)
{
    s_Visits.push_back(static_cast<TestComponent*>(receiver)->GetName());
}

TEST(TransformMessageTest, ASubtreeHearsAMessageDepthFirstParentsBeforeChildren)
{
    TransformGameObjectScope scope;
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(TestComponent::s_ClassTypeRecord, kLayersChangedMessage, &RecordVisit, nullptr);
    messages.BuildSupportTable();
    Transform& root = scope.Make("root");
    Transform& a = scope.Make("a", &root);
    scope.Make("a1", &a);
    scope.Make("b", &root);
    scope.Make("outside");
    // Listeners are added in the order root, a, b, a1, while the expected visits are root, a, a1,
    // b, so the result cannot come from the order of creation. The game object outside gets no
    // listener.
    for (Transform* t : {&root, &a, root.GetChild(1), a.GetChild(0)})
    {
        auto* listener = ProduceTestObject<TestComponent>();
        t->GetGameObjectPtr()->AddComponentInternal(*listener);
    }
    s_Visits.clear();
    MessageData data;
    root.SendEngineMessageToHierarchy(kLayersChangedMessage, data);
    EXPECT_EQ((std::vector<std::string>{"root", "a", "a1", "b"}), s_Visits);
}

// Class interest -------------------------------------------------------------------

TEST(TransformClassInterestTest, SystemsForAComponentClassFollowTheComponentOnAndOff)
{
    // Follows one system's interest bit through adding the component, rebuilding the block and
    // removing the component.
    TransformGameObjectScope scope;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystemForClass("TestComponentSystem", TestComponent::s_ClassTypeRecord,
                                                 kTransformInterestPosition);
    Transform& transform = scope.Make("carrier");
    const TransformAccess access = transform.GetTransformAccess();
    // The system is registered for TestComponent's class, which this game object does not carry
    // yet.
    EXPECT_FALSE(dispatch.IsSystemInterested(*access.hierarchy, access.index, system));

    auto* component = ProduceTestObject<TestComponent>();
    GameObject& gameObject = *transform.GetGameObjectPtr();
    gameObject.AddComponentInternal(*component);
    MessageData data;
    data.SetData<Component*>(component, &Component::s_ClassTypeRecord);
    // The message is sent by hand; its handler on the Transform is what marks the slot.
    gameObject.SendEngineMessage(kDidAddComponentMessage, data);
    EXPECT_TRUE(dispatch.IsSystemInterested(*access.hierarchy, access.index, system));

    // A rebuilt block asks the game object's components again.
    BuildTransformHierarchy(transform);
    const TransformAccess rebuilt = transform.GetTransformAccess();
    // The interest is wiped first, so that what the next check sees can only come from
    // ApplyClassInterest.
    transform.GetTransformAccess().hierarchy->interestedSystems[rebuilt.index] = 0;
    dispatch.ApplyClassInterest(*rebuilt.hierarchy, rebuilt.index);
    EXPECT_TRUE(dispatch.IsSystemInterested(*rebuilt.hierarchy, rebuilt.index, system));

    // Index 0 is the Transform and index 1 the test component.
    gameObject.RemoveComponentAtIndex(1);
    EXPECT_FALSE(dispatch.IsSystemInterested(*rebuilt.hierarchy, rebuilt.index, system));
    DestroyAndFreeObject(component);
    dispatch.UnregisterSystem(system);
}

// Scene roots -----------------------------------------------------------------------

TEST(TransformSceneRootTest, AwakenedRootsJoinTheLoadingOrActiveSceneAndLeaveOnDestruction)
{
    // A root joins a scene when it awakes, not when it is made; the loading scene goes before the
    // active one.
    TransformGameObjectScope scope;
    FakeScenes scenes;
    Transform& root = scope.Make("root");
    Transform& child = scope.Make("child", &root);
    root.AwakeAfterLoad(kAwakeAfterLoad);
    child.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ((std::vector<Transform*>{&root}), FakeScenes::Roots(scenes.first));
    // The child is on no scene's list. GetSceneOfRoot climbs to the root to answer, whereas
    // GetScene gives null for the child.
    EXPECT_EQ(FakeScenes::AsScene(scenes.first), child.GetSceneOfRoot());
    EXPECT_EQ(nullptr, child.GetScene());

    scenes.loading = &scenes.second;
    Transform& loaded = scope.Make("loaded");
    loaded.AwakeAfterLoad(kAwakeAfterLoad);
    // Awaking a second time must not list the root twice.
    loaded.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ((std::vector<Transform*>{&loaded}), FakeScenes::Roots(scenes.second));

    GameObject& gameObject = *loaded.GetGameObjectPtr();
    // Taken off its game object first, so the Transform can be destroyed alone; its cleanup then
    // takes it off the scene's root list.
    gameObject.RemoveComponentAtIndex(0);
    DestroyAndFreeObject(&loaded);
    EXPECT_TRUE(scenes.second.roots.IsEmpty());
}
}
