#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/ReferenceCollector.h"
#include "Runtime/Objects/SceneCullingMaskService.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/ReferenceCollection.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Calls = std::vector<std::string>;

class GameObjectTest : public testing::Test
{
protected:
    // The scope member is constructed before this body runs, so the object test classes are
    // registered after the scope is set up and before a test makes its first object.
    GameObjectTest() { RegisterObjectTestClasses(); }

    GameObjectTestScope scope;
};

// The list is a ring closed by its head, which is a bare node and not an entry. An empty list has
// head.next pointing at head itself, so the loop ends at once and the answer is false.
bool ListContains(const GameObjectListNode& head, const GameObject& gameObject)
{
    for (const GameObjectListNode* node = head.next; node != &head; node = node->next)
    {
        if (node->owner == &gameObject)
            return true;
    }
    return false;
}

// Activation ----------------------------------------------------------------

// root
// +- first
// |  +- grandchild
// +- switchedOff (own switch cleared)
class GameObjectActivationTest : public GameObjectTest
{
protected:
    // The references are bound in the order they are declared below, so root exists before first
    // and first before grandchild. Root starts switched off, which keeps first and grandchild
    // inactive although their own switches are on.
    GameObjectActivationTest()
        : root(scope.MakeInHierarchy("root", nullptr, false)), first(scope.MakeInHierarchy("first", &root, true)),
          grandchild(scope.MakeInHierarchy("grandchild", &first, true)),
          switchedOff(scope.MakeInHierarchy("switchedOff", &root, false))
    {
        scope.AddComponent<TestComponent>(root, "root");
        scope.AddComponent<TestComponent>(first, "first");
        scope.AddComponent<TestComponent>(grandchild, "grandchild");
        scope.AddComponent<TestComponent>(switchedOff, "switchedOff");
        // Each object is asked once while root is still off. The results are dropped, and clearing
        // the log afterwards leaves the tests only the calls they cause themselves.
        for (GameObject* gameObject : {&root, &first, &grandchild, &switchedOff})
            gameObject->IsActiveInHierarchy();
        g_ComponentCalls.clear();
    }

    GameObject& root;
    GameObject& first;
    GameObject& grandchild;
    GameObject& switchedOff;
};

TEST_F(GameObjectActivationTest, ChildrenAwakeBeforeTheirParentsOnceTheWholeSubtreeIsWalked)
{
    EXPECT_FALSE(first.IsActiveInHierarchy());
    root.Activate();

    // The whole list is compared, so this checks the order and also that switchedOff is passed
    // over: its own switch is off, and an active parent does not wake it.
    EXPECT_EQ(g_ComponentCalls, (Calls{"awake grandchild 8", "awake first 8", "awake root 8"}));
    EXPECT_TRUE(root.IsActiveInHierarchy());
    EXPECT_TRUE(grandchild.IsActiveInHierarchy());
    EXPECT_FALSE(switchedOff.IsActiveInHierarchy());
    EXPECT_FALSE(switchedOff.IsInActiveList());
    EXPECT_TRUE(ListContains(GetActiveGameObjectLists().untagged, grandchild));
}

// The 2 given to Deactivate turns up as the mode in every record, so the same value is handed down
// the whole subtree.
TEST_F(GameObjectActivationTest, DeactivationCallsEachComponentDuringTheWalkChildrenFirst)
{
    root.Activate();
    g_ComponentCalls.clear();

    root.Deactivate(2);

    EXPECT_EQ(g_ComponentCalls, (Calls{"deactivate grandchild 2", "deactivate first 2", "deactivate root 2"}));
    EXPECT_FALSE(root.IsActive());
    // Only root's own switch is cleared. First keeps its switch on but is inactive in the
    // hierarchy because its parent is off, which is why activating root again can bring it back.
    EXPECT_TRUE(first.IsActive());
    EXPECT_FALSE(first.IsActiveInHierarchy());
    for (GameObject* gameObject : {&root, &first, &grandchild})
        EXPECT_FALSE(gameObject->IsInActiveList());
}

// Root is still off here, so first never woke and there is nothing to deactivate. Its switch is
// cleared without a call to its component.
TEST_F(GameObjectActivationTest, DeactivatingAnInactiveGameObjectOnlyClearsItsSwitch)
{
    first.SetActive(false);
    EXPECT_TRUE(g_ComponentCalls.empty());
    EXPECT_FALSE(first.IsActive());
}

