#pragma once

// Loading in two halves: Perform (reading files, building objects) on the
// loading thread "FenraPreload", and the integration (awakening, registering
// a scene) on the main thread inside a per-frame budget given by the
// background loading priority. The player loop calls UpdatePreloadingSingleStep
// once per frame; synchronous loads and quitting wait for the queues to drain.
//
// Operation states: 0 queued, 1 performed (awaiting integration), 2 done.

#include <atomic>
#include <cstdint>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State : int32_t
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    explicit PreloadManagerOperation(MemLabelId label) : AsyncOperation(label) {}

    virtual void ReportTimings(float /*loadMs*/, float /*integrateMainThreadMs*/, float /*integrateMs*/,
                               float /*totalMs*/)
    {
    }
    // Loading thread.
    virtual void Perform() = 0;
    // Main thread; true when this half is finished.
    virtual bool IntegrateTimeSliced(int budgetMs) = 0;
    virtual void IntegrateMainThread() = 0;
    virtual bool MustCompleteNextFrame() const { return false; }
    // False holds the loading thread back until this operation is integrated.
    virtual bool CanLoadNextBeforeIntegration() const { return true; }
    // True when the main thread's half is a frame's worth of work by itself (a scene's activation, the
    // unused-asset collector): in the player loop's step it uses up the budget, whatever the clock says, so
    // that the operations queued behind it integrate on the main thread from the next frame on and no frame
    // takes two of them (their time-sliced steps still run in it).
    virtual bool TakesWholeIntegrationStep() const { return false; }
    virtual core::string GetDebugName() const { return core::string(); }

    bool IsDone() const override { return GetState() == kDone; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    int32_t GetState() const { return m_State.load(std::memory_order_seq_cst); }
    // With a full barrier after the operation's data.
    void SetState(int32_t state) { m_State.store(state, std::memory_order_seq_cst); }

protected:
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
    // Where threaded loads write their progress.
    float* ProgressTarget() { return &m_ProgressValue; }
    void PublishProgressTarget() { SetProgress(m_ProgressValue); }

private:
    friend class PreloadManager;

    std::atomic<int32_t> m_State{kQueued};
    uint64_t m_StartTime = 0;
    uint64_t m_IntegrationTime = 0;
    uint64_t m_LoadDuration = 0;
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
    float m_ProgressValue = 0.0f;
};

// Runs the unused-asset collector on the main thread; the loading thread waits until it has.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(MemLabelId label, int32_t flag) : PreloadManagerOperation(label), m_Flag(flag) {}

    void Perform() override;
    bool IntegrateTimeSliced(int) override { return true; }
    void IntegrateMainThread() override;
    bool CanLoadNextBeforeIntegration() const override { return false; }
    bool TakesWholeIntegrationStep() const override { return true; }
    core::string GetDebugName() const override { return core::string("UnloadUnusedAssets"); }

private:
    int32_t m_Flag;
};

// Makes one and queues it; the caller owns one reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(int32_t flag);

// The per-frame integration budget in milliseconds of a background loading priority.
int GetIntegrationBudgetForPriority(int priority);

class PreloadManager
{
public:
    enum UpdateFlags
    {
        // Do not start the thread; integrate even while scene activation is held back.
        kDontStartAndForceActivation = 1,
        // Integrate even while scene activation is held back.
        kForceActivation = 2,
        // In step with the loading thread: the procedural worker runs what its update handed it before the
        // integration asks whether it is still processing.
        kInStepWithWorkers = 4,
        // The step's budget is used up: the first operation takes its time-sliced step but does not
        // integrate on the main thread.
        kTimeSlicedStepOnly = 8,
    };

    PreloadManager();
    // Stops the loading thread (cancelling what is still queued).
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference to the operation.
    void AddToQueue(PreloadManagerOperation* operation);
    void StartLoadingThread(bool dontStart);
    // The main-thread step for the first operation awaiting integration; true when it finished one.
    bool UpdatePreloading(int flags, int budgetMs);
    // The player loop's phase. In step with the loading thread, each operation
    // waits to be performed before it is integrated, and the procedural worker
    // for what it was handed (each at most ten seconds of real time): the frame
    // that integrates it then follows from the frames alone, not from how fast
    // those threads ran.
    void UpdatePreloadingSingleStep(bool inStepWithLoadingThread = false);
    void WaitForAllAsyncOperationsToComplete();
    // At quit: integrates what was performed, cancels what was not, and wakes every waiter.
    void StopLoadingThread();

    bool IsLoadingOrQueued();
    // Operations in either queue.
    size_t GetQueuedCount();
    // The background loading priority (the loading thread's).
    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    // Whoever holds it keeps the loading thread from taking its next operation.
    Mutex& GetHoldBackMutex() { return m_HoldBackMutex; }

private:
    static void* LoadingThreadEntry(void* self);
    void PerformOneOperation();
    PreloadManagerOperation* FirstToIntegrate();
    void RemoveFromIntegrationQueue(PreloadManagerOperation* operation);
    // Until nothing is queued or the first operation awaiting integration has been performed.
    void WaitForLoadingThreadToCatchUp();

    Thread m_Thread;
    // The domain the loading thread attaches to, taken when it starts; null without a managed runtime.
    ScriptingDomainPtr m_ScriptingDomain = nullptr;
    PlatformSemaphore m_WorkSemaphore;
    PlatformSemaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    Mutex m_HoldBackMutex;
    dynamic_array<PreloadManagerOperation*> m_LoadingQueue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    // Whether the operation UpdatePreloading integrated last takes a whole step (TakesWholeIntegrationStep).
    bool m_LastTookWholeStep = false;
};

// Made on first use.
PreloadManager& GetPreloadManager();
// Null while none was made.
PreloadManager* GetPreloadManagerPtr();
// The player's clean-up; stops the thread first.
void DestroyPreloadManager();
