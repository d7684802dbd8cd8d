/*
 * Tests managed events: delegates as listeners, persistent listeners stored as data, binding by
 * method name and argument types, and loading from JSON. Each listener method writes its name and
 * argument to s_Heard, so a test compares that list with the calls it expects, in order. The class
 * tables register the listener, call and event classes with the runtime, which then finds methods
 * by name. AddPersistent changes the stored data and marks the event dirty; the next Invoke binds
 * that data into callable objects. Listeners count as alive only while m_CachedPtr is set, which
 * the tests switch by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Collector.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Serialization/ManagedSerialization.h"

namespace export_test
{
namespace
{
using namespace FenraEngine::Events;
using orrery::ClassOf;
using orrery::String;

// Shared by all tests here and static, so SetUp clears it, and a test clears it again between its
// steps.
std::vector<std::string> s_Heard;

// Listeners: engine objects whose calls are written to s_Heard.
class ListenerBase : public FenraEngine::Object
{
public:
    // Lives on the base class and is registered as private, so finding it from a Listener means
    // climbing the base types and accepting non-public methods.
    void Secret() { s_Heard.push_back("Secret"); }
};

class Listener : public ListenerBase
{
public:
    void Tick() { s_Heard.push_back("Tick"); }
    // PingVoid and PingInt are both registered under the name "Ping", which gives the lookups two
    // overloads to choose from.
    void PingVoid() { s_Heard.push_back("Ping()"); }
    void PingInt(int32_t value) { s_Heard.push_back("Ping(" + std::to_string(value) + ")"); }
    // std::to_string prints a float with six decimals, hence expectations such as
    // "Scale(2.500000)".
    void Scale(float value) { s_Heard.push_back("Scale(" + std::to_string(value) + ")"); }
    void Flag(bool value) { s_Heard.push_back(value ? "Flag(true)" : "Flag(false)"); }
    void Name(String* value) { s_Heard.push_back("Name(" + (value ? value->ToUtf8() : std::string("null")) + ")"); }
    void Mark(Listener* other) { s_Heard.push_back(other == this ? "Mark(self)" : other ? "Mark(other)" : "Mark(null)"); }
    // Only b may be null; a is read without a check.
    void Pair(String* a, String* b) { s_Heard.push_back("Pair(" + a->ToUtf8() + "," + (b ? b->ToUtf8() : "null") + ")"); }
    static void Shared() { s_Heard.push_back("Shared"); }

    // Any non-null pointer makes the object count as alive. It does not point to a native object,
    // so nothing that reads the native side may be called on a listener.
    void Revive() { m_CachedPtr = this; }
};

// Call objects of other kinds than the event's own: one that overrides the
// parameterless call's Invoke, and one that is no invokable call at all.
class LoggedCall : public InvokableCall<>
{
public:
    void Invoke() override { s_Heard.push_back("Logged"); }
};
// Derives straight from BaseInvokableCall, so an event has no typed Invoke to use and must pass
// its arguments as an array.
class ArrayCall : public BaseInvokableCall
{
public:
    void Invoke(orrery::ArrayOf<orrery::Object*>* args) override
    {
        s_Heard.push_back("Array(" + std::to_string(orrery::NullCheck(args)->GetLength()) + ")");
        // Keeps the array itself, so that a test can check whether calls share one.
        m_Given = args;
    }
    // Never matches, so removing a listener by target and method leaves this call in place.
    bool Find(orrery::Object*, orrery::MethodInfo*) override { return false; }

    orrery::ArrayOf<orrery::Object*>* m_Given;
};

// A game's own event class, and a plain record holding one, for the JSON reads.
class ClickedEvent : public FenraEvent<>
{
};
// The event is reached through a registered field of an outer object, the way the JSON reader
// meets it.
class Holder : public orrery::Object
{
public:
    ClickedEvent* m_OnClick;
};

const orrery::MethodDefinition kBaseMethods[] = {ORRERY_METHOD(ListenerBase, Secret, orrery::kMethodPrivate)};
const orrery::MethodDefinition kListenerMethods[] = {
    ORRERY_METHOD(Listener, Tick),
    ORRERY_METHOD_NAMED("Ping", &Listener::PingVoid),
    ORRERY_METHOD_NAMED("Ping", &Listener::PingInt),
    ORRERY_METHOD(Listener, Scale),
    ORRERY_METHOD(Listener, Flag),
    ORRERY_METHOD(Listener, Name),
    ORRERY_METHOD(Listener, Mark),
    ORRERY_METHOD(Listener, Pair),
    ORRERY_METHOD(Listener, Shared),
};
const orrery::FieldDefinition kHolderFields[] = {ORRERY_FIELD(Holder, m_OnClick)};
// Parents repeat the C++ inheritance, since casts and the search up the base types follow this
// table. ClickedEvent and Holder also carry the serializable attribute for the JSON test.
const orrery::ClassDefinition kEventClasses[] = {
    {.namespaceName = "EventTests", .name = "ListenerBase", ORRERY_CLASS(ListenerBase), .parent = &ClassOf<FenraEngine::Object>,
     .methods = kBaseMethods},
    {.namespaceName = "EventTests", .name = "Listener", ORRERY_CLASS(Listener), .parent = &ClassOf<ListenerBase>,
     .methods = kListenerMethods},
    {.namespaceName = "EventTests", .name = "LoggedCall", ORRERY_CLASS(LoggedCall), .parent = &ClassOf<InvokableCall<>>},
    {.namespaceName = "EventTests", .name = "ArrayCall", ORRERY_CLASS(ArrayCall), .parent = &ClassOf<BaseInvokableCall>},
    {.namespaceName = "EventTests", .name = "ClickedEvent", ORRERY_CLASS(ClickedEvent), .parent = &ClassOf<FenraEvent<>>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable},
    {.namespaceName = "EventTests", .name = "Holder", ORRERY_CLASS(Holder), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = kHolderFields},
};
const orrery::AssemblyDefinition kEventAssembly{"EventTests", kEventClasses};

class EventTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // Runs before each test, so the same definition is registered repeatedly and the runtime
        // has to accept that.
        orrery::RegisterAssembly(kEventAssembly);
        ManagedApiTest::SetUp();
        s_Heard.clear();
    }

    // A listener straight from New has a null m_CachedPtr and would be skipped as destroyed;
    // Revive prevents that.
    static Listener* MakeListener()
    {
        auto* listener = orrery::New<Listener>();
        listener->Revive();
        return listener;
    }
    // A count of -1 accepts any number of parameters. For "Ping" the count must be given, as the
    // name alone does not tell the overloads apart.
    static const orrery::Method* MethodOf(const char* name, int parameterCount = -1)
    {
        return orrery_api_find_method(ClassOf<Listener>(), name, parameterCount);
    }
    // A static method takes a null target. If the method's signature or the target does not fit,
    // CreateDelegate raises ArgumentException instead of returning null.
    template<class... T>
    static FenraAction<T...>* ActionOf(orrery::Object* target, const char* name, int parameterCount = -1)
    {
        return orrery::Cast<FenraAction<T...>>(orrery::CreateDelegate(ClassOf<FenraAction<T...>>(), target, MethodOf(name, parameterCount)));
    }
    // The target is cast without a check, so it must be an engine object. Binding waits for the
    // next Invoke, so a caller can still fill the returned call's arguments.
    static PersistentCall* AddPersistent(FenraEventBase* event, orrery::Object* target, const char* method,
                                         PersistentListenerMode mode,
                                         FenraEventCallState state = FenraEventCallState::RuntimeOnly)
    {
        auto* call = orrery::New<PersistentCall>();
        call->Construct();
        call->m_Target = static_cast<FenraEngine::Object*>(target);
        call->m_MethodName = String::New(method);
        call->m_Mode = mode;
        call->m_CallState = state;
        event->m_PersistentCalls->m_Calls->Add(call);
        // Without this an event that has already been invoked would keep its earlier bound calls
        // and ignore the new entry.
        event->DirtyPersistentCalls();
        return call;
    }
    // Cuts the message at the first colon, leaving the exception's class name. "none" has no
    // colon: find returns npos and substr keeps the whole text.
    static std::string Raised(const std::function<void()>& call)
    {
        const std::string message = RaisedMessage(call);
        return message.substr(0, message.find(':'));
    }
    template<class E>
    static E* NewEvent()
    {
        auto* event = orrery::New<E>();
        event->Construct();
        return event;
    }
};

TEST_F(EventTest, ActionsCallTheirMembersInCombinationOrder)
{
    Listener* listener = MakeListener();
    auto* tick = ActionOf<>(listener, "Tick");
    // The inner combination is itself a list of two. Combining flattens it, so the result calls
    // tick, Shared and tick, and the repeated member is kept.
    auto* combined = orrery::Cast<FenraAction<>>(orrery::MulticastDelegate::Combine(
        tick, orrery::MulticastDelegate::Combine(ActionOf<>(nullptr, "Shared"), tick)));
    combined->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick", "Shared", "Tick"}));

    s_Heard.clear();
    // The count of 1 selects PingInt; the action type then has to match its int32_t parameter.
    ActionOf<int32_t>(listener, "Ping", 1)->Invoke(4);
    ActionOf<String*, String*>(listener, "Pair")->Invoke(String::New("a"), nullptr);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Ping(4)", "Pair(a,null)"}));

    // A method of another signature, or a target of another class, does not bind.
    EXPECT_EQ(RaisedMessage([&] { ActionOf<float>(listener, "Ping", 1); }).rfind("ArgumentException", 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { ActionOf<>(orrery::New<Holder>(), "Tick"); }).rfind("ArgumentException", 0), 0u);
    // Shared is static and has no parameter, so there is no place for the target to go.
    EXPECT_EQ(RaisedMessage([&] { ActionOf<>(listener, "Shared"); }).rfind("ArgumentException", 0), 0u);
}

TEST_F(EventTest, RuntimeListenersRunInOrderAndRemoveTakesEveryCopy)
{
    Listener* listener = MakeListener();
    auto* event = NewEvent<FenraEvent<>>();
    auto* tick = ActionOf<>(listener, "Tick");
    event->AddListener(tick);
    event->AddListener(ActionOf<>(nullptr, "Shared"));
    // A second delegate object with the same target and method as tick.
    event->AddListener(ActionOf<>(listener, "Tick"));
    event->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick", "Shared", "Tick"}));

    s_Heard.clear();
    // Removal compares target and method, not the delegate object, so it takes both Tick entries
    // and leaves Shared.
    event->RemoveListener(tick);
    event->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Shared"}));

    // A destroyed target is skipped; a live one again is called.
    s_Heard.clear();
    event->AddListener(tick);
    // Clearing the pointer stands in for destruction. The call stays in the list and is only
    // passed over, which is why Revive brings it back without a new AddListener.
    listener->m_CachedPtr = nullptr;
    event->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Shared"}));
    listener->Revive();
    s_Heard.clear();
    event->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Shared", "Tick"}));
}

TEST_F(EventTest, EachCallRunsAsItsKindAsks)
{
    Listener* listener = MakeListener();
    auto* event = NewEvent<FenraEvent<>>();
    // One listener may hold a combined delegate; it counts as a single call but runs both members.
    auto* combined = orrery::Cast<FenraAction<>>(
        orrery::MulticastDelegate::Combine(ActionOf<>(listener, "Tick"), ActionOf<>(nullptr, "Shared")));
    event->AddListener(combined);
    auto* logged = orrery::New<LoggedCall>();
    // The action would record "Tick". Hearing "Logged" instead shows that the event calls the
    // virtual Invoke and not the stored action.
    logged->ConstructWithAction(ActionOf<>(listener, "Tick"));
    event->AddCall(logged);
    auto* array = orrery::New<ArrayCall>();
    event->AddCall(array);
    auto* secondArray = orrery::New<ArrayCall>();
    event->AddCall(secondArray);
    event->Invoke();
    // The override runs instead of the call's action; the other calls share the event's empty array.
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick", "Shared", "Logged", "Array(0)", "Array(0)"}));
    EXPECT_NE(array->m_Given, nullptr);
    // Comparing pointers shows that the array belongs to the event and is reused, not built for
    // each call.
    EXPECT_EQ(array->m_Given, event->m_InvokeArray);
    EXPECT_EQ(secondArray->m_Given, event->m_InvokeArray);

    // A one-argument event runs its typed calls with the argument, the others as above.
    auto* floatEvent = NewEvent<FenraEvent<float>>();
    floatEvent->AddListener(ActionOf<float>(listener, "Scale"));
    // LoggedCall takes no argument, so the float event runs it without one, while ArrayCall
    // receives an array holding the single value, hence "Array(1)".
    floatEvent->AddCall(logged);
    floatEvent->AddCall(array);
    s_Heard.clear();
    floatEvent->Invoke(1.5f);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Scale(1.500000)", "Logged", "Array(1)"}));
}

TEST_F(EventTest, PersistentListenersRunFirstAndOnlyWhenSwitchedOn)
{
    Listener* listener = MakeListener();
    // Never revived, so its m_CachedPtr stays null and it counts as destroyed.
    Listener* destroyed = orrery::New<Listener>();
    auto* event = NewEvent<FenraEvent<>>();
    // Added before the persistent listeners and still heard last, so the order does not depend on
    // which kind was added first.
    event->AddListener(ActionOf<>(nullptr, "Shared"));
    AddPersistent(event, listener, "Tick", PersistentListenerMode::Void);
    // EditorAndRuntime runs here just as RuntimeOnly does; of the states used, only Off suppresses
    // the call.
    AddPersistent(event, listener, "Secret", PersistentListenerMode::Void, FenraEventCallState::EditorAndRuntime);
    AddPersistent(event, listener, "Tick", PersistentListenerMode::Void, FenraEventCallState::Off);
    // Ignored: a destroyed target, a missing method, a static one, an unknown mode.
    AddPersistent(event, destroyed, "Tick", PersistentListenerMode::Void);
    AddPersistent(event, listener, "Missing", PersistentListenerMode::Void);
    AddPersistent(event, listener, "Shared", PersistentListenerMode::Void);
    AddPersistent(event, listener, "Tick", static_cast<PersistentListenerMode>(9));
    event->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick", "Secret", "Shared"}));

    // Later invocations reuse the executing list: nothing is allocated.
    s_Heard.reserve(4000);
    const size_t allocated = orrery::GetManagedBytesAllocated();
    for (int i = 0; i < 1000; ++i)
        event->Invoke();
    EXPECT_EQ(orrery::GetManagedBytesAllocated(), allocated);
    s_Heard.clear();

    // Stored listeners changed without a new load keep the bound calls.
    s_Heard.clear();
    // Edits the stored list without marking the event dirty, so the next Invoke still uses the
    // calls bound earlier.
    event->m_PersistentCalls->m_Calls->Clear();
    event->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick", "Secret", "Shared"}));
    // Loading drops the bound persistent calls, and the stored list is now empty. The runtime
    // listener is kept apart from them and survives.
    event->OnAfterDeserialize();
    s_Heard.clear();
    event->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Shared"}));
}

TEST_F(EventTest, ArgumentModesBindTheirOverloadAndPassTheStoredArgument)
{
    Listener* listener = MakeListener();
    // Alive, but only a ListenerBase, so it cannot be passed where a Listener is expected.
    ListenerBase* notAListener = orrery::New<ListenerBase>();
    notAListener->m_CachedPtr = notAListener;
    const std::string listenerType = "EventTests.Listener, EventTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    struct Case
    {
        const char* method;
        PersistentListenerMode mode;
        // Fills the stored argument after the call has been added and before Invoke binds it.
        std::function<void(ArgumentCache&)> store;
        const char* heard;
    };
    const Case cases[] = {
        {"Ping", PersistentListenerMode::Int, [](ArgumentCache& a) { a.m_IntArgument = 7; }, "Ping(7)"},
        {"Ping", PersistentListenerMode::Void, [](ArgumentCache&) {}, "Ping()"},
        {"Scale", PersistentListenerMode::Float, [](ArgumentCache& a) { a.m_FloatArgument = 2.5f; }, "Scale(2.500000)"},
        {"Flag", PersistentListenerMode::Bool, [](ArgumentCache& a) { a.m_BoolArgument = true; }, "Flag(true)"},
        {"Name", PersistentListenerMode::String, [](ArgumentCache& a) { a.m_StringArgument = String::New("hi"); }, "Name(hi)"},
        // The event's own argument.
        {"Scale", PersistentListenerMode::EventDefined, [](ArgumentCache&) {}, "Scale(9.000000)"},
        {"Mark", PersistentListenerMode::Object,
         [&](ArgumentCache& a) {
             // The object alone is not enough: the stored type name decides which parameter type
             // the method must have, here Listener for Mark.
             a.m_ObjectArgument = listener;
             a.m_ObjectArgumentAssemblyTypeName = String::New(listenerType.c_str());
         },
         "Mark(self)"},
        // A stored argument of another type is passed as null.
        {"Mark", PersistentListenerMode::Object,
         [&](ArgumentCache& a) {
             a.m_ObjectArgument = notAListener;
             a.m_ObjectArgumentAssemblyTypeName = String::New(listenerType.c_str());
         },
         "Mark(null)"},
        // A value type named in Object mode gets its default.
        {"Ping", PersistentListenerMode::Object,
         [](ArgumentCache& a) { a.m_ObjectArgumentAssemblyTypeName = String::New("System.Int32"); }, "Ping(0)"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.heard);
        auto* event = NewEvent<FenraEvent<float>>();
        // A new event for each case, so one case's listener cannot be heard in the next.
        test.store(*AddPersistent(event, listener, test.method, test.mode)->m_Arguments);
        s_Heard.clear();
        // The 9 differs from every stored value, so it shows up only where the event's own
        // argument is passed on.
        event->Invoke(9.0f);
        EXPECT_EQ(s_Heard, (std::vector<std::string>{test.heard}));
    }

    // Types no cached call exists for, or that no method takes, bind nothing.
    for (const char* typeName : {"FenraEngine.Vector2", "EventTests.Nowhere, EventTests", "EventTests.Listener, Nowhere"})
    {
        SCOPED_TRACE(typeName);
        auto* event = NewEvent<FenraEvent<>>();
        // A listener that cannot be bound is dropped quietly: Invoke raises nothing and calls
        // nothing, even though Ping exists with other parameters.
        AddPersistent(event, listener, "Ping", PersistentListenerMode::Object)->m_Arguments->m_ObjectArgumentAssemblyTypeName =
            String::New(typeName);
        s_Heard.clear();
        event->Invoke();
        EXPECT_TRUE(s_Heard.empty());
    }

    // A boolean event runs a parameterless persistent method; a reference event passes null through.
    auto* flagEvent = NewEvent<FenraEvent<bool>>();
    // Void mode looks for a method without parameters and drops the event's bool.
    AddPersistent(flagEvent, listener, "Tick", PersistentListenerMode::Void);
    auto* nameEvent = NewEvent<FenraEvent<String*>>();
    AddPersistent(nameEvent, listener, "Name", PersistentListenerMode::EventDefined);
    nameEvent->AddListener(ActionOf<String*>(listener, "Name"));
    s_Heard.clear();
    flagEvent->Invoke(true);
    // Null reaches Name twice, through the persistent listener first and then through the runtime
    // one.
    nameEvent->Invoke(nullptr);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick", "Name(null)", "Name(null)"}));
}

TEST_F(EventTest, MethodsAreFoundUpTheBaseTypesWithExactParameters)
{
    Listener* listener = MakeListener();
    auto typesOf = [](std::initializer_list<orrery::Class*> classes) {
        auto* array = orrery::ArrayOf<orrery::ReflectionType*>::New(static_cast<int32_t>(classes.size()));
        int32_t index = 0;
        for (orrery::Class* klass : classes)
            (*array)[index++] = static_cast<orrery::ReflectionType*>(orrery_api_reflection_type_of(orrery_api_type_of_class(klass)));
        return array;
    };
    // Returns the runtime's method, or null when nothing fits, so results can be compared directly
    // with a lookup by name and count.
    auto find = [&](const char* name, std::initializer_list<orrery::Class*> types) -> const orrery::Method* {
        orrery::MethodInfo* info = FenraEventBase::GetValidMethodInfo(listener, String::New(name), typesOf(types));
        return info != nullptr ? info->GetMethod() : nullptr;
    };
    EXPECT_EQ(find("Secret", {}), orrery_api_find_method(ClassOf<ListenerBase>(), "Secret", 0));
    EXPECT_EQ(find("Ping", {ClassOf<int32_t>()}), MethodOf("Ping", 1));
    EXPECT_EQ(find("Ping", {}), MethodOf("Ping", 0));
    // Parameter types must be identical: a float finds no int32_t overload, and the base class
    // FenraEngine::Object does not find Mark, which takes a Listener.
    EXPECT_EQ(find("Ping", {ClassOf<float>()}), nullptr);
    EXPECT_EQ(find("Mark", {ClassOf<FenraEngine::Object>()}), nullptr);
    // Static methods are left out of the search, which is why a persistent listener cannot name
    // Shared.
    EXPECT_EQ(find("Shared", {}), nullptr);
    EXPECT_EQ(Raised([] { FenraEventBase::GetValidMethodInfo(nullptr, String::New("Tick"), nullptr); }),
              "NullReferenceException");

    // The events' own members are registered: a float event's Invoke is found, an invoke of two values not.
    auto* event = NewEvent<FenraEvent<float>>();
    EXPECT_NE(FenraEventBase::GetValidMethodInfo(event, String::New("Invoke"), typesOf({ClassOf<float>()})), nullptr);
    EXPECT_EQ(FenraEventBase::GetValidMethodInfo(event, String::New("Invoke"), typesOf({ClassOf<float>(), ClassOf<float>()})),
              nullptr);
}

TEST_F(EventTest, CallsCheckTheirArgumentsBeforeAnyListenerRuns)
{
    Listener* listener = MakeListener();
    auto* plain = orrery::New<InvokableCall<>>();
    plain->Construct(listener, orrery::MethodInfo::Of(MethodOf("Tick")));
    // A call without parameters never needs the array, so null is accepted here, unlike for the
    // two-argument call below.
    plain->Invoke(nullptr);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick"}));

    auto* pair = orrery::New<InvokableCall<String*, String*>>();
    pair->Construct(listener, orrery::MethodInfo::Of(MethodOf("Pair")));
    auto elements = [](std::initializer_list<orrery::Object*> items) {
        auto* array = orrery::ArrayOf<orrery::Object*>::New(static_cast<int32_t>(items.size()));
        int32_t index = 0;
        for (orrery::Object* item : items)
            (*array)[index++] = item;
        return array;
    };
    s_Heard.clear();
    // The count is checked before the element types: three values for two parameters are refused
    // although all are strings.
    EXPECT_EQ(Raised([&] { pair->Invoke(elements({String::New("a"), String::New("b"), String::New("c")})); }),
              "ArgumentException");
    EXPECT_EQ(RaisedMessage([&] { pair->Invoke(elements({String::New("a"), orrery::Box<int32_t>(3)})); }),
              "ArgumentException: Passed argument 'args' is of the wrong type. Type:System.Int32 Expected:System.String");
    EXPECT_EQ(Raised([&] { pair->Invoke(nullptr); }), "NullReferenceException");
    // None of the three failed invokes reached Pair, not even the one whose first argument was
    // valid.
    EXPECT_TRUE(s_Heard.empty());
    // Null is accepted for a reference parameter; only a non-null element of another class is
    // refused.
    pair->Invoke(elements({String::New("a"), nullptr}));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Pair(a,null)"}));

    // A two-argument event binds its persistent listener over its own argument types.
    auto* pairEvent = NewEvent<FenraEvent<String*, String*>>();
    AddPersistent(pairEvent, listener, "Pair", PersistentListenerMode::EventDefined);
    // Binds the persistent listeners and returns the list without running it, so the bound call
    // can be examined and invoked on its own.
    CallObjects* bound = pairEvent->PrepareInvoke();
    ASSERT_EQ(bound->get_Count(), 1);
    s_Heard.clear();
    bound->get_Item(0)->Invoke(elements({String::New("b"), String::New("c")}));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Pair(b,c)"}));

    auto* ping = orrery::New<InvokableCall<int32_t>>();
    ping->Construct(listener, orrery::MethodInfo::Of(MethodOf("Ping", 1)));
    // An int32_t parameter cannot take null: unboxing raises instead of passing 0.
    EXPECT_EQ(Raised([&] { ping->Invoke(elements({nullptr})); }), "NullReferenceException");
    // Tick is an instance method, so a call cannot be built without a target, nor without a method
    // in the next check.
    EXPECT_EQ(Raised([&] { orrery::New<InvokableCall<>>()->Construct(nullptr, orrery::MethodInfo::Of(MethodOf("Tick"))); }),
              "ArgumentNullException");
    EXPECT_EQ(Raised([&] { orrery::New<InvokableCall<>>()->Construct(listener, nullptr); }), "ArgumentNullException");
    // A match needs both the method and the same target object; another Listener with the same
    // method is not found.
    EXPECT_TRUE(ping->Find(listener, orrery::MethodInfo::Of(MethodOf("Ping", 1))));
    EXPECT_FALSE(ping->Find(orrery::New<Listener>(), orrery::MethodInfo::Of(MethodOf("Ping", 1))));
}

TEST_F(EventTest, StoredEventsLoadUnderTheirEarlierFieldNames)
{
    // The text uses the older keys: m_PersistentListeners and m_Listeners for m_PersistentCalls
    // and m_Calls, methodName for m_MethodName, and m_Enabled for m_CallState. A value of 1 loads
    // as Void for mode and as EditorAndRuntime for m_Enabled. No target is stored.
    const char* json =
        "{\"m_OnClick\":{\"m_PersistentListeners\":{\"m_Listeners\":[{\"methodName\":\"Tick\",\"mode\":1,\"m_Enabled\":1,"
        "\"arguments\":{\"intArgument\":3,\"objectArgumentAssemblyTypeName\":"
        "\"FenraEngine.TextAsset, FenraEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null\"}}]}}}";
    // The serializer's tables over the core module's classes, with this test's assembly in the domain.
    ScriptDomainManager* domain = GetScriptDomainManagerPtr();
    // The name must be in the list before LoadAssemblies reads it. The serializer's tables come
    // last, since they are built over the classes loaded by then.
    domain->EditAssemblyNames().push_back(core::string("EventTests.dll"));
    domain->LoadAssemblies();
    domain->SetupCommonClasses();
    SetupManagedSerialization();
    BuildJsonTransferTables();
    auto* holder = FenraEngine::JsonUtility::FromJson<Holder>(String::New(json));
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->m_OnClick, nullptr);
    auto* calls = holder->m_OnClick->m_PersistentCalls->m_Calls;
    ASSERT_EQ(calls->get_Count(), 1);
    PersistentCall* call = calls->get_Item(0);
    EXPECT_EQ(call->m_MethodName->ToUtf8(), "Tick");
    EXPECT_EQ(call->m_Mode, PersistentListenerMode::Void);
    EXPECT_EQ(call->m_CallState, FenraEventCallState::EditorAndRuntime);
    EXPECT_EQ(call->m_Arguments->m_IntArgument, 3);
    // Loading shortens the stored name: version, culture and key token are dropped, and the
    // assembly FenraEngine becomes FenraEngine.CoreModule, so names saved under the old assembly
    // still resolve.
    EXPECT_EQ(call->m_Arguments->m_ObjectArgumentAssemblyTypeName->ToUtf8(), "FenraEngine.TextAsset, FenraEngine.CoreModule");
    // The JSON holds no type name for the event; it comes from the event's own class and keeps the
    // full assembly-qualified form.
    EXPECT_EQ(holder->m_OnClick->m_TypeName->ToUtf8(),
              "EventTests.ClickedEvent, EventTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

    // The target is filled in after loading and before the first Invoke, which is when the stored
    // call is bound.
    call->m_Target = MakeListener();
    holder->m_OnClick->Invoke();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Tick"}));
}
}
}
