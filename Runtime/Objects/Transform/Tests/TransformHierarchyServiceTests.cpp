// The hierarchy service that game objects call, over real Transforms: replacing a
// transform, destroying part of a tree and cloning a tree.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformMessages.h"

namespace
{
// One log for both the messages and the dispatched events, in order of arrival, so a test can
// check which of the two came first.
std::vector<std::string> s_Heard;

// The handler is set for the Transform class record, which is what allows the cast of the
// receiver.
void RecordChildren(Object* receiver, int, MessageData&)
{
    s_Heard.push_back(std::string("children ") + static_cast<Transform*>(receiver)->GetName());
}

// Adds one entry per call, not per transform: a call with the slots of a and x would give "event a
// x". A test that expects a single entry therefore also checks that the notices were not split up.
void RecordEvent(const char* kind, const TransformAccess* accesses, size_t count)
{
    std::string event = kind;
    for (size_t i = 0; i < count; ++i)
        event += std::string(" ") + accesses[i].hierarchy->transforms[accesses[i].index]->GetName();
    s_Heard.push_back(event);
}
void RecordReplaced(const TransformAccess* accesses, size_t count) { RecordEvent("replaced", accesses, count); }
void RecordChildrenEvent(const TransformAccess* accesses, size_t count) { RecordEvent("event", accesses, count); }

std::vector<Transform*> ChildrenOf(Transform& transform)
{
    return std::vector<Transform*>(transform.GetChildrenInternal().begin(), transform.GetChildrenInternal().end());
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-4f) << what << " " << i;
}

void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual)
{
    // q and -q are the same rotation.
    const float dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
    // For unit quaternions the absolute dot is the cosine of half the angle between them, so a
    // tolerance of 1e-4 admits a difference of about 0.028 radians.
    EXPECT_NEAR(1.0f, std::fabs(dot), 1e-4f);
}

void ExpectSameLocalPose(const Transform& expected, const Transform& actual)
{
    ExpectNear(expected.GetLocalPosition(), actual.GetLocalPosition(), "local position");
    ExpectSameRotation(expected.GetLocalRotation(), actual.GetLocalRotation());
    ExpectNear(expected.GetLocalScale(), actual.GetLocalScale(), "local scale");
}

// a > (b > (c, d), e) and x > y, in the first scene; a's children and x hear
// the children-changed message, every slot is watched for the replaced and
// children-changed events. The transforms have distinct local poses.
class TransformHierarchyServiceTest : public testing::Test
{
protected:
    TransformHierarchyServiceTest()
    {
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.SetMessageHandler(Transform::s_ClassTypeRecord, kTransformChildrenChangedMessage, &RecordChildren,
                                   nullptr);
        messages.BuildSupportTable();
        // Runs from 1 for a to 7 for y. For b it is 2, which gives the local position (2, -2, 4)
        // and the local scale (1.2, 1, 1.8); the detach test relies on that position.
        float offset = 1.0f;
        for (Transform* t : {&a, &b, &c, &d, &e, &x, &y})
        {
            t->SetLocalPosition(Vector3f(offset, -offset, 2.0f * offset));
            t->SetLocalRotation(EulerToQuaternion(Vector3f(0.3f * offset, 0.2f, -0.1f * offset)));
            t->SetLocalScale(Vector3f(1.0f + 0.1f * offset, 1.0f, 2.0f - 0.1f * offset));
            offset += 1.0f;
            Watch(*t);
        }
        // Cleared last, so that whatever the setup itself caused does not count as heard by the
        // test.
        s_Heard.clear();
    }
    ~TransformHierarchyServiceTest() override
    {
        // The destructor body runs before the members are destroyed, so the recording systems are
        // already gone when scope and scenes are torn down.
        events.UnregisterSystem(replaced);
        events.UnregisterSystem(childrenEvent);
    }

    // Interest belongs to a slot of a block and not to the Transform object, so the access is read
    // once the transform has its place in the tree. Both systems must be registered by then,
    // because their ids select what is marked.
    void Watch(Transform& t)
    {
        const TransformAccess access = t.GetTransformAccess();
        for (int system : {replaced, childrenEvent})
            TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, system, true);
    }

    TransformGameObjectScope scope;
    FakeScenes scenes;
    // Members are initialised in the order they are declared: events before the two registrations
    // that use it, and a parent before its children. The constructor body, which calls Watch, runs
    // after all of them.
    TransformHierarchyChangeDispatch& events = GetTransformHierarchyChangeDispatch();
    int replaced = events.RegisterSystem("TestReplaced", kHierarchyEventTransformReplaced, &RecordReplaced);
    int childrenEvent = events.RegisterSystem("TestChildren", kHierarchyEventChildrenChanged, &RecordChildrenEvent);
    Transform& a = scope.Make("a");
    Transform& b = scope.Make("b", &a);
    Transform& c = scope.Make("c", &b);
    Transform& d = scope.Make("d", &b);
    Transform& e = scope.Make("e", &a);
    Transform& x = scope.Make("x");
    Transform& y = scope.Make("y", &x);
};

