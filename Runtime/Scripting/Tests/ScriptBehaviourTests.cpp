/*
 * Drives script behaviours through the steps of their life (adding, enabling, frame passes,
 * messages, loading, destruction) and compares the strings that small test scripts record with an
 * exact expected order. TakeEvents hands over what was recorded so far and leaves the record
 * empty, so a check covers just the steps since the previous one. The loading tests write live
 * objects to files under local identifiers given by their order, destroy the source game objects
 * and look the loaded copies up by those same numbers. The GUI, audio and animation tests install
 * a recorder through a global setter and clear that pointer again while the recorder still exists.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Objects/Modules/IAudio.h"
#include "Runtime/Objects/Modules/IMGUIModule.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;
using Strings = std::vector<std::string>;

// Walks the handler's message list and compares names by content. An unknown name marks the
// running test as failed without stopping it; since a reference has to be returned, the list's
// first message stands in, which needs a list that is not empty.
const EngineMessage& MessageNamed(const char* name)
{
    for (const EngineMessage* message : *GetEngineMessageHandler().GetMessageList())
    {
        if (std::strcmp(message->name, name) == 0)
            return *message;
    }
    ADD_FAILURE() << name;
    return *GetEngineMessageHandler().GetMessageList()->front();
}

// The value travels tagged with its type, Int, and is sent to the game object rather than to one
// behaviour, so the behaviours on it decide whether they receive it.
void SendPing(GameObject& gameObject, int32_t value)
{
    MessageData data;
    data.SetData(value, &PlainType::Int);
    gameObject.SendEngineMessage(MessageNamed("OnTestPing"), data);
}

// Lifecycle ---------------------------------------------------------------------------------

TEST_F(ScriptBehaviourTest, ABehaviourRunsItsMessagesInLifecycleOrder)
{
    // Awake and OnEnable have run by the time AddBehaviour returns; Start is left for the first
    // frame.
    GameObject& gameObject = MakeGameObject("hero");
    AddBehaviour(gameObject, ClassOf<Lifecycle>());
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Awake", "Lifecycle.OnEnable"}));
    RunFrame();
    // Start comes ahead of FixedUpdate, so no per-frame message reaches a script that has not been
    // started.
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Start", "Lifecycle.FixedUpdate", "Lifecycle.Update",
                                     "Lifecycle.LateUpdate"}));
    // Switching the game object off and on repeats just the OnDisable and OnEnable pair; Awake and
    // Start belong to the first activation.
    gameObject.SetActive(false);
    gameObject.SetActive(true);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.OnDisable", "Lifecycle.OnEnable"}));
    // The behaviour is enabled at this point, so its destruction first disables it and then sends
    // OnDestroy.
    DestroyObjectImmediate(&gameObject, false);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.OnDisable", "Lifecycle.OnDestroy"}));
}

// Covers changes to the set of updating behaviours made from inside an Update: removal and
// re-adding, deactivation, and destruction of both the running behaviour and a later one.
TEST_F(ScriptBehaviourTest, StartedUpdatesFollowChangesMadeDuringTheWalk)
{
    std::vector<GameObject*> actors;
    std::vector<ScriptBehaviour*> behaviours;
    for (const char* name : {"a", "b", "c", "d", "e"})
    {
        actors.push_back(&MakeGameObject(name));
        behaviours.push_back(&AddBehaviour(*actors.back(), ClassOf<Actor>()));
    }
    // This frame gets the Start phase over with, so the following frames show the plain update
    // walk. Its events are thrown away.
    RunFrame();
    TakeEvents();
    // a switches b off and on again (it waits for the next frame) and switches d's game object off;
    // c destroys its own game object and then e's.
    Actor::s_OnUpdate = [&](ScriptBehaviour& self) {
        if (&self == behaviours[0])
        {
            behaviours[1]->SetEnabled(false);
            behaviours[1]->SetEnabled(true);
            actors[3]->SetActive(false);
        }
        else if (&self == behaviours[2])
        {
            DestroyObjectImmediate(actors[2], false);
            DestroyObjectImmediate(actors[4], false);
        }
    };
    RunFrame();
    // Of the five, b was taken out and put back during the walk and so misses this frame, d is
    // inactive, and e was destroyed before its turn. c is still listed because its event was
    // recorded before it destroyed itself.
    EXPECT_EQ(TakeEvents(), (Strings{"Actor.Update a", "Actor.Update c"}));
    // The callback has to go before the next frame, or a would switch b and d off again. It also
    // holds references to this test's local vectors, so it must not outlive them.
    Actor::s_OnUpdate = nullptr;
    actors[3]->SetActive(true);
    // b takes part again without further help, and d is back because its game object was
    // reactivated; the order a, b, d is kept.
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Actor.Update a", "Actor.Update b", "Actor.Update d"}));

    // An exception is logged against the behaviour that threw, and the walk goes on.
    Actor::s_OnUpdate = [&](ScriptBehaviour& self) {
        // The event is recorded before the callback throws, which is why a still appears in the
        // expected list below.
        if (&self == behaviours[0])
            orrery::ThrowNew<orrery::InvalidOperationException>("update failed");
    };
    {
        LogCapture log("update failed");
        RunFrame();
        ASSERT_EQ(log.GetEntries().size(), 1u);
        // The log entry carries the instance id of the throwing behaviour, so the message can be
        // traced to a and not merely to the update pass.
        EXPECT_EQ(log.GetEntries()[0].instanceID, behaviours[0]->GetInstanceID());
    }
    EXPECT_EQ(TakeEvents(), (Strings{"Actor.Update a", "Actor.Update b", "Actor.Update d"}));
    Actor::s_OnUpdate = nullptr;

    // A new script on a started behaviour: the new instance's Update runs.
    behaviours[1]->SetScriptFromClass(ClassOf<Lifecycle>());
    // Events caused by the change of script itself are dropped here; the check below is about the
    // update pass alone.
    TakeEvents();
    // Calls the update pass directly instead of a whole frame, so no FixedUpdate or LateUpdate of
    // the new script shows up. The rescripted behaviour now runs after d, where it used to run
    // between a and d, and it gets no second Start.
    GetBehaviourManager().Update();
    EXPECT_EQ(TakeEvents(), (Strings{"Actor.Update a", "Actor.Update d", "Lifecycle.Update"}));
}

TEST_F(ScriptBehaviourTest, AddComponentWithAScriptTypeGivesTheBehaviourItsInstance)
{
    // AddComponentForScript returns the scripting instance, not the native component. The instance
    // is already of the requested class, and Awake and OnEnable have run on it when the call
    // returns.
    GameObject& gameObject = MakeGameObject("added");
    ScriptingObjectPtr added = AddComponentForScript(gameObject, TypeOf(ClassOf<Lifecycle>()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(added), ClassOf<Lifecycle>());
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Awake", "Lifecycle.OnEnable"}));
}

// Start can arrive in two ways. A script with an Update gets it right before its first Update; one
// without an Update is not part of that walk and depends on the delayed call.
TEST_F(ScriptBehaviourTest, StartComesFromTheDelayedCallOrBeforeTheFirstUpdateButOnlyOnce)
{
    GameObject& gameObject = MakeGameObject("starter");
    AddBehaviour(gameObject, ClassOf<StartOnly>());
    AddBehaviour(gameObject, ClassOf<MainAndStart>());
    // StartOnly is missing from this pass because it has no Update that could bring its Start
    // forward. For the other script Main comes before Start, and both before Update.
    GetBehaviourManager().Update();
    EXPECT_EQ(TakeEvents(), (Strings{"MainAndStart.Main", "MainAndStart.Start", "MainAndStart.Update"}));
    // The delayed pass starts StartOnly and gives MainAndStart, already started by its Update, no
    // second Start.
    m_Delayed->Update(kDelayedCallAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Strings{"StartOnly.Start"}));
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"MainAndStart.Update"}));
    // Nothing stays behind in the queue, so no later frame could run a Start again.
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
}

TEST_F(ScriptBehaviourTest, DisablingBeforeTheDelayedStartCancelsItAndEnablingQueuesItAgain)
{
    // Watches the queue's length to see that a pending Start is taken out on disabling and put
    // back on enabling, one entry at a time: 1, 0, 1.
    GameObject& gameObject = MakeGameObject("late");
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<StartOnly>());
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 1u);
    behaviour.SetEnabled(false);
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
    behaviour.SetEnabled(true);
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 1u);
    RunFrame();
    // By now Start has run. Disabling and enabling once more must not bring a second one, so the
    // list taken at the end holds a single Start for both frames.
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"StartOnly.Start"}));
}

TEST_F(ScriptBehaviourTest, WhatAwakeDoesDecidesWhatFollows)
{
    // One row for each thing AwakeAction can do inside its Awake. The three rows expect the same
    // events but reach them by different routes.
    struct Case
    {
        int action;
        Strings events;
        // Read only while the game object is still alive after AddBehaviour; where Awake destroyed
        // it, there is no flag left to look at.
        bool enabledAfter;
    };
    const Case cases[] = {
        // Disabling: no OnEnable or Start, but OnDisable since Awake ran; OnDestroy at the test's destruction.
        {0, {"AwakeAction.Awake", "AwakeAction.OnDisable", "AwakeAction.OnDestroy"}, false},
        // Destroying: the sequence stops; OnDisable and OnDestroy come from the destruction itself.
        {1, {"AwakeAction.Awake", "AwakeAction.OnDisable", "AwakeAction.OnDestroy"}, false},
        // Throwing: logged, then the behaviour switches itself off.
        {2, {"AwakeAction.Awake", "AwakeAction.OnDisable", "AwakeAction.OnDestroy"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        // The action is a static that Awake reads, and Awake runs inside AddBehaviour, so it has
        // to be set before the behaviour is added.
        AwakeAction::s_Action = c.action;
        GameObject& gameObject = MakeGameObject("awake");
        // Taken while the game object certainly exists. Awake may destroy it during AddBehaviour,
        // and after that the reference can no longer be used to ask anything, while the id can
        // still be looked up.
        const int gameObjectID = gameObject.GetInstanceID();
        LogCapture log("awake failed");
        ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<AwakeAction>());
        // Only the throwing row may log, and exactly once; disabling or destroying from Awake is
        // ordinary use.
        EXPECT_EQ(log.GetEntries().size(), c.action == 2 ? 1u : 0u);
        if (Object::FindLiveObject(gameObjectID) != nullptr)
        {
            EXPECT_EQ(behaviour.GetEnabled(), c.enabledAfter);
            // A frame is run on the surviving behaviour to show that no Start or Update follows
            // once Awake has left it disabled.
            RunFrame();
            DestroyObjectImmediate(&gameObject, false);
        }
        EXPECT_EQ(TakeEvents(), c.events);
    }
}

TEST_F(ScriptBehaviourTest, AwakeWaitsForActivationAndOnDisableForAwake)
{
    // The behaviour is added disabled to an active game object: Awake depends on the game object
    // being active, not on the enabled flag, while OnEnable needs both.
    GameObject& active = MakeGameObject("active");
    AddBehaviour(active, ClassOf<Lifecycle>(), false);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Awake"}));

    // On a game object that was never active, Awake does not run. Destruction then sends neither
    // OnDisable nor OnDestroy, since those answer an Awake that did not happen.
    GameObject& inactive = MakeGameObject("inactive", nullptr, false);
    AddBehaviour(inactive, ClassOf<Lifecycle>());
    RunFrame();
    DestroyObjectImmediate(&inactive, false);
    EXPECT_EQ(TakeEvents(), Strings{});
}

TEST_F(ScriptBehaviourTest, AScriptableObjectHostIsAwokenAtCreationAndDisabledAtDestruction)
{
    // No game object is involved: the instance is made straight from the type, and the native
    // behaviour behind it is fetched through NativeOf.
    ScriptingObjectPtr instance = CreateScriptableObjectFromType(TypeOf(ClassOf<Settings>()), true);
    ASSERT_NE(instance, nullptr);
    ScriptBehaviour& host = NativeOf(instance);
    EXPECT_TRUE(host.IsScriptableObjectHost());
    EXPECT_EQ(TakeEvents(), (Strings{"Settings.Awake", "Settings.OnEnable"}));
    // Destroying the native host sends the closing messages to the instance, with
    // OnDisableINTERNAL between OnDisable and OnDestroy.
    DestroyObjectImmediate(&host, false);
    EXPECT_EQ(TakeEvents(), (Strings{"Settings.OnDisable", "Settings.OnDisableINTERNAL", "Settings.OnDestroy"}));
    // The scripting instance outlives its native host. Its cached pointer is cleared, so the
    // instance can be recognised as having nothing behind it.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(instance), nullptr);
}

TEST_F(ScriptBehaviourTest, StateMachineBehavioursAreLeftToTheAnimator)
{
    // Stored in an asset and not shared: no Awake at load.
    GameObject& gameObject = MakeGameObject("animated");
    // Produced by hand rather than through AddBehaviour, because the persistent flag must be set
    // before the behaviour is given its script and awoken.
    auto* stored = static_cast<ScriptBehaviour*>(Object::ProduceObject(
        ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    // This flag is what makes the behaviour count as stored in an asset; set after AwakeAfterLoad
    // it would come too late to hold back Awake.
    stored->SetIsPersistent(true);
    stored->SetScriptFromClass(ClassOf<Machine>());
    ASSERT_TRUE(stored->IsStateMachineBehaviour());
    stored->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(TakeEvents(), Strings{});
    DestroyAndFreeObject(stored);

    // Made at run time (or shared): Awake and OnEnable; never updates or messages.
    for (bool shared : {false, true})
    {
        g_SharedMachines = shared;
        // The same class goes through both passes with a different setting, so the method name
        // cache is emptied before the behaviour of this pass is made.
        ClearScriptMethodNameCache();
        ScriptBehaviour& machine = AddBehaviour(gameObject, ClassOf<Machine>());
        EXPECT_EQ(TakeEvents(), (Strings{"Machine.Awake", "Machine.OnEnable"}));
        RunFrame();
        SendPing(gameObject, 1);
        // Neither the frame nor the ping leaves an event, although the behaviour was enabled a
        // moment ago.
        EXPECT_EQ(TakeEvents(), Strings{});
        DestroyObjectImmediate(&machine, false);
        // The events of the destruction are not under test and would otherwise turn up in the next
        // pass's first check.
        TakeEvents();
    }
}

// Engine messages and calls -----------------------------------------------------------------

TEST_F(ScriptBehaviourTest, EnabledOnlyMessagesSkipDisabledBehaviours)
{
    // Contrasts two messages sent to the same behaviour: OnTestPing reaches it only while it is
    // enabled, OnTestNotice in either state.
    GameObject& gameObject = MakeGameObject("listener");
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Receiver>());
    // The mask holds one bit per message at the message's index: an index of 3 is tested with 1 <<
    // 3, which is 8. The shift relies on indices staying below 32.
    EXPECT_NE(behaviour.GetMessageMask() & (1u << MessageNamed("OnTestPing").messageIndex), 0u);
    SendPing(gameObject, 7);
    gameObject.SendEngineMessage(MessageNamed("OnTestNotice"));
    behaviour.SetEnabled(false);
    SendPing(gameObject, 8);
    gameObject.SendEngineMessage(MessageNamed("OnTestNotice"));
    // Four messages are sent and three arrive: ping 7 and a notice while enabled, then just the
    // second notice after disabling. Ping 8 is dropped.
    EXPECT_EQ(TakeEvents(), (Strings{"Receiver.OnTestPing 7", "Receiver.OnTestNotice", "Receiver.OnTestNotice"}));
}

TEST_F(ScriptBehaviourTest, OneArgumentCallsAreCheckedAndConverted)
{
    // Six calls with one argument slot go through the checked entry. Four run, with the value
    // converted or dropped as the method needs, and two are refused with a logged error and no
    // call.
    GameObject& gameObject = MakeGameObject("callee");
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Receiver>());
    auto method = [&](const char* name) { return behaviour.FindMethod(name); };
    LogCapture log("Failed to call function");
    // An int given to a double parameter is widened, 3 becoming 3.000000.
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeDouble"), orrery::Box(int32_t{3}));
    // A float given to an int parameter is cut towards zero, not rounded: 2.75 arrives as 2.
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeInt"), orrery::Box(2.75f));
    // A parameter of object type takes the boxed value whatever it holds, so no numeric conversion
    // applies.
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeObject"), orrery::Box(1.0f));
    // OnTestNotice takes no parameters; the surplus argument is dropped and the call goes ahead
    // without an error.
    behaviour.InvokeMethodOrCoroutineChecked(method("OnTestNotice"), orrery::Box(1.0f));
    // A null argument counts as no argument at all, so a method that requires one is refused
    // rather than called with a default value.
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeInt"), nullptr);
    // One argument cannot satisfy two parameters. The error states both counts.
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeTwo"), orrery::Box(int32_t{1}));
    EXPECT_EQ(TakeEvents(), (Strings{"Receiver.TakeDouble 3.000000", "Receiver.TakeInt 2", "Receiver.TakeObject",
                                     "Receiver.OnTestNotice"}));
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Failed to call function TakeInt of class Receiver\n"
                                           "Calling function TakeInt with no parameters but the function requires 1.");
    EXPECT_EQ(log.GetEntries()[1].message, "Failed to call function TakeTwo of class Receiver\n"
                                           "Calling function TakeTwo with 1 parameter but the function requires 2.");
    // Calling by name reports through its result whether the behaviour's class has such a method;
    // a missing one is not an error to be logged as above.
    EXPECT_TRUE(behaviour.CallMethodByName("OnTestNotice"));
    EXPECT_FALSE(behaviour.CallMethodByName("Missing"));
}

// Script assignment and the serialized form -------------------------------------------------

TEST_F(ScriptBehaviourTest, ScriptsAreAssignedByTheRulesOfTheBehavioursKind)
{
    GameObject& gameObject = MakeGameObject("assigned");
    ScriptAsset& lifecycle = MakeScript(ClassOf<Lifecycle>());
    ScriptAsset& base = MakeScript(ClassOf<BaseScript>());
    ScriptAsset& settings = MakeScript(ClassOf<Settings>());
    // Built step by step in place of AddBehaviour, so the script can be assigned by instance id
    // between attaching the component and awaking it.
    auto* behaviour = static_cast<ScriptBehaviour*>(::Object::ProduceObject(
        ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(*behaviour);
    // The script has to be in place before AwakeAfterLoad, which then finds an instance to send
    // Awake and OnEnable to.
    behaviour->SetScript(lifecycle.GetInstanceID());
    behaviour->AwakeAfterLoad(kAwakeAfterCreation);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Awake", "Lifecycle.OnEnable"}));

    // Declared ahead of the reassignments so that it also covers those expected to stay silent;
    // the entries counted further down come only from the script with the missing class.
    LogCapture log("script");
    // Assigning the script the behaviour already has changes nothing: the instance is kept and no
    // OnDisable or OnEnable is sent.
    behaviour->SetScript(lifecycle.GetInstanceID());
    EXPECT_EQ(TakeEvents(), Strings{});
    // A new script while enabled: the old instance is disabled, the new one enabled; Awake stays done.
    behaviour->SetScript(base.GetInstanceID());
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.OnDisable", "BaseScript.OnEnable"}));
    EXPECT_EQ(behaviour->GetScriptClass(), ClassOf<BaseScript>());
    // A scriptable object's script does not fit a component.
    behaviour->SetScript(settings.GetInstanceID());
    // The refused script leaves the behaviour empty instead of falling back to the previous one:
    // id 0, no instance, and no log entry.
    EXPECT_EQ(behaviour->GetScriptInstanceID(), 0);
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_TRUE(log.GetEntries().empty());

    // A script whose class is gone: the cache's warning, then the missing-script one on each reassignment.
    ScriptAsset& gone = MakeScript(nullptr);
    // Gives the asset a class name for which ResolveClass finds no class, so the asset itself is
    // valid but has nothing to create an instance from.
    gone.Init(core::string(), "Gone", "Tests", "Scripts.dll", false);
    gone.ResolveClass();
    behaviour->SetScript(gone.GetInstanceID());
    // Unlike the repeated assignment of a working script above, this one is not skipped quietly.
    behaviour->SetScript(gone.GetInstanceID());
    // The two assignments yield exactly two warnings. The first text is general, and the second
    // names the game object.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "The referenced script on this Behaviour is missing!");
    EXPECT_EQ(log.GetEntries()[1].message, "The referenced script on this Behaviour (Game Object 'assigned') is missing!");
    EXPECT_EQ(log.GetEntries()[1].logType, kLogTypeWarning);
}

TEST_F(ScriptBehaviourTest, CopyingAndScriptableObjectCreationFindTheClasssScript)
{
    // A behaviour made from a class looks for a script asset of that class and refers to it if
    // there is one; otherwise it works from the class alone.
    GameObject& gameObject = MakeGameObject("copies");
    ScriptAsset& script = MakeScript(ClassOf<Receiver>());
    ScriptBehaviour& source = AddBehaviour(gameObject, ClassOf<Receiver>());
    // The script was made before the behaviour, so the class leads to it and the behaviour carries
    // its id.
    EXPECT_EQ(source.GetScriptInstanceID(), script.GetInstanceID());
    ScriptBehaviour& fromClass = AddBehaviour(gameObject, ClassOf<Lifecycle>());
    EXPECT_EQ(fromClass.GetScriptInstanceID(), 0) << "a class without script is used as it is";
    EXPECT_EQ(fromClass.GetScriptFullClassName(), "Tests.Lifecycle");
    // Copying must work for both kinds of source: one with a script id to take over, and one whose
    // id is 0 and whose class has to be carried across directly.
    for (ScriptBehaviour* other : {&source, &fromClass})
    {
        // The copy is not attached to a game object, so it is freed directly at the end of the
        // pass.
        auto* copy = static_cast<ScriptBehaviour*>(::Object::ProduceObject(
            ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        copy->CopyScriptFrom(*other);
        EXPECT_EQ(copy->GetScriptClass(), other->GetScriptClass());
        EXPECT_EQ(copy->GetScriptInstanceID(), other->GetScriptInstanceID());
        DestroyAndFreeObject(copy);
    }

    LogCapture log("Instance of");
    ScriptAsset& abstractScript = MakeScript(ClassOf<AbstractScript>());
    EXPECT_EQ(abstractScript.GetScriptType(), kScriptTypeClassIsAbstract);
    auto* host = static_cast<ScriptBehaviour*>(::Object::ProduceObject(
        ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    LogCapture abstractLog("abstract class");
    // An abstract class cannot be instantiated. The attempt logs one message and leaves the host
    // without an instance, still fit to be freed normally.
    host->SetScriptFromClass(ClassOf<AbstractScript>());
    ASSERT_EQ(abstractLog.GetEntries().size(), 1u);
    EXPECT_EQ(abstractLog.GetEntries()[0].message, "Can not create instance of abstract class 'AbstractScript'.");
    EXPECT_EQ(host->GetInstance(), nullptr);
    DestroyAndFreeObject(host);
}

TEST_F(ScriptBehaviourTest, TheScriptAndItsManagedFieldsRoundTrip)
{
    GameObject& gameObject = MakeGameObject("stored");
    ScriptAsset& script = MakeScript(ClassOf<Receiver>());
    ScriptBehaviour& source = AddBehaviour(gameObject, ClassOf<Receiver>());
    // Set on the managed instance, so the value can come back only if the script's own fields are
    // stored along with the native ones.
    static_cast<Receiver*>(source.GetInstance())->m_Speed = 42;
    WritableObject writable(source);
    // The type trees go into the file with the object; the file is then read back both by
    // ConvertingRead and by StreamRead, which must agree.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);

    ScriptBehaviour* copy = nullptr;
    for (bool converting : {false, true})
    {
        // A fresh object for each kind of read, so that a value left by the previous pass cannot
        // pass for one that was read.
        copy = static_cast<ScriptBehaviour*>(::Object::ProduceObject(
            ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *copy) : file.StreamRead(1, *copy));
        EXPECT_EQ(copy->GetScriptInstanceID(), script.GetInstanceID());
        // The read has to create the instance itself, since the managed fields can be filled in
        // only once the script is known and instantiated.
        ASSERT_NE(copy->GetInstance(), nullptr);
        EXPECT_EQ(static_cast<Receiver*>(copy->GetInstance())->m_Speed, 42) << converting;
        DestroyAndFreeObject(copy);
    }

    // The class is gone: warned, no instance, the stored managed fields skipped.
    script.Init(core::string(), "Gone", "Tests", "Scripts.dll", false);
    // The stored file is not touched; the script asset it refers to now names a class that cannot
    // be found, so the same bytes are read under changed conditions.
    script.ResolveClass();
    copy = static_cast<ScriptBehaviour*>(::Object::ProduceObject(
        ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    LogCapture log("missing");
    // The read still succeeds: a missing class costs the instance and one warning, not the object.
    ASSERT_TRUE(file.ConvertingRead(1, *copy));
    EXPECT_EQ(copy->GetInstance(), nullptr);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "The referenced script on this Behaviour is missing!");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    DestroyAndFreeObject(copy);
}

// Forwards to the path-name manager, but names the objects being written by
// local identifiers of the files: file 0 is the one being written, n its n-th external.
class WritingIdentifiers : public PersistentManager
{
public:
    // Keeps a reference to the given manager and does not own it, so that manager has to outlive
    // this one.
    explicit WritingIdentifiers(PersistentManager& real) : m_Real(real) {}
    Object* ReadObjectByInstanceID(int id) override { return m_Real.ReadObjectByInstanceID(id); }
    Object* FindOrLoadObjectThreaded(int id) override { return m_Real.FindOrLoadObjectThreaded(id); }
    Object* FindObjectProducedOnLoadingThread(int id) override { return m_Real.FindObjectProducedOnLoadingThread(id); }
    bool IsObjectAvailableOnDisk(int id) override { return m_Real.IsObjectAvailableOnDisk(id); }
    void MakeObjectUnpersistent(int id, MakeUnpersistentMode mode) override { m_Real.MakeObjectUnpersistent(id, mode); }
    FileReference InstanceIDToFileReference(int id) override
    {
        auto found = places.find(id);
        // An object that was not registered in places gets a default reference; objects to be
        // referred to must be entered before writing starts.
        if (found == places.end())
            return FileReference{};
        const int file = found->second.first;
        // Turns a position in the file list into a position among the external references of the
        // file being written, which leave out that file itself. With three files and writing at 1,
        // file 1 becomes 0, file 0 becomes 1 and file 2 stays 2.
        return FileReference{file == writing ? 0 : (file < writing ? file + 1 : file), found->second.second};
    }
    int FileReferenceToInstanceID(const FileReference& reference) override { return m_Real.FileReferenceToInstanceID(reference); }
    int InstanceIDFromPathAndLocalID(const char* path, int64_t local) override
    {
        return m_Real.InstanceIDFromPathAndLocalID(path, local);
    }
    int LoadFileCompletely(const char* path) override { return m_Real.LoadFileCompletely(path); }

    // Instance id -> {file, local identifier}.
    std::map<int, std::pair<int, int64_t>> places;
    // Index of the file being written. It has to be set before that file's objects are serialized,
    // because the same object gets a different file number depending on who refers to it.
    int writing = 0;

private:
    PersistentManager& m_Real;
};

using FileContent = std::pair<std::string, std::vector<::Object*>>;

// Writes each file's objects, with local identifiers 1, 2, ... in the order given; each file lists the others
// as its external references, in order.
void WriteObjectsToFiles(const std::vector<FileContent>& files)
{
    WritingIdentifiers identifiers(*GetPathNamePersistentManagerPtr());
    // Every object of every file is registered before the first file is written, since an object
    // in an early file may refer to one in a later file.
    for (size_t file = 0; file < files.size(); ++file)
    {
        int64_t local = 1;
        for (::Object* object : files[file].second)
            identifiers.places[object->GetInstanceID()] = {static_cast<int>(file), local++};
    }
    // From here until the restoring call at the end, lookups through the global manager reach the
    // local object above. The global pointer must be put back before returning, as that object
    // dies with this function.
    SetPersistentManagerPtr(&identifiers);
    for (size_t file = 0; file < files.size(); ++file)
    {
        identifiers.writing = static_cast<int>(file);
        // Keeps the wrappers alive until the writer is done. They sit on the heap, so their
        // addresses stay the same while the vector grows.
        std::vector<std::unique_ptr<WritableObject>> writables;
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees, kTransferFileReferences);
        // The order of these references must match the numbering in InstanceIDToFileReference:
        // list order, with the file itself left out.
        for (size_t other = 0; other < files.size(); ++other)
        {
            if (other != file)
                writer.AddExternalReference(files[other].first.c_str());
        }
        for (::Object* object : files[file].second)
        {
            writables.push_back(std::make_unique<WritableObject>(*object));
            writer.AddObject(identifiers.places[object->GetInstanceID()].second, *writables.back());
        }
        dynamic_array<uint8_t> bytes(kMemTest);
        // A failed write is recorded but does not return early, so the global manager is still
        // restored below.
        EXPECT_TRUE(writer.Write(bytes));
        std::ofstream(files[file].first, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    SetPersistentManagerPtr(GetPathNamePersistentManagerPtr());
}

// Writes the objects into one file at `path`, with local identifiers 1, 2, ... in the order given.
void WriteObjectsToFile(const std::vector<::Object*>& sources, const std::string& path)
{
    // With a single file there are no external references, so references among the given objects
    // all use file number 0.
    WriteObjectsToFiles({{path, sources}});
}

::Object* LoadedObject(const std::string& path, int64_t local)
{
    // Turns path and local identifier into an instance id and searches the live objects for it.
    // Null therefore means that the load did not produce the object.
    return ::Object::FindLiveObject(GetPathNamePersistentManagerPtr()->GetInstanceIDFromPathAndFileID(path.c_str(), local));
}

TEST_F(ScriptBehaviourTest, ASceneFromASerializedFileRunsTheWholeLifecycleInOrder)
{
    // Declared before the persistent manager is created and destroyed after it is gone, so reads
    // have their manager for as long as a load could need it.
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    TemporaryFolder folder;
    const std::string path = folder / "level";
    {
        ScriptAsset& script = MakeScript(ClassOf<Lifecycle>());
        GameObject& gameObject = MakeGameObject("hero");
        ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Lifecycle>());
        // The order fixes the local identifiers used below: script 1, game object 2, transform 3,
        // behaviour 4.
        WriteObjectsToFile({&script, &gameObject, gameObject.QueryTransform(), &behaviour}, path);
        // With the source game object gone, the events checked at the end can come only from the
        // loaded copy.
        DestroyObjectImmediate(&gameObject, false);
    }
    TakeEvents();

    // A result of 0 stands for success.
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
    auto* loaded = static_cast<GameObject*>(LoadedObject(path, 2));
    ASSERT_NE(loaded, nullptr);
    // As a scene integrates its objects: they leave the file and the root is activated.
    loaded->SetIsPersistent(false);
    for (const ComponentPair& pair : loaded->GetComponents())
        pair.component->SetIsPersistent(false);
    // Activation is what lets Awake and OnEnable run; loading the file alone has not sent them.
    loaded->Activate();
    RunFrame();
    // The game object is switched off before it is destroyed, so OnDisable is due here and must
    // not appear a second time during destruction.
    loaded->SetActive(false);
    DestroyObjectImmediate(loaded, false);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Awake", "Lifecycle.OnEnable", "Lifecycle.Start", "Lifecycle.FixedUpdate",
                                     "Lifecycle.Update", "Lifecycle.LateUpdate", "Lifecycle.OnDisable",
                                     "Lifecycle.OnDestroy"}));
    // The script asset is not a component, so it does not go with the game object and is freed
    // separately.
    DestroyAndFreeObject(LoadedObject(path, 1));
    DestroyPersistentManager();
}

// A behaviour whose script is read in the same load, where the script is not live yet: its warning names the
// class from the script the load gave, or says the script is missing when it is not read yet; nothing more loads.
TEST_F(ScriptBehaviourTest, AScriptOfTheSameLoadIsNamedWithoutANestedLoad)
{
    struct Case
    {
        // Decides whether the script is read before the behaviour that uses it. It also shifts the
        // local identifiers: the script is 1 with the others at 2 to 4, or it is 4 with the others
        // at 1 to 3.
        bool scriptFirst;
        // The class name the script asset carries when it is written, which need not be the class
        // the behaviour was made from.
        const char* className;
        const char* warning;
    };
    const Case cases[] = {
        {false, "Lifecycle", "The referenced script on this Behaviour is missing!"},
        {true, "AbstractScript", "The class named 'Tests.AbstractScript' is abstract. The script class can't be abstract!"},
    };
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    for (const Case& test : cases)
    {
        TemporaryFolder folder;
        const std::string path = folder / "level";
        {
            ScriptAsset& script = MakeScript(ClassOf<Lifecycle>());
            GameObject& gameObject = MakeGameObject("loaded");
            ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Lifecycle>());
            // Renamed after the behaviour has been created from Lifecycle, so even the abstract
            // name can be stored with a behaviour that refers to it.
            script.Init(core::string(), test.className, "Tests", "Scripts.dll", false);
            std::vector<::Object*> sources = {&gameObject, gameObject.QueryTransform(), &behaviour};
            sources.insert(test.scriptFirst ? sources.begin() : sources.end(), &script);
            WriteObjectsToFile(sources, path);
            DestroyObjectImmediate(&gameObject, false);
            // The script is freed too, so that no live object answers for it while the file is
            // loading.
            DestroyAndFreeObject(&script);
        }
        TakeEvents();
        // Local identifier of the game object. The behaviour follows two places later: 4 when the
        // script comes first, otherwise 3.
        const int64_t first = test.scriptFirst ? 2 : 1;

        LogCapture log;
        ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
        auto* loaded = static_cast<ScriptBehaviour*>(LoadedObject(path, first + 2));
        ASSERT_NE(loaded, nullptr) << test.className;
        EXPECT_EQ(loaded->GetInstance(), nullptr);
        // Exactly one entry: the warning is neither repeated nor joined by others when the script
        // turns up later in the same load.
        ASSERT_EQ(log.GetEntries().size(), 1u) << test.className;
        EXPECT_EQ(log.GetEntries()[0].message, test.warning);
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
        auto* script = static_cast<ScriptAsset*>(LoadedObject(path, test.scriptFirst ? 1 : 4));
        ASSERT_NE(script, nullptr) << "the script is read by the load itself";
        EXPECT_EQ(script->GetScriptClassName(), test.className);

        // Takes the transform and the behaviour along; the script is freed on its own after it.
        DestroyObjectImmediate(LoadedObject(path, first), false);
        DestroyAndFreeObject(script);
    }
    DestroyPersistentManager();
}

// References between the behaviours of one file ------------------------------------------------

enum class LoadPath
{
    kWholeFileOnTheMainThread,
    kWholeFileOnALoadingThread,
    // The main thread resolves a reference to the object; what it names loads with it.
    kOneObjectOnDemand,
};

// Text for failure messages. The switch has no default, so a compiler can point out an enumerator
// added later without a name; the last return serves values outside the enum.
const char* NameOf(LoadPath path)
{
    switch (path)
    {
    case LoadPath::kWholeFileOnTheMainThread: return "whole file, main thread";
    case LoadPath::kWholeFileOnALoadingThread: return "whole file, loading thread";
    case LoadPath::kOneObjectOnDemand: return "one object on demand";
    }
    return "?";
}

// Loads the file's objects as a scene load does (read and integrated on the main thread, or read on a loading
// thread and integrated on the main thread afterwards), or only the object of the local identifier and what it
// names, as resolving a reference to it does.
void LoadFromFile(const std::string& path, LoadPath how, int64_t demanded = 0)
{
    // The only path that uses demanded; the two whole-file paths ignore it. An ASSERT that fails
    // here leaves this helper but not the calling test.
    if (how == LoadPath::kOneObjectOnDemand)
    {
        ASSERT_NE(ResolvePPtr(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), demanded)), nullptr);
        return;
    }
    if (how == LoadPath::kWholeFileOnTheMainThread)
    {
        ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
        return;
    }
    // Carries the arguments to the thread and the result back through one untyped pointer. It
    // lives on this stack frame, which is sound because the thread is waited for before the
    // function returns.
    struct Load
    {
        const char* path;
        ScriptingDomainPtr domain;
        // Starts as a failure value, so a thread that never reached the load is not mistaken for a
        // successful one.
        int result = -1;
    } load{path.c_str(), ScriptingDomainGet()};
    Thread loadingThread;
    loadingThread.Run(
        [](void* data) -> void* {
            Load& load = *static_cast<Load*>(data);
            // The loading thread has to be attached to the scripting domain before it reads
            // behaviours, since reading them creates managed instances; it detaches again before
            // it ends.
            ScriptingThreadPtr thread = ScriptingThreadAttach(load.domain);
            LoadProgress progress;
            load.result = GetPersistentManager().LoadFileCompletelyThreaded(load.path, nullptr, nullptr, -1, false, progress);
            ScriptingThreadDetach(thread);
            return nullptr;
        },
        &load);
    // Waiting comes first: result may be read, and the objects integrated, only after the thread
    // has finished writing them.
    loadingThread.WaitForExit(false);
    ASSERT_EQ(load.result, 0);
    // Completes on the main thread what the loading thread has read. This has to happen before the
    // callers look the objects up and activate them.
    GetPersistentManager().IntegrateAllThreadedObjects();
}

// As a scene integrates its objects: they leave the file and the root is activated.
void ActivateLikeAScene(GameObject* root)
{
    // A root that did not load ends this helper with a failure; the calling test continues with
    // its own checks.
    ASSERT_NE(root, nullptr);
    root->SetIsPersistent(false);
    // The flag is cleared on the components as well as on the root, and before Activate, because
    // Awake runs during activation and should meet objects that already belong to the scene.
    for (const ComponentPair& pair : root->GetComponents())
        pair.component->SetIsPersistent(false);
    root->Activate();
}

// Points every reference place of the linker at the target.
void LinkEverywhere(Linker& linker, Linker* target)
{
    // Five places are filled: a plain field, an array, a list, a record and a list of records. The
    // field other is left alone, which is why the expected Awake lines show five names followed by
    // a dash.
    linker.next = target;
    linker.array = orrery::ArrayOf<Linker*>::New(1);
    (*linker.array)[0] = target;
    linker.list = orrery::List<Linker*>::New();
    linker.list->Add(target);
    linker.record = orrery::New<LinkRecord>();
    linker.record->target = target;
    LinkRecord* listed = orrery::New<LinkRecord>();
    listed->target = target;
    linker.records = orrery::List<LinkRecord*>::New();
    linker.records->Add(listed);
}

// Expects a behaviour that has an instance, and one of class Linker; the cast checks neither.
Linker& LinkerOf(ScriptBehaviour& behaviour)
{
    return *static_cast<Linker*>(behaviour.GetInstance());
}

// Two behaviours that name each other from every place, in either order in the file, with the script before
// them or in a file of its own: each reference is the other's instance when Awake runs, on both load paths.
TEST_F(ScriptBehaviourTest, BehavioursOfOneFileNameEachOthersInstancesWhateverTheirOrder)
{
    struct Case
    {
        // With its own file, the script is live before the level is read and the level's
        // identifiers start at 1. Otherwise the script is object 1 of the level and the rest start
        // at 2.
        bool scriptInOwnFile;
        LoadPath load;
    };
    const Case cases[] = {
        {false, LoadPath::kWholeFileOnTheMainThread}, {false, LoadPath::kWholeFileOnALoadingThread},
        {true, LoadPath::kWholeFileOnTheMainThread},  {true, LoadPath::kWholeFileOnALoadingThread},
        {true, LoadPath::kOneObjectOnDemand},
    };
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    for (const Case& test : cases)
    {
        const std::string context = std::string(test.scriptInOwnFile ? "script file, " : "same file, ") + NameOf(test.load);
        TemporaryFolder folder;
        const std::string path = folder / "level";
        const std::string scriptPath = folder / "scripts";
        ScriptAsset& script = MakeScript(ClassOf<Linker>());
        {
            GameObject& first = MakeGameObject("first");
            GameObject& second = MakeGameObject("second");
            ScriptBehaviour& a = AddBehaviour(first, ClassOf<Linker>());
            ScriptBehaviour& b = AddBehaviour(second, ClassOf<Linker>());
            // The links can be made only now that both instances exist, since each side points at
            // the other.
            LinkEverywhere(LinkerOf(a), &LinkerOf(b));
            LinkEverywhere(LinkerOf(b), &LinkerOf(a));
            std::vector<::Object*> objects = {&first, first.QueryTransform(), &a, &second, second.QueryTransform(), &b};
            if (test.scriptInOwnFile)
            {
                // The script file comes first in the list, so while the level (index 1) is
                // written, its script reference gets file number 1, the level's first external
                // reference.
                WriteObjectsToFiles({{scriptPath, {&script}}, {path, objects}});
            }
            else
            {
                // Putting the script at the front makes it the first object read, so it is
                // available when the behaviours after it are.
                objects.insert(objects.begin(), &script);
                WriteObjectsToFile(objects, path);
            }
            DestroyObjectImmediate(&first, false);
            DestroyObjectImmediate(&second, false);
        }
        if (test.scriptInOwnFile)
        {
            // Loaded ahead of the level, so the behaviours find their script without the level
            // having to bring it in.
            ASSERT_EQ(GetPersistentManager().LoadFileCompletely(scriptPath.c_str()), 0);
        }
        TakeEvents();

        LogCapture log;
        // Local identifier of the first game object. From it, the first behaviour is at +2, the
        // second game object at +3 and the second behaviour at +5.
        const int64_t firstLocal = test.scriptInOwnFile ? 1 : 2;
        // On the on-demand path only the first behaviour is asked for; the second game object and
        // its behaviour must arrive through the references, or the activation below fails.
        LoadFromFile(path, test.load, firstLocal + 2);
        for (int64_t local : {firstLocal, firstLocal + 3})
            ActivateLikeAScene(static_cast<GameObject*>(LoadedObject(path, local)));
        // The first line is recorded before the second root is activated, so its names show that
        // references are resolved by the load and not by the other side's Awake.
        EXPECT_EQ(TakeEvents(), (Strings{"Linker.Awake first: second second second second second -",
                                         "Linker.Awake second: first first first first first -"}))
            << context;
        // The first entry's text is read only when the check fails, that is, when there is at
        // least one entry.
        EXPECT_TRUE(log.GetEntries().empty()) << context << ": " << log.GetEntries()[0].message;
        auto* a = static_cast<ScriptBehaviour*>(LoadedObject(path, firstLocal + 2));
        auto* b = static_cast<ScriptBehaviour*>(LoadedObject(path, firstLocal + 5));
        ASSERT_TRUE(a != nullptr && b != nullptr) << context;
        // Compares addresses: the reference has to be the very instance the other behaviour owns,
        // not an equal second one made while resolving it.
        EXPECT_EQ(LinkerOf(*a).next, &LinkerOf(*b)) << context;
        EXPECT_EQ(GetOrCreateScriptingObject(b), LinkerOf(*a).next) << context << ": B's own lookups give that instance";
        EXPECT_EQ(LinkerOf(*b).next, &LinkerOf(*a)) << context;

        DestroyObjectImmediate(LoadedObject(path, firstLocal), false);
        DestroyObjectImmediate(LoadedObject(path, firstLocal + 3), false);
        if (test.scriptInOwnFile)
            DestroyAndFreeObject(LoadedObject(scriptPath, 1));
        else
            DestroyAndFreeObject(LoadedObject(path, 1));
    }
    DestroyPersistentManager();
}

// A reference to a later object of another class, and one to a later behaviour whose script class is gone,
// read as null; only the gone script is reported, once, by the behaviour's own read.
TEST_F(ScriptBehaviourTest, LaterObjectsThatAreNoLinkerOrLackTheirScriptReadAsNull)
{
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    for (LoadPath load : {LoadPath::kWholeFileOnTheMainThread, LoadPath::kWholeFileOnALoadingThread})
    {
        TemporaryFolder folder;
        const std::string path = folder / "level";
        ScriptAsset& script = MakeScript(ClassOf<Linker>());
        // Two assets for the same class, so that one can lose its class later while the other
        // keeps working.
        ScriptAsset& goneScript = MakeScript(ClassOf<Linker>());
        {
            GameObject& first = MakeGameObject("first");
            GameObject& second = MakeGameObject("second");
            GameObject& third = MakeGameObject("third");
            ScriptBehaviour& a = AddBehaviour(first, ClassOf<Linker>());
            ScriptBehaviour& gone = AddBehaviour(third, ClassOf<Linker>());
            // Both assets fit the class Linker, so the class alone would not settle which one a
            // behaviour refers to; each is assigned explicitly.
            a.SetScript(script.GetInstanceID());
            gone.SetScript(goneScript.GetInstanceID());
            LinkEverywhere(LinkerOf(a), &LinkerOf(gone));
            // The cast places the transform's scripting object in a field declared as Linker, so
            // that the file holds a reference to an object of a class that does not fit the field.
            LinkerOf(a).other = reinterpret_cast<Linker*>(GetOrCreateScriptingObject(second.QueryTransform()));
            // Renamed only after the links are made, because linking needs the instance that the
            // class still provides.
            goneScript.Init(core::string(), "Gone", "Tests", "Scripts.dll", false);
            // Local identifiers: the scripts are 1 and 2, the first game object 3 with its
            // behaviour 5, the second 6 with its transform 7, the third 8 with the behaviour
            // lacking its class at 10. Both targets thus come after the behaviour that names them.
            WriteObjectsToFile({&script, &goneScript, &first, first.QueryTransform(), &a, &second,
                                second.QueryTransform(), &third, third.QueryTransform(), &gone},
                               path);
            for (GameObject* made : {&first, &second, &third})
                DestroyObjectImmediate(made, false);
        }
        TakeEvents();

        LogCapture log;
        LoadFromFile(path, load);
        ActivateLikeAScene(static_cast<GameObject*>(LoadedObject(path, 3)));
        // All six places read as null: five because the target has no instance, and the last
        // because a transform is no Linker.
        EXPECT_EQ(TakeEvents(), (Strings{"Linker.Awake first: - - - - - -"})) << NameOf(load);
        // Five references name the behaviour without a class, yet there is one warning; resolving
        // a reference to it must not report it again.
        ASSERT_EQ(log.GetEntries().size(), 1u) << NameOf(load);
        EXPECT_EQ(log.GetEntries()[0].message, "The referenced script on this Behaviour is missing!");
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
        auto* loadedGone = static_cast<ScriptBehaviour*>(LoadedObject(path, 10));
        ASSERT_NE(loadedGone, nullptr);
        EXPECT_EQ(loadedGone->GetInstance(), nullptr);

        for (int64_t local : {3, 6, 8})
            DestroyObjectImmediate(LoadedObject(path, local), false);
        DestroyAndFreeObject(LoadedObject(path, 1));
        DestroyAndFreeObject(LoadedObject(path, 2));
    }
    DestroyPersistentManager();
}

// Modules ------------------------------------------------------------------------------------

class RecordingGUI : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override { return nullptr; }
    // Records the display index and the name of the method it was handed, and reports the call as
    // done, which DoGUI passes on as its own result.
    bool CallOnGUI(int32_t displayIndex, IDList&, int32_t, int32_t, ScriptingMethodPtr onGUI, int32_t) override
    {
        calls.push_back("DoGUI " + std::to_string(displayIndex) + " " + ScriptingMethodGetName(onGUI));
        return true;
    }
    // Keeps the node's address, so the test can check that the behaviour registered its own GUI
    // node.
    void AddGUIBehaviour(BehaviourListNode& node) override
    {
        calls.push_back("add");
        listed = &node;
    }
    // A fixed answer that the test expects to find again, unchanged, as the behaviour's display
    // mask.
    int32_t GetGUITargetDisplays(ScriptingClassPtr) override { return 6; }

    std::vector<std::string> calls;
    BehaviourListNode* listed = nullptr;
};

TEST_F(ScriptBehaviourTest, OnGUIGoesThroughTheGUIModuleWhenThereIsOne)
{
    GameObject& gameObject = MakeGameObject("gui");
    {
        LogCapture log("OnGUI");
        // Added while no GUI module is installed. Having an OnGUI method then gives a console
        // message on adding, and DoGUI returns false instead of calling it.
        ScriptBehaviour& stripped = AddBehaviour(gameObject, ClassOf<Receiver>());
        EXPECT_EQ(log.GetConsoleText(),
                  "OnGUI function detected on ScriptBehaviour, but not called, because IMGUI module is stripped.\n");
        EXPECT_FALSE(stripped.DoGUI(0, 0, 0));
    }
    RecordingGUI gui;
    SetIIMGUI(&gui);
    // A second behaviour is made after the module is installed, because registration with the
    // module takes place while a behaviour is being added and enabled.
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Receiver>());
    EXPECT_EQ(gui.listed, &behaviour.GetGUINode());
    EXPECT_EQ(behaviour.GetGUIDisplayMask(), 6);
    EXPECT_TRUE(behaviour.DoGUI(0, 0, 2));
    // Adding registers the behaviour once, and the display index 2 given to DoGUI arrives in the
    // module together with the method name.
    EXPECT_EQ(gui.calls, (Strings{"add", "DoGUI 2 OnGUI"}));
    EXPECT_TRUE(behaviour.GetUseGUILayout());
    behaviour.SetEnabled(false);
    EXPECT_FALSE(behaviour.GetGUINode().IsLinked());
    // The recorder is a local object, so the global pointer to it has to be cleared before the
    // test ends.
    SetIIMGUI(nullptr);
}

class RecordingAudio : public IAudio
{
public:
    // The addresses of the two int members serve as handles: filter for the custom filter and dsp
    // for its processing unit. Their values are not used, only their identity.
    void* CreateCustomFilter(::Object&) override { return &filter; }
    void* GetOrCreateCustomFilterDSP(void* handle) override { return handle == &filter ? &dsp : nullptr; }
    void* GetCustomFilterDSP(void* handle) override { return GetOrCreateCustomFilterDSP(handle); }
    // A target other than dsp is recorded as a question mark, so a wrong handle shows up in the
    // compared strings.
    int32_t SetDSPBypass(void* target, bool bypass) override
    {
        calls.push_back(std::string(target == &dsp ? "dsp" : "?") + (bypass ? " bypassed" : " running"));
        return 0;
    }
    void DestroyCustomFilter(void* handle) override { calls.push_back(handle == &filter ? "released" : "?"); }

    int filter = 0;
    int dsp = 0;
    std::vector<std::string> calls;
};

TEST_F(ScriptBehaviourTest, ACustomAudioFilterFollowsTheBehaviour)
{
    GameObject& gameObject = MakeGameObject("audible");
    // This script has no OnAudioFilterRead, so it must get no filter even when an audio module is
    // present.
    ScriptBehaviour& silent = AddBehaviour(gameObject, ClassOf<Lifecycle>());
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Receiver>());
    EXPECT_EQ(behaviour.GetOrCreateAudioFilter(), nullptr) << "no audio module";
    RecordingAudio audio;
    SetIAudio(&audio);
    EXPECT_EQ(silent.GetOrCreateAudioFilter(), nullptr) << "no OnAudioFilterRead";
    // The plain getter does not create anything: it gives null until GetOrCreateAudioFilter has
    // made the filter, and the same unit afterwards.
    EXPECT_EQ(behaviour.GetAudioFilter(), nullptr);
    EXPECT_EQ(behaviour.GetOrCreateAudioFilter(), &audio.dsp);
    EXPECT_EQ(behaviour.GetAudioFilter(), &audio.dsp);
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    // Destroying the enabled behaviour first disables it and then lets the filter go. The four
    // recorded calls are therefore bypassed (off), running (on), bypassed and released (both from
    // destruction).
    DestroyObjectImmediate(&behaviour, false);
    EXPECT_EQ(audio.calls, (Strings{"dsp bypassed", "dsp running", "dsp bypassed", "released"}));
    SetIAudio(nullptr);
}

class RecordingAnimation : public IAnimation
{
public:
    // Stores the pointers it is handed without owning them, so the test can call the binding
    // directly later.
    void RegisterAnimationBinding(const ClassTypeRecord& classRecord, int bindingType, IAnimationBinding* binding) override
    {
        registered = &classRecord;
        type = bindingType;
        bound = binding;
    }

    const ClassTypeRecord* registered = nullptr;
    int type = 0;
    IAnimationBinding* bound = nullptr;
};

class AnimatedScriptBehaviourTest : public ScriptBehaviourTest
{
protected:
    void InstallScriptBehaviours() override
    {
        // The recorder has to be installed before the base class sets up script behaviours, since
        // that is when the animation binding is registered.
        SetIAnimation(&animation);
        ScriptBehaviourTest::InstallScriptBehaviours();
    }
    void RemoveScriptBehaviours() override
    {
        // Taken down in reverse order, so the recorder is still reachable while script behaviours
        // are being removed.
        ScriptBehaviourTest::RemoveScriptBehaviours();
        SetIAnimation(nullptr);
    }

    RecordingAnimation animation;
};

TEST_F(AnimatedScriptBehaviourTest, TheEnabledFlagIsAnimatedAsABool)
{
    // Null here would mean that setting up script behaviours did not register a binding; the
    // remaining checks all work through it.
    ASSERT_NE(animation.bound, nullptr);
    EXPECT_EQ(animation.registered, &ScriptBehaviour::s_ClassTypeRecord);
    EXPECT_EQ(animation.type, 24);
    const IAnimationBinding& binding = *animation.bound;
    GenericBinding generic;
    // The binding answers for one name only, and for that name only with the second argument
    // false.
    EXPECT_TRUE(binding.GenerateBinding(core::string("m_Enabled"), false, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Enabled"), true, generic));
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Name"), false, generic));

    GameObject& gameObject = MakeGameObject("animated");
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Lifecycle>());
    BoundCurve bound;
    EXPECT_EQ(binding.BindValue(behaviour, generic, bound), &PlainType::Bool);
    struct Case
    {
        float value;
        bool enabled;
    };
    // The flag turns on when the value's distance from zero exceeds 0.001. Exactly 0.001 or -0.001
    // is still off, while 0.002 and -0.002 are on. The values alternate so that each one has to
    // change the flag, starting from an enabled behaviour.
    for (const Case& c : {Case{0.0005f, false}, Case{0.002f, true}, Case{0.001f, false}, Case{-0.002f, true},
                          Case{-0.001f, false}})
    {
        binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(behaviour.GetEnabled(), c.enabled) << c.value;
        // Reading gives the flag as 1 or 0, not the number written: after 0.002 it returns 1.
        EXPECT_EQ(binding.GetFloatValue(bound), c.enabled ? 1.0f : 0.0f);
    }
    // The flag is a number and refers to no object, so the object reference query answers 0.
    EXPECT_EQ(binding.GetObjectReferenceValue(bound), 0);
    EXPECT_EQ(binding.CurveAttributeToSerializedPath(behaviour, generic), "");
}
}
}
