// Call frames into managed code, exception logging, delayed invokes, messages
// and the conventions of internal-call implementations.
#include <gtest/gtest.h>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingBridge.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Tests/Support/LogCapture.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;

class ScriptingInvocationTest : public ScriptingObjectTest
{
protected:
    // The method is looked up by name on every call, which works only while the bridge is
    // installed. A test that removes the bridge has to fetch its method beforehand.
    static ScriptingMethodPtr CalleeMethod(const char* name)
    {
        return FindScriptingMethod("Game.dll", "Game", "Callee", name);
    }
};

// Each block has its own capture and its own invocation, so the entries counted in one can't come
// from another.
TEST_F(ScriptingInvocationTest, AnExceptionIsLoggedOnceWithItsContextUnlessLoggingIsOff)
{
    {
        LogCapture log("bad call");
        ScriptingInvocation invocation(CalleeMethod("Fail"));
        invocation.logContextInstanceID = 42;
        ScriptingExceptionPtr exception = nullptr;
        // A failed call reports twice: the exception is stored for the caller and also logged.
        // Taking the out parameter doesn't switch the logging off.
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        EXPECT_NE(exception, nullptr);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "System.InvalidOperationException: bad call");
        EXPECT_EQ(log.GetEntries()[0].instanceID, 42);
        EXPECT_EQ(log.GetEntries()[0].mode, 0x20100);
        EXPECT_EQ(log.GetEntries()[0].processedStackTrace, "processed: at Game.Player.Update()");
    }
    {
        LogCapture log("bad call");
        ScriptingInvocation invocation(CalleeMethod("Fail"));
        invocation.logException = false;
        ScriptingExceptionPtr exception = nullptr;
        // A call that threw yields false, which looks like a real false result. Only the exception
        // tells the two apart.
        EXPECT_FALSE(invocation.InvokeReturningBool(&exception));
        EXPECT_NE(exception, nullptr);
        EXPECT_TRUE(log.GetEntries().empty());
    }
    {
        LogCapture log("exception");
        // Now turning the exception into text fails as well. The log must still say that something
        // went wrong, even though the caller passes no out parameter.
        Switches().extractThrows = true;
        ScriptingInvocation invocation(CalleeMethod("Fail"));
        invocation.Invoke();
        EXPECT_TRUE(log.HasMessage("Couldn't extract exception string from exception (another exception of class "
                                   "'InvalidOperationException' was thrown while processing the stack trace)"));
    }
}

TEST_F(ScriptingInvocationTest, WithoutTheBridgeLookupsFindNothingAndAnExceptionLogsTheRuntimesText)
{
    // The handle is taken while lookups still work. It stays usable after the bridge is gone, so
    // the call below really runs and throws.
    ScriptingMethodPtr fail = CalleeMethod("Fail");
    ASSERT_NE(fail, nullptr);
    RemoveScriptingBridge();
    EXPECT_EQ(FindScriptingClass("Game.dll", "Game", "Callee"), nullptr);
    {
        LogCapture log("bad call");
        ScriptingInvocation invocation(fail);
        invocation.logContextInstanceID = 7;
        EXPECT_EQ(invocation.Invoke(), nullptr);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        // The text now comes from the runtime itself, so only the part set by the exception is
        // looked for. The context ID and the mode are the same as with the bridge, but there is no
        // stack trace.
        EXPECT_NE(log.GetEntries()[0].message.find("bad call"), std::string::npos);
        EXPECT_EQ(log.GetEntries()[0].processedStackTrace, "");
        EXPECT_EQ(log.GetEntries()[0].instanceID, 7);
        EXPECT_EQ(log.GetEntries()[0].mode, 0x20100);
    }
    // Putting the bridge back restores the lookups, which the next line confirms with the name
    // that was not found before.
    InstallScriptingBridge();
    EXPECT_NE(FindScriptingClass("Game.dll", "Game", "Callee"), nullptr);
}