TEST_F(TransformHierarchyServiceTest, AReplacementTakesTheParentChildrenSlotAndPose)
{
    // b is replaced twice: on an active and on an inactive game object.
    GameObject& owner = *b.GetGameObjectPtr();
    for (bool active : {true, false})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        if (!active)
            owner.SetActive(false);
        // Asked from the owner on each pass, because the first pass destroys the transform that b
        // refers to.
        Transform& old = *static_cast<Transform*>(owner.QueryTransform());
        // The id is kept since the old object is no longer live after the replacement; looking it
        // up shows that without touching the object.
        const int oldID = old.GetInstanceID();
        const TransformAccess slot = old.GetTransformAccess();
        const Vector3f position = old.GetLocalPosition();
        const Quaternionf rotation = old.GetLocalRotation();
        const Vector3f scale = old.GetLocalScale();
        // c is a child of the replaced transform, so its world position changes if the pose or the
        // link to the parent is lost.
        const Vector3f worldPosition = c.GetPosition();
        // The second pass would otherwise still see the entry of the first.
        s_Heard.clear();

        auto* replacement = ProduceTestObject<Transform>();
        ASSERT_TRUE(owner.ReplaceTransform(*replacement));
        EXPECT_EQ(replacement, owner.QueryTransform());
        EXPECT_EQ(nullptr, Object::FindLiveObject(oldID));
        EXPECT_EQ(&a, replacement->GetParent());
        EXPECT_EQ((std::vector<Transform*>{replacement, &e}), ChildrenOf(a));
        EXPECT_EQ((std::vector<Transform*>{&c, &d}), ChildrenOf(*replacement));
        EXPECT_EQ(replacement, c.GetParent());
        EXPECT_EQ(replacement, d.GetParent());
        // The same block and the same index: the replacement moves into the existing slot and
        // nothing is rebuilt or renumbered.
        EXPECT_EQ(slot, replacement->GetTransformAccess());
        ExpectConsistentBlock(a);
        ExpectNear(position, replacement->GetLocalPosition(), "local position");
        ExpectSameRotation(rotation, replacement->GetLocalRotation());
        ExpectNear(scale, replacement->GetLocalScale(), "local scale");
        ExpectNear(worldPosition, c.GetPosition(), "child's world position");
        // Neither the children-changed event nor the message is sent, although a has a new child
        // object. The second pass is heard without another call of Watch, so the slot keeps its
        // interests across a replacement.
        EXPECT_EQ((std::vector<std::string>{"replaced b"}), s_Heard);
    }
}

TEST_F(TransformHierarchyServiceTest, ARectTransformAddedInPlaceOfAPlainOneKeepsTheTreeAndTheLocalPosition)
{
    InitializeRectTransformClass();
    GameObject& owner = *b.GetGameObjectPtr();
    const Vector3f position = b.GetLocalPosition();
    const Vector3f worldPosition = c.GetPosition();
    core::string error;
    Component* added = AddComponentWithScriptClass(owner, UI::RectTransform::s_ClassTypeRecord, nullptr, &error);
    ASSERT_NE(nullptr, added) << error.c_str();
    auto& rect = *static_cast<UI::RectTransform*>(added);
    // Adding the component replaced the plain transform, so from here on rect is used and b is
    // not.
    EXPECT_EQ(added, owner.QueryTransform());
    EXPECT_EQ((std::vector<Transform*>{&rect, &e}), ChildrenOf(a));
    EXPECT_EQ((std::vector<Transform*>{&c, &d}), ChildrenOf(rect));
    ExpectConsistentBlock(a);
    ExpectNear(position, rect.GetLocalPosition(), "local position");
    // The local position of b is (2, -2, 4), so x 2 and y -2 have to come back as the anchored
    // position. The width of 100 below is what the new component has without the test setting a
    // size.
    EXPECT_NEAR(position.x, rect.GetAnchoredPosition().x, 1e-4f);
    EXPECT_NEAR(position.y, rect.GetAnchoredPosition().y, 1e-4f);
    EXPECT_NEAR(100.0f, rect.GetSizeDelta().x, 1e-4f);
    ExpectNear(worldPosition, c.GetPosition(), "child's world position");
    CleanupRectTransformClass();
}