// Moved has its own switch on but sits under an inactive parent. Once it hangs under the active
// root, reevaluation finds it active and wakes it exactly once, with the same mode as a direct
// activation.
TEST_F(GameObjectActivationTest, ReparentingUnderAnActiveParentAwakesOnReevaluation)
{
    root.Activate();
    GameObject& outside = scope.MakeInHierarchy("outside", nullptr, false);
    GameObject& moved = scope.MakeInHierarchy("moved", &outside, true);
    scope.AddComponent<TestComponent>(moved, "moved");
    EXPECT_FALSE(moved.IsActiveInHierarchy());
    g_ComponentCalls.clear();

    GameObjectTestScope::TransformOf(moved).SetParent(&GameObjectTestScope::TransformOf(root));
    moved.ReevaluateActivation();

    EXPECT_EQ(g_ComponentCalls, (Calls{"awake moved 8"}));
    EXPECT_TRUE(moved.IsActiveInHierarchy());
}

TEST_F(GameObjectActivationTest, APersistentGameObjectIsNeverActiveInTheHierarchy)
{
    GameObject& asset = scope.MakeGameObject("asset", false);
    asset.SetIsPersistent(true);
    // The own switch and the state in the hierarchy are separate: activating a persistent object
    // sets the first, while the second stays false even without an inactive parent.
    asset.Activate();
    EXPECT_TRUE(asset.IsActive());
    EXPECT_FALSE(asset.IsActiveInHierarchy());
}

// Switches its own game object back on while it is being switched off.
class ReentrantComponent : public TestComponent
{
public:
    using TestComponent::TestComponent;
    // Replaces the recording version, so this component adds no "deactivate" entry. It needs an
    // owner, as the pointer is used without a check.
    void Deactivate(int) override { GetGameObjectPtr()->Activate(); }
};