TEST_F(ScriptingInvocationTest, ResultsAndParameterChecks)
{
    EXPECT_TRUE(ScriptingInvocation(CalleeMethod("ReturnTrue")).InvokeReturningBool());
    // This invocation is reused to the end of the test: its arguments stay in place after a call,
    // so 21 is still the first argument later on.
    ScriptingInvocation twice(CalleeMethod("Twice"));
    twice.AddInt(21);
    EXPECT_EQ(twice.InvokeReturningInt(), 42);
    ScriptingObjectPtr greeting = ScriptingInvocation(CalleeMethod("Greeting")).InvokeReturningObject();
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(static_cast<orrery::String*>(greeting)->ToUtf8(), "hello");
    ScriptingInvocation failing(CalleeMethod("Fail"));
    failing.logException = false;
    ScriptingExceptionPtr raised = nullptr;
    // A call that threw has no result object, so null here goes together with a stored exception.
    EXPECT_EQ(failing.InvokeReturningObject(&raised), nullptr);
    EXPECT_NE(raised, nullptr);
    // The frame now holds 21 and 5 for a method with one parameter. The checked call refuses and
    // returns null; trimming drops the 5, and the next checked call gives 2 * 21 = 42 again.
    twice.AddInt(5);
    EXPECT_EQ(twice.InvokeChecked(), nullptr) << "two arguments for one parameter";
    EXPECT_EQ(twice.TrimArgumentsToParameters(), 1);
    EXPECT_EQ(twice.GetCount(), 1);
    // The integer result arrives boxed in an object and has to be unboxed before it can be
    // compared.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(twice.InvokeChecked())), 42);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(twice.Invoke(nullptr, true))), 42) << "as an object array";
    // An unknown name still gives an invocation, but one without a method, so callers can test
    // GetMethod before they invoke.
    EXPECT_EQ(ScriptingInvocation::ForNamedMethod("Game.dll", "Game", "Callee", "Missing").GetMethod(), nullptr);
    EXPECT_EQ(ScriptingInvocation::ForClassMethod(ClassOf<scripting_test::Callee>(), "Twice").GetMethod(), CalleeMethod("Twice"));
}

TEST_F(ScriptingInvocationTest, AThirteenthArgumentIsRefusedAndNoCallIsMade)
{
    ScriptingInvocation invocation(CalleeMethod("ReturnTrue"));
    // This fills the frame to its limit of 12, which is still allowed.
    for (int i = 0; i < ScriptingArguments::kMaxArguments; ++i)
        invocation.AddInt(i);
    EXPECT_FALSE(invocation.HasRefusedArguments());
    // The extra argument is not stored and the count stays at 12; only the flag remembers that
    // something was left out.
    invocation.AddObject(nullptr);
    EXPECT_TRUE(invocation.HasRefusedArguments());
    EXPECT_EQ(invocation.GetCount(), ScriptingArguments::kMaxArguments);
    LogCapture log("at most 12 arguments");
    // The refused argument blocks the whole call. Running the method with the first twelve would
    // hide the loss from the caller. The message is written at this point, not when the argument
    // was added.
    EXPECT_EQ(invocation.Invoke(), nullptr);
    EXPECT_TRUE(log.HasMessage("A managed call takes at most 12 arguments; the call to ReturnTrue was not made."));
}

TEST_F(ScriptingInvocationTest, ACopiedFrameOwnsItsValuesAndSharesItsReferences)
{
    // The three arguments don't fit the one parameter of Twice, which doesn't matter here because
    // the frame is copied and never invoked.
    ScriptingInvocation original(CalleeMethod("Twice"));
    original.AddInt(7);
    original.AddString("shared");
    original.AddBool(true);
    ScriptingArguments copy(original);
    ASSERT_EQ(copy.GetCount(), 3);
    // Numbers live inside the frame, so the copy must point at its own storage. If it kept the old
    // address, it would read the original's memory, even after the original was gone. The string
    // is a reference, and both frames hold the same one.
    EXPECT_NE(copy.GetArgument(0), original.GetArgument(0));
    EXPECT_EQ(*static_cast<int32_t*>(copy.GetArgument(0)), 7);
    EXPECT_EQ(copy.GetArgument(1), original.GetArgument(1));
    EXPECT_EQ(copy.GetKind(1), kScriptingArgumentString);
    // A bool argument is read back as a single byte.
    EXPECT_EQ(*static_cast<uint8_t*>(copy.GetArgument(2)), 1);
    // Assigning through this reference is a self-assignment. An assignment that cleared the target
    // before reading the source would lose all three arguments.
    const ScriptingArguments& same = copy;
    copy = same;
    EXPECT_EQ(copy.GetCount(), 3);
    copy.Clear();
    EXPECT_EQ(copy.GetCount(), 0);
}