TEST_F(TransformHierarchyServiceTest, AReplacedRootKeepsItsPlaceAmongTheSceneRoots)
{
    // A third root puts x in the middle, so a replacement that was added at the front or the end
    // of the list would show.
    Transform& z = scope.Make("z");
    ASSERT_EQ((std::vector<Transform*>{&a, &x, &z}), FakeScenes::Roots(scenes.first));
    GameObject& owner = *x.GetGameObjectPtr();
    auto* replacement = ProduceTestObject<Transform>();
    ASSERT_TRUE(owner.ReplaceTransform(*replacement));
    EXPECT_EQ((std::vector<Transform*>{&a, replacement, &z}), FakeScenes::Roots(scenes.first));
    EXPECT_EQ(FakeScenes::AsScene(scenes.first), replacement->GetScene());
    EXPECT_EQ((std::vector<Transform*>{&y}), ChildrenOf(*replacement));
    EXPECT_EQ(0u, replacement->GetTransformAccess().index);
    ExpectConsistentBlock(*replacement);
}

TEST_F(TransformHierarchyServiceTest, DestroyingAChildHierarchyLeavesTheParentConsistent)
{
    // Kept to compare the address later: removing a child must leave the rest of the tree in the
    // same block.
    TransformHierarchy& block = *a.GetTransformAccess().hierarchy;
    DestroyObjectImmediate(b.GetGameObjectPtr(), false);
    EXPECT_EQ((std::vector<Transform*>{&e}), ChildrenOf(a));
    EXPECT_EQ(&block, a.GetTransformAccess().hierarchy);
    ExpectConsistentBlock(a);
    // Three transforms go away, but a, the one parent that stays, is told once, first by the event
    // and then by the message.
    EXPECT_EQ((std::vector<std::string>{"event a", "children a"}), s_Heard);
    // The freed slots are used again.
    Transform& f = scope.Make("f");
    // f starts as a root with a block of its own and moves into the block of a, where b, c and d
    // have left room. It also has to leave the list of scene roots, as the last check shows.
    ASSERT_TRUE(f.SetParent(&e, 0));
    ExpectConsistentBlock(a);
    EXPECT_EQ((std::vector<Transform*>{&a, &x}), FakeScenes::Roots(scenes.first));
}

TEST_F(TransformHierarchyServiceTest, DestroyingARootHierarchyTakesItOutOfItsScene)
{
    DestroyObjectImmediate(x.GetGameObjectPtr(), false);
    EXPECT_EQ((std::vector<Transform*>{&a}), FakeScenes::Roots(scenes.first));
    // A root has no parent whose children change, and the loss of y is not reported for x, which
    // goes away with it.
    EXPECT_TRUE(s_Heard.empty());
}

TEST_F(TransformHierarchyServiceTest, ADetachedSubtreeGetsABlockOfItsOwn)
{
    TransformHierarchy& block = *a.GetTransformAccess().hierarchy;
    b.DetachFromParent();
    EXPECT_EQ(nullptr, b.GetParent());
    EXPECT_EQ((std::vector<Transform*>{&e}), ChildrenOf(a));
    // b, c and d move out to a new block in which b is the root at slot 0, while a and e stay
    // behind. In the scene b comes after the roots already there.
    EXPECT_NE(&block, b.GetTransformAccess().hierarchy);
    EXPECT_EQ(0u, b.GetTransformAccess().index);
    ExpectConsistentBlock(a);
    ExpectConsistentBlock(b);
    EXPECT_EQ((std::vector<Transform*>{&a, &x, &b}), FakeScenes::Roots(scenes.first));
    EXPECT_EQ((std::vector<std::string>{"event a", "children a"}), s_Heard);
    // The local pose is kept; it is now relative to the world.
    ExpectNear(Vector3f(2.0f, -2.0f, 4.0f), b.GetPosition(), "world position");
    // Emptied so that the second call is judged alone: detaching a transform without a parent must
    // send nothing.
    s_Heard.clear();
    b.DetachFromParent();
    EXPECT_TRUE(s_Heard.empty());
}