TEST_F(GameObjectTest, ActivationRefusalsAreReportedAndChangeNothing)
{
    LogCapture log;
    GameObject& dying = scope.MakeGameObject("dying", false);
    dying.WillDestroyGameObject();
    dying.Activate();
    EXPECT_TRUE(log.HasMessage("GameObjects can not be made active when they are being destroyed."));
    EXPECT_FALSE(dying.IsActive());
    // This looks at the last entry, so it has to come before the second half of the test logs
    // anything more.
    EXPECT_EQ(log.GetEntries().back().instanceID, dying.GetInstanceID());

    GameObject& busy = scope.MakeGameObject("busy", true);
    // Built by hand because the class has no type record of its own: AddComponent would use the
    // one inherited from TestComponent and produce a plain TestComponent. The instance id must be
    // assigned before Track, which stores the id and not the pointer.
    auto* reentrant = new (FENRA_MALLOC(kMemBaseObject, sizeof(ReentrantComponent)))
        ReentrantComponent(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(*reentrant);
    busy.AddComponentInternal(*reentrant);
    scope.Track(*reentrant);
    // The component calls Activate from inside this walk. That inner call is refused with a
    // message, and the outer deactivation still finishes: the state returns to 0 and the object
    // ends up inactive.
    busy.Deactivate(0);
    EXPECT_TRUE(log.HasMessage("GameObject is already being activated or deactivated."));
    EXPECT_EQ(busy.GetActivationState(), 0u);
    EXPECT_FALSE(busy.IsActiveInHierarchy());
}

// Layers, tags, lists ---------------------------------------------------------

TEST_F(GameObjectTest, LayersOutsideTheRangeAreRefusedWithTheRangeMessage)
{
    GameObject& gameObject = scope.MakeGameObject("layered");
    gameObject.SetLayer(9);
    // 32 is the first value above the range and -1 the first below it. Each round has a fresh
    // capture, so the count of one message belongs to that layer alone, and the 9 set earlier
    // shows that the old layer survives.
    for (int layer : {32, 40, -1})
    {
        LogCapture log;
        gameObject.SetLayer(layer);
        ASSERT_EQ(log.GetEntries().size(), 1u) << layer;
        EXPECT_EQ(log.GetEntries()[0].message,
                  "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        // The message carries no object id, unlike the activation refusal, which names its game
        // object.
        EXPECT_EQ(log.GetEntries()[0].instanceID, 0);
        EXPECT_EQ(gameObject.GetLayer(), 9u);
    }
}

// A tag of 0 places an active object in the untagged list and 5 places it in the tagged one. The
// move must also take it out of the old list, which is checked after the first change.
TEST_F(GameObjectTest, ChangingTheTagMovesAnActiveGameObjectBetweenTheLists)
{
    GameObject& gameObject = scope.MakeGameObject("tagged");
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    EXPECT_TRUE(ListContains(lists.untagged, gameObject));

    gameObject.SetTag(5);
    EXPECT_TRUE(ListContains(lists.tagged, gameObject));
    EXPECT_FALSE(ListContains(lists.untagged, gameObject));

    gameObject.SetTag(0);
    EXPECT_TRUE(ListContains(lists.untagged, gameObject));

    GameObject& inactive = scope.MakeGameObject("inactive", false);
    // An inactive object is in neither list, and changing its tag must not put it into one.
    inactive.SetTag(5);
    EXPECT_FALSE(inactive.IsInActiveList());
}

// Messages and masks ----------------------------------------------------------

std::vector<std::string> s_Received;

// The cast holds because this handler is registered for TestComponent's class, so a receiver is a
// TestComponent or derived from it.
void RecordLayersChanged(Object* receiver, int, MessageData&)
{
    s_Received.push_back(static_cast<TestComponent*>(receiver)->label);
}

class GameObjectMessageTest : public GameObjectTest
{
protected:
    // The handler is initialized first, then the callback is set, and the support table is built
    // last so that it takes the callback in. The received labels live in a global that outlasts a
    // test, so they are cleared here.
    GameObjectMessageTest()
    {
        EngineMessageHandler& handler = GetEngineMessageHandler();
        handler.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        handler.SetMessageHandler(TestComponent::s_ClassTypeRecord, kLayersChangedMessage, &RecordLayersChanged,
                                  nullptr);
        handler.BuildSupportTable();
        s_Received.clear();
    }
    // The message handler is global and has to be emptied for the next test. This runs before the
    // base class destroys the scope, so the handler is cleaned up while the scope's objects still
    // exist.
    ~GameObjectMessageTest() override { GetEngineMessageHandler().Cleanup(); }
};

TEST_F(GameObjectMessageTest, LayerAndTagChangesReachTheComponentsThatHandleThem)
{
    GameObject& gameObject = scope.MakeGameObject("receiver");
    scope.AddComponent<TestComponent>(gameObject, "a");
    scope.AddComponent<TestTransform>(gameObject);
    scope.AddComponent<TestComponent>(gameObject, "b");

    gameObject.SetLayer(3);
    // The transform between the two has no handler for this message and is skipped; the others are
    // called in the order they were added.
    EXPECT_EQ(s_Received, (std::vector<std::string>{"a", "b"}));
    {
        LogCapture log;
        // A refused layer must not send the message. The final count proves it: 2 labels from
        // layer 3, none from layer 32 and 2 from the tag make 4, where a message for layer 32
        // would make 6.
        gameObject.SetLayer(32);
    }
    gameObject.SetTag(2);
    EXPECT_EQ(s_Received.size(), 4u);
    EXPECT_TRUE(gameObject.WillHandleMessage(kLayersChangedMessage));
    EXPECT_FALSE(gameObject.WillHandleMessage(kCullSceneChangedMessage));
}

TEST_F(GameObjectTest, TheMessageMaskIsTheUnionOfTheComponentsAndChangesAreAnnounced)
{
    GameObject& gameObject = scope.MakeGameObject("masked", false);
    TestComponent& a = scope.AddComponent<TestComponent>(gameObject, "a");
    TestComponent& b = scope.AddComponent<TestComponent>(gameObject, "b");
    // The masks are set after the components were attached, so the object learns of them only
    // through UpdateMessageMask: 0x1 | 0x4 = 0x5.
    a.messageMask = 0x1;
    b.messageMask = 0x4;
    gameObject.UpdateMessageMask();
    EXPECT_EQ(gameObject.GetSupportedMessageMask(), 0x5u);
    EXPECT_EQ(a.changedMasks, (std::vector<uint32_t>{0x5}));

    gameObject.UpdateMessageMask();
    // A second update finds the same mask and announces nothing, so the history still has one
    // entry.
    EXPECT_EQ(a.changedMasks.size(), 1u);

    // Index 1 is b, as this object has no transform. Removing it clears its owner, recomputes the
    // mask to 0x1 without a separate update, and announces the change to a.
    gameObject.RemoveComponentAtIndex(1);
    EXPECT_EQ(gameObject.GetSupportedMessageMask(), 0x1u);
    EXPECT_EQ(b.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(a.changedMasks.back(), 0x1u);

    gameObject.WillDestroyGameObject();
    gameObject.UpdateMessageMask();
    // Once destruction has begun the mask is 0, although a is still asking for 0x1 in its own
    // field.
    EXPECT_EQ(gameObject.GetSupportedMessageMask(), 0u);
}

// Components ------------------------------------------------------------------

TEST_F(GameObjectTest, ComponentsAreFoundByClassRangeOrExactClass)
{
    GameObject& gameObject = scope.MakeGameObject("finder", false);
    TestComponent& plain = scope.AddComponent<TestComponent>(gameObject);
    TestRectTransform& rect = scope.AddComponent<TestRectTransform>(gameObject);

    // A query by type accepts derived classes and returns the first match in list order: plain for
    // Component, and the rect transform for TestTransform. The exact query refuses that same rect
    // transform for its base class.
    EXPECT_EQ(gameObject.QueryComponentByType(Component::s_ClassTypeRecord), &plain);
    EXPECT_EQ(gameObject.QueryComponentByType(TestTransform::s_ClassTypeRecord), &rect);
    EXPECT_EQ(gameObject.QueryComponentByExactType(TestTransform::s_ClassTypeRecord), nullptr);
    EXPECT_EQ(gameObject.QueryComponentByExactType(TestRectTransform::s_ClassTypeRecord), &rect);
    EXPECT_EQ(gameObject.FindComponentIndex(&rect), 1);
    EXPECT_EQ(gameObject.FindComponentIndex(nullptr), -1);
}

TEST_F(GameObjectTest, FinishingAnAttachmentAwakesByTheOwnersActivityAndSharesItsHideFlags)
{
    GameObject& active = scope.MakeGameObject("active");
    active.SetHideFlags(2);
    TestComponent& first = scope.AddComponent<TestComponent>(active, "first");
    g_ComponentCalls.clear();
    // Attaching and finishing are separate steps. Finishing copies the owner's hide flags and
    // wakes the component with mode 8 under an active owner and mode 0 under an inactive one.
    active.FinishAddComponent(first);
    EXPECT_EQ(first.GetHideFlags(), 2u);

    GameObject& inactive = scope.MakeGameObject("inactive", false);
    TestComponent& second = scope.AddComponent<TestComponent>(inactive, "second");
    inactive.FinishAddComponent(second);
    EXPECT_EQ(g_ComponentCalls, (Calls{"awake first 8", "awake second 0"}));

    inactive.WillDestroyGameObject();
    EXPECT_EQ(g_ComponentCalls.back(), "will destroy second");
    EXPECT_EQ(inactive.GetActivationState(), uint32_t(GameObject::kBeingDestroyed));
}

TEST_F(GameObjectTest, ComponentsShareTheirGameObjectsName)
{
    GameObject& gameObject = scope.MakeGameObject("Hero", false);
    TestComponent& a = scope.AddComponent<TestComponent>(gameObject);
    TestComponent& b = scope.AddComponent<TestComponent>(gameObject);
    // An attached component has no name of its own: SetName renames the game object, so b reports
    // the new name too. Once detached, a falls back to its class name and ignores SetName.
    a.SetName("Villain");
    EXPECT_STREQ(gameObject.GetName(), "Villain");
    EXPECT_STREQ(b.GetName(), "Villain");

    gameObject.RemoveComponentAtIndex(0);
    EXPECT_STREQ(a.GetName(), "TestComponent");
    a.SetName("Ignored");
    EXPECT_STREQ(a.GetName(), "TestComponent");
    EXPECT_STREQ(gameObject.GetName(), "Villain");
}

TEST_F(GameObjectTest, SetEnabledOnAComponentWithoutASwitchWarnsAndChangesNothing)
{
    GameObject& gameObject = scope.MakeGameObject("switch", false);
    TestTransform& transform = scope.AddComponent<TestTransform>(gameObject);
    LogCapture log;
    transform.SetEnabled(false);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Component of class 'TestTransform' does not support SetEnabled calls. "
                                           "Do not call SetEnabled on this class.");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    // The request to disable is dropped with a warning, so the component still reports itself as
    // enabled.
    EXPECT_TRUE(transform.GetEnabled());
}

TEST_F(GameObjectTest, CopiedFieldsShareTheNameAndRecomputeTheTargetsActivity)
{
    GameObject& source = scope.MakeGameObject("Original");
    source.SetLayer(4);
    source.SetTag(7);
    GameObject& target = scope.MakeGameObject("", false);
    GameObject::CopyGameObjectFields(source, target);
    // Comparing the two C strings with EXPECT_EQ compares their addresses, so this holds only if
    // both objects share one text. An equal copy would fail.
    EXPECT_EQ(target.GetName(), source.GetName());
    EXPECT_EQ(target.GetLayer(), 4u);
    EXPECT_EQ(target.GetTag(), 7);
    // The target was made switched off. The copy brings over the source's switch and also has to
    // recompute the state in the hierarchy, or this would still be false.
    EXPECT_TRUE(target.IsActiveInHierarchy());
}

class TestNamedAsset : public NamedObject
{
public:
    using NamedObject::NamedObject;
};

TEST_F(GameObjectTest, ANamedObjectKeepsItsTextWhenRenamedToTheSameName)
{
    TestNamedAsset asset(kMemBaseObject, kCreateObjectDefault);
    EXPECT_STREQ(asset.GetName(), "");
    asset.SetName("Rock");
    const char* text = asset.GetName();
    asset.SetName("Rock");
    // Compares addresses: renaming to an equal text must leave the stored text in place, so a
    // pointer taken earlier remains usable. It is not used after the rename to "Stone".
    EXPECT_EQ(asset.GetName(), text);
    asset.SetName("Stone");
    EXPECT_STREQ(asset.GetName(), "Stone");
}

// Repair after loading ----------------------------------------------------------

class GameObjectRepairTest : public GameObjectTest
{
protected:
    // Keeps only the texts, in the order logged, so that a test can check the number and order of
    // repairs in one comparison.
    std::vector<std::string> Messages(const LogCapture& log)
    {
        std::vector<std::string> messages;
        for (const LogCapture::Entry& entry : log.GetEntries())
            messages.push_back(entry.message);
        return messages;
    }
};

TEST_F(GameObjectRepairTest, DuplicateEntriesAreRemovedOnceEach)
{
    GameObject& gameObject = scope.MakeInHierarchy("Twice", nullptr, false);
    TestComponent& component = scope.AddComponent<TestComponent>(gameObject);
    // The same component now has three entries next to the transform, four in all. The repair
    // keeps one and reports each of the other two, which leaves two entries.
    gameObject.AddComponentInternal(component);
    gameObject.AddComponentInternal(component);

    LogCapture log;
    gameObject.CheckConsistency();
    std::string message = "Object GameObject (named 'Twice') has multiple entries of the same TestComponent "
                          "component. Removing it!";
    EXPECT_EQ(Messages(log), (std::vector<std::string>{message, message}));
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, gameObject.GetInstanceID());
}

TEST_F(GameObjectRepairTest, AGameObjectWithoutTransformGetsOneFirst)
{
    GameObject& gameObject = scope.MakeGameObject("Bare", false);
    TestComponent& component = scope.AddComponent<TestComponent>(gameObject);

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(Messages(log),
              (std::vector<std::string>{"Transform component could not be found on game object. Adding one!"}));
    ASSERT_EQ(gameObject.GetComponentCount(), 2u);
    // The new transform goes to the front and pushes the existing component from index 0 to index
    // 1.
    Component* transform = gameObject.GetComponentAtIndex(0);
    EXPECT_TRUE(transform->IsDerivedFrom(TestTransform::s_ClassTypeRecord));
    EXPECT_EQ(transform->GetGameObjectPtr(), &gameObject);
    EXPECT_EQ(gameObject.GetComponentAtIndex(1), &component);
    // CheckConsistency made this transform, so the scope does not know it until it is tracked here
    // for destruction.
    scope.Track(*transform);
}

TEST_F(GameObjectRepairTest, ARectTransformTakesOverAPlainTransformWithItsChildrenAndPose)
{
    GameObject& gameObject = scope.MakeGameObject("Mixed", false);
    scope.AddComponent<TestComponent>(gameObject);
    TestTransform& plain = scope.AddComponent<TestTransform>(gameObject);
    // The rect transform comes after the plain one, so the survivor is chosen by class and not by
    // position. It ends at index 0, ahead of the component that was first.
    TestRectTransform& rect = scope.AddComponent<TestRectTransform>(gameObject);
    GameObject& child = scope.MakeInHierarchy("child", nullptr, false);
    GameObjectTestScope::TransformOf(child).SetParent(&plain);

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(Messages(log),
              (std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."}));
    // The survivor is named first. The trailing "pose" marks that the pose is copied, which does
    // not happen when both transforms have the same class.
    EXPECT_EQ(g_ComponentCalls, (Calls{"merge TestRectTransform TestTransform pose"}));
    ASSERT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(rect.children, (std::vector<TestTransform*>{&GameObjectTestScope::TransformOf(child)}));
}

TEST_F(GameObjectRepairTest, TransformsOfTheSameClassMergeWithoutThePose)
{
    GameObject& gameObject = scope.MakeInHierarchy("Same", nullptr, false);
    scope.AddComponent<TestTransform>(gameObject);
    {
        LogCapture log;
        gameObject.CheckConsistency();
    }
    EXPECT_EQ(g_ComponentCalls, (Calls{"merge TestTransform TestTransform"}));
    EXPECT_EQ(gameObject.GetComponentCount(), 1u);
}

TEST_F(GameObjectRepairTest, APrefabWithTwoTransformsKeepsBoth)
{
    GameObject& gameObject = scope.MakeInHierarchy("Prefab", nullptr, false);
    scope.AddComponent<TestRectTransform>(gameObject);
    // Persistence turns the same situation from a merge into a report: both transforms stay and
    // the hierarchy is not called. The flag is taken back before the scope destroys the object.
    gameObject.SetIsPersistent(true);

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"Prefab has multiple Transform components! Removing them "
                                                       "automatically would not be safe."}));
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_TRUE(g_ComponentCalls.empty());
    gameObject.SetIsPersistent(false);
}