TEST_F(ScriptingInvocationTest, InvokeRepeatRatesAreChecked)
{
    auto* manager = static_cast<DelayedCallManager*>(Object::ProduceObject(
        DelayedCallManager::s_ClassTypeRecord, &DelayedCallManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    // The delayed calls made below are queued in this manager, so it must be in its slot before
    // the first of them.
    SetGameManagerAt(kDelayedCallManagerSlot, manager);
    GameObject& gameObject = MakeGameObject("invoker");
    WrapperTestScript& script = AddScript(gameObject, ClassOf<PlayerScript>());
    ScriptingStringPtr name = ScriptingStringNew("Tick");

    // A repeat rate of zero is accepted and the call is queued like the repeating one after it.
    // The text "none" stands for no exception.
    EXPECT_EQ(RaisedMessage([&] { InvokeMethodDelayed(script, name, 1.0f, 0.0f); }), "none");
    EXPECT_EQ(RaisedMessage([&] { InvokeMethodDelayed(script, name, 1.0f, 0.5f); }), "none");
    for (float rate : {0.00001f, -1.0f})
        EXPECT_EQ(RaisedMessage([&] { InvokeMethodDelayed(script, name, 1.0f, rate); }),
                  "FenraException: Invoke repeat rate has to be larger than 0.00001F)")
            << rate;
    // Only the two accepted calls are queued; the refused rates left nothing behind.
    EXPECT_EQ(manager->GetQueuedCallCount(), 2u);
    CancelInvokeByName(script, ScriptingStringNew("Other"));
    EXPECT_EQ(manager->GetQueuedCallCount(), 2u);
    // One cancel by name removes every queued call of that name, here both. A name that isn't
    // queued changed nothing above.
    CancelInvokeByName(script, name);
    EXPECT_EQ(manager->GetQueuedCallCount(), 0u);
    InvokeMethodDelayed(script, name, 1.0f, 0.0f);
    CancelAllInvokes(script);
    EXPECT_EQ(manager->GetQueuedCallCount(), 0u);

    // The callback is run directly, without waiting for the delay. Its second argument is a
    // non-const pointer, hence the cast on the literal.
    DelayedInvokeCallback(&script, const_cast<char*>("Tick"));
    EXPECT_EQ(script.calls, (std::vector<std::string>{"call Tick"}));
    // The slot is emptied before the manager is destroyed, so it never refers to a freed object.
    SetGameManagerAt(kDelayedCallManagerSlot, nullptr);
    DestroyAndFreeObject(manager);
}

TEST_F(ScriptingInvocationTest, MessagesReachScriptsOfActiveGameObjects)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &parent);
    WrapperTestScript& parentScript = AddScript(parent, ClassOf<PlayerScript>());
    WrapperTestScript& childScript = AddScript(child, ClassOf<PlayerScript>());
    // The result says whether a script took the message, so a name without a receiver gives false.
    // A send stays with the game object's own scripts, while a broadcast goes on to its children;
    // that is why the child records Pong but not Ping.
    EXPECT_TRUE(SendMessageToGameObject(parent, "Ping", nullptr));
    EXPECT_FALSE(SendMessageToGameObject(parent, "Missing", nullptr));
    EXPECT_TRUE(BroadcastMessageToGameObject(parent, "Pong", nullptr));
    EXPECT_EQ(parentScript.calls, (std::vector<std::string>{"invoke Ping", "invoke Pong"}));
    EXPECT_EQ(childScript.calls, (std::vector<std::string>{"invoke Pong"}));

    parent.SetActive(false);
    // An inactive game object takes no messages. The script's record stays at its two earlier
    // calls.
    EXPECT_FALSE(SendMessageToGameObject(parent, "Ping", nullptr));
    EXPECT_EQ(parentScript.calls.size(), 2u);
}

TEST_F(ScriptingInvocationTest, AReceiverThatDestroysItsGameObjectEndsTheSend)
{
    GameObject& gameObject = MakeGameObject("fragile");
    WrapperTestScript& first = AddScript(gameObject, ClassOf<PlayerScript>());
    // The second script would be next in line. It gives the send something to go wrong on if it
    // continued after the first receiver destroyed the game object.
    AddScript(gameObject, ClassOf<PlayerScript>());
    first.destroysGameObject = true;
    // The ID is copied now because the reference is no longer valid after the send.
    const int gameObjectID = gameObject.GetInstanceID();
    // The message did reach the first script, so the result is true even though the game object is
    // gone.
    EXPECT_TRUE(SendMessageToGameObject(gameObject, "Ping", nullptr));
    EXPECT_EQ(Object::FindLiveObject(gameObjectID), nullptr);
}

