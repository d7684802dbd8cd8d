#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/ClampedSemaphore.h"
#include "Runtime/Core/Jobs/JobTypes.h"

class LockFreeQueue;
class LockFreeStack;
class Thread;
struct JobInfo;

// A pool of worker threads running job groups. Scheduling, waiting and
// executing are lock-free: groups and jobs are recycled records on lock-free
// stacks and queues, and a group's state is one pointer-and-tag word. A
// group's tag is version - 2 until it starts, version - 1 while it runs and
// version (or later, once recycled) when it has finished. Threads sleep only
// when there is nothing to run: workers on the wake semaphore, the main
// thread on its own semaphore while it waits for a group.
class JobSystem
{
public:
    enum QuitMode : int32_t
    {
        kRun = 0,
        kQuitNow = 1,
        kQuitWhenIdle = 2,
    };

    static constexpr int kMaxWorkers = 128;

    // Starts workerCount threads named workerName, each with a temporary
    // block of temporaryBlockSize bytes. Worker i asks for processor
    // processorBase + i - 1 when processorBase is not negative.
    JobSystem(int workerCount, size_t temporaryBlockSize, int processorBase, const char* name, const char* workerName);
    // Shuts down (quit now) if that has not happened yet.
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    // Stops the workers (the first call's mode counts) and joins them.
    void Shutdown(QuitMode mode);

    // Groups, created with their job records and scheduled afterwards. A
    // parallel group calls function(userData, i) for i in 0..count-1, then
    // completion(userData) once, on the thread that finished the last job.
    JobGroup* CreateParallelJobGroup(ParallelJobFunction function, void* userData, int count, JobCompletionFunction completion,
                                     JobWaitHandle dependency);
    // Held-back groups of a batch, linked after previous (when given) and
    // scheduled together by ScheduleGroupChain.
    JobGroup* CreateBatchedJobGroup(JobFunction function, void* userData, JobWaitHandle dependency, JobGroup* previous);
    JobGroup* CreateBatchedParallelJobGroup(ParallelJobFunction function, void* userData, int count, JobCompletionFunction completion,
                                            JobWaitHandle dependency, JobGroup* previous);
    // The handle of a batched group, valid before the chain is scheduled.
    static JobWaitHandle HandleOfHeldBackGroup(JobGroup* group);
    // A group without jobs is not scheduled and gives an empty handle.
    JobWaitHandle ScheduleGroup(JobGroup* group, JobKickMode kickMode);
    // Queues a batch chain in one step; jobCount is the chain's total.
    void ScheduleGroupChain(JobGroup* first, JobGroup* last, int jobCount);
    JobWaitHandle ScheduleSingleJob(JobFunction function, void* userData, JobWaitHandle dependency, JobKickMode kickMode);
    JobWaitHandle ScheduleParallelJobs(ParallelJobFunction function, void* userData, int count, JobCompletionFunction completion,
                                       JobWaitHandle dependency, JobKickMode kickMode);
    JobWaitHandle ScheduleDifferentJobs(const JobDescription* jobs, int count, JobWaitHandle dependency, JobKickMode kickMode);
    // Calls function(userData, i) for i in 0..count-1 and returns when all
    // calls are done. The calling thread runs jobs until then, so only the
    // jobs beyond its own share wake workers (none on one processor): the
    // jobs must not wait for one another.
    void RunParallelJobs(ParallelJobFunction function, void* userData, int count);

    // Runs one ready job or starts one pending group on the calling thread;
    // false when there was neither.
    bool WorkerStep();
    // Returns once the handle's group has finished, running jobs meanwhile.
    static void WaitForGroup(JobWaitHandle handle);
    static bool IsGroupDone(JobWaitHandle handle);

    // 0 on threads other than a job system's workers, i on a system's worker i (from 1).
    static int CurrentThreadSlot();

    // WorkersBesideACaller for this system's workers and processors.
    int WorkersBesideTheCaller(int jobCount) const;

    void SetWorkerPriority(int priority);
    int GetWorkerCount() const { return m_WorkerCount; }
    const char* GetName() const { return m_Name; }
    // What scheduled work depends on unless the caller opts out: nothing.
    JobWaitHandle GetDefaultDependency() const { return m_DefaultDependency; }

private:
    static void* WorkerLoop(void* jobSystem);

    JobGroup* AllocateGroup();
    JobInfo* AllocateJob();
    void FreeGroup(JobGroup* group);
    void FreeJob(JobInfo* job);
    JobGroup* CreateJobGroup(int jobCount, JobWaitHandle dependency);
    void LinkIntoBatch(JobGroup* group, JobGroup* previous);
    // Schedules; a caller that takes part wakes only the workers beyond its share.
    JobWaitHandle HandOutGroup(JobGroup* group, JobKickMode kickMode, bool callerTakesPart);

    void Wake(int jobCount);
    // A short watch for work before a worker sleeps; true when some came.
    bool SpinForWork();
    // Called by a spinner that found work: every schedule made while it spun
    // counted on it, but it takes one job only, so the jobs left get sleepers.
    void WakeForJobsLeftBySpinner();
    // Pushes a chain of one job system's jobs onto its ready stack.
    static void PushReadyJobs(JobInfo* first, JobInfo* last, int wakeCount);
    void HandToDependency(JobInfo* first, JobInfo* last, JobGroup* dependency, uint32_t version);
    void WaitForDependency(JobGroup* dependency, uint32_t version);

    JobInfo* PopReadyJob();
    bool RunOneReadyJob();
    bool ExecuteJob(JobInfo* job, uint64_t finishingTag, uint32_t share);
    void FinishGroup(JobGroup* group, uint64_t finishingTag);
    bool StartGroup(JobGroup* group, bool takenFromQueue);
    void ClearQueuedFlag(JobGroup* group);
    void WaitWithSemaphore(JobGroup* group, uint32_t version);

    LockFreeStack* m_ReadyJobs = nullptr;
    LockFreeQueue* m_PendingGroups = nullptr;
    LockFreeStack* m_FreeGroups = nullptr;
    LockFreeStack* m_FreeJobs = nullptr;
    JobWaitHandle m_DefaultDependency;
    int m_WorkerCount = 0;
    // The processors this process may run on, when the system was made.
    int m_ProcessorCount = 1;
    Thread* m_Workers = nullptr;
    ClampedSemaphore m_WakeSemaphore;
    int32_t m_AvailableJobs = 0;
    int32_t m_AwakeWorkers = 0;
    int32_t m_StartedWorkers = 0;
    int32_t m_SpinningWorkers = 0;
    int32_t m_QuitMode = kRun;
    // Passes an idle worker, and a waiting main thread, watch before sleeping.
    int m_WorkerSpinPasses = 0;
    int m_WaitSpinPasses = 0;
    const char* m_Name;
    const char* m_WorkerName;
};

// The workers that jobCount jobs need beside the thread that hands them out
// and runs its own share: with min(workers + 1, processors) threads sharing
// the jobs evenly, the threads other than the caller that get any.
int WorkersBesideACaller(int jobCount, int workerCount, int processorCount);

// Processor mask of worker `index` for a processor base; -1 (none) when the
// base is negative or the processor number has no bit in a 32-bit mask.
int WorkerProcessorMask(int processorBase, int workerIndex);