TEST_F(GameObjectRepairTest, BrokenAndForeignOwnersAreMendedOrRemoved)
{
    GameObject& gameObject = scope.MakeInHierarchy("Owner", nullptr, false);
    GameObject& other = scope.MakeInHierarchy("Other", nullptr, false);
    TestComponent& orphan = scope.AddComponent<TestComponent>(gameObject);
    // Still listed but without an owner, which the repair mends by setting the owner again.
    orphan.SetGameObjectInternal(nullptr);
    TestComponent& foreign = scope.AddComponent<TestComponent>(other);
    gameObject.AddComponentInternal(foreign);
    // Foreign is now in both lists while its owner is other. Having a different valid owner is not
    // mended: the entry is removed here and the component keeps the owner it had.
    foreign.SetGameObjectInternal(&other);

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"Component (TestComponent) has a broken GameObject reference. "
                                                       "Fixing!",
                                                       "Failed to load component (TestComponent)! Removing it!"}));
    EXPECT_EQ(orphan.GetGameObjectPtr(), &gameObject);
    EXPECT_EQ(gameObject.FindComponentIndex(&foreign), -1);
    EXPECT_EQ(foreign.GetHideFlags(), 61u);
    EXPECT_EQ(foreign.GetGameObjectPtr(), &other);
}

