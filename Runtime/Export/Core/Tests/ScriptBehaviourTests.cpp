// Managed scripts with their delayed calls and coroutines, stepped by the
// engine's coroutine driver and delayed-call manager frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/SetupCoroutine.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Export/Core/Tests/SceneClasses.h"

namespace export_test
{
namespace
{
using orrery::ClassOf;
using orrery::Enumerator;
using orrery::String;

// One list serves all Movers of the process, since the static lives on between tests. That is why
// SetUp clears it and TakeSteps empties it as it reads: an expectation then sees just the steps
// recorded since the last take.
std::vector<std::string>& BehaviourSteps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

// A script whose coroutines and invoked methods record their steps.
class Mover : public FenraEngine::ScriptBehaviour
{
public:
    // The co_return makes this a coroutine although it has no yield, so its first step is also its
    // last.
    Enumerator Quick()
    {
        BehaviourSteps().push_back("quick");
        co_return;
    }
    // Each label is recorded before its yield. "null 0" therefore belongs to the first step, taken
    // inside StartCoroutine, and "nulls end" needs a fourth step after the third yield.
    Enumerator ThreeNulls()
    {
        for (int i = 0; i < 3; ++i)
        {
            BehaviourSteps().push_back("null " + std::to_string(i));
            co_yield nullptr;
        }
        BehaviourSteps().push_back("nulls end");
    }
    // The wait is built in the body, not by the caller, so Construct runs during the first step,
    // inside StartCoroutine. A message caused by a bad value is logged by the time StartCoroutine
    // returns.
    Enumerator Seconds(float seconds)
    {
        auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
        wait->Construct(seconds);
        co_yield wait;
        BehaviourSteps().push_back("seconds end");
    }
    // Yields the handle of another coroutine and records nothing until it is resumed, so its label
    // in the steps proves that the awaited coroutine let it go on.
    Enumerator Await(orrery::String* label, FenraEngine::Coroutine* other)
    {
        co_yield other;
        BehaviourSteps().push_back(label->ToUtf8() + " end");
    }
    Enumerator RealSeconds(float seconds)
    {
        auto* wait = orrery::New<FenraEngine::WaitForRealSeconds>();
        wait->Construct(seconds);
        co_yield wait;
        BehaviourSteps().push_back("real end");
    }
    // The argument arrives as a plain object when the coroutine is started by name. The
    // static_cast checks nothing, so callers must pass a String.
    Enumerator Named(orrery::Object* label)
    {
        BehaviourSteps().push_back(static_cast<String*>(label)->ToUtf8());
        co_yield nullptr;
        BehaviourSteps().push_back("named end");
    }
    void Ping() { BehaviourSteps().push_back("ping"); }
    void Pong() { BehaviourSteps().push_back("pong"); }
};

// Just the methods that the tests look up by name are listed. Quick, Seconds, Await and
// RealSeconds are called directly from C++ and need no entry; a method newly started or invoked by
// name has to be added here.
const orrery::MethodDefinition kMoverMethods[] = {ORRERY_METHOD(Mover, ThreeNulls), ORRERY_METHOD(Mover, Named),
                                                  ORRERY_METHOD(Mover, Ping), ORRERY_METHOD(Mover, Pong)};
const orrery::ClassDefinition kScriptBehaviourClasses[] = {
    {.namespaceName = "ScriptTests", .name = "Mover", ORRERY_CLASS(Mover), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .methods = kMoverMethods},
};
const orrery::AssemblyDefinition kScriptBehaviourAssembly{"ScriptApiTests", kScriptBehaviourClasses};

// The delayed calls' clock: a frame count and seconds of game time.
struct FrameClock : DelayedCallTimeSource
{
    // The three clocks give the same value, so a delayed call comes due at the same moment
    // whichever of them it is measured against.
    double GetCurTime() const override { return time; }
    double GetFixedTime() const override { return time; }
    double GetVariableTime() const override { return time; }
    int32_t GetFrameCount() const override { return frame; }
    int32_t frame = 0;
    double time = 0.0;
};

// Builds the managers a script needs around the managed API fixture and steps the delayed calls by
// hand. Time stands still unless a test calls RunFrame or moves m_Clock itself, so results do not
// depend on the speed of the machine.
class ScriptBehaviourApiTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        BehaviourSteps().clear();
        orrery::RegisterAssembly(kScriptBehaviourAssembly);
        ManagedApiTest::SetUp();
        StartSceneClasses();
        CreateBehaviourManagers();
        // Held by pointer so that the manager can be made here, after the base set-up, and
        // destroyed at a chosen point of TearDown instead of with the fixture's members.
        m_Delayed = std::make_unique<ScopedManager<DelayedCallManager>>(kDelayedCallManagerSlot);
        (*m_Delayed)->SetTimeSource(&m_Clock);
    }
    void TearDown() override
    {
        // Objects are destroyed first, while the managers they may be registered with still exist;
        // the steps after that undo SetUp in reverse. Ids are kept instead of pointers, so an
        // object that is already gone is simply not found.
        for (int32_t id : m_Made)
            if (::Object* native = ::Object::FindLiveObject(id))
                DestroyObjectImmediate(native, false);
        m_Made.clear();
        m_Delayed.reset();
        DestroyBehaviourManagers();
        StopSceneClasses();
        ManagedApiTest::TearDown();
    }
    // This is the name given in kScriptBehaviourAssembly with ".dll" added; the two have to be
    // changed together.
    std::vector<const char*> ExtraAssemblies() const override { return {"ScriptApiTests.dll"}; }