TEST_F(ScriptingInvocationTest, ABroadcastSkipsWhatEarlierReceiversDestroyed)
{
    // A child destroyed by the parent's receiver is skipped; a grandchild is reached through its parent.
    GameObject& parent = MakeGameObject("parent");
    // The doomed child is created ahead of the other one, so destroying it during the broadcast
    // changes the set of children before the remaining branch is visited.
    GameObject& doomed = MakeGameObject("doomed", &parent);
    GameObject& child = MakeGameObject("child", &parent);
    // Its parent has no script, so this also shows that a game object without receivers doesn't
    // stop the descent.
    GameObject& grandchild = MakeGameObject("grandchild", &child);
    WrapperTestScript& parentScript = AddScript(parent, ClassOf<PlayerScript>());
    AddScript(doomed, ClassOf<PlayerScript>());
    WrapperTestScript& grandchildScript = AddScript(grandchild, ClassOf<PlayerScript>());
    // The parent's script runs before its children are visited, so the target is already destroyed
    // when the broadcast gets that far.
    parentScript.destroysOtherGameObject = doomed.GetInstanceID();
    const int doomedID = doomed.GetInstanceID();
    EXPECT_TRUE(BroadcastMessageToGameObject(parent, "Pong", nullptr));
    EXPECT_EQ(Object::FindLiveObject(doomedID), nullptr);
    EXPECT_EQ(grandchildScript.calls, (std::vector<std::string>{"invoke Pong"}));

    // A receiver that destroys the game object itself ends the broadcast there.
    GameObject& root = MakeGameObject("root");
    GameObject& leaf = MakeGameObject("leaf", &root);
    AddScript(root, ClassOf<PlayerScript>()).destroysGameObject = true;
    AddScript(leaf, ClassOf<PlayerScript>());
    // As before, only the ID may be used once the broadcast has destroyed the object.
    const int rootID = root.GetInstanceID();
    EXPECT_TRUE(BroadcastMessageToGameObject(root, "Pong", nullptr));
    EXPECT_EQ(Object::FindLiveObject(rootID), nullptr);
}

TEST_F(ScriptingInvocationTest, AttributeQuestionsGoToTheManagedHelper)
{
    EXPECT_EQ(ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ClassOf<PlayerScript>()),
              ClassOf<EngineScriptBehaviour>());
    // Null is the answer when there are no required components, so callers must expect it in place
    // of an array.
    EXPECT_EQ(ManagedAttributeManager::GetRequiredComponents(ClassOf<PlayerScript>()), nullptr);
    EXPECT_EQ(ManagedAttributeManager::GetDefaultExecutionOrderFor(ClassOf<PlayerScript>()), 5);
}

TEST_F(ScriptingInvocationTest, BindingsFindTheirNativeObjectsOrRaise)
{
    GameObject& gameObject = MakeGameObject("bound");
    Component& component = Add<WrapperTestComponent>(gameObject);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(&component);
    EXPECT_EQ(ScriptingGetSelf<Component>(wrapper), &component);
    // The component sits at index 1, behind one the game object already has. It is taken out of
    // the list before it is destroyed, so the game object keeps no pointer to freed memory.
    gameObject.RemoveComponentAtIndex(1);
    DestroyAndFreeObject(&component);
    // The wrapper outlives its native object. Asking for self raises the same exception for such a
    // wrapper as for null, whereas ScriptingObjectArgument returns null and leaves the decision to
    // the caller.
    EXPECT_EQ(RaisedMessage([&] { ScriptingGetSelf<Component>(wrapper); }), "NullReferenceException: ");
    EXPECT_EQ(RaisedMessage([&] { ScriptingGetSelf<Component>(nullptr); }), "NullReferenceException: ");
    EXPECT_EQ(ScriptingObjectArgument<Component>(wrapper), nullptr);

    ScriptingObjectPtr holder = ScriptingObjectNew(ClassOf<PlainData>());
    // A holder with no native pointer raises. Once one is stored, the same address comes back
    // unchanged, so a local integer is enough for the check.
    EXPECT_EQ(RaisedMessage([&] { ScriptingGetRef<int>(holder); }), "NullReferenceException: GetRef");
    int native = 3;
    ScriptingObjectSetCachedPtr(holder, &native);
    EXPECT_EQ(ScriptingGetRef<int>(holder), &native);

    EXPECT_EQ(ScriptingStringToCoreString(nullptr), "");
    const float values[] = {1.0f, 2.0f};
    ScriptingArrayPtr array = ScriptingArrayFromValues(m_Manager->GetCommonClasses().single, values, 2);
    EXPECT_EQ(*static_cast<float*>(ScriptingArrayElementAddress(array, 1, sizeof(float))), 2.0f);

    // The value is written one slot before the address passed in: passing slot 1 fills slot 0. Two
    // slots are therefore needed, and a caller must not pass the first element of an array.
    ScriptingObjectPtr slots[2] = {nullptr, nullptr};
    EXPECT_EQ(ScriptingStoreInResultSlot(&slots[1], holder), holder);
    EXPECT_EQ(slots[0], holder);
}
}
}
