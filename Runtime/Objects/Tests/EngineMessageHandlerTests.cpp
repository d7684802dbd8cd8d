/*
 * Checks how messages are indexed, matched to handlers and delivered. A fixture builds a small
 * class tree, a registry, five messages and a handler of its own; the delivery tests set functions
 * on some classes, build the support table and then send. Those functions append text to s_Calls,
 * so a test can assert which one ran and in what order. Handlers have to be set before
 * BuildSupportTable, because delivery finds nothing until the table exists. The later tests send
 * to component lists and let a handler shrink the list or destroy the owner during delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
RegisteredEngineMessage kProcessTestMessage("OnProcessTestMessage", kMessageForScripts, &PlainType::Int);

TEST(EngineMessageListTest, RegisteredMessagesJoinTheProcessList)
{
    const EngineMessageList& list = GetEngineMessageList();
    bool listed = false;
    // Messages are compared by address, so a different message with the same name would not count.
    // The "listed ||" keeps an earlier match while the loop runs on to the end.
    for (const EngineMessage* message : list)
        listed = listed || message == &kProcessTestMessage;
    EXPECT_TRUE(listed);
}

// Pairs the type index that selects a handler with the object to hand to it. The tests leave
// component null, which works because the functions they register ignore their object argument.
struct ComponentEntry
{
    uint32_t typeIndex;
    Object* component;
};

// Shared by the tests of this file, so the fixture constructor empties it; otherwise entries of an
// earlier test would show up in the next one's comparison.
std::vector<std::string> s_Calls;

// A class tree, its messages and a handler of their own:
//
//   Object
//   +- Component
//      +- Behaviour          generic handler (scripts)
//      |  +- ScriptLike
//      +- Collider           handles "OnCommon"
//         +- BoxCollider
class EngineMessageHandlerTest : public testing::Test
{
protected:
    EngineMessageHandlerTest() : registry(kMemTest, nullptr), handler(kMemTest)
    {
        RegisterObjectTestClasses();
        Add(object, 0, "Object", nullptr);
        Add(component, 2, "Component", &object);
        Add(behaviour, 8, "Behaviour", &component);
        Add(scriptLike, 114, "ScriptLike", &behaviour);
        Add(collider, 56, "Collider", &component);
        Add(boxCollider, 65, "BoxCollider", &collider);
        registry.AssignRuntimeTypeIndices();

        // The order here differs on purpose from the expected index order: maskedZ precedes
        // maskedY and the unmasked messages come first. Indices that followed the list would fail
        // the ordering test.
        for (EngineMessage* message : {&common, &forScripts, &maskedZ, &maskedY, &withInt})
            messages.push_back(message);
        handler.Initialize(object, messages, registry);
        s_Calls.clear();
    }

    ~EngineMessageHandlerTest() override
    {
        // Runs before the members are destroyed, while the messages and class records that the
        // handler was given still exist.
        handler.Cleanup();
        // Owners from MakeOwner are freed here, so a test whose handler frees the owner must
        // create that owner itself or it would be freed twice.
        for (Object* owner : m_Owners)
            DestroyAndFreeObject(owner);
    }

    void Add(ClassTypeRecord& record, int id, const char* name, const ClassTypeRecord* base)
    {
        // Assigning a whole record puts the fields not named here back to their defaults. There is
        // no factory, since the tests only dispatch by type index and never create an instance of
        // these classes.
        record = ClassTypeRecord{.base = base, .className = name, .persistentTypeID = id, .isAbstract = true};
        registry.RegisterClass({&record});
    }

    Object* MakeOwner()
    {
        Object* owner = ProduceTestObject<TestObjectBase>();
        m_Owners.push_back(owner);
        return owner;
    }

    // N makes each instantiation a separate function with its own address, and the text tells
    // which registration ran: Record<1> called for message index 2 appends "handler 1 of 2".
    template<int N>
    static void Record(Object*, int messageIndex, MessageData&)
    {
        s_Calls.push_back("handler " + std::to_string(N) + " of " + std::to_string(messageIndex));
    }

    ClassTypeRecord object, component, behaviour, scriptLike, collider, boxCollider;
    EngineMessage common{"OnCommon", kMessageOptionNone, nullptr};
    EngineMessage forScripts{"OnForScripts", kMessageForScripts, nullptr};
    EngineMessage maskedZ{"OnZ", kMessageInMessageMask, nullptr};
    EngineMessage maskedY{"OnY", kMessageInMessageMask | kMessageForScripts, nullptr};
    EngineMessage withInt{"OnWithInt", kMessageForScripts, &PlainType::Int};
    // Members are destroyed in reverse order of declaration, so the handler goes before the
    // registry, the messages and the class records it was initialized with. Keep it declared after
    // them.
    EngineMessageList messages{kMemTest};
    ClassTypeRegistry registry;
    EngineMessageHandler handler;
    std::vector<Object*> m_Owners;
};

TEST_F(EngineMessageHandlerTest, MaskedMessagesComeFirstThenNameOrder)
{
    // Masked messages take the lowest indices, by name: OnY is 0 and OnZ is 1. The others continue
    // by name with OnCommon 2, OnForScripts 3 and OnWithInt 4. Later tests rely on these numbers
    // in their expected texts.
    EXPECT_EQ(maskedY.messageIndex, 0);
    EXPECT_EQ(maskedZ.messageIndex, 1);
    EXPECT_EQ(common.messageIndex, 2);
    EXPECT_EQ(forScripts.messageIndex, 3);
    EXPECT_EQ(withInt.messageIndex, 4);
    EXPECT_EQ(handler.GetMaskedMessageCount(), 2);
    EXPECT_EQ(handler.GetMessageByIndex(3), &forScripts);
    // Five messages fill indices 0 to 4, so 5 is the first one past the end and yields null
    // instead of a message.
    EXPECT_EQ(handler.GetMessageByIndex(5), nullptr);
}

TEST_F(EngineMessageHandlerTest, ConflictingDefinitionsAreReportedOnce)
{
    EngineMessage first{"OnLayersChanged", kMessageOptionNone, nullptr};
    EngineMessage otherParameter{"OnLayersChanged", kMessageOptionNone, &PlainType::Int};
    EngineMessage otherOptions{"OnCullSceneChanged", kMessageForScripts, nullptr};
    EngineMessage firstOptions{"OnCullSceneChanged", kMessageOptionNone, nullptr};
    EngineMessageList list{kMemTest};
    // The first two entries set the definition of each name. The third then differs in its
    // parameter (int against none) and the fourth in its options, which gives one report of each
    // kind, in that order.
    for (EngineMessage* message : {&first, &firstOptions, &otherParameter, &otherOptions})
        list.push_back(message);

    LogCapture log;
    EngineMessageHandler separate(kMemTest);
    separate.Initialize(object, list, registry);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "There are conflicting definitions of the message: OnLayersChanged. The parameter of one message has to "
              "be the same across all definitions of that message.");
    EXPECT_EQ(log.GetEntries()[1].message, "There are conflicting options of the message: OnCullSceneChanged");
    // A conflict is only reported: both definitions still receive a usable index and neither is
    // dropped.
    EXPECT_GE(first.messageIndex, 0);
    EXPECT_GE(otherParameter.messageIndex, 0);
}

TEST_F(EngineMessageHandlerTest, HandlersAreInheritedAndTheNearestBaseWins)
{
    handler.SetMessageHandler(component, common, &Record<1>, nullptr);
    handler.SetMessageHandler(collider, common, &Record<2>, nullptr);
    handler.SetGenericHandler(behaviour, &Record<3>, nullptr);
    handler.BuildSupportTable();

    MessageData data;
    // BoxCollider has no handler of its own. Going up the tree, Collider is nearer than Component,
    // so Record<2> runs; Component itself gets Record<1>.
    EXPECT_TRUE(handler.HandleMessage(nullptr, boxCollider.runtimeTypeIndex, common, data));
    EXPECT_TRUE(handler.HandleMessage(nullptr, component.runtimeTypeIndex, common, data));
    // A script class takes the inherited handler of its own, the generic one for script messages only.
    EXPECT_TRUE(handler.HandleMessage(nullptr, scriptLike.runtimeTypeIndex, common, data));
    EXPECT_TRUE(handler.HandleMessage(nullptr, scriptLike.runtimeTypeIndex, forScripts, data));
    // Three ways to have no handler: maskedZ lacks kMessageForScripts, so the generic handler does
    // not apply; Collider is not below Behaviour; and Object sits above Component, while handlers
    // are inherited downwards only.
    EXPECT_FALSE(handler.HandleMessage(nullptr, scriptLike.runtimeTypeIndex, maskedZ, data));
    EXPECT_FALSE(handler.HandleMessage(nullptr, collider.runtimeTypeIndex, forScripts, data));
    EXPECT_FALSE(handler.HandleMessage(nullptr, object.runtimeTypeIndex, common, data));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"handler 2 of 2", "handler 1 of 2", "handler 1 of 2",
                                                 "handler 3 of 3"}));
}

TEST_F(EngineMessageHandlerTest, WillHandleAsksTheScriptOnlyForGenericHandlers)
{
    handler.SetMessageHandler(collider, common, &Record<1>, nullptr);
    // The predicate accepts index 0 only, which is maskedY. That is why forScripts, with index 3,
    // is refused below although the generic handler could take it.
    handler.SetGenericHandler(behaviour, &Record<2>, [](Object*, int messageIndex, MessageData&) {
        return messageIndex == 0;
    });
    handler.BuildSupportTable();

    // A handler set for the specific message is answer enough here; no predicate was registered
    // with it.
    EXPECT_TRUE(handler.WillHandleMessage(nullptr, boxCollider.runtimeTypeIndex, common));
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, boxCollider.runtimeTypeIndex, maskedY));
    EXPECT_TRUE(handler.WillHandleMessage(nullptr, behaviour.runtimeTypeIndex, maskedY));
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, behaviour.runtimeTypeIndex, forScripts));
    // The will-handle function is not inherited.
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, scriptLike.runtimeTypeIndex, maskedY));
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(EngineMessageHandlerTest, HandlerWithTheWrongParameterIsReportedAndNeverCalled)
{
    // The message carries an int, so the Float registration on Collider is the wrong one and the
    // Int registration on Component is the matching one.
    handler.SetMessageHandler(collider, withInt, &Record<1>, &PlainType::Float);
    handler.SetMessageHandler(component, withInt, &Record<2>, &PlainType::Int);
    LogCapture log;
    handler.BuildSupportTable();
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "The message: OnWithInt in the class with type index: " + std::to_string(collider.runtimeTypeIndex) +
                  " uses a parameter type that is different from the message's parameter type: float != int.");

    MessageData data;
    data.SetData<int32_t>(7, &PlainType::Int);
    // The rejected handler is not replaced by the fitting one from Component: Collider ends up
    // with no handler for this message at all.
    EXPECT_FALSE(handler.HandleMessage(nullptr, collider.runtimeTypeIndex, withInt, data));
    EXPECT_TRUE(handler.HandleMessage(nullptr, component.runtimeTypeIndex, withInt, data));
    EXPECT_EQ(data.GetData<int32_t>(), 7);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"handler 2 of 4"});
}

TEST_F(EngineMessageHandlerTest, NothingIsDeliveredBeforeTheTableIsBuilt)
{
    handler.SetMessageHandler(component, common, &Record<1>, nullptr);
    MessageData data;
    EXPECT_FALSE(handler.HandleMessage(nullptr, component.runtimeTypeIndex, common, data));
    // An undefined type index gets the answer "not supported" as well.
    EXPECT_FALSE(handler.Supports(kUndefinedRuntimeTypeIndex, common.messageIndex));
    EXPECT_TRUE(s_Calls.empty());
}

// Components of a game object --------------------------------------------------

std::vector<ComponentEntry>* s_Components = nullptr;
// The handlers below are plain functions and capture nothing, so the object to destroy reaches
// them through this variable. It has to be set before the message is sent.
Object* s_OwnerToDestroy = nullptr;

void DestroyOwner(Object*, int, MessageData&)
{
    s_Calls.push_back("destroy");
    // The owner is gone when this returns, while SendToComponents is still running, so the sender
    // must notice that before it uses the owner again.
    DestroyAndFreeObject(s_OwnerToDestroy);
}

void RemoveLastComponent(Object*, int, MessageData&)
{
    s_Calls.push_back("remove");
    // Shortens the very vector being delivered to. s_Components must point to a vector that isn't
    // empty, as pop_back on an empty one is undefined.
    s_Components->pop_back();
}

TEST_F(EngineMessageHandlerTest, DeliveryGoesToSupportingComponentsInOrder)
{
    handler.SetMessageHandler(collider, common, &Record<1>, nullptr);
    handler.SetMessageHandler(scriptLike, common, &Record<2>, nullptr);
    handler.BuildSupportTable();

    Object* owner = MakeOwner();
    // Plain Component has no handler, as both are set on classes below it, and the undefined index
    // is passed over. ScriptLike uses its own and BoxCollider inherits Collider's, so the calls
    // come in list order: 2, then 1.
    std::vector<ComponentEntry> components{{scriptLike.runtimeTypeIndex, nullptr},
                                           {component.runtimeTypeIndex, nullptr},
                                           {kUndefinedRuntimeTypeIndex, nullptr},
                                           {boxCollider.runtimeTypeIndex, nullptr}};
    MessageData data;
    handler.SendToComponents(*owner, components, common, data);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"handler 2 of 2", "handler 1 of 2"}));

    s_Calls.clear();
    std::vector<ComponentEntry> none;
    handler.SendToComponents(*owner, none, common, data);
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(EngineMessageHandlerTest, DeliveryStopsOnceAHandlerDestroysTheOwner)
{
    handler.SetMessageHandler(collider, common, &Record<1>, nullptr);
    handler.SetMessageHandler(scriptLike, common, &DestroyOwner, nullptr);
    handler.BuildSupportTable();

    // Created directly and not through MakeOwner, because the handler frees it and the fixture
    // would otherwise free it a second time.
    s_OwnerToDestroy = ProduceTestObject<TestObjectBase>();
    std::vector<ComponentEntry> components{{collider.runtimeTypeIndex, nullptr},
                                           {scriptLike.runtimeTypeIndex, nullptr},
                                           {boxCollider.runtimeTypeIndex, nullptr}};
    MessageData data;
    handler.SendToComponents(*s_OwnerToDestroy, components, common, data);
    // The third entry would inherit Collider's handler and add another "handler 1 of 2"; its
    // absence shows that delivery ended with the owner.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"handler 1 of 2", "destroy"}));
}

TEST_F(EngineMessageHandlerTest, DeliveryRereadsTheComponentCountAfterEachCall)
{
    handler.SetMessageHandler(collider, common, &RemoveLastComponent, nullptr);
    handler.SetMessageHandler(scriptLike, common, &Record<2>, nullptr);
    handler.BuildSupportTable();

    // The first call cuts the list from three entries to two. The second entry is still served,
    // and the third is never reached; a count read once at the start would go past the end.
    std::vector<ComponentEntry> components{{collider.runtimeTypeIndex, nullptr},
                                           {scriptLike.runtimeTypeIndex, nullptr},
                                           {scriptLike.runtimeTypeIndex, nullptr}};
    s_Components = &components;
    MessageData data;
    handler.SendToComponents(*MakeOwner(), components, common, data);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"remove", "handler 2 of 2"}));
}

TEST_F(EngineMessageHandlerTest, SendingDuringRestrictedPhasesWarnsAndDelivers)
{
    handler.SetMessageHandler(component, common, &Record<1>, nullptr);
    handler.BuildSupportTable();
    std::vector<ComponentEntry> components{{component.runtimeTypeIndex, nullptr}};
    MessageData data;

    LogCapture log;
    // The flag is added to those already set, and the old value is restored before the assertions.
    // A failing ASSERT leaves the test at once and would otherwise keep the restriction on for
    // later tests.
    int32_t saved = SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictEngineMessages);
    handler.SendToComponents(*MakeOwner(), components, common, data);
    SetRestrictedCallFlags(saved);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate");
    EXPECT_EQ(log.GetEntries()[0].mode, kLogModeScriptingWarning);
    // The restriction produces a warning only; the message still arrives.
    EXPECT_EQ(s_Calls.size(), 1u);
}
}