    // A Mover on a new game object.
    Mover* MakeMover(const char* name = "Mover", bool active = true)
    {
        auto* gameObject = orrery::New<FenraEngine::GameObject>();
        gameObject->Construct(String::New(name));
        // Noted at once, so that TearDown destroys the game object whatever becomes of the test
        // afterwards.
        m_Made.push_back(gameObject->GetInstanceID());
        auto& native = *static_cast<::GameObject*>(gameObject->GetCachedPtr());
        auto* behaviour = static_cast<::ScriptBehaviour*>(::Object::ProduceObject(
            ::ScriptBehaviour::s_ClassTypeRecord, &::ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // The order matters: the behaviour joins its game object, then gets its script class, and
        // is awakened last, when it has both an owner and a class. The managed Mover is then read
        // from it with GetInstance.
        native.AddComponentInternal(*behaviour);
        behaviour->SetScriptFromClass(ClassOf<Mover>());
        behaviour->AwakeAfterLoad(kAwakeAfterCreation);
        // Done after the awakening, so an inactive Mover still has its managed instance and
        // differs from an active one just in the state of its game object.
        if (!active)
            gameObject->SetActive(false);
        return static_cast<Mover*>(behaviour->GetInstance());
    }

    // The delayed-call passes of one frame, a sixtieth of a second of game time on.
    void RunFrame()
    {
        // Frame and time move before the passes, so the calls of this frame are judged against the
        // new time. Six frames from zero give about 0.1 seconds.
        ++m_Clock.frame;
        m_Clock.time += 1.0 / 60.0;
        (*m_Delayed)->Update(kDelayedCallEarlyInFrame);
        (*m_Delayed)->Update(kDelayedCallFixedStep);
        (*m_Delayed)->Update(kDelayedCallAfterUpdate);
        (*m_Delayed)->Update(kDelayedCallEndOfFrame);
    }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }
    // Swapping with an empty vector hands over the steps and leaves the shared list empty in one
    // go.
    static std::vector<std::string> TakeSteps()
    {
        std::vector<std::string> steps;
        steps.swap(BehaviourSteps());
        return steps;
    }

    // Declared before m_Delayed, and so destroyed after it, because the manager is given this
    // clock's address.
    FrameClock m_Clock;
    std::unique_ptr<ScopedManager<DelayedCallManager>> m_Delayed;
    std::vector<int32_t> m_Made;
};

using Steps_ = std::vector<std::string>;

TEST_F(ScriptBehaviourApiTest, ACoroutineEndingWithoutAYieldRunsAtOnceAndGivesNull)
{
    Mover* mover = MakeMover();
    // A null handle here means that nothing is left to wait for. The recorded step is what tells
    // this from a refused start, which also gives null.
    EXPECT_EQ(mover->StartCoroutine(mover->Quick()), nullptr);
    EXPECT_EQ(TakeSteps(), Steps_{"quick"}) << "run to its end before StartCoroutine returned";
}

TEST_F(ScriptBehaviourApiTest, ThreeYieldsOfNullEndThreeFramesLater)
{
    Mover* mover = MakeMover();
    FenraEngine::Coroutine* handle = mover->StartCoroutine(mover->ThreeNulls());
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(handle->m_Ptr, nullptr);
    EXPECT_EQ(TakeSteps(), Steps_{"null 0"});
    // Each frame resumes the coroutine once. These two frames take it to its second and third
    // yields; the frame after them runs the code behind the last yield.
    RunFrames(2);
    EXPECT_EQ(TakeSteps(), (Steps_{"null 1", "null 2"}));
    RunFrame();
    EXPECT_EQ(TakeSteps(), Steps_{"nulls end"});
    RunFrames(2);
    EXPECT_TRUE(TakeSteps().empty());
    // The handle outlives its coroutine; its finalizer hands the record back.
    handle->Finalize();
    EXPECT_EQ(handle->m_Ptr, nullptr);
}

TEST_F(ScriptBehaviourApiTest, WaitForSecondsCountsGameTimeAndNaNNeverResumes)
{
    Mover* mover = MakeMover();
    mover->StartCoroutine(mover->Seconds(0.1f));
    // 0.1 seconds is six frames of a sixtieth, where rounding could decide whether the wait is
    // over. The test therefore looks after five frames (about 0.083) and after seven (about
    // 0.117), clear of that edge on both sides.
    RunFrames(5);
    EXPECT_TRUE(TakeSteps().empty());
    RunFrames(2);
    EXPECT_EQ(TakeSteps(), Steps_{"seconds end"});

    LogCapture log;
    // The start succeeds and gives a handle; the bad value is reported but does not refuse the
    // coroutine.
    EXPECT_NE(mover->StartCoroutine(mover->Seconds(std::numeric_limits<float>::quiet_NaN())), nullptr);
    EXPECT_TRUE(log.HasMessage("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time."));
    // A jump of a million seconds tells a wait that cannot end from one that is merely long.
    m_Clock.time += 1.0e6;
    RunFrames(3);
    EXPECT_TRUE(TakeSteps().empty());
}

TEST_F(ScriptBehaviourApiTest, OnlyOneCoroutineWaitsForAnother)
{
    Mover* mover = MakeMover();
    FenraEngine::Coroutine* awaited = mover->StartCoroutine(mover->ThreeNulls());
    mover->StartCoroutine(mover->Await(String::New("first"), awaited));
    // Capturing starts after the first waiter is in place, so the message can come from the second
    // one alone.
    LogCapture log;
    mover->StartCoroutine(mover->Await(String::New("second"), awaited));
    EXPECT_TRUE(log.HasMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                               "can wait for another coroutine!"));
    TakeSteps();
    // The awaited coroutine needs three frames to end, and the others leave room for its waiter.
    // "first end" appears and "second end" does not: the refused waiter is not resumed later
    // either.
    RunFrames(6);
    EXPECT_EQ(TakeSteps(), (Steps_{"null 1", "null 2", "nulls end", "first end"}));
}

