/*
 * Checks what happens when transforms change parent: the slots and blocks they end up in, the
 * messages and events they cause, their pose, scene and activity. The fixture builds two trees and
 * registers callbacks that append one string per call to two file-level lists, so a test can
 * compare the whole sequence, order included. Hierarchy systems and change systems must be
 * registered before a slot can be marked as interesting to them, and both lists are cleared once
 * the trees stand. Most layout checks go through ExpectConsistentBlock, which compares the parent
 * links with the arrays of the block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> s_HeardWhileParenting;
std::vector<std::string> s_Events;

// The cast holds because the handlers below are registered for the class record of Transform. An
// entry reads like "before b".
void RecordMessage(const char* message, Object* receiver)
{
    s_HeardWhileParenting.push_back(std::string(message) + " " + static_cast<Transform*>(receiver)->GetName());
}
void RecordBefore(Object* receiver, int, MessageData&) { RecordMessage("before", receiver); }
void RecordParent(Object* receiver, int, MessageData&) { RecordMessage("parent", receiver); }
void RecordChildrenChanged(Object* receiver, int, MessageData&) { RecordMessage("children", receiver); }

// One call gives one entry, however many transforms it covers: "parent b c d" is a single callback
// with three accesses, and the names keep the order of the accesses.
void RecordParentingEvent(const char* kind, const TransformAccess* accesses, size_t count)
{
    std::string event = kind;
    // The name is read through the slot, so the slot must already, or still, hold the right
    // transform when the event is sent.
    for (size_t i = 0; i < count; ++i)
        event += std::string(" ") + accesses[i].hierarchy->transforms[accesses[i].index]->GetName();
    s_Events.push_back(event);
}
void RecordRebuilt(const TransformAccess* accesses, size_t count) { RecordParentingEvent("rebuilt", accesses, count); }
void RecordChildrenReordered(const TransformAccess* accesses, size_t count) { RecordParentingEvent("children", accesses, count); }
void RecordSameBlock(const TransformAccess* accesses, size_t count) { RecordParentingEvent("parent", accesses, count); }
void RecordDestroy(const TransformAccess* accesses, size_t count) { RecordParentingEvent("destroy", accesses, count); }

// Free slots form a list threaded through nextIndex, which also chains the used slots. It starts
// at firstFree and ends with -1; the result keeps the list order.
std::vector<int32_t> FreeSlots(const TransformHierarchy& hierarchy)
{
    std::vector<int32_t> slots;
    for (int32_t slot = hierarchy.firstFree; slot != -1; slot = hierarchy.nextIndex[slot])
        slots.push_back(slot);
    return slots;
}

// Two trees: a > (b > (c, d), e) and x > y; every transform hears the
// messages and the hierarchy events, and a position and a parent system watch them.
class TransformParentingTest : public testing::Test
{
protected:
    // The members are initialised before this body runs, so the trees already exist when the
    // handlers are set and the slots are watched.
    TransformParentingTest()
    {
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.SetMessageHandler(Transform::s_ClassTypeRecord, kBeforeTransformParentChangedMessage, &RecordBefore,
                                   nullptr);
        messages.SetMessageHandler(Transform::s_ClassTypeRecord, kTransformParentChangedMessage, &RecordParent,
                                   nullptr);
        messages.SetMessageHandler(Transform::s_ClassTypeRecord, kTransformChildrenChangedMessage, &RecordChildrenChanged,
                                   nullptr);
        // The scope built the table once already; it is built again because three handlers were
        // added since.
        messages.BuildSupportTable();
        for (Transform* t : {&a, &b, &c, &d, &e, &x, &y})
            Watch(*t);
        // The lists outlive the fixture, so whatever an earlier test left in them has to go before
        // the next one compares.
        s_HeardWhileParenting.clear();
        s_Events.clear();
    }
    // This body runs before the members are destroyed, so the test systems are gone by the time
    // the scope tears the transforms down. The first loop goes over pointers to hand over the
    // members themselves instead of copies.
    ~TransformParentingTest() override
    {
        for (int* system : {&rebuilt, &children, &sameBlock, &destroy})
            events.UnregisterSystem(*system);
        changes.UnregisterSystem(positionSystem);
        changes.UnregisterSystem(parentSystem);
    }

    // Interest is stored per slot of a block. A transform made later, inside a test, is not
    // covered by the constructor and needs its own call.
    void Watch(Transform& t)
    {
        const TransformAccess access = t.GetTransformAccess();
        for (int system : {rebuilt, children, sameBlock, destroy})
            TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, system, true);
        for (int system : {positionSystem, parentSystem})
            changes.SetSystemInterested(*access.hierarchy, access.index, system, true);
    }
    // A system's handle is its bit number in the mask of the slot. The shift binds tighter than
    // the &, so with handle 3 and mask 8 this is (8 >> 3) & 1, which is 1.
    bool Changed(const Transform& t, int system) const
    {
        const TransformAccess access = t.GetTransformAccess();
        return (access.hierarchy->changedSystems[access.index] >> system & 1) != 0;
    }

    // The order of these members matters. The scope sets up the classes, the fake scenes must be
    // there before the roots are activated, and the transforms come last, each parent before its
    // children.
    TransformGameObjectScope scope;
    FakeScenes scenes;
    TransformHierarchyChangeDispatch& events = GetTransformHierarchyChangeDispatch();
    TransformChangeDispatch& changes = GetTransformChangeDispatch();
    int rebuilt = events.RegisterSystem("TestRebuilt", kHierarchyEventRebuilt, &RecordRebuilt);
    int children = events.RegisterSystem("TestChildren", kHierarchyEventChildrenChanged, &RecordChildrenReordered);
    int sameBlock = events.RegisterSystem("TestParent", kHierarchyEventParentChanged, &RecordSameBlock);
    int destroy = events.RegisterSystem("TestDestroy", kHierarchyEventWillDestroy, &RecordDestroy);
    int positionSystem = changes.RegisterSystem("TestParentingPosition", kTransformInterestPosition);
    int parentSystem = changes.RegisterSystem("TestParentingParent", kTransformInterestParent);
    Transform& a = scope.Make("a");
    Transform& b = scope.Make("b", &a);
    Transform& c = scope.Make("c", &b);
    Transform& d = scope.Make("d", &b);
    Transform& e = scope.Make("e", &a);
    Transform& x = scope.Make("x");
    Transform& y = scope.Make("y", &x);
};

TEST_F(TransformParentingTest, ACycleOrTheSameParentChangesNothing)
{
    // Setting the parent it already has counts as success, yet sends nothing. The two refusals
    // below are a transform under itself and a under its own descendant d.
    EXPECT_TRUE(c.SetParent(&b, Transform::kKeepWorldPose));
    EXPECT_FALSE(b.SetParent(&b, Transform::kKeepWorldPose));
    EXPECT_FALSE(a.SetParent(&d, Transform::kKeepWorldPose));
    EXPECT_EQ(&a, b.GetParent());
    EXPECT_EQ(nullptr, a.GetParent());
    EXPECT_TRUE(s_HeardWhileParenting.empty());
    EXPECT_TRUE(s_Events.empty());
    ExpectConsistentBlock(a);
}

TEST_F(TransformParentingTest, WithinOneBlockTheChainIsRelinkedInPlace)
{
    const TransformHierarchy* block = a.GetTransformAccess().hierarchy;
    const uint32_t capacity = block->capacity;
    // Drops the marks left from building the trees, so that Changed reports this move alone.
    changes.ClearChangesForSystems(~uint64_t(0));
    // The first tree becomes a > e > b > (c, d). No transform enters or leaves the block, so its
    // address and capacity must stay.
    EXPECT_TRUE(b.SetParent(&e, Transform::kKeepLocalPose));
    EXPECT_EQ(block, b.GetTransformAccess().hierarchy);
    EXPECT_EQ(capacity, block->capacity);
    ExpectConsistentBlock(a);
    // c keeps its own parent, but its world position depends on b, so the marks reach the whole
    // moved subtree. They do not go up to a.
    EXPECT_TRUE(Changed(c, positionSystem) && Changed(c, parentSystem));
    EXPECT_FALSE(Changed(a, positionSystem));
    // The parent event lists the moved subtree depth first. The children event comes for the old
    // parent, then for the new one, and names its ancestors too: "children e a".
    EXPECT_EQ((std::vector<std::string>{"parent b c d", "children a", "children e a"}), s_Events);
    // The whole subtree hears "before" ahead of the first "parent". Unlike the event, the children
    // message reaches just the old and the new parent, so a is not told again about e.
    EXPECT_EQ((std::vector<std::string>{"before b", "before c", "before d", "parent b", "parent c", "parent d",
                                        "children a", "children e"}),
              s_HeardWhileParenting);
}

TEST_F(TransformParentingTest, MovingToAnotherBlockCopiesTheSlotsAndFreesTheOldOnes)
{
    TransformHierarchy* oldBlock = a.GetTransformAccess().hierarchy;
    // Read before the move, because afterwards the access of b points into the other block.
    const uint32_t bSlot = b.GetTransformAccess().index;
    EXPECT_TRUE(b.SetParent(&y, Transform::kKeepLocalPose));
    EXPECT_EQ(x.GetTransformAccess().hierarchy, b.GetTransformAccess().hierarchy);
    // Two transforms in a block of two: grown to twice the five needed.
    EXPECT_EQ(10u, x.GetTransformAccess().hierarchy->capacity);
    ExpectConsistentBlock(a);
    ExpectConsistentBlock(x);
    // The free list starts with the slot b had, and holds one slot each for b, c and d.
    EXPECT_EQ(bSlot, static_cast<uint32_t>(oldBlock->firstFree));
    EXPECT_EQ(3u, FreeSlots(*oldBlock).size());
    // The block of x grew first; the other-block kind reaches the systems of the rebuild and the same-block kinds.
    EXPECT_EQ((std::vector<std::string>{"rebuilt x y", "rebuilt b c d", "parent b c d", "children a", "children y x"}),
              s_Events);
    // The range from end - 2 to end - 1 holds one entry, the last but one. Together with the next
    // check it shows that the old parent hears before the new one.
    EXPECT_EQ((std::vector<std::string>{"children a"}),
              std::vector<std::string>(s_HeardWhileParenting.end() - 2, s_HeardWhileParenting.end() - 1));
    EXPECT_EQ("children y", s_HeardWhileParenting.back());

    // The next move into the old block reuses the freed slots.
    EXPECT_TRUE(y.SetParent(&e, Transform::kKeepLocalPose));
    ExpectConsistentBlock(a);
    ExpectConsistentBlock(x);
}

TEST_F(TransformParentingTest, AChildMadeARootGetsABlockOfItsOwnInItsOldRootsScene)
{
    // The roots joined the active scene when they were activated.
    EXPECT_EQ((std::vector<Transform*>{&a, &x}), FakeScenes::Roots(scenes.first));
    // Switching the active scene first tells the two possible sources apart: b has to join the
    // scene of its old root a, not the one active now.
    scenes.active = &scenes.second;
    EXPECT_TRUE(b.SetParent(nullptr, Transform::kKeepLocalPose));
    const TransformHierarchy& block = *b.GetTransformAccess().hierarchy;
    // A new block is sized to the subtree of three, without the doubling seen when an existing
    // block grows. Its root takes slot 0.
    EXPECT_EQ(3u, block.capacity);
    EXPECT_EQ(0u, b.GetTransformAccess().index);
    ExpectConsistentBlock(b);
    ExpectConsistentBlock(a);
    EXPECT_EQ((std::vector<Transform*>{&a, &x, &b}), FakeScenes::Roots(scenes.first));
    EXPECT_EQ("children a", s_HeardWhileParenting.back());
    // Without a new parent there is one children message, for the old parent.
    EXPECT_EQ(1, std::count(s_HeardWhileParenting.begin(), s_HeardWhileParenting.end(), std::string("children a")));

    // A root given a parent leaves its scene's roots.
    EXPECT_TRUE(b.SetParent(&x, Transform::kKeepLocalPose));
    EXPECT_EQ((std::vector<Transform*>{&a, &x}), FakeScenes::Roots(scenes.first));
    ExpectConsistentBlock(x);
}

TEST_F(TransformParentingTest, KeepingTheWorldPoseUnderAMovedAndScaledParent)
{
    x.SetLocalPosition(Vector3f(10, 0, 0));
    x.SetLocalScale(Vector3f(2, 2, 2));
    x.SetLocalRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    c.SetLocalPosition(Vector3f(1, 2, 3));
    c.SetLocalScale(Vector3f(3, 3, 3));
    // Taken while c is still under b, before the move, as the value that has to survive it.
    const Vector3f world = c.GetPosition();
    EXPECT_TRUE(c.SetParent(&x, Transform::kKeepWorldPose));
    EXPECT_TRUE(CompareApproximately(world, c.GetPosition(), 1e-4f));
    EXPECT_TRUE(CompareApproximately(Vector3f(3, 3, 3), c.GetWorldScaleLossy(), 1e-4f));
    // The local scale makes up for the new parent: a world scale of 3 under a parent scaled by 2
    // is stored as 3 / 2 = 1.5.
    EXPECT_TRUE(CompareApproximately(Vector3f(1.5f, 1.5f, 1.5f), c.GetLocalScale(), 1e-4f));

    d.SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_TRUE(d.SetParent(&x, Transform::kKeepLocalPose));
    // Compared exactly, since keeping the local pose must leave the stored values untouched,
    // whatever the world pose becomes.
    EXPECT_EQ(Vector3f(1, 2, 3), d.GetLocalPosition());
}

TEST_F(TransformParentingTest, SiblingOrderMovesTheSubtreeInTheChain)
{
    Transform& f = scope.Make("f", &a);
    Watch(f);
    // The children of a are b, e, f here. Index -1 means last, which gives e, f, b and puts b at
    // index 2.
    b.SetSiblingIndex(-1, true);
    EXPECT_EQ(&b, a.GetChild(2));
    ExpectConsistentBlock(a);
    f.SetSiblingIndex(0, true);
    EXPECT_EQ(&f, a.GetChild(0));
    // Slot 0 is the root, and the chain runs depth first, so the slot after it belongs to the
    // first child, now f.
    EXPECT_EQ(f.GetTransformAccess().index, static_cast<uint32_t>(a.GetTransformAccess().hierarchy->nextIndex[0]));
    ExpectConsistentBlock(a);
    EXPECT_EQ("children a", s_Events.back());
    EXPECT_EQ("children a", s_HeardWhileParenting.back());
    s_HeardWhileParenting.clear();
    // f is at index 0 already, so this must be silent.
    f.SetSiblingIndex(0, true);
    EXPECT_TRUE(s_HeardWhileParenting.empty());
}

TEST_F(TransformParentingTest, RemovingASubtreeForDestructionReleasesItsSlots)
{
    Transform& f = scope.Make("f", &d);
    Transform& g = scope.Make("g", &f);
    Watch(f);
    Watch(g);
    // Drops what making f and g reported. The message list is not cleared, which is why just its
    // last entry is checked below.
    s_Events.clear();
    // b > (c, d > f > g): five transforms.
    TransformHierarchy& block = *a.GetTransformAccess().hierarchy;
    // Seven transforms before the removal, a to g without the second tree; 7 - 5 leaves a and e.
    const uint32_t before = block.subtreeSize[0];
    b.RemoveFromParent(Transform::kRemoveForDestruction);
    EXPECT_EQ(before - 5, block.subtreeSize[0]);
    EXPECT_EQ(5u, FreeSlots(block).size());
    // The systems are told about the whole subtree, depth first, before the parent reports its
    // changed children.
    EXPECT_EQ((std::vector<std::string>{"destroy b c d f g", "children a"}), s_Events);
    EXPECT_EQ("children a", s_HeardWhileParenting.back());
    EXPECT_EQ((std::vector<Transform*>{&e}),
              std::vector<Transform*>(a.GetChildrenInternal().begin(), a.GetChildrenInternal().end()));
    // The removed Transforms still have their father link until their own destruction.
    b.SetFatherInternal(nullptr);
    b.SetTransformAccess(kNullTransformAccess);
}

TEST_F(TransformParentingTest, RefusedWhileTheParentIsBeingDestroyedOrActivated)
{
    // Puts y in the state of a game object about to go, without destroying it. The refusal comes
    // before the first message, so not even "before" is heard.
    y.GetGameObjectPtr()->WillDestroyGameObject();
    EXPECT_FALSE(b.SetParent(&y, Transform::kKeepWorldPose));
    EXPECT_EQ(&a, b.GetParent());
    EXPECT_TRUE(s_HeardWhileParenting.empty());
}

// Re-parenting from a component that is deactivated with the new parent's game object.
Transform* s_MoveOnDeactivate = nullptr;
Transform* s_MoveTarget = nullptr;
// Starts as true so that the test fails if Deactivate never ran the move.
bool s_MoveResult = true;

class ReparentingComponent : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Component::Component;
    void AwakeAfterLoad(AwakeFromLoadMode) override {}
    // Does nothing while no transform is set, so the component acts only between the two
    // assignments in the test.
    void Deactivate(int) override
    {
        if (s_MoveOnDeactivate != nullptr)
            s_MoveResult = s_MoveOnDeactivate->SetParent(s_MoveTarget, Transform::kKeepWorldPose);
    }
};
constinit ClassTypeRecord ReparentingComponent::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                                  .factory = &ObjectFactory<ReparentingComponent>,
                                                                  .className = "ReparentingComponent",
                                                                  .size = sizeof(ReparentingComponent)};

TEST_F(TransformParentingTest, RefusedWithAnErrorWhileTheNewParentIsBeingDeactivated)
{
    // Lives on the stack, so it has to leave the game object before the test ends.
    ReparentingComponent component(kMemBaseObject, kCreateObjectDefault);
    x.GetGameObjectPtr()->AddComponentInternal(component);
    s_MoveOnDeactivate = &c;
    s_MoveTarget = &x;
    LogCapture log("Cannot change GameObject hierarchy while activating or deactivating the parent.");
    // Runs the component's Deactivate, which calls SetParent while x is in the middle of its own
    // deactivation.
    x.GetGameObjectPtr()->Deactivate(0);
    s_MoveOnDeactivate = nullptr;
    // Index 1, because Make added the transform first, at index 0.
    x.GetGameObjectPtr()->RemoveComponentAtIndex(1);
    EXPECT_FALSE(s_MoveResult);
    ASSERT_EQ(1u, log.GetEntries().size());
    // The error is reported once and names the transform that was to move, not the parent that
    // refused it.
    EXPECT_EQ(c.GetInstanceID(), log.GetEntries()[0].instanceID);
    EXPECT_EQ(&b, c.GetParent());
}
}

namespace
{
TEST_F(TransformParentingTest, AMovedSubtreeTakesTheActivityOfItsNewParent)
{
    // y is inactive through its parent x, though it was not deactivated itself. b and its child c
    // take this over on arrival and become active again under a.
    x.GetGameObjectPtr()->Deactivate(0);
    EXPECT_TRUE(c.GetGameObjectPtr()->IsActiveInHierarchy());
    EXPECT_TRUE(b.SetParent(&y, Transform::kKeepLocalPose));
    EXPECT_FALSE(b.GetGameObjectPtr()->IsActiveInHierarchy());
    EXPECT_FALSE(c.GetGameObjectPtr()->IsActiveInHierarchy());
    EXPECT_TRUE(b.SetParent(&a, Transform::kKeepLocalPose));
    EXPECT_TRUE(c.GetGameObjectPtr()->IsActiveInHierarchy());
}
}

// A reader that cached a transform's slot keeps it while its hierarchy's layout version stays: every move of a
// slot to another transform, or its release, changes the version; a pose write does not, and no new block takes
// a version an old one had.
TEST_F(TransformParentingTest, TheLayoutVersionChangesWheneverSlotsChangeHands)
{
    TransformHierarchy& first = *a.GetTransformAccess().hierarchy;
    const uint64_t firstVersion = first.layoutVersion;
    c.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(firstVersion, first.layoutVersion) << "a pose write";

    const uint64_t xVersion = x.GetTransformAccess().hierarchy->layoutVersion;
    // d leaves one block and joins another, so both versions have to change.
    EXPECT_TRUE(d.SetParent(&y, Transform::kKeepLocalPose));
    EXPECT_NE(firstVersion, first.layoutVersion) << "the block a transform left";
    EXPECT_NE(xVersion, x.GetTransformAccess().hierarchy->layoutVersion) << "the block it joined";

    // Read again, because the move of d has already changed the version and would hide a removal
    // that does not.
    const uint64_t beforeRemoval = first.layoutVersion;
    e.RemoveFromParent(Transform::kRemoveForDestruction);
    EXPECT_NE(beforeRemoval, first.layoutVersion) << "a subtree removed for destruction";
    e.SetFatherInternal(nullptr);
    e.SetTransformAccess(kNullTransformAccess);

    // The second block may get the address of the freed one. If versions started over, a reader
    // comparing address and version would take its old slots for current ones.
    TransformHierarchy* made = CreateTransformHierarchy(4, kMemTest);
    const uint64_t madeVersion = made->layoutVersion;
    DestroyTransformHierarchy(made);
    TransformHierarchy* again = CreateTransformHierarchy(4, kMemTest);
    EXPECT_NE(madeVersion, again->layoutVersion) << "a block made after another was freed";
    DestroyTransformHierarchy(again);
}