TEST_F(TransformHierarchyServiceTest, ACloneOfAThreeLevelTreeIsLinkedLastUnderTheParent)
{
    // a > (b > (c, d), e) cloned under x > y.
    Object* clone = CloneObjectWithParent(*a.GetGameObjectPtr(), x, false);
    ASSERT_NE(nullptr, clone);
    auto& root = *static_cast<Transform*>(static_cast<GameObject*>(clone)->QueryTransform());
    EXPECT_EQ(&x, root.GetParent());
    // y is already the child at index 0, so the clone has to appear at index 1.
    ASSERT_EQ(2u, x.GetChildCount());
    EXPECT_EQ(&root, x.GetChild(1));
    ASSERT_EQ(2u, root.GetChildCount());
    Transform& cloneB = *root.GetChild(0);
    Transform& cloneE = *root.GetChild(1);
    ASSERT_EQ(2u, cloneB.GetChildCount());
    Transform& cloneC = *cloneB.GetChild(0);
    Transform& cloneD = *cloneB.GetChild(1);
    EXPECT_STREQ("b", cloneB.GetName());
    EXPECT_STREQ("e", cloneE.GetName());
    EXPECT_STREQ("c", cloneC.GetName());
    EXPECT_STREQ("d", cloneD.GetName());
    for (Transform* t : {&root, &cloneB, &cloneE, &cloneC, &cloneD})
        EXPECT_EQ(&x, t->GetRoot()) << t->GetName();
    ExpectConsistentBlock(x);
    ExpectConsistentBlock(a);
    // Both lists are in depth-first order and must stay in step, because the loop compares them
    // index by index.
    const Transform* sources[] = {&a, &b, &c, &d, &e};
    const Transform* clones[] = {&root, &cloneB, &cloneC, &cloneD, &cloneE};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(sources[i]->GetName());
        // The clone was made with false as the last argument, so the local poses are the same and
        // the world poses follow the new parent.
        ExpectSameLocalPose(*sources[i], *clones[i]);
    }
    // Linking five transforms gives one event and one message, both for x, the parent that gained
    // a child.
    EXPECT_EQ((std::vector<std::string>{"event x", "children x"}), s_Heard);
    EXPECT_EQ((std::vector<Transform*>{&a, &x}), FakeScenes::Roots(scenes.first));
    // The clone was not made through scope.Make, so the test destroys it itself. This also checks
    // that x is left with y alone.
    DestroyObjectImmediate(clone, false);
    EXPECT_EQ((std::vector<Transform*>{&y}), ChildrenOf(x));
    ExpectConsistentBlock(x);
}

TEST_F(TransformHierarchyServiceTest, ACloneWithoutParentIsARootOfItsOwn)
{
    Object* clone = CloneObject(*b.GetGameObjectPtr());
    ASSERT_NE(nullptr, clone);
    auto& root = *static_cast<Transform*>(static_cast<GameObject*>(clone)->QueryTransform());
    EXPECT_EQ(nullptr, root.GetParent());
    EXPECT_EQ(0u, root.GetTransformAccess().index);
    EXPECT_EQ(2u, root.GetChildCount());
    ExpectConsistentBlock(root);
    // b has a parent and its clone has none, so with equal local poses the clone does not keep the
    // world pose of b.
    ExpectSameLocalPose(b, root);
    EXPECT_EQ((std::vector<Transform*>{&a, &x, &root}), FakeScenes::Roots(scenes.first));
    DestroyObjectImmediate(clone, false);
}

TEST_F(TransformHierarchyServiceTest, ACloneKeepingTheWorldPoseTakesTheSourcesWorldPose)
{
    // Under uniformly scaled parents a local scale can give any world scale.
    x.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // Replaces the uneven scales from the fixture, (1.6, 1, 1.4) for x and (1.7, 1, 1.3) for y.
    // The two parents now combine to 2 * 0.5 = 1.
    y.SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
    y.SetLocalPosition(Vector3f(3.0f, 0.0f, 1.0f));
    // With true the local pose of the copy is worked out from the world pose of c and the new
    // parent y, so the checks below compare world values and not local ones.
    Object* clone = CloneObjectWithParent(*c.GetGameObjectPtr(), y, true);
    ASSERT_NE(nullptr, clone);
    auto& copy = *static_cast<Transform*>(static_cast<GameObject*>(clone)->QueryTransform());
    EXPECT_EQ(&y, copy.GetParent());
    ExpectNear(c.GetPosition(), copy.GetPosition(), "world position");
    ExpectSameRotation(c.GetRotation(), copy.GetRotation());
    ExpectNear(c.GetWorldScaleLossy(), copy.GetWorldScaleLossy(), "world scale");
    ExpectConsistentBlock(x);
    DestroyObjectImmediate(clone, false);
}
}
