/*
 * Checks what CloneObject and its two variants, one taking a parent and one a pose, produce from
 * game objects, components and plain objects. The tests build a small hierarchy through the
 * fixture's scope, clone it, and compare names, parents, references, hide flags and the order of
 * recorded calls. A clone comes back as a bare Object pointer that the scope does not know about,
 * so it has to be handed over for clean-up. Component callbacks write into the shared
 * g_ComponentCalls list, which is cleared after the set-up so that it holds just what the cloning
 * did.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
class CloneObjectTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }

    // Hands a cloned hierarchy to the scope for clean-up.
    void Track(GameObject& gameObject)
    {
        scope.Track(gameObject);
        // Components are tracked one by one beside their game object, and the recursion below does
        // the same for every descendant.
        for (const ComponentPair& pair : gameObject.GetComponents())
            scope.Track(*pair.component);
        gameObject.ForEachChildGameObject([&](GameObject& child) { Track(child); });
    }
    // Accepts a game object or a component as the source and answers the copied game object in
    // both cases. It does not suit plain objects, because whatever is not a GameObject is cast to
    // Component.
    GameObject& CloneTracked(Object& source)
    {
        Object* clone = CloneObject(source);
        // ASSERT_NE cannot be used here: on failure it expands to a return without a value, and
        // this method returns a reference.
        EXPECT_NE(clone, nullptr);
        GameObject* gameObject = clone->IsDerivedFrom(GameObject::s_ClassTypeRecord)
                                     ? static_cast<GameObject*>(clone)
                                     : static_cast<Component*>(clone)->GetGameObjectPtr();
        Track(*gameObject);
        return *gameObject;
    }
    static GameObject& ChildOf(GameObject& parent, size_t index)
    {
        // The index is not checked, so callers first assert the number of children.
        return *GameObjectTestScope::TransformOf(parent).children[index]->GetGameObjectPtr();
    }

    GameObjectTestScope scope;
};

// One link points from the root to a component on the child, inside the copied hierarchy, and must
// be redirected to the copy. The other points at an asset outside the hierarchy and must keep its
// target.
TEST_F(CloneObjectTest, ReferencesInsideTheCopyPointAtTheClonesAndOthersStay)
{
    GameObject& root = scope.MakeInHierarchy("Player", nullptr);
    GameObject& hand = scope.MakeInHierarchy("Hand", &root);
    TestComponent& grip = scope.AddComponent<TestComponent>(hand);
    TestLinker& toGrip = scope.AddComponent<TestLinker>(root);
    toGrip.target = PPtr<Object>(&grip);
    toGrip.number = 42;
    TestObjectBase* asset = ProduceTestObject<TestObjectBase>();
    scope.Track(*asset);
    TestLinker& toAsset = scope.AddComponent<TestLinker>(hand);
    toAsset.target = PPtr<Object>(asset);

    GameObject& clone = CloneTracked(root);
    EXPECT_STREQ(clone.GetName(), "Player(Clone)");
    // Asserted rather than expected because ChildOf indexes the children right after.
    ASSERT_EQ(GameObjectTestScope::TransformOf(clone).children.size(), 1u);
    GameObject& clonedHand = ChildOf(clone, 0);
    EXPECT_NE(&clonedHand, &hand);
    // Just the cloned root gets the suffix: "Player" becomes "Player(Clone)" while its child
    // remains "Hand".
    EXPECT_STREQ(clonedHand.GetName(), "Hand");
    EXPECT_EQ(GameObjectTestScope::TransformOf(clone).parent, nullptr);

    auto& clonedLinker = *static_cast<TestLinker*>(clone.QueryComponentByType(TestLinker::s_ClassTypeRecord));
    EXPECT_EQ(clonedLinker.number, 42);
    EXPECT_EQ(clonedLinker.GetGameObjectPtr(), &clone);
    // References are compared by instance ID, so this holds only if the link names the component
    // on the cloned hand and not grip.
    EXPECT_EQ(clonedLinker.target.GetInstanceID(),
              clonedHand.QueryComponentByExactType(TestComponent::s_ClassTypeRecord)->GetInstanceID());
    auto& clonedAssetLink = *static_cast<TestLinker*>(clonedHand.QueryComponentByType(TestLinker::s_ClassTypeRecord));
    EXPECT_EQ(clonedAssetLink.target.GetInstanceID(), asset->GetInstanceID());
    // The source is untouched.
    EXPECT_EQ(toGrip.target.GetInstanceID(), grip.GetInstanceID());
}

// The source is a component on a child. Its whole game object is copied, but the answer is the
// matching component of the copy.
TEST_F(CloneObjectTest, CloningAComponentCopiesItsWholeGameObjectAndAnswersItsCopy)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    GameObject& arm = scope.MakeInHierarchy("Arm", &root);
    TestLinker& linker = scope.AddComponent<TestLinker>(arm);
    Object* clone = CloneObject(linker);
    ASSERT_NE(clone, nullptr);
    // The class is asserted first because the cast on the next line relies on the clone being a
    // component.
    ASSERT_EQ(clone->GetClassTypeRecord(), &TestLinker::s_ClassTypeRecord);
    GameObject& clonedArm = *static_cast<Component*>(clone)->GetGameObjectPtr();
    Track(clonedArm);
    EXPECT_NE(&clonedArm, &arm);
    EXPECT_STREQ(clonedArm.GetName(), "Arm(Clone)");
    // The copy of Arm is not placed under Root: it has no parent, and Root keeps its single child.
    EXPECT_EQ(GameObjectTestScope::TransformOf(clonedArm).parent, nullptr);
    EXPECT_EQ(GameObjectTestScope::TransformOf(root).children.size(), 1u);
}

TEST_F(CloneObjectTest, ClonesOfClonesAddTheSuffixAgainAndStayInactiveWithoutHideFlags)
{
    GameObject& player = scope.MakeInHierarchy("Player", nullptr, false);
    player.SetHideFlags(5);
    scope.AddComponent<TestComponent>(player);
    GameObject& first = CloneTracked(player);
    // Cloning the first clone shows that the suffix is appended to the name as it stands, without
    // looking for one already there.
    GameObject& second = CloneTracked(first);
    EXPECT_STREQ(second.GetName(), "Player(Clone)(Clone)");
    EXPECT_FALSE(first.IsActiveInHierarchy());
    EXPECT_FALSE(first.IsInActiveList());
    EXPECT_EQ(first.GetHideFlags(), 0u);
    // Index 0 holds the transform, so index 1 is the TestComponent. The flags are expected to be
    // zero on the component as well as on the game object.
    EXPECT_EQ(first.GetComponentAtIndex(1)->GetHideFlags(), 0u);
}

TEST_F(CloneObjectTest, ClonesAwakeAsMadeByAScriptAfterTheWholeCopyIsMade)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    scope.AddComponent<TestComponent>(root, "root");
    // Drops what the set-up recorded, so that the comparison below sees the clone's calls alone.
    g_ComponentCalls.clear();
    GameObject& clone = CloneTracked(root);
    EXPECT_TRUE(clone.IsActiveInHierarchy());
    EXPECT_TRUE(clone.IsInActiveList());
    // The clone's label is not stored: it awakes with an empty one.
    EXPECT_EQ(g_ComponentCalls, (std::vector<std::string>{"awake  4"}));
}

TEST_F(CloneObjectTest, ClonesWakeWithEngineMessagesAllowedAndRestoreTheFlags)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    scope.AddComponent<TestComponent>(root, "root");
    // The callback lambda captures nothing, so what it writes to needs static storage. A static
    // outlives the test body, hence the clear before use.
    static std::vector<int32_t> s_Restrictions;
    s_Restrictions.clear();
    TestComponent::s_OnAwake = [](TestComponent&) { s_Restrictions.push_back(GetRestrictedCallFlags()); };
    const int32_t saved = SetRestrictedCallFlags(kRestrictImmediateDestruction);
    CloneTracked(root);
    // SetRestrictedCallFlags answers the previous value, so this one call both reads what the
    // cloning left behind and puts the saved flags back.
    const int32_t after = SetRestrictedCallFlags(saved);
    TestComponent::s_OnAwake = nullptr;
    // A single entry means that awake ran once, for the clone, and that it saw the flag set before
    // the call.
    EXPECT_EQ(s_Restrictions, (std::vector<int32_t>{kRestrictImmediateDestruction}));
    EXPECT_EQ(after, kRestrictImmediateDestruction);
}

TEST_F(CloneObjectTest, APlainObjectGetsOneCopyOfItsClass)
{
    TestObjectDerived* asset = ProduceTestObject<TestObjectDerived>();
    scope.Track(*asset);
    Object* clone = CloneObject(*asset);
    ASSERT_NE(clone, nullptr);
    // Tracked directly, because the fixture's Track and CloneTracked expect a game object or a
    // component.
    scope.Track(*clone);
    EXPECT_NE(clone, asset);
    EXPECT_EQ(clone->GetClassTypeRecord(), &TestObjectDerived::s_ClassTypeRecord);
}

TEST_F(CloneObjectTest, AParentTakesTheCopyLastAndHearsOfIt)
{
    GameObject& holder = scope.MakeInHierarchy("Holder", nullptr);
    scope.MakeInHierarchy("Existing", &holder);
    GameObject& item = scope.MakeInHierarchy("Item", nullptr);
    g_ComponentCalls.clear();
    Object* clone = CloneObjectWithParent(item, GameObjectTestScope::TransformOf(holder), true);
    ASSERT_NE(clone, nullptr);
    auto& cloned = *static_cast<GameObject*>(clone);
    Track(cloned);
    ASSERT_EQ(GameObjectTestScope::TransformOf(holder).children.size(), 2u);
    // "Existing" holds index 0, so the copy must come after it at index 1.
    EXPECT_EQ(&ChildOf(holder, 1), &cloned);
    // The order matters: the pose is carried over from the source before the new parent is told
    // that its children changed.
    EXPECT_EQ(g_ComponentCalls,
              (std::vector<std::string>{"world pose Item to Item(Clone)", "children changed Holder"}));
}

TEST_F(CloneObjectTest, AClonePlacedAtAPoseIsPlacedBeforeItAwakes)
{
    GameObject& item = scope.MakeInHierarchy("Item", nullptr);
    g_ComponentCalls.clear();
    Object* clone = CloneObjectAtPose(item, Vector3f(7, 0, 0), Quaternionf(0, 0, 0, 1));
    ASSERT_NE(clone, nullptr);
    auto& cloned = *static_cast<GameObject*>(clone);
    Track(cloned);
    EXPECT_EQ(cloned.GetName(), std::string("Item(Clone)"));
    // Calling front() on an empty vector is undefined, so the list is asserted to hold something
    // first.
    ASSERT_FALSE(g_ComponentCalls.empty());
    EXPECT_EQ(g_ComponentCalls.front(), "pose Item(Clone) at x 7");
    EXPECT_EQ(static_cast<TestTransform&>(GameObjectTestScope::TransformOf(cloned)).parent, nullptr);
}

TEST_F(CloneObjectTest, LargeHierarchiesCloneLikeSmallOnes)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    GameObject* parent = &root;
    // The loop mixes depth and width. Link 0 and the 150 odd links hang from the root, and each
    // later even link hangs from the odd one made just before it, such as 2 under 1. That gives
    // 151 direct children and 149 grandchildren.
    for (int i = 0; i < 300; ++i)
        parent = &scope.MakeInHierarchy("Link", i % 2 == 0 ? parent : &root);
    GameObject& clone = CloneTracked(root);
    size_t count = 0;
    // A lambda cannot name itself, so it receives itself as an argument. The explicit void return
    // type is needed because the body calls it before a return type could be deduced.
    auto countAll = [&](auto& self, GameObject& gameObject) -> void {
        ++count;
        gameObject.ForEachChildGameObject([&](GameObject& child) { self(self, child); });
    };
    countAll(countAll, clone);
    // 300 links plus the root.
    EXPECT_EQ(count, 301u);
}
}