TEST_F(ScriptBehaviourApiTest, StartingByNameStoppingAndRefusals)
{
    Mover* mover = MakeMover();
    EXPECT_NE(mover->StartCoroutine(String::New("Named"), String::New("by name")), nullptr);
    // The first steps ran inside the two starts, hence "by name" and "null 0". Stopping, once by
    // method name and once by handle, keeps the later steps from being recorded.
    mover->StopCoroutine(String::New("Named"));
    FenraEngine::Coroutine* nulls = mover->StartCoroutine(String::New("ThreeNulls"));
    mover->StopCoroutine(nulls);
    RunFrames(4);
    EXPECT_EQ(TakeSteps(), (Steps_{"by name", "null 0"}));

    // The casts choose the overload, because a bare nullptr would fit more than one of them.
    EXPECT_EQ(RaisedMessage([&] { mover->StartCoroutine(static_cast<orrery::IEnumerator*>(nullptr)); }),
              "NullReferenceException: (null)");
    EXPECT_EQ(RaisedMessage([&] { mover->StopCoroutine(static_cast<FenraEngine::Coroutine*>(nullptr)); }),
              "NullReferenceException: (null)");

    // Without the core library's enumerator methods nothing can be stepped: refused, not a crash.
    GetDomain().ClearCommonClasses();
    {
        LogCapture log;
        EXPECT_EQ(mover->StartCoroutine(mover->ThreeNulls()), nullptr);
        EXPECT_TRUE(log.HasMessage("Coroutine couldn't be started!"));
    }
    // Put back before the next refusal, so that the inactive game object is the one reason left
    // for it.
    GetDomain().SetupCommonClasses();

    Mover* idle = MakeMover("Sleeper", false);
    LogCapture log;
    EXPECT_EQ(idle->StartCoroutine(idle->ThreeNulls()), nullptr);
    EXPECT_TRUE(log.HasMessage("Coroutine couldn't be started because the the game object 'Sleeper' is inactive!"));
    RunFrame();
    // No steps were taken since the first refusal, so this covers both: neither refused coroutine
    // ran as far as "null 0".
    EXPECT_TRUE(TakeSteps().empty());
}

