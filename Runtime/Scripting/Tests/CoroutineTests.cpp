/*
 * Drives coroutines of a managed Runner script through CoroutineCalls and checks the order of
 * their steps by the events the script records. The fixture keeps one behaviour whose own Start
 * has already run; a test starts enumerators on it, moves time on with RunFrame or a single
 * m_Delayed->Update pass, and compares what TakeEvents hands back since the last call. Two native
 * states show what is left over: the behaviour's coroutine list and the number of calls queued in
 * m_Delayed. Runner's static fields choose what its enumerators yield, so they are set before the
 * start that reads them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "artifacts/generated/common/runtime/AsyncOperationWrapper.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;
using Strings = std::vector<std::string>;

// Holds one active game object with one Runner behaviour. The managed instance is kept as self,
// since the internal calls take the managed object and not the native behaviour.
class CoroutineTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        gameObject = &MakeGameObject("runner");
        behaviour = &AddBehaviour(*gameObject, ClassOf<Runner>());
        self = behaviour->GetInstance();
        // Its Start runs now, so that only the tests' own calls stay queued.
        m_Delayed->Update(kDelayedCallEarlyInFrame);
        // Drops what the set-up itself recorded, so a test's first TakeEvents holds only its own
        // steps.
        TakeEvents();
    }

    Runner& Script() { return *static_cast<Runner*>(self); }
    // The method call only makes the enumerator. StartCoroutineWithEnumerator runs its first step
    // before returning, which is why tests find the "0" event without running a frame. The result
    // is the managed coroutine object, usable for waiting or stopping.
    ScriptingObjectPtr Start(orrery::Enumerator (Runner::*method)())
    {
        return CoroutineCalls::StartCoroutineWithEnumerator(self, (Script().*method)().AsObject());
    }
    size_t ListedCoroutines()
    {
        // The list is a ring whose head node sits in the behaviour, so the walk ends on coming
        // back to the head. An empty list has a head that points to itself and counts 0.
        size_t count = 0;
        for (CoroutineListNode* node = behaviour->GetCoroutineList().next; node != &behaviour->GetCoroutineList();
             node = node->next)
            ++count;
        return count;
    }

    GameObject* gameObject = nullptr;
    ScriptBehaviour* behaviour = nullptr;
    ScriptingObjectPtr self = nullptr;
};

TEST_F(CoroutineTest, ThreeNullsAndAnEndTakeAStepPerFrameAndFreeTheRecord)
{
    // Started from Start, which yields the enumerator of ThreeNulls: the first step runs in the same pass.
    Runner::s_StartsCoroutine = true;
    // The fixture's script has already had its Start, so the flag acts only on this second one,
    // whose Start runs in the RunFrame below.
    GameObject& other = MakeGameObject("starter");
    ScriptBehaviour& started = AddBehaviour(other, ClassOf<Runner>());
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.ThreeNulls 0"}));
    // Each yielded null costs one frame: step 0 came in the first frame, then 1, 2 and the end
    // follow in the next three.
    for (const char* step : {"Runner.ThreeNulls 1", "Runner.ThreeNulls 2", "Runner.ThreeNulls end"})
    {
        RunFrame();
        EXPECT_EQ(TakeEvents(), (Strings{step}));
    }
    // A head pointing to itself means the record has left the list. With the queue empty too, the
    // extra frame below has nothing to resume.
    EXPECT_EQ(started.GetCoroutineList().next, &started.GetCoroutineList());
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
    RunFrame();
    EXPECT_EQ(TakeEvents(), Strings{});
}

TEST_F(CoroutineTest, AYieldedEnumeratorRunsAtOnceAndItsEndContinuesTheOuterOne)
{
    // Outer yields the enumerator of Inner, which becomes a coroutine of its own: two are listed
    // although the test started one. Inner's first step runs inside this call, and its end resumes
    // Outer in the same frame rather than a frame later.
    Start(&Runner::Outer);
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Outer 0", "Runner.Inner 0"}));
    EXPECT_EQ(ListedCoroutines(), 2u);
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Inner end", "Runner.Outer end"}));
}

TEST_F(CoroutineTest, AFinishedCoroutineContinuesItsWaiterAtOnceARunningOneOnlyOneWaiter)
{
    // Quick is run to its end before anyone waits for it. Awaiting the finished coroutine must go
    // straight on, so both Await events appear without a frame in between.
    ScriptingObjectPtr quick = Start(&Runner::Quick);
    ASSERT_NE(quick, nullptr);
    RunFrame();
    TakeEvents();
    Runner::s_Awaited = quick;
    Start(&Runner::Await);
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Await 0", "Runner.Await end"}));

    // This Quick is still running, so the first Await becomes its waiter. A coroutine has room for
    // one waiter only: the second Await is reported, with the behaviour as the message's object,
    // and is left without a continuation.
    Runner::s_Awaited = Start(&Runner::Quick);
    Start(&Runner::Await);
    LogCapture log("Another coroutine");
    Start(&Runner::Await);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Another coroutine is already waiting for this coroutine!\n"
                                           "Currently only one coroutine can wait for another coroutine!");
    EXPECT_EQ(log.GetEntries()[0].instanceID, behaviour->GetInstanceID());
    TakeEvents();
    // One frame is enough for Quick to end and resume its waiter; the second would show a late
    // resume of the refused one.
    RunFrame();
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Quick end", "Runner.Await end"})) << "the second waiter never resumes";
}

TEST_F(CoroutineTest, StoppingAWaitingCoroutineUnlinksItFromTheOneItWaitsFor)
{
    ScriptingObjectPtr inner = Start(&Runner::Quick);
    Runner::s_Awaited = inner;
    ScriptingObjectPtr waiting = Start(&Runner::Await);
    // The record may be read directly because Quick is still running after its first step.
    Coroutine* innerRecord = CoroutineFromManaged(inner);
    ASSERT_NE(innerRecord->waiter, nullptr);
    // The stop must clear the link from the other side as well. With waiter left set, the end of
    // Quick in the next frame would continue a coroutine that was already stopped.
    CoroutineCalls::StopCoroutineObject(self, waiting);
    EXPECT_EQ(innerRecord->waiter, nullptr);
    EXPECT_EQ(ListedCoroutines(), 1u);
    TakeEvents();
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Quick end"}));
    // Stops that find nothing do nothing.
    CoroutineCalls::StopCoroutine(self, orrery::String::New("Missing"));
    CoroutineCalls::StopAllCoroutines(self);
    CoroutineCalls::StopCoroutineViaEnumerator(self, Script().Quick().AsObject());
}

TEST_F(CoroutineTest, StopsByNameAndEnumeratorCancelTheirContinuations)
{
    CoroutineCalls::StartCoroutine(self, orrery::String::New("ThreeNulls"), nullptr);
    // The enumerator is kept in a variable because the stop below has to name the same object that
    // was started; another call of Quick would make a new one.
    orrery::Object* enumerator = Script().Quick().AsObject();
    CoroutineCalls::StartCoroutineWithEnumerator(self, enumerator);
    // Each of the two coroutines waits for its next frame with one queued call. The stops have to
    // remove these calls along with the records, or the manager would resume a coroutine that is
    // gone.
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 2u);
    CoroutineCalls::StopCoroutine(self, orrery::String::New("ThreeNulls"));
    CoroutineCalls::StopCoroutineViaEnumerator(self, enumerator);
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
    EXPECT_EQ(ListedCoroutines(), 0u);
    TakeEvents();
    RunFrame();
    EXPECT_EQ(TakeEvents(), Strings{});
}

TEST_F(CoroutineTest, DeactivationStopsEveryCoroutineDisablingDoesNot)
{
    Start(&Runner::ThreeNulls);
    // Disabling leaves the coroutine running: step 1 is recorded in a frame where the behaviour is
    // off.
    behaviour->SetEnabled(false);
    RunFrame();
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.ThreeNulls 0", "Runner.ThreeNulls 1"}));
    // Deactivation ends the coroutine for good. Activating the object again does not restart it,
    // and the two frames that would have brought step 2 and the end record nothing.
    gameObject->SetActive(false);
    gameObject->SetActive(true);
    RunFrame();
    RunFrame();
    EXPECT_EQ(TakeEvents(), Strings{});
    EXPECT_EQ(ListedCoroutines(), 0u);
}

TEST_F(CoroutineTest, DestroyingTheBehaviourWithoutDeactivationStopsItsCoroutinesToo)
{
    Start(&Runner::ThreeNulls);
    Start(&Runner::Outer);
    // Taking the component off its game object first means that no deactivation stops the
    // coroutines, so the destruction has to do it. At this point three are waiting or queued:
    // ThreeNulls, Outer and the Inner that Outer yielded.
    gameObject->RemoveComponentAtIndex(static_cast<size_t>(gameObject->FindComponentIndex(behaviour)));
    DestroyAndFreeObject(behaviour);
    // The behaviour is freed by now, so the checks read the queue and the events and not its list.
    // A call still queued here would run on freed memory in the next frame.
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
    TakeEvents();
    RunFrame();
    EXPECT_EQ(TakeEvents(), Strings{});
}

TEST_F(CoroutineTest, WaitsResumeInTheirPasses)
{
    // End of frame: the same frame's end-of-frame pass.
    Runner::s_WaitKind = 1;
    Start(&Runner::Waits);
    m_Delayed->Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Waits 0", "Runner.Waits end"}));
    // Zero seconds: the next frame at the earliest.
    Runner::s_WaitKind = 0;
    Start(&Runner::Waits);
    // A later pass of the same frame must not resume the wait, even though zero seconds have
    // already gone by.
    m_Delayed->Update(kDelayedCallAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Waits 0"}));
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Waits end"}));
    // Seconds count on the frame clock.
    Runner::s_Seconds = 2.0f;
    Start(&Runner::Waits);
    RunFrame();
    // The clock is set by hand, so the two-second wait is over without any real time passing.
    m_Time = 2.0;
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Waits 0", "Runner.Waits end"}));
    // The fixed step.
    Runner::s_WaitKind = 2;
    Start(&Runner::Waits);
    m_Delayed->Update(kDelayedCallFixedStep);
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.Waits 0", "Runner.Waits end"}));

    LogCapture log("float.NaN");
    Runner::s_WaitKind = 0;
    // A NaN compares false with every time, so such a wait could never become due. The start
    // reports it at once instead of leaving the coroutine hanging silently.
    Runner::s_Seconds = std::nanf("");
    Start(&Runner::Waits);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.");
}

TEST_F(CoroutineTest, AnExceptionInMoveNextEndsTheCoroutine)
{
    LogCapture log("step failed");
    Start(&Runner::Throws);
    RunFrame();
    // The exception is logged once and ends the coroutine: it leaves both the list and the queue,
    // so no later frame steps the failed enumerator again.
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(ListedCoroutines(), 0u);
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
}

// An operation finished by hand. The test sets done and then sends the completion event itself, so
// it decides the exact moment at which a waiting coroutine goes on.
class PendingOperation : public AsyncOperation
{
public:
    PendingOperation() : AsyncOperation(kMemTest) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

TEST_F(CoroutineTest, AnOperationContinuesItsCoroutineOnCompletionAndIsYieldedOnce)
{
    auto* operation = FENRA_NEW(PendingOperation, kMemTest)();
    // The test's own reference, dropped by the first Release below. The wrapper holds another, so
    // the operation lives until the second Release.
    operation->AddRef();
    ScriptingObjectPtr wrapper = WrapAsyncOperation(operation);
    ASSERT_NE(wrapper, nullptr);
    Runner::s_Operation = wrapper;
    Start(&Runner::YieldsOperation);
    // The coroutine hangs on the operation's completion callback instead of a frame. There is one
    // such callback, which is why a second coroutine yielding the same operation is refused with a
    // message.
    EXPECT_TRUE(operation->HasCompletionCallback());
    LogCapture log("already being yielded");
    Start(&Runner::YieldsOperation);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "This asynchronous operation is already being yielded from another coroutine. "
                                           "An asynchronous operation can only be yielded once.");
    RunFrame();
    // The refused coroutine does not wait for the operation and reaches its end here, while the
    // first one has recorded only its step 0.
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.YieldsOperation 0", "Runner.YieldsOperation 0", "Runner.YieldsOperation end"}));
    operation->done = true;
    // The event resumes the first coroutine inside this call; no frame is run before its end is
    // checked.
    operation->InvokeCompletionEvent();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.YieldsOperation end"}));
    EXPECT_EQ(ListedCoroutines(), 0u);
    operation->Release();
    // The wrapper's reference, which its finaliser would drop.
    ScriptingObjectSetCachedPtr(wrapper, nullptr);
    // The links are cut in both directions before the last reference goes, so a wrapper finalized
    // later finds no native pointer to release a second time.
    operation->SetManagedWrapper(nullptr);
    operation->Release();
}

TEST_F(CoroutineTest, ACollectedCoroutineObjectLeavesItsCoroutineRunning)
{
    // The returned object is dropped on purpose, so the test holds no reference to it. If
    // finalizing it tore down the native record, steps 1, 2 and the end would be missing below.
    Start(&Runner::ThreeNulls);
    // The managed Coroutine is unreachable: the frame's clean-up may finalize it.
    orrery_api_collect_garbage();
    orrery_api_run_pending_finalizers();
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.ThreeNulls 0", "Runner.ThreeNulls 1", "Runner.ThreeNulls 2",
                                     "Runner.ThreeNulls end"}));
    EXPECT_EQ(ListedCoroutines(), 0u);
    // A managed object that survived the first collection can be finalized here, after its
    // coroutine has ended.
    orrery_api_collect_garbage();
    orrery_api_run_pending_finalizers();
}

// Internal calls ------------------------------------------------------------------------------

TEST_F(CoroutineTest, TheStartsCheckTheirArgumentsThenTheirSelf)
{
    orrery::String* name = orrery::String::New("ThreeNulls");
    // Self and name are both null; this is the message of a null argument. A self whose native
    // object was destroyed gives the same exception type with an empty text, as the end of this
    // test shows.
    EXPECT_EQ(RaisedMessage([&] { CoroutineCalls::StartCoroutine(nullptr, nullptr, nullptr); }),
              "NullReferenceException: (null)");
    EXPECT_EQ(RaisedMessage([&] { CoroutineCalls::StopCoroutineObject(self, nullptr); }),
              "NullReferenceException: (null)");
    // The wrapper of a game object is a live engine object but no ScriptBehaviour, so it gets past
    // the null checks and fails on its type.
    ScriptingObjectPtr notAScript = GetOrCreateScriptingObject(gameObject);
    EXPECT_EQ(RaisedMessage([&] { CoroutineCalls::StartCoroutine(notAScript, name, nullptr); }),
              "ArgumentException: Coroutines can only be started from a ScriptBehaviour");
    // The string stands where an enumerator belongs. It only has to be non-null, because the check
    // of self raises before it is used.
    EXPECT_EQ(RaisedMessage([&] { CoroutineCalls::StopCoroutineViaEnumerator(notAScript, name); }),
              "ArgumentException: Coroutines can only be stopped on a ScriptBehaviour");

    // An argument passes to the coroutine's method; a missing method or an inactive object is reported.
    EXPECT_NE(CoroutineCalls::StartCoroutine(self, orrery::String::New("TakesArgument"), orrery::Box(int32_t{4})), nullptr);
    EXPECT_EQ(TakeEvents(), (Strings{"Runner.TakesArgument 4"}));
    LogCapture log("Coroutine");
    // A start that fails for these reasons logs and returns null; it raises nothing into managed
    // code.
    EXPECT_EQ(CoroutineCalls::StartCoroutine(self, orrery::String::New("Missing"), nullptr), nullptr);
    gameObject->SetActive(false);
    EXPECT_EQ(CoroutineCalls::StartCoroutine(self, name, nullptr), nullptr);
    EXPECT_EQ(CoroutineCalls::StartCoroutineWithEnumerator(self, Script().Quick().AsObject()), nullptr);
    // One message for each null result above, in the same order. The start by enumerator has no
    // method name to quote.
    const Strings expected = {
        "Coroutine 'Missing' couldn't be started!",
        "Coroutine 'ThreeNulls' couldn't be started because the the game object 'runner' is inactive!",
        "Coroutine couldn't be started because the the game object 'runner' is inactive!",
    };
    ASSERT_EQ(log.GetEntries().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log.GetEntries()[i].message, expected[i]);
    gameObject->SetActive(true);
    RunFrame();
    EXPECT_EQ(TakeEvents(), Strings{}) << "nothing started on the inactive object runs later";

    // The managed object outlives the native one, so self is still a valid pointer here, but its
    // link to the behaviour has been cut.
    DestroyObjectImmediate(behaviour, false);
    EXPECT_EQ(RaisedMessage([&] { CoroutineCalls::StartCoroutine(self, name, nullptr); }), "NullReferenceException: ");
}

TEST_F(CoroutineTest, InvokeRepeatingChecksItsRate)
{
    orrery::String* name = orrery::String::New("OnTestNotice");
    // A rate of zero is accepted and queues one call, although it lies below the limit that the
    // other rates are held to.
    EXPECT_EQ(RaisedMessage([&] { CoroutineCalls::InvokeRepeating(self, name, 0.0f, 0.0f); }), "none");
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 1u);
    // 0.000001 is a tenth of the limit of 0.00001 and -1 is negative: both raise, and the count
    // after the loop shows that neither queued a call.
    for (float rate : {0.000001f, -1.0f})
        EXPECT_EQ(RaisedMessage([&] { CoroutineCalls::InvokeRepeating(self, name, 0.0f, rate); }),
                  "FenraException: Invoke repeat rate has to be larger than 0.00001F)")
            << rate;
    CoroutineCalls::CancelInvoke(self, orrery::String::New("Never"));
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 1u);
    // A single call joins the repeating one, so that CancelInvokeAll has one of each kind to
    // remove.
    CoroutineCalls::Invoke(self, name, 0.0f);
    CoroutineCalls::CancelInvokeAll(self);
    EXPECT_EQ(m_Delayed->GetQueuedCallCount(), 0u);
}
}
}
