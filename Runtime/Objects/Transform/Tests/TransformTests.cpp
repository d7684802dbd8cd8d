/*
 * Exercises Transform from outside: loaded data is damaged by hand and repaired, poses and links
 * go through binary streams, and game objects are checked, merged, activated and destroyed. Two
 * helpers write a Transform to bytes and read it back, so that a test can measure, cut or patch
 * the stream in between. Bare Transforms come from a TransformTree and have no game object; the
 * component tests use a TransformGameObjectScope, which has to exist before game objects are made.
 * Broken links are set directly through SetFatherInternal and GetChildrenInternal, since the
 * ordinary helpers set both sides together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The flags decide how much is written: with kTransferObjectStateCopy the result is the pose
// alone, without the owner, the children or the father.
std::vector<uint8_t> WriteTransform(Transform& transform, uint32_t flags)
{
    BlockMemoryCacheWriter sink(kMemTest);
    StreamWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    transform.TransferStreamWrite(transfer);
    // The writer is cached, so it has to complete before the bytes are taken from the sink.
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return WrittenBytes(sink);
}

// The flags must be those the bytes were written with: the stream names no fields, so other flags
// would make the reader expect links that are absent, or stop before links that are there.
void ReadTransform(const std::vector<uint8_t>& bytes, Transform& transform, uint32_t flags)
{
    FakeCacheSource source(bytes, 256);
    StreamReadTransfer transfer(flags, kMemTest);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transform.TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
}

// Covers both repair steps in their order: components that are not finite become 0 first, then the
// rotation is brought to length 1 or, when almost nothing is left of it, set to identity.
TEST(TransformTest, ConsistencyRepairsThePose)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Quaternionf stored;
        Quaternionf repaired;
    };
    // The second case has length 2 and is divided by it. The third already has length 1, as 0.36 +
    // 0.64 = 1, and stays as it is. In the fourth only x is lost, which leaves identity; in the
    // last nothing is left, and the zero length gives identity.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{0, 0, 0.6f, 0.8f}, {0, 0, 0.6f, 0.8f}},
        {{nan, 0, 0, 1}, {0, 0, 0, 1}},
        {{inf, 0, 0, 0}, {0, 0, 0, 1}},
    };
    TransformTree tree;
    Transform* transform = tree.Add();
    for (const Case& c : cases)
    {
        transform->m_LocalRotation = c.stored;
        transform->CheckConsistency();
        EXPECT_EQ(c.repaired, transform->m_LocalRotation) << c.stored.x << " " << c.stored.w;
    }
    // Position and scale are repaired one component at a time, so the finite neighbours keep their
    // values. A scale component that is not finite becomes 0 too, not 1.
    transform->m_LocalPosition = Vector3f(1, -inf, 3);
    transform->m_LocalScale = Vector3f(nan, 2, 2);
    transform->CheckConsistency();
    EXPECT_EQ(Vector3f(1, 0, 3), transform->m_LocalPosition);
    EXPECT_EQ(Vector3f(0, 2, 2), transform->m_LocalScale);
}

// Gives one parent four kinds of bad link at once: a child listed several times, an empty entry, a
// child of someone else, and a child that the array lacks.
TEST(TransformTest, ConsistencyRepairsTheChildLinks)
{
    TransformTree tree;
    Transform* parent = tree.Add();
    Transform* a = tree.Add(parent);
    Transform* b = tree.Add(parent);
    Transform* stranger = tree.Add();
    Transform* orphan = tree.Add();
    orphan->SetFatherInternal(parent);  // its father does not list it
    dynamic_array<Transform*>& children = parent->GetChildrenInternal();
    // The array is now a, b, a, null, stranger, a. The stranger has no father, so the parent's
    // entry for it is a one-sided claim.
    children.push_back(a);
    children.push_back(nullptr);
    children.push_back(stranger);
    children.push_back(a);

    LogCapture log("CheckConsistency");
    // The orphan's own check appends it to its father's array, so it has to run before the
    // parent's check for this result. The parent then walks a, b, a, null, stranger, a, orphan.
    orphan->CheckConsistency();
    parent->CheckConsistency();
    EXPECT_EQ((std::vector<Transform*>{a, b, orphan}), std::vector<Transform*>(children.begin(), children.end()));
    // Three messages for four removed entries: both extra links to a go in one report. The order
    // follows the walk, with a at position 0 before the empty entry and the stranger. The empty
    // entry has no object to name, so that message carries the parent's ID.
    ASSERT_EQ(3u, log.GetEntries().size());
    EXPECT_EQ("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
              log.GetEntries()[0].message);
    EXPECT_EQ(a->GetInstanceID(), log.GetEntries()[0].instanceID);
    EXPECT_EQ("CheckConsistency: Transform child can't be loaded", log.GetEntries()[1].message);
    EXPECT_EQ(parent->GetInstanceID(), log.GetEntries()[1].instanceID);
    EXPECT_EQ("CheckConsistency: Transform child has another parent", log.GetEntries()[2].message);
    EXPECT_EQ(stranger->GetInstanceID(), log.GetEntries()[2].instanceID);
}

// Loaded data can make fathers loop; the walk up finds the loop's first
// Transform, and building the block cuts the loop there instead of walking it for ever.
TEST(TransformTest, AFatherLoopIsFoundAtItsFirstTransformAndCutBeforeTheBlockIsBuilt)
{
    TransformTree tree;
    Transform* a = tree.Add();
    Transform* b = tree.Add();
    Transform* below = tree.Add();
    Transform* root = tree.Add();
    Transform* child = tree.Add(root);
    // A chain that ends at a root has no loop, whether the walk starts at the root or below it.
    EXPECT_EQ(child->FindParentLoop(), nullptr);
    EXPECT_EQ(root->FindParentLoop(), nullptr);

    // The shortest loop: a Transform that is its own father.
    a->SetFatherInternal(a);
    EXPECT_EQ(a->FindParentLoop(), a);
    a->SetFatherInternal(b);
    b->SetFatherInternal(a);
    // The fathers now run below, b, a, b and so on. The answer depends on the start: a and b are
    // on the loop and find themselves, while below stands outside it and finds b, the first loop
    // member on its way up.
    below->SetFatherInternal(b);
    EXPECT_EQ(a->FindParentLoop(), a);
    EXPECT_EQ(b->FindParentLoop(), b);
    EXPECT_EQ(below->FindParentLoop(), b);

    // The children arrays are made to agree with the fathers, so the cut has to remove b from a's
    // array as well as clear b's father.
    a->GetChildrenInternal().push_back(b);
    b->GetChildrenInternal().push_back(a);
    b->GetChildrenInternal().push_back(below);
    LogCapture log;
    // Started from below, the cut falls at b, which becomes the root of a, with below as its
    // second child. Started from a, it would have fallen at a instead.
    below->EnsureHierarchy();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    // The name is empty because these Transforms have no game object; the instance ID is what
    // tells them apart.
    EXPECT_EQ(log.GetEntries()[0].message, "The Transform of '' is its own ancestor: its parent link is cut.");
    EXPECT_EQ(log.GetEntries()[0].instanceID, b->GetInstanceID());
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(std::vector<Transform*>(b->GetChildrenInternal().begin(), b->GetChildrenInternal().end()),
              (std::vector<Transform*>{a, below}));
    EXPECT_EQ(a->GetChildCount(), 0u);
    EXPECT_EQ(a->GetParent(), b);
    // The block covers the whole tree, so the Transform that asked and the new root share it.
    EXPECT_EQ(below->GetTransformAccess().hierarchy, b->GetTransformAccess().hierarchy);
    ExpectConsistentBlock(*b);
}

// Loaded without the consistency check, a children array may list the
// Transform itself, nothing, or a Transform of another father: the block
// holds the children that name this Transform as their father, once each.
TEST(TransformTest, TheBlockIsBuiltThroughTheChildrenWhoseFatherIsTheTransform)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* child = tree.Add();
    Transform* stranger = tree.Add();
    // Only the father is set here; the loop below adds the matching entry in root's array, among
    // three entries that do not belong.
    child->SetFatherInternal(root);
    dynamic_array<Transform*>& children = root->GetChildrenInternal();
    for (Transform* entry : {root, static_cast<Transform*>(nullptr), child, stranger})
        children.push_back(entry);
    root->EnsureHierarchy();
    const TransformHierarchy& hierarchy = *root->GetTransformAccess().hierarchy;
    // Of the four entries only child names root as its father, so the block has two slots: root at
    // 0 and child below it.
    EXPECT_EQ(hierarchy.capacity, 2u);
    EXPECT_EQ(hierarchy.subtreeSize[0], 2u);
    EXPECT_EQ(child->GetTransformAccess().hierarchy, &hierarchy);
    EXPECT_EQ(hierarchy.parentIndex[child->GetTransformAccess().index], 0);
    // The stranger is merely listed, which gives it no slot and leaves it without a block.
    EXPECT_EQ(stranger->GetTransformAccess().hierarchy, nullptr);

    // A Transform whose father does not list it is listed, so that the block reaches it.
    Transform* unlisted = tree.Add();
    unlisted->SetFatherInternal(child);
    // The walk up adds the Transform to child's array and leaves root's array alone, as child is
    // already there. The tree is then built again with three slots, although root and child had a
    // block before.
    unlisted->EnsureHierarchy();
    ASSERT_NE(unlisted->GetTransformAccess().hierarchy, nullptr);
    EXPECT_EQ(child->GetChildCount(), 1u);
    EXPECT_EQ(unlisted->GetTransformAccess().hierarchy->subtreeSize[0], 3u);
    // The bad entries are dropped before the tree's destructor runs.
    children.clear();
    children.push_back(child);
}

// Ten floats of four bytes make the 40. The Transform gets both a father and a child, so a link
// that slipped into the stream would show in the size.
TEST(TransformTest, WithoutTheHierarchyLinksAStreamHoldsExactly40BytesOfPose)
{
    TransformTree tree;
    Transform* parent = tree.Add();
    Transform* transform = tree.Add(parent);
    tree.Add(transform);
    transform->m_LocalRotation = Quaternionf(0, 0, 0.6f, 0.8f);
    transform->m_LocalPosition = Vector3f(1, 2, 3);
    transform->m_LocalScale = Vector3f(4, 5, 6);
    const std::vector<uint8_t> bytes = WriteTransform(*transform, kTransferObjectStateCopy);
    ASSERT_EQ(40u, bytes.size());
    float values[10];
    std::memcpy(values, bytes.data(), sizeof(values));
    // The stream order is rotation, position, scale. Fields that changed places would still give
    // 40 bytes, so the values are compared one by one.
    const float expected[10] = {0, 0, 0.6f, 0.8f, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], values[i]) << i;

    // The copy has no links of its own, and reading a state copy leaves it that way.
    Transform* copy = tree.Add();
    ReadTransform(bytes, *copy, kTransferObjectStateCopy);
    EXPECT_EQ(transform->m_LocalRotation, copy->m_LocalRotation);
    EXPECT_EQ(Vector3f(4, 5, 6), copy->m_LocalScale);
    EXPECT_EQ(0u, copy->GetChildCount());
}

// Follows the full layout through a round trip, then patches and cuts the bytes to see how the
// reader copes with a wrong class and an early end.
TEST(TransformTest, TheOwnerAndTheLinksTravelAsTwelveByteReferencesToTransformsOnly)
{
    TransformTree tree;
    Transform* parent = tree.Add();
    Transform* transform = tree.Add(parent);
    Transform* child = tree.Add(transform);
    // Declared after the first tree, so the readers are destroyed before the Transforms their
    // links may point to.
    TransformTree others;
    const std::vector<uint8_t> bytes = WriteTransform(*transform, kNoTransferInstructionFlags);
    // Owner, pose, child count, one child, father.
    constexpr size_t kPose = 12, kCount = kPose + 40, kFirstChild = kCount + 4;
    // The pose starts at 12, the count at 52 and the first child at 56; two references of 12 bytes
    // end the stream at 80. A reference starts with the instance ID, which is why four bytes are
    // enough to read it or to swap it.
    ASSERT_EQ(kFirstChild + 12u + 12u, bytes.size());
    int32_t childID = 0;
    std::memcpy(&childID, bytes.data() + kFirstChild, 4);
    EXPECT_EQ(child->GetInstanceID(), childID);

    Transform* copy = others.Add();
    ReadTransform(bytes, *copy, kNoTransferInstructionFlags);
    ASSERT_EQ(1u, copy->GetChildCount());
    EXPECT_EQ(child, copy->GetChild(0));
    EXPECT_EQ(parent, copy->GetParent());
    EXPECT_EQ(nullptr, copy->GetGameObjectPtr());
    // Reading linked the copy to Transforms that do not know it, since child still names transform
    // as its father. The links are dropped by hand so that destroying the copy does not follow
    // them.
    copy->SetFatherInternal(nullptr);
    copy->GetChildrenInternal().clear();

    // A reference to an object of another class reads as null.
    Object* other = ProduceTestObject<TestObjectOther>();
    std::vector<uint8_t> foreign = bytes;
    const int32_t otherID = other->GetInstanceID();
    std::memcpy(foreign.data() + kFirstChild, &otherID, 4);
    Transform* reader = others.Add();
    ReadTransform(foreign, *reader, kNoTransferInstructionFlags);
    // The entry keeps its place as null, so the count still agrees with the stream;
    // CheckConsistency is what removes such entries later.
    ASSERT_EQ(1u, reader->GetChildCount());
    EXPECT_EQ(nullptr, reader->GetChild(0));
    reader->SetFatherInternal(nullptr);
    reader->GetChildrenInternal().clear();
    DestroyAndFreeObject(other);

    // A truncated stream reads no children past its end.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + kFirstChild);
    // The count now claims 127 children, while the stream ends right behind it.
    truncated[kCount] = 0x7F;
    Transform* damaged = others.Add();
    LogCapture log;
    ReadTransform(truncated, *damaged, kNoTransferInstructionFlags);
    EXPECT_EQ(0u, damaged->GetChildCount());
}

// The tree is root with a and b, and a chain of 3 + 1 = 4 Transforms under a. That puts deep at
// depth 1 + 4 = 5 and makes the whole tree 3 + 4 = 7.
TEST(TransformTest, TreeQueries)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* a = tree.Add(root);
    Transform* b = tree.Add(root);
    Transform* deep = tree.AddChain(a, 3);
    EXPECT_EQ(root, deep->GetRoot());
    EXPECT_EQ(5, deep->GetDepth());
    EXPECT_EQ(0, root->GetDepth());
    EXPECT_TRUE(deep->IsChildOf(*a));
    // A Transform counts as a child of itself here.
    EXPECT_TRUE(deep->IsChildOf(*deep));
    EXPECT_FALSE(deep->IsChildOf(*b));
    EXPECT_EQ(7, root->CountSubtree());
    EXPECT_EQ(1u, root->FindChildPosition(b));
    // Position 2 is the child count, which means not found: deep is a descendant of root, not a
    // direct child.
    EXPECT_EQ(2u, root->FindChildPosition(deep));
}

// Checks both directions between the serialized fields and the block: awaking copies the fields
// in, and SyncSerializedPose copies the block's pose back out.
TEST(TransformTest, AwakeAfterCreationBuildsTheHierarchyFromTheSerializedPose)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* child = tree.Add(root);
    child->m_LocalScale = Vector3f(-1, 1, 1);
    child->AwakeAfterLoad(kAwakeAfterCreation);
    const TransformAccess access = child->GetTransformAccess();
    ASSERT_NE(nullptr, access.hierarchy);
    // Awaking the child alone builds the block for its whole tree, root included.
    EXPECT_EQ(access.hierarchy, root->GetTransformAccess().hierarchy);
    EXPECT_EQ(6u, access.hierarchy->transformType[access.index]);
    // Written straight into the block, so m_LocalPosition is stale until the sync.
    access.hierarchy->poses[access.index].localPosition = Vector4f(9, 8, 7, 0);
    child->SyncSerializedPose();
    EXPECT_EQ(Vector3f(9, 8, 7), child->m_LocalPosition);
}
}

// The child is active itself throughout; it is the father's state, found through the Transform
// links, that switches its activity in the hierarchy.
TEST(TransformComponentTest, GameObjectsFollowTheirTransformsForActivityAndShareTheirName)
{
    TransformGameObjectScope scope;
    Transform& root = scope.Make("Root", nullptr, false);
    Transform& child = scope.Make("Child", &root);
    EXPECT_STREQ("Child", child.GetName());
    EXPECT_EQ(&child, child.GetGameObjectPtr()->QueryTransform());
    EXPECT_FALSE(child.GetGameObjectPtr()->IsActiveInHierarchy());

    root.GetGameObjectPtr()->Activate();
    EXPECT_TRUE(child.GetGameObjectPtr()->IsActiveInHierarchy());
    root.GetGameObjectPtr()->Deactivate(0);
    EXPECT_FALSE(child.GetGameObjectPtr()->IsActiveInHierarchy());
}

TEST(TransformComponentTest, ALoadedGameObjectWithTwoTransformsKeepsOneWithBothChildLists)
{
    TransformGameObjectScope scope;
    Transform& parent = scope.Make("Parent");
    GameObject& gameObject = scope.MakeGameObject("Twice");
    // The game object owns both; the repair destroys the second.
    Transform* first = ProduceTestObject<Transform>();
    Transform* second = ProduceTestObject<Transform>();
    // Only the second Transform has a parent, while both have a child, so the survivor must gain a
    // father and keep both child lists.
    LinkChild(parent, *second);
    TransformTree tree;
    Transform* a = tree.Add(first);
    Transform* b = tree.Add(second);
    gameObject.AddComponentInternal(*first);
    gameObject.AddComponentInternal(*second);

    LogCapture log("GameObject has multiple Transform components! Merged into single one.");
    gameObject.CheckConsistency();
    EXPECT_EQ(1u, log.GetEntries().size());
    ASSERT_EQ(1u, gameObject.GetComponentCount());
    EXPECT_EQ(first, gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(&parent, first->GetParent());
    // The survivor takes the slot the merged Transform had under the parent.
    EXPECT_EQ(first, parent.GetChild(0));
    // The survivor's own children stay in front and the merged ones are appended behind them.
    EXPECT_EQ((std::vector<Transform*>{a, b}),
              std::vector<Transform*>(first->GetChildrenInternal().begin(), first->GetChildrenInternal().end()));
    EXPECT_EQ(first, b->GetParent());
}

// A damaged component list loses a game object's transform: the game object's
// check adds one, then the loaded transform, which names the game object and
// sits in the hierarchy, takes its place instead of becoming a second one.
TEST(TransformComponentTest, ALoadedTransformItsGameObjectLostTakesThePlaceOfTheOneTheCheckAdded)
{
    TransformGameObjectScope scope;
    Transform& parent = scope.Make("Parent");
    GameObject& gameObject = scope.MakeGameObject("Lost");
    Transform* stored = ProduceTestObject<Transform>();
    LinkChild(parent, *stored);
    // A one-sided link: the Transform names the game object, whose component list stays empty.
    stored->SetGameObjectInternal(&gameObject);

    LogCapture log;
    gameObject.CheckConsistency();
    ASSERT_EQ(1u, gameObject.GetComponentCount());
    // The ID is kept instead of the pointer, because the next check destroys the added Transform.
    const int added = gameObject.GetComponentAtIndex(0)->GetInstanceID();
    stored->CheckConsistency();
    EXPECT_TRUE(log.HasMessage("CheckConsistency: GameObject does not reference component Transform. Fixing."));
    ASSERT_EQ(1u, gameObject.GetComponentCount());
    EXPECT_EQ(stored, gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(nullptr, Object::FindLiveObject(added)) << "the added transform is gone";
    EXPECT_EQ(&parent, stored->GetParent());
    ASSERT_EQ(1u, parent.GetChildCount());
    EXPECT_EQ(stored, parent.GetChild(0));
}

// A damaged file's transform that no game object holds sits between a parent
// and a child: destroyed alone, it leaves its parent and makes its child a
// root, so that nothing points to it once it goes.
TEST(TransformComponentTest, ATransformWithoutAGameObjectDestroyedAloneLetsGoOfItsParentAndChildren)
{
    TransformGameObjectScope scope;
    Transform& parent = scope.Make("Parent");
    Transform* stray = ProduceTestObject<Transform>();
    // Both sides of the link are set by hand, so there really is a parent entry that would be left
    // dangling.
    stray->SetFatherInternal(&parent);
    parent.GetChildrenInternal().push_back(stray);
    Transform& child = scope.Make("Child", stray);

    DestroyObjectImmediate(stray, true);
    EXPECT_EQ(0u, parent.GetChildCount());
    EXPECT_EQ(nullptr, child.GetParent());
    ASSERT_NE(nullptr, child.GetTransformAccess().hierarchy) << "the child keeps a block of its own";
    // Index 0 is the root slot, so the child heads its block rather than sharing one.
    EXPECT_EQ(0u, child.GetTransformAccess().index);
}

namespace
{
TEST(TransformComponentTest, ActivationWakesEveryTransformOfTheSubtreeBeforeTheOtherComponents)
{
    TransformGameObjectScope scope;
    GameObject& parent = scope.MakeGameObject("parent");
    GameObject& child = scope.MakeGameObject("child");
    Transform* parentTransform = ProduceTestObject<TestRecordingTransform>();
    Transform* childTransform = ProduceTestObject<TestRecordingTransform>();
    TestComponent* parentPart = ProduceTestObject<TestComponent>();
    TestComponent* childPart = ProduceTestObject<TestComponent>();
    parentPart->label = "A";
    childPart->label = "B";
    parent.AddComponentInternal(*parentTransform);
    parent.AddComponentInternal(*parentPart);
    child.AddComponentInternal(*childTransform);
    child.AddComponentInternal(*childPart);
    LinkChild(*parentTransform, *childTransform);
    // LinkChild touches no hierarchy, so the block has to be built before activity can travel
    // through it.
    BuildTransformHierarchy(*parentTransform);
    child.SetActive(true);
    // The child is switched on while its parent is still inactive. The record is cleared so that
    // it holds just the calls Activate causes.
    g_ComponentCalls.clear();

    parent.Activate();
    // The walk meets the child's components first; the class order puts transforms first.
    EXPECT_EQ(g_ComponentCalls, (std::vector<std::string>{"awake child transform 8", "awake parent transform 8",
                                                          "awake B 8", "awake A 8"}));
}

// The rect transform is added first and survives, so it has to take over the pose of a Transform
// of another class. Its local position follows from its anchors, so copying m_LocalPosition alone
// would be lost at the next awake.
TEST(TransformComponentTest, APlainTransformMergedIntoARectTransformGivesItsPositionAsTheAnchoredPosition)
{
    TransformGameObjectScope scope;
    GameObject& gameObject = scope.MakeGameObject("Twice");
    auto* rect = ProduceTestObject<UI::RectTransform>();
    Transform* plain = ProduceTestObject<Transform>();
    plain->m_LocalPosition = Vector3f(3.0f, -4.0f, 5.0f);
    gameObject.AddComponentInternal(*rect);
    gameObject.AddComponentInternal(*plain);

    LogCapture log("GameObject has multiple Transform components! Merged into single one.");
    gameObject.CheckConsistency();
    ASSERT_EQ(gameObject.GetComponentCount(), 1u);
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), rect);
    // Awaking derives the local position from the anchors, which now hold the merged position.
    rect->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(3.0f, -4.0f, 5.0f));
}
}
