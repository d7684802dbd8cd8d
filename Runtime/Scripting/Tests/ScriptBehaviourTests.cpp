#include <gtest/gtest.h>

#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;
using Strings = std::vector<std::string>;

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

void SendPing(GameObject& gameObject, int32_t value)
{
    MessageData data;
    data.SetData(value, &PlainType::Int);
    gameObject.SendEngineMessage(MessageNamed("OnTestPing"), data);
}

// Lifecycle ---------------------------------------------------------------------------------

TEST_F(ScriptBehaviourTest, ABehaviourRunsItsMessagesInLifecycleOrder)
{
    GameObject& gameObject = MakeGameObject("hero");
    AddBehaviour(gameObject, ClassOf<Lifecycle>());
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Awake", "Lifecycle.OnEnable"}));
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Start", "Lifecycle.FixedUpdate", "Lifecycle.Update",
                                     "Lifecycle.LateUpdate"}));
    gameObject.SetActive(false);
    gameObject.SetActive(true);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.OnDisable", "Lifecycle.OnEnable"}));
    DestroyObjectImmediate(&gameObject, false);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.OnDisable", "Lifecycle.OnDestroy"}));
}

TEST_F(ScriptBehaviourTest, StartComesFromTheDelayedCallOrBeforeTheFirstUpdateButOnlyOnce)
{
    GameObject& gameObject = MakeGameObject("starter");
    AddBehaviour(gameObject, ClassOf<StartOnly>());
    AddBehaviour(gameObject, ClassOf<MainAndStart>());
    GetBehaviourManager().Update();
    EXPECT_EQ(TakeEvents(), (Strings{"MainAndStart.Main", "MainAndStart.Start", "MainAndStart.Update"}));
    m_Delayed->Update(kDelayedCallAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Strings{"StartOnly.Start"}));
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"MainAndStart.Update"}));
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
}

TEST_F(ScriptBehaviourTest, DisablingBeforeTheDelayedStartCancelsItAndEnablingQueuesItAgain)
{
    GameObject& gameObject = MakeGameObject("late");
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<StartOnly>());
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 1u);
    behaviour.SetEnabled(false);
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
    behaviour.SetEnabled(true);
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 1u);
    RunFrame();
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"StartOnly.Start"}));
}

TEST_F(ScriptBehaviourTest, WhatAwakeDoesDecidesWhatFollows)
{
    struct Case
    {
        int action;
        Strings events;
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
        AwakeAction::s_Action = c.action;
        GameObject& gameObject = MakeGameObject("awake");
        const int gameObjectID = gameObject.GetInstanceID();
        LogCapture log("awake failed");
        ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<AwakeAction>());
        EXPECT_EQ(log.GetEntries().size(), c.action == 2 ? 1u : 0u);
        if (Object::FindLiveObject(gameObjectID) != nullptr)
        {
            EXPECT_EQ(behaviour.GetEnabled(), c.enabledAfter);
            RunFrame();
            DestroyObjectImmediate(&gameObject, false);
        }
        EXPECT_EQ(TakeEvents(), c.events);
    }
}

TEST_F(ScriptBehaviourTest, AwakeWaitsForActivationAndOnDisableForAwake)
{
    GameObject& active = MakeGameObject("active");
    AddBehaviour(active, ClassOf<Lifecycle>(), false);
    EXPECT_EQ(TakeEvents(), (Strings{"Lifecycle.Awake"}));

    GameObject& inactive = MakeGameObject("inactive", nullptr, false);
    AddBehaviour(inactive, ClassOf<Lifecycle>());
    RunFrame();
    DestroyObjectImmediate(&inactive, false);
    EXPECT_EQ(TakeEvents(), Strings{});
}