TEST_F(ScriptBehaviourApiTest, TheScriptMembersAreFoundByName)
{
    Mover* mover = MakeMover();
    mover->StartCoroutine(mover->ThreeNulls());
    // StopAllCoroutines is not among kMoverMethods, so the lookup by name has to reach the base
    // class.
    mover->Invoke(String::New("StopAllCoroutines"), 0.0f);
    RunFrames(4);
    EXPECT_EQ(TakeSteps(), Steps_{"null 0"}) << "the invoked stop ran before the coroutine's next step";
    // The same start as from a script, but with the method itself found by name. The "null 0"
    // below shows that the string argument led to the overload that takes a coroutine's name.
    FenraEngine::SetupCoroutine::InvokeMember(mover, String::New("StartCoroutine"), String::New("ThreeNulls"));
    EXPECT_EQ(TakeSteps(), Steps_{"null 0"});
}

TEST_F(ScriptBehaviourApiTest, InvokeRepeatingWithRateZeroIsAnInvokeAndTinyRatesRaise)
{
    Mover* mover = MakeMover();
    // With a rate of zero the call is made once: three frames give a single "ping".
    mover->InvokeRepeating(String::New("Ping"), 0.0f, 0.0f);
    // Two pending calls of the same name; the one CancelInvoke below removes both and leaves
    // "Ping" alone.
    mover->Invoke(String::New("Pong"), 0.0f);
    mover->Invoke(String::New("Pong"), 0.0f);
    mover->CancelInvoke(String::New("Pong"));
    RunFrames(3);
    EXPECT_EQ(TakeSteps(), Steps_{"ping"});

    // Half the smallest rate allowed, yet not zero, so it does not count as a plain Invoke. The
    // exact two pings counted further down show that the refused call scheduled nothing.
    EXPECT_EQ(RaisedMessage([&] { mover->InvokeRepeating(String::New("Ping"), 0.0f, 0.000005f); }),
              "FenraException: Invoke repeat rate has to be larger than 0.00001F)");
    mover->InvokeRepeating(String::New("Ping"), 0.0f, 1.0f / 60.0f);
    RunFrames(2);
    // Without a name it ends the repetition; the two frames after it add no third ping.
    mover->CancelInvoke();
    RunFrames(2);
    EXPECT_EQ(TakeSteps(), (Steps_{"ping", "ping"}));
}

TEST_F(ScriptBehaviourApiTest, WaitForRealSecondsIgnoresTheTimeScale)
{
    ScopedVirtualClock clock(0.0);
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    PlatformHost::SetVirtualClock(10.0);
    // Game time stops at scale zero, so just the virtual clock can end the wait.
    time->SetTimeScale(0.0f);
    // A second wait of the same length, asked directly, shows the condition itself beside the
    // coroutine that depends on it. Both begin at 10.0 and so end at 12.0.
    auto* wait = orrery::New<FenraEngine::WaitForRealSeconds>();
    wait->Construct(2.0f);
    Mover* mover = MakeMover();
    mover->StartCoroutine(mover->RealSeconds(2.0f));
    PlatformHost::SetVirtualClock(11.9);
    EXPECT_TRUE(wait->get_stillWaiting());
    EXPECT_TRUE(wait->MoveNext());
    // These frames advance the delayed calls' clock, which must not end a wait in real time.
    RunFrames(3);
    EXPECT_TRUE(TakeSteps().empty());
    // Exactly the end time: 10.0 + 2.0 already counts as over, while 11.9 did not.
    PlatformHost::SetVirtualClock(12.0);
    EXPECT_FALSE(wait->get_stillWaiting());
    RunFrames(2);
    EXPECT_EQ(TakeSteps(), Steps_{"real end"});
}
}
}
