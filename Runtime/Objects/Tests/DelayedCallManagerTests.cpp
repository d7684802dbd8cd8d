/*
 * Checks when DelayedCallManager runs, repeats, cancels and cleans up the calls queued with it.
 * The fixture gives the manager a clock that moves only when a test sets it, then drives the
 * passes by calling Update with a mask. Callbacks are plain functions, so they reach the running
 * test through the static s_Test and append their tags to m_Ran and m_CleanedUp. Those two lists,
 * with the queued call count, are what the tests compare. A call is tied to its owner by instance
 * ID, which lets a test destroy the owner while calls are waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
// Current and variable time share one field, while fixed time is separate and stays 0 in these
// tests.
class FakeClock : public DelayedCallTimeSource
{
public:
    double GetCurTime() const override { return time; }
    double GetFixedTime() const override { return fixedTime; }
    double GetVariableTime() const override { return time; }
    int32_t GetFrameCount() const override { return frame; }

    double time = 0.0;
    double fixedTime = 0.0;
    int32_t frame = 0;
};

class DelayedCallTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }
    void SetUp() override
    {
        s_Test = this;
        m_Manager = static_cast<DelayedCallManager*>(
            ObjectFactory<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetTimeSource(&m_Clock);
        m_Owner = ProduceTestObject<TestObjectBase>();
        // Kept apart from the pointer because a test may destroy the owner, after which m_Owner
        // must not be used.
        m_OwnerInstanceID = m_Owner->GetInstanceID();
    }
    void TearDown() override
    {
        // Calls still waiting are cleaned up here, and CountCleanup writes through s_Test. That
        // pointer is therefore reset last.
        m_Manager->ClearAll();
        DeleteObjectInPlace(m_Manager);
        // The owner is looked up again by its ID, since a test may already have destroyed it.
        DestroyAndFreeObject(Object::FindLiveObject(m_OwnerInstanceID));
        s_Test = nullptr;
    }

    // The user data of every call is an int tag recorded when the call runs.
    static int32_t Record(Object*, void* userData)
    {
        s_Test->m_Ran.push_back(*static_cast<int*>(userData));
        return 1;
    }
    // Answers 0, after which a one-shot call leaves the queue without its cleanup being run.
    // Record answers 1 and does get the cleanup.
    static int32_t RecordAndKeep(Object* object, void* userData)
    {
        Record(object, userData);
        return 0;
    }
    static void CountCleanup(void* userData) { s_Test->m_CleanedUp.push_back(*static_cast<int*>(userData)); }

    // The delay counts from the clock's present time: with the time at 1.0, a delay of 0 is due at
    // 1.0. The callback is also the key by which CancelCalls later finds the call, together with
    // the owner.
    void Queue(int* tag, int32_t mode, float delay, float repeatRate = 0.0f,
               DelayedCallManager::Callback callback = &Record)
    {
        m_Manager->CallDelayed(callback, m_Owner->GetInstanceID(), tag, &CountCleanup, mode, delay, repeatRate);
    }

public:
    static inline DelayedCallTest* s_Test = nullptr;
    FakeClock m_Clock;
    DelayedCallManager* m_Manager = nullptr;
    TestObjectBase* m_Owner = nullptr;
    int m_OwnerInstanceID = 0;
    std::vector<int> m_Ran;
    std::vector<int> m_CleanedUp;
    int m_Tags[4] = {0, 1, 2, 3};
};

TEST_F(DelayedCallTest, CallsRunByDueTimeAndTiesInQueueOrder)
{
    Queue(&m_Tags[0], 3, 2.0f);
    Queue(&m_Tags[1], 3, 1.0f);
    Queue(&m_Tags[2], 3, 1.0f);
    Queue(&m_Tags[3], 3, 1.0f);
    // At 1.5 the three calls due at 1.0 run in the order they were queued, while tag 0, due at
    // 2.0, goes on waiting.
    m_Clock.time = 1.5;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran, (std::vector<int>{1, 2, 3}));
    // The mask must match: a fixed-step-only call waits for mask 1.
    Queue(&m_Tags[1], 1, 0.0f);
    m_Clock.time = 3.0;
    m_Manager->Update(4);
    EXPECT_EQ(m_Ran.size(), 3u);
    // Mode 3 contains bit 1, so tag 0 can run in this pass too. The earlier mask 4 shares no bit
    // with mode 3 or mode 1, which is why nothing ran then.
    m_Manager->Update(1);
    // The fixed-step call is due at fixed time 0, before the one due at 2.
    EXPECT_EQ(m_Ran, (std::vector<int>{1, 2, 3, 1, 0}));
    // One-shot calls answering 1 release their data.
    EXPECT_EQ(m_CleanedUp.size(), 5u);
}

TEST_F(DelayedCallTest, ACallQueuedDuringAPassWaitsForALaterPass)
{
    // Static, so that the lambda below can use it without capturing it.
    static int inner = 9;
    auto queueFromCallback = [](Object* owner, void*) -> int32_t {
        s_Test->m_Manager->CallDelayed(&Record, owner->GetInstanceID(), &inner, nullptr, 3, 0.0f, 0.0f);
        return 0;
    };
    // There is no user data here, so no cleanup is given either: CountCleanup would dereference
    // the null pointer.
    m_Manager->CallDelayed(queueFromCallback, m_Owner->GetInstanceID(), nullptr, nullptr, 1, 0.0f, 0.0f);
    m_Manager->Update(1);
    // The inner call has no delay and its mode matches mask 1, yet it does not run in the pass
    // that queued it.
    EXPECT_TRUE(m_Ran.empty());
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran, (std::vector<int>{9}));
}

TEST_F(DelayedCallTest, NextFrameCallsWaitForTheNextFrameEvenWhenDue)
{
    m_Clock.frame = 10;
    // The negative delay makes the call overdue from the start, so the frame number alone holds it
    // back. Two passes in frame 10 show that the number of passes does not matter.
    Queue(&m_Tags[0], 2 | kDelayedCallNextFrame, -1.0f);
    m_Manager->Update(2);
    m_Manager->Update(2);
    EXPECT_TRUE(m_Ran.empty());
    m_Clock.frame = 11;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran.size(), 1u);
}

TEST_F(DelayedCallTest, RepetitionsFollowTheirDueTimesNotTheTimesTheyRan)
{
    m_Clock.time = 1.0;
    Queue(&m_Tags[0], 2, 0.0f, 0.5f);
    struct Step
    {
        double time;
        size_t runsSoFar;
    };
    // Due at 1.0, 1.5, 2.0, 2.5, 3.0 ...; a late pass catches up within the pass.
    for (Step step : {Step{1.2, 1}, Step{1.6, 2}, Step{1.9, 2}, Step{2.0, 3}, Step{3.1, 5}})
    {
        m_Clock.time = step.time;
        // If repetitions counted from the time they ran, the run at 1.2 would be followed by one
        // at 1.7 and the step at 1.6 would find nothing due. Counted from 1.0, the next is due at
        // 1.5 and runs. The step at 3.1 runs two, those due at 2.5 and 3.0.
        m_Manager->Update(2);
        EXPECT_EQ(m_Ran.size(), step.runsSoFar) << "at " << step.time;
    }
    // Repeating calls keep their data until they go.
    EXPECT_TRUE(m_CleanedUp.empty());
    m_Manager->CancelCalls(m_Owner->GetInstanceID(), &Record);
    // Five runs, but one cleanup: the data is released when the call is cancelled.
    EXPECT_EQ(m_CleanedUp.size(), 1u);
}

TEST_F(DelayedCallTest, RepetitionsDueAgainInAPassInterleaveWithTheOtherCallsByDueTime)
{
    // 0 repeats every 0.3 and 1 every 0.5 from 0; 2 is due at 0.55 and 3 at 1.0.
    Queue(&m_Tags[0], 2, 0.0f, 0.3f);
    Queue(&m_Tags[1], 2, 0.0f, 0.5f);
    Queue(&m_Tags[2], 2, 0.55f);
    Queue(&m_Tags[3], 2, 1.0f);
    m_Clock.time = 1.0;
    m_Manager->Update(2);
    // 0 at 0, .3, .6, .9; 1 at 0, .5, 1.0 (queued again after 3, which was queued first).
    EXPECT_EQ(m_Ran, (std::vector<int>{0, 1, 0, 1, 2, 0, 0, 3, 1}));
    // The two repeating calls remain, next due at about 1.2 and at 1.5.
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 2u);
}

TEST_F(DelayedCallTest, CallsQueuedBetweenPassesTakeTheirPlaceAmongTheWaitingOnes)
{
    static int tags[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Waiting calls at 5 and 7; then earlier ones queued with no free slot in front.
    Queue(&tags[0], 2, 5.0f);
    Queue(&tags[1], 2, 7.0f);
    // Runs nothing, as the time is 0 and the earliest call is due at 5.
    m_Manager->Update(2);
    Queue(&tags[2], 2, 6.0f);
    Queue(&tags[3], 2, 1.0f);
    Queue(&tags[4], 2, 0.5f);
    m_Clock.time = 1.0;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran, (std::vector<int>{4, 3}));
    // The pass freed the front: these (due at 6, 3 and 6) merge into it, one cancelled before it lands.
    Queue(&tags[5], 2, 5.0f);
    Queue(&tags[6], 2, 2.0f);
    Queue(&tags[7], 2, 5.0f, 0.0f, &RecordAndKeep);
    m_Manager->CancelCalls(m_Owner->GetInstanceID(), &RecordAndKeep);
    // Tag 7 is cleaned up at once by the cancellation, without having run.
    EXPECT_EQ(m_CleanedUp, (std::vector<int>{4, 3, 7}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 5u);
    m_Clock.time = 10.0;
    m_Manager->Update(2);
    // After 4 and 3 come tag 6 at 3, tag 0 at 5, tags 2 and 5 both at 6 in queue order, and tag 1
    // at 7.
    EXPECT_EQ(m_Ran, (std::vector<int>{4, 3, 6, 0, 2, 5, 1}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
}

TEST_F(DelayedCallTest, WithTheNextFrameBitARepeatingCallRunsOncePerFrame)
{
    Queue(&m_Tags[0], 2 | kDelayedCallNextFrame, 0.0f, 0.1f);
    m_Clock.frame = 1;
    m_Clock.time = 1.0;
    // At 1.0 many repetitions of 0.1 are overdue, but the frame bit lets one run and puts off the
    // rest to a later frame.
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran.size(), 1u);
    m_Clock.frame = 2;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran.size(), 2u);
}

TEST_F(DelayedCallTest, ATinyRepeatRateIsBoundedPerPassAndKeepsItsCadence)
{
    Queue(&m_Tags[0], 2, 0.0f, 0.25f);
    // A long stall: 4000 repetitions are due.
    m_Clock.time = 1000.0;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran.size(), size_t(DelayedCallManager::kMaxRepeatsPerPass));
    // The missed repetitions are skipped: the next one is due at 1000.25, on the 0.25 grid.
    m_Clock.time = 1000.2;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran.size(), size_t(DelayedCallManager::kMaxRepeatsPerPass));
    // 0.25 and 1000.25 have exact binary forms, so the due time can be met exactly here without a
    // rounding margin.
    m_Clock.time = 1000.25;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran.size(), size_t(DelayedCallManager::kMaxRepeatsPerPass) + 1);

    // A negative rate never becomes due later; the pass still ends.
    m_Manager->CancelCalls(m_Owner->GetInstanceID(), &Record);
    m_Ran.clear();
    // Each repetition would be due one second earlier than the last, so the limit per pass is what
    // ends the loop.
    Queue(&m_Tags[1], 2, 0.0f, -1.0f);
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran.size(), size_t(DelayedCallManager::kMaxRepeatsPerPass));
}

TEST_F(DelayedCallTest, CancellingTheNextCallFromACallbackKeepsTheWalkSound)
{
    // Runs first, because it ties with tag 1 at time 0 and was queued earlier. Cancelling by the
    // Record callback then removes tag 1 but spares tag 2, which uses RecordAndKeep.
    auto cancelNext = [](Object* owner, void*) -> int32_t {
        s_Test->m_Manager->CancelCalls(owner->GetInstanceID(), &Record);
        return 0;
    };
    m_Manager->CallDelayed(cancelNext, m_Owner->GetInstanceID(), nullptr, nullptr, 2, 0.0f, 0.0f);
    Queue(&m_Tags[1], 2, 0.0f);
    Queue(&m_Tags[2], 2, 0.5f, 0.0f, &RecordAndKeep);
    m_Clock.time = 1.0;
    m_Manager->Update(2);
    EXPECT_EQ(m_Ran, (std::vector<int>{2}));
    // Tag 1 is cleaned up by its cancellation. Tag 2 ran and answered 0, so it adds nothing.
    EXPECT_EQ(m_CleanedUp, (std::vector<int>{1}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
}

TEST_F(DelayedCallTest, AGoneOwnerDropsItsCallsAfterTheirCleanup)
{
    TestObjectBase* other = ProduceTestObject<TestObjectBase>();
    // The call repeats, so the empty queue at the end also shows that it is not queued again once
    // its owner is gone.
    m_Manager->CallDelayed(&Record, other->GetInstanceID(), &m_Tags[1], &CountCleanup, 2, 0.0f, 1.0f);
    DestroyAndFreeObject(other);
    m_Clock.time = 1.0;
    m_Manager->Update(2);
    EXPECT_TRUE(m_Ran.empty());
    EXPECT_EQ(m_CleanedUp, (std::vector<int>{1}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
}

TEST_F(DelayedCallTest, ClearingRunsPendingDestructionsAndEveryCleanup)
{
    auto destroyOwner = [](Object* owner, void*) -> int32_t {
        DestroyAndFreeObject(owner);
        return 1;
    };
    int ownerID = m_Owner->GetInstanceID();
    // Neither call is due before 5.0. ClearAll still runs this one, with mode 67, while the mode 3
    // call below is cleaned up without running.
    m_Manager->CallDelayed(destroyOwner, ownerID, nullptr, nullptr, 67, 5.0f, 0.0f);
    Queue(&m_Tags[2], 3, 5.0f);
    m_Manager->ClearAll();
    EXPECT_EQ(Object::FindLiveObject(ownerID), nullptr);
    EXPECT_TRUE(m_Ran.empty());
    EXPECT_EQ(m_CleanedUp, (std::vector<int>{2}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
}
}