TEST_F(ScriptBehaviourTest, AScriptableObjectHostIsAwokenAtCreationAndDisabledAtDestruction)
{
    ScriptingObjectPtr instance = CreateScriptableObjectFromType(TypeOf(ClassOf<Settings>()), true);
    ASSERT_NE(instance, nullptr);
    ScriptBehaviour& host = NativeOf(instance);
    EXPECT_TRUE(host.IsScriptableObjectHost());
    EXPECT_EQ(TakeEvents(), (Strings{"Settings.Awake", "Settings.OnEnable"}));
    DestroyObjectImmediate(&host, false);
    EXPECT_EQ(TakeEvents(), (Strings{"Settings.OnDisable", "Settings.OnDisableINTERNAL", "Settings.OnDestroy"}));
    EXPECT_EQ(ScriptingObjectGetCachedPtr(instance), nullptr);
}

TEST_F(ScriptBehaviourTest, StateMachineBehavioursAreLeftToTheAnimator)
{
    // Stored in an asset and not shared: no Awake at load.
    GameObject& gameObject = MakeGameObject("animated");
    auto* stored = static_cast<ScriptBehaviour*>(Object::ProduceObject(
        ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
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
        ClearScriptMethodNameCache();
        ScriptBehaviour& machine = AddBehaviour(gameObject, ClassOf<Machine>());
        EXPECT_EQ(TakeEvents(), (Strings{"Machine.Awake", "Machine.OnEnable"}));
        RunFrame();
        SendPing(gameObject, 1);
        EXPECT_EQ(TakeEvents(), Strings{});
        DestroyObjectImmediate(&machine, false);
        TakeEvents();
    }
}

// Engine messages and calls -----------------------------------------------------------------

TEST_F(ScriptBehaviourTest, EnabledOnlyMessagesSkipDisabledBehaviours)
{
    GameObject& gameObject = MakeGameObject("listener");
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Receiver>());
    EXPECT_NE(behaviour.GetMessageMask() & (1u << MessageNamed("OnTestPing").messageIndex), 0u);
    SendPing(gameObject, 7);
    gameObject.SendEngineMessage(MessageNamed("OnTestNotice"));
    behaviour.SetEnabled(false);
    SendPing(gameObject, 8);
    gameObject.SendEngineMessage(MessageNamed("OnTestNotice"));
    EXPECT_EQ(TakeEvents(), (Strings{"Receiver.OnTestPing 7", "Receiver.OnTestNotice", "Receiver.OnTestNotice"}));
}

TEST_F(ScriptBehaviourTest, OneArgumentCallsAreCheckedAndConverted)
{
    GameObject& gameObject = MakeGameObject("callee");
    ScriptBehaviour& behaviour = AddBehaviour(gameObject, ClassOf<Receiver>());
    auto method = [&](const char* name) { return behaviour.FindMethod(name); };
    LogCapture log("Failed to call function");
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeDouble"), orrery::Box(int32_t{3}));
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeInt"), orrery::Box(2.75f));
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeObject"), orrery::Box(1.0f));
    behaviour.InvokeMethodOrCoroutineChecked(method("OnTestNotice"), orrery::Box(1.0f));
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeInt"), nullptr);
    behaviour.InvokeMethodOrCoroutineChecked(method("TakeTwo"), orrery::Box(int32_t{1}));
    EXPECT_EQ(TakeEvents(), (Strings{"Receiver.TakeDouble 3.000000", "Receiver.TakeInt 2", "Receiver.TakeObject",
                                     "Receiver.OnTestNotice"}));
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Failed to call function TakeInt of class Receiver\n"
                                           "Calling function TakeInt with no parameters but the function requires 1.");
    EXPECT_EQ(log.GetEntries()[1].message, "Failed to call function TakeTwo of class Receiver\n"
                                           "Calling function TakeTwo with 1 parameter but the function requires 2.");
    EXPECT_TRUE(behaviour.CallMethodByName("OnTestNotice"));
    EXPECT_FALSE(behaviour.CallMethodByName("Missing"));
}
}
}
