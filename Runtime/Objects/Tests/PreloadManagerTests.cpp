/*
 * Drives the preload manager with operations that record what happens to them. An operation is
 * queued, performed on the loading thread, then integrated and completed by steps taken on the
 * test's thread. Switches on RecordingOperation hold activation, claim a whole step, force
 * completion or keep the thread from going on, and its counters show which stages were reached.
 * The fixture keeps a reference to each operation until the manager is gone, so the counters stay
 * readable after completion.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"

namespace
{
// Guards s_PerformOrder, which Perform fills from the loading thread. The tests read the list once
// the operations they wait for are finished.
std::mutex s_OrderMutex;
std::vector<int> s_PerformOrder;

class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(MemLabelId label, int name) : PreloadManagerOperation(label), m_Name(name)
    {
        // Passes the operation itself as the user data, so CleanedUp can count on it. The
        // completion function is empty, because completions are counted in InvokeCompletionEvent.
        SetCompletionCallback(&Completed, nullptr, this, &CleanedUp);
    }

    void Perform() override
    {
        std::lock_guard<std::mutex> lock(s_OrderMutex);
        s_PerformOrder.push_back(m_Name);
    }
    // Reports the time-sliced part as finished at once, which leaves IntegrateMainThread as the
    // only integration work to count.
    bool IntegrateTimeSliced(int) override { return true; }
    void IntegrateMainThread() override { ++integrated; }
    bool MustCompleteNextFrame() const override { return mustComplete; }
    bool CanLoadNextBeforeIntegration() const override { return loadNext; }
    bool GetAllowSceneActivation() const override { return allowActivation; }
    bool TakesWholeIntegrationStep() const override { return wholeStep; }
    void SetAllowSceneActivation(bool allow) override { allowActivation = allow; }
    void InvokeCompletionEvent() override
    {
        ++completions;
        PreloadManagerOperation::InvokeCompletionEvent();
    }

    static void Completed(Object*, void*) {}
    static void CleanedUp(void* self) { ++static_cast<RecordingOperation*>(self)->cleanups; }

    // Atomic because the tests change it after the operation is queued, when the loading thread
    // may already be running.
    std::atomic<bool> allowActivation{true};
    bool mustComplete = false;
    bool loadNext = true;
    bool wholeStep = false;
    int integrated = 0;
    int completions = 0;
    int cleanups = 0;

private:
    int m_Name;
};

class PreloadManagerTest : public testing::Test
{
protected:
    PreloadManagerTest() { s_PerformOrder.clear(); }
    ~PreloadManagerTest() override
    {
        // The manager goes first, which ends the loading thread, so nothing is still using an
        // operation when the fixture drops its references.
        DestroyPreloadManager();
        for (RecordingOperation* operation : m_Operations)
            operation->Release();
    }

    // The priority is set before the operation is queued, since the manager orders by it from then
    // on. The returned reference stays valid until the fixture is destroyed.
    RecordingOperation& Queue(int name, int priority = 0)
    {
        auto* operation = FENRA_NEW(RecordingOperation, kMemTest)(kMemTest, name);
        operation->SetPriority(priority);
        m_Operations.push_back(operation);
        GetPreloadManager().AddToQueue(operation);
        return *operation;
    }

    // Steps the frame's integration until the operation has been performed.
    static void StepUntilPerformed(const PreloadManagerOperation& operation)
    {
        // Integration is stepped along because an earlier operation may have to be integrated
        // before the thread goes on, and the short sleep gives that thread time to run. There is
        // no time limit, so the operation must be one the thread can reach.
        while (operation.GetState() == PreloadManagerOperation::kQueued)
        {
            GetPreloadManager().UpdatePreloadingSingleStep();
            Thread::Sleep(0.001);
        }
    }

    std::vector<RecordingOperation*> m_Operations;
};

TEST(PreloadBudgetTest, TheBudgetFollowsTheBackgroundLoadingPriority)
{
    // Priorities 0, 1, 2 and 4 are the listed levels. The unlisted 3, 7 and -1 get 4, the same
    // budget as priority 1.
    const std::pair<int, int> table[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {7, 4}, {-1, 4}};
    for (const auto& [priority, budget] : table)
        EXPECT_EQ(GetIntegrationBudgetForPriority(priority), budget) << priority;
}

TEST_F(PreloadManagerTest, TheHighestPriorityIsPerformedFirstAndEqualOnesInQueueOrder)
{
    Queue(1, 0);
    Queue(2, 2);
    Queue(3, 1);
    Queue(4, 1);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // Operation 2 has priority 2 and leads; 3 and 4 share priority 1 and keep their queue order; 1
    // has priority 0 and comes last.
    EXPECT_EQ(s_PerformOrder, (std::vector<int>{2, 3, 4, 1}));
    for (RecordingOperation* operation : m_Operations)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->integrated, 1);
        EXPECT_EQ(operation->completions, 1);
    }
}

TEST_F(PreloadManagerTest, AHeldActivationKeepsEveryLaterOperationWaiting)
{
    RecordingOperation& held = Queue(1);
    held.allowActivation = false;
    RecordingOperation& later = Queue(2);
    // The held operation allows the next one to load, so the later one is performed. Integration
    // keeps queue order, though, and it has to wait behind the held one.
    StepUntilPerformed(later);
    for (int frame = 0; frame < 5; ++frame)
        GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_FALSE(held.IsDone());
    EXPECT_FALSE(later.IsDone());
    EXPECT_EQ(later.integrated, 0);

    // Releasing the first operation lets a single step finish both.
    held.allowActivation = true;
    GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_TRUE(held.IsDone());
    EXPECT_TRUE(later.IsDone());
}

// On the virtual clock, which stands still within a frame, every performed operation integrates in one step,
// except behind a scene's activation or a collection: each of those ends its frame's main-thread integrations.
TEST_F(PreloadManagerTest, AnOperationThatTakesAWholeStepLeavesTheNextOnesToTheNextFrames)
{
    PlatformHost::SetVirtualClock(10.0);
    RecordingOperation& light = Queue(1);
    RecordingOperation& activation = Queue(2);
    activation.wholeStep = true;
    RecordingOperation& collection = Queue(3);
    collection.wholeStep = true;
    RecordingOperation& after = Queue(4);
    // Held until all four are performed.
    light.allowActivation = false;
    StepUntilPerformed(after);
    light.allowActivation = true;
    std::vector<std::vector<int>> frames;
    // The counts are cumulative. The first frame integrates the light operation and the
    // activation, which ends the step; the second gets only the collection; the third reaches the
    // last operation.
    for (int frame = 0; frame < 3; ++frame)
    {
        GetPreloadManager().UpdatePreloadingSingleStep();
        frames.push_back({light.integrated, activation.integrated, collection.integrated, after.integrated});
    }
    // The virtual clock is process-wide, so it is cleared before the results are checked.
    PlatformHost::ClearVirtualClock();
    EXPECT_EQ(frames[0], (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(frames[1], (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(frames[2], (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(PreloadManagerTest, MustCompleteNextFrameDrainsTheQueueInOneStep)
{
    Queue(1);
    RecordingOperation& urgent = Queue(2);
    // The urgent operation sits in the middle, yet one step finishes all three. That includes the
    // one ahead of it and the one behind it, whose activation is held.
    urgent.mustComplete = true;
    Queue(3).allowActivation = false;
    GetPreloadManager().UpdatePreloadingSingleStep();
    for (RecordingOperation* operation : m_Operations)
        EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, AnOperationThatHoldsTheThreadBackIsIntegratedBeforeTheNextIsPerformed)
{
    RecordingOperation& collector = Queue(1);
    collector.loadNext = false;
    RecordingOperation& next = Queue(2);
    // Nothing is integrated while activation is held, so the thread must stay held back.
    collector.allowActivation = false;
    StepUntilPerformed(collector);
    // Several frames with sleeps give the loading thread ample chance to take the next operation
    // too early; it must still be queued afterwards.
    for (int frame = 0; frame < 5; ++frame)
    {
        GetPreloadManager().UpdatePreloadingSingleStep();
        Thread::Sleep(0.002);
    }
    EXPECT_EQ(next.GetState(), PreloadManagerOperation::kQueued);
    collector.allowActivation = true;
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(s_PerformOrder, (std::vector<int>{1, 2}));
}

TEST_F(PreloadManagerTest, QuittingCancelsWhatWasNotPerformedAndWakesTheWaiters)
{
    RecordingOperation& first = Queue(1);
    // With loading of the next one refused and activation held, the first operation is performed
    // but stuck, and the other two stay queued. Stopping the thread then meets both kinds at once.
    first.loadNext = false;
    first.allowActivation = false;
    RecordingOperation& second = Queue(2);
    RecordingOperation& third = Queue(3);
    StepUntilPerformed(first);

    GetPreloadManager().StopLoadingThread();
    // The performed operation is completed in spite of its held activation.
    EXPECT_TRUE(first.IsDone());
    EXPECT_EQ(first.completions, 1);
    // Cancelled operations count as done, so waiters are released, but they are neither integrated
    // nor reported as completed. Their cleanup still runs exactly once, so the callback's user
    // data is not leaked.
    for (RecordingOperation* cancelled : {&second, &third})
    {
        EXPECT_TRUE(cancelled->IsDone());
        EXPECT_EQ(cancelled->integrated, 0);
        EXPECT_EQ(cancelled->completions, 0);
        EXPECT_EQ(cancelled->cleanups, 1);
    }
    EXPECT_EQ(s_PerformOrder, std::vector<int>{1});
    // A waiter returns at once.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
}
} // namespace

namespace
{
class AttachmentProbe : public RecordingOperation
{
public:
    using RecordingOperation::RecordingOperation;
    // Runs on the loading thread and notes whether that thread is attached. It replaces the
    // recording version, so nothing is added to s_PerformOrder.
    void Perform() override { attached = ScriptingIsCurrentThreadAttached(); }
    std::atomic<bool> attached{false};
};

TEST_F(PreloadManagerTest, TheLoadingThreadRunsAttachedToTheScriptingDomain)
{
    // The runtime is started before this test first asks for the manager, so a domain exists for
    // the loading thread to attach to.
    ASSERT_NE(orrery_api_start_runtime("Preload Test Domain"), nullptr);
    auto* probe = FENRA_NEW(AttachmentProbe, kMemTest)(kMemTest, 1);
    // Queue makes only plain recording operations, so the probe is added to the list by hand for
    // the fixture to release.
    m_Operations.push_back(probe);
    GetPreloadManager().AddToQueue(probe);
    StepUntilPerformed(*probe);
    EXPECT_TRUE(probe->attached);
    // The thread detaches as it ends, before the runtime stops.
    DestroyPreloadManager();
    // The fixture's destructor will destroy the manager again, so DestroyPreloadManager has to
    // accept a manager that is already gone.
    orrery_api_stop_runtime();
}
} // namespace