TEST_F(GameObjectRepairTest, AComponentItsGameObjectDoesNotListIsAppended)
{
    GameObject& gameObject = scope.MakeInHierarchy("Forgetful", nullptr, false);
    TestComponent& component = scope.AddComponent<TestComponent>(gameObject);
    gameObject.RemoveComponentAtIndex(1);
    // Removal cleared the owner, so it is set again by hand. The component now points at a game
    // object that does not list it.
    component.SetGameObjectInternal(&gameObject);

    LogCapture log;
    component.CheckConsistency();
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"CheckConsistency: GameObject does not reference component "
                                                       "TestComponent. Fixing."}));
    EXPECT_EQ(log.GetEntries()[0].instanceID, gameObject.GetInstanceID());
    EXPECT_EQ(gameObject.FindComponentIndex(&component), 1);
    // A second check finds the link whole and logs nothing, so the repair can be repeated without
    // adding the component twice.
    component.CheckConsistency();
    EXPECT_EQ(log.GetEntries().size(), 1u);
}

// Stream form ---------------------------------------------------------------------

class StreamBuffer
{
public:
    // The bytes reach the sink completely only after CompleteWriting. ASSERT_TRUE needs a void
    // function and leaves only this one, so after a failure the calling test goes on.
    template<typename T>
    void Write(T& object, uint32_t flags)
    {
        StreamWriteTransfer transfer(flags);
        transfer.GetCachedWriter().InitWrite(m_Sink);
        object.TransferStreamWrite(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // Each call opens a new source over the same blocks, so a buffer can be read more than once.
    // The source is declared before the transfer that reads from it and so outlives it. The
    // returned end position equals GetLength when everything was consumed.
    template<typename T>
    uint64_t Read(T& object, uint32_t flags)
    {
        MemoryCacherReadBlocks source(m_Sink.GetBlocks(), m_Sink.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        StreamReadTransfer transfer(flags, kMemBaseObject);
        transfer.GetCachedReader().InitRead(source, 0, m_Sink.GetFileLength());
        object.TransferStreamRead(transfer);
        return transfer.GetCachedReader().End();
    }
    // Writes a lone reference, the same form a TestComponent's stream has, so a component can then
    // be read from a reference to an object of the test's choice.
    void WriteReference(int instanceID)
    {
        StreamWriteTransfer transfer;
        transfer.GetCachedWriter().InitWrite(m_Sink);
        TransferPPtrStreamWrite(instanceID, transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    uint64_t GetLength() const { return m_Sink.GetFileLength(); }

private:
    BlockMemoryCacheWriter m_Sink{kMemTest};
};

TEST_F(GameObjectRepairTest, AStoredGameObjectReadsBackAndLosesTheComponentsThatDidNotLoad)
{
    GameObject& stored = scope.MakeInHierarchy("Stored", nullptr, false);
    TestComponent& kept = scope.AddComponent<TestComponent>(stored);
    TestComponent& lost = scope.AddComponent<TestComponent>(stored);
    stored.SetLayer(6);
    stored.SetTag(3);
    stored.SetActive(true);

    StreamBuffer buffer;
    // The total is 4 + 36 + 4 + 4 + 8 + 2 + 1 = 59 bytes. "Stored" has 6 characters and takes 8
    // bytes after its 4-byte length.
    buffer.Write(stored, kNoTransferInstructionFlags);
    // Three 12-byte references and their count, the layer, the name, the tag and the switch.
    EXPECT_EQ(buffer.GetLength(), 4u + 3 * 12 + 4 + 4 + 8 + 2 + 1);
    // The reference to lost is already in the buffer. Destroying the component now leaves that
    // reference with nothing to find when it is read.
    stored.RemoveComponentAtIndex(2);
    DestroyAndFreeObject(&lost);

    GameObject& loaded = scope.MakeGameObject("", false);
    EXPECT_EQ(buffer.Read(loaded, kNoTransferInstructionFlags), buffer.GetLength());
    EXPECT_STREQ(loaded.GetName(), "Stored");
    EXPECT_EQ(loaded.GetLayer(), 6u);
    EXPECT_EQ(loaded.GetTag(), 3);
    EXPECT_TRUE(loaded.IsActive());
    // Reading keeps a slot for each stored reference, so the lost component shows up as a null
    // entry at index 2 and the others keep their positions. The null entry stays until
    // CheckConsistency removes it.
    ASSERT_EQ(loaded.GetComponentCount(), 3u);
    EXPECT_EQ(loaded.GetComponentAtIndex(1), &kept);
    EXPECT_EQ(loaded.GetComponentAtIndex(2), nullptr);
    EXPECT_EQ(loaded.GetComponentTypeIndexAtIndex(1), TestComponent::s_ClassTypeRecord.runtimeTypeIndex);

    LogCapture log;
    loaded.CheckConsistency();
    EXPECT_TRUE(log.HasMessage("Component could not be loaded when loading game object. Cleaning up!"));
    EXPECT_EQ(loaded.FindComponentIndex(nullptr), -1);
}

TEST_F(GameObjectRepairTest, AnObjectStateCopyLeavesTheComponentListOut)
{
    GameObject& stored = scope.MakeInHierarchy("Copy", nullptr, false);
    StreamBuffer buffer;
    buffer.Write(stored, kTransferObjectStateCopy);
    // 4 for the layer, 4 + 4 for "Copy" with its length, 2 for the tag and 1 for the switch make
    // 15 bytes. Not even a count of components is written.
    EXPECT_EQ(buffer.GetLength(), 4u + 8 + 2 + 1);

    GameObject& target = scope.MakeInHierarchy("", nullptr, false);
    Component* transform = target.GetComponentAtIndex(0);
    // Reading must use the same flags as writing, since nothing is stored for the list. The target
    // therefore keeps its own transform.
    buffer.Read(target, kTransferObjectStateCopy);
    EXPECT_STREQ(target.GetName(), "Copy");
    EXPECT_EQ(target.GetComponentAtIndex(0), transform);
}

TEST_F(GameObjectRepairTest, AComponentReadsItsOwnerAndStaysDetachedWhenTheReferenceIsNoGameObject)
{
    GameObject& owner = scope.MakeInHierarchy("Owner", nullptr, false);
    TestComponent& stored = scope.AddComponent<TestComponent>(owner);
    StreamBuffer toOwner;
    toOwner.Write(stored, kNoTransferInstructionFlags);
    EXPECT_EQ(toOwner.GetLength(), 12u);
    StreamBuffer toTransform;
    // The transform's id is valid but names a component. Reading it as an owner must give null and
    // not a pointer of the wrong type.
    toTransform.WriteReference(GameObjectTestScope::TransformOf(owner).GetInstanceID());

    GameObject& readerOwner = scope.MakeGameObject("Reader", false);
    TestComponent& reader = scope.AddComponent<TestComponent>(readerOwner);
    toOwner.Read(reader, kNoTransferInstructionFlags);
    EXPECT_EQ(reader.GetGameObjectPtr(), &owner);
    toTransform.Read(reader, kNoTransferInstructionFlags);
    EXPECT_EQ(reader.GetGameObjectPtr(), nullptr);
    // ReaderOwner has listed this component all along, while the reads changed only the owner
    // pointer. Setting it back makes both sides agree again before the scope cleans up.
    reader.SetGameObjectInternal(&readerOwner);
}

// Scenes and references ---------------------------------------------------------

// One scene, held by a root of the test hierarchy, and an active scene that may be absent.
class SceneMasks final : public SceneCullingMaskService
{
public:
    bool CullingMaskOfRoot(Component& transform, uint64_t& mask) override
    {
        auto* root = static_cast<TestTransform*>(&transform);
        while (root->parent != nullptr)
            root = root->parent;
        if (root != sceneRoot)
            return false;
        mask = 0x2;
        return true;
    }
    // The mask is written even when there is no active scene, so a caller has to go by the
    // returned value and not by the mask.
    bool ActiveSceneCullingMask(uint64_t& mask) override
    {
        mask = 0x4;
        return hasActiveScene;
    }

    TestTransform* sceneRoot = nullptr;
    bool hasActiveScene = false;
};

TEST_F(GameObjectTest, TheCullingMaskComesFromTheHoldingSceneElseTheActiveOneElseAllBits)
{
    GameObject& root = scope.MakeInHierarchy("root", nullptr);
    GameObject& child = scope.MakeInHierarchy("child", &root);
    GameObject& loose = scope.MakeInHierarchy("loose", nullptr);
    EXPECT_EQ(child.GetCullSceneMask(), ~uint64_t(0));

    SceneMasks scenes;
    ServiceRegistry::Install<SceneCullingMaskService>(scenes);
    scenes.sceneRoot = &GameObjectTestScope::TransformOf(root);
    EXPECT_EQ(child.GetCullSceneMask(), 0x2u);
    // Loose lies outside the scene and no scene is active, so all bits are expected although the
    // service has written 0x4 to the mask.
    EXPECT_EQ(loose.GetCullSceneMask(), ~uint64_t(0));
    scenes.hasActiveScene = true;
    EXPECT_EQ(loose.GetCullSceneMask(), 0x4u);
    // The service is a local object, so it must be uninstalled before the test returns, or the
    // registry would keep a dangling pointer.
    ServiceRegistry::Uninstall<SceneCullingMaskService>(scenes);
}

// The context must be the address of a std::vector<int>, as it is cast back without a check.
// Repeated ids are kept.
void CollectInto(void* context, int instanceID)
{
    static_cast<std::vector<int>*>(context)->push_back(instanceID);
}

TEST_F(GameObjectTest, ReferenceCollectionNamesEveryComponentAndTheOwner)
{
    GameObject& owner = scope.MakeInHierarchy("owner", nullptr);
    TestComponent& part = scope.AddComponent<TestComponent>(owner);
    std::vector<int> marked;
    ObjectReferenceCollector collector{&CollectInto, &marked};
    owner.CollectComponentReferences(collector);
    part.CollectGameObjectReference(collector);
    TestComponent& detached = *ProduceTestObject<TestComponent>();
    scope.Track(detached);
    // Without an owner the collector is still called, with id 0, which is the last entry in the
    // expected list.
    detached.CollectGameObjectReference(collector);
    EXPECT_EQ(marked, (std::vector<int>{GameObjectTestScope::TransformOf(owner).GetInstanceID(), part.GetInstanceID(),
                                        owner.GetInstanceID(), 0}));
}
}

namespace
{
TEST_F(GameObjectTest, ReferenceCollectionFromAGameObjectReachesItsComponentsAndTheirOwner)
{
    GameObject& owner = scope.MakeInHierarchy("owner", nullptr);
    TestComponent& part = scope.AddComponent<TestComponent>(owner);
    GameObject& other = scope.MakeInHierarchy("other", nullptr);

    InstanceIDSet collected;
    CollectReferencedObjects(owner, collected);
    EXPECT_EQ(collected, (InstanceIDSet{owner.GetInstanceID(), GameObjectTestScope::TransformOf(owner).GetInstanceID(),
                                        part.GetInstanceID()}));
    EXPECT_EQ(collected.count(other.GetInstanceID()), 0u);

    InstanceIDSet fromPart;
    // Starting from the part, the walk goes up to the owner and from there to the transform, so it
    // gathers the same three objects, the starting one included.
    CollectReferencedObjects(part, fromPart);
    EXPECT_EQ(fromPart, collected) << "a component's owner link is followed too";
}

TEST_F(GameObjectTest, ComponentIndicesPastTheLastAreRefused)
{
    GameObject& gameObject = scope.MakeInHierarchy("indexed", nullptr);
    TestComponent& part = scope.AddComponent<TestComponent>(gameObject);
    LogCapture log;
    // The object holds a transform and the part, so 2 is the first index past the end. This call
    // logs the first entry and the removal below logs the second.
    EXPECT_EQ(gameObject.GetComponentAtIndex(2), nullptr);
    gameObject.RemoveComponentAtIndex(2);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[1].message,
              "RemoveComponentAtIndex: component index 2 is out of range; the game object has 2 components.");
    EXPECT_EQ(log.GetEntries()[1].instanceID, gameObject.GetInstanceID());
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(gameObject.GetComponentAtIndex(1), &part);
}

TEST_F(GameObjectActivationTest, ComponentsWakingOnActivationMaySendEngineMessages)
{
    // Static so that the lambda can use it without a capture, which it needs to convert to the
    // plain function pointer s_OnAwake. It outlives the test body and is therefore emptied first.
    static std::vector<int32_t> s_Restrictions;
    s_Restrictions.clear();
    TestComponent::s_OnAwake = [](TestComponent&) { s_Restrictions.push_back(GetRestrictedCallFlags()); };
    root.Activate();
    // The hook is shared by all test components, so leaving it set would make later tests record
    // into this list.
    TestComponent::s_OnAwake = nullptr;
    // One entry each for grandchild, first and root; switchedOff does not wake. A value of 0 means
    // that no call is restricted while they wake.
    EXPECT_EQ(s_Restrictions, (std::vector<int32_t>{0, 0, 0}));
}
}
