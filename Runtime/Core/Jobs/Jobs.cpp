/*
 * Routes the scheduling functions to one global job system and runs the work on the calling thread
 * while there is none. A scheduling call that has work waits for what the handle still holds,
 * turns the flags into a dependency and a kick mode, and stores the handle it gets back.
 * RunJobRuns shares claimed runs between the caller and helper jobs, and JobFenceCombiner gathers
 * several handles into a record that a final job waits on and frees. CreateJobSystem must come
 * before the default batch, and CleanupJobSystems takes things down in the opposite order.
 */
#include "Runtime/Core/Jobs/Jobs.h"

#include "Platform/Host/ProcessInfo.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr size_t kWorkerTemporaryBlockSize = 256 * 1024;

JobSystem* s_JobSystem = nullptr;
ProcessorCountSource s_ProcessorCountSource = PlatformHost::GetProcessorCount;
JobBatch* s_DefaultJobBatch = nullptr;

JobWaitHandle ResolveDependency(JobWaitHandle dependency, int flags)
{
    // Only an empty dependency is replaced. Flags 1 with an empty handle give the default
    // dependency, while flags 2 or 3 leave the work without one.
    if (dependency.IsEmpty() && !(flags & kJobScheduleNoDefaultDependency) && s_JobSystem != nullptr)
        return s_JobSystem->GetDefaultDependency();
    return dependency;
}

JobKickMode KickMode(int flags)
{
    return (flags & kJobScheduleKickNow) ? kJobKickNow : kJobKickQueued;
}

// Without a job system, work runs on the calling thread.
void RunParallelInline(ParallelJobFunction function, void* userData, int count, JobCompletionFunction completion)
{
    // A count of 0 skips the loop but still runs the completion once.
    for (int i = 0; i < count; ++i)
        function(userData, static_cast<unsigned>(i));
    if (completion != nullptr)
        completion(userData);
}

// Lives on the stack of RunJobRuns and is shared by pointer with the helper jobs, so it must
// outlast them.
struct ClaimedRuns
{
    JobRuns* runs;
    JobRunFunction function;
    void* userData;
};

void RunClaimedRuns(void* userData, unsigned)
{
    const ClaimedRuns& work = *static_cast<const ClaimedRuns*>(userData);
    // Each call has its own cursor; which runs are left is shared through work.runs, so the job
    // index is not needed.
    JobRunCursor cursor;
    while (const JobRange* run = ClaimNextJobRun(*work.runs, cursor))
        work.function(work.userData, *run);
}
}

int JobWorkerCountForProcessors(int processorCount)
{
    // 1 processor gives 0 and is raised to 1, 8 give 7, and 200 give 199, which is cut to 128.
    int workers = processorCount - 1;
    workers = workers < 0 ? 0 : (workers > JobSystem::kMaxWorkers ? JobSystem::kMaxWorkers : workers);
    return workers < 1 ? 1 : workers;
}

void SetJobProcessorCountSource(ProcessorCountSource source)
{
    s_ProcessorCountSource = source != nullptr ? source : PlatformHost::GetProcessorCount;
}

void CreateJobSystem()
{
    if (s_JobSystem != nullptr)
        return;
    int workers = JobWorkerCountForProcessors(s_ProcessorCountSource());
    s_JobSystem = FENRA_NEW(JobSystem, kMemThread)(workers, kWorkerTemporaryBlockSize, -1, "Fenra Job System", "Worker Thread");
}

void DestroyJobSystem()
{
    FENRA_DELETE(s_JobSystem, kMemThread);
    s_JobSystem = nullptr;
}

JobSystem* GetJobSystem()
{
    return s_JobSystem;
}

bool JobSystemExists()
{
    return s_JobSystem != nullptr;
}

void InitializeJobSystems()
{
    CreateJobSystem();
    CreateBackgroundJobQueue();
    if (s_DefaultJobBatch == nullptr)
        s_DefaultJobBatch = FENRA_NEW(JobBatch, kMemThread)(0, -2);
}

void ShutdownJobSystems()
{
    if (s_JobSystem != nullptr)
        s_JobSystem->Shutdown(JobSystem::kQuitNow);
    if (BackgroundJobQueue* queue = GetBackgroundJobQueueIfExists())
        queue->Shutdown();
}

void CleanupJobSystems()
{
    // The default batch kicks what it holds, so the job system must still run.
    FENRA_DELETE(s_DefaultJobBatch, kMemThread);
    s_DefaultJobBatch = nullptr;
    ShutdownJobSystems();
    DestroyBackgroundJobQueue();
    DestroyJobSystem();
}

JobBatch* GetDefaultJobBatch()
{
    return s_DefaultJobBatch;
}

int GetJobWorkerCount()
{
    return s_JobSystem != nullptr ? s_JobSystem->GetWorkerCount() : 0;
}

int CurrentJobThreadSlot()
{
    return JobSystem::CurrentThreadSlot();
}

bool RunJobSystemStep()
{
    return s_JobSystem != nullptr && s_JobSystem->WorkerStep();
}

void ScheduleJobAfter(JobWaitHandle& handle, JobFunction function, void* userData, JobWaitHandle dependency, int flags)
{
    WaitForJob(handle);
    if (s_JobSystem == nullptr)
    {
        // dependency is a copy, so clearing it here leaves the caller's handle as it was.
        WaitForJob(dependency);
        function(userData);
        return;
    }
    handle = s_JobSystem->ScheduleSingleJob(function, userData, ResolveDependency(dependency, flags), KickMode(flags));
}

void ScheduleJob(JobWaitHandle& handle, JobFunction function, void* userData, int flags)
{
    ScheduleJobAfter(handle, function, userData, JobWaitHandle(), flags);
}

void ScheduleDifferentJobs(JobWaitHandle& handle, const JobDescription* jobs, int count, JobWaitHandle dependency, int flags)
{
    if (count <= 0)
        return;
    WaitForJob(handle);
    if (s_JobSystem == nullptr)
    {
        WaitForJob(dependency);
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    handle = s_JobSystem->ScheduleDifferentJobs(jobs, count, ResolveDependency(dependency, flags), KickMode(flags));
}

void ScheduleParallelJobAfter(JobWaitHandle& handle, ParallelJobFunction function, void* userData, int count,
                              JobWaitHandle dependency, JobCompletionFunction completion, int flags)
{
    WaitForJob(handle);
    if (s_JobSystem == nullptr)
    {
        WaitForJob(dependency);
        RunParallelInline(function, userData, count, completion);
        return;
    }
    handle = s_JobSystem->ScheduleParallelJobs(function, userData, count, completion, ResolveDependency(dependency, flags),
                                               KickMode(flags));
}

void ScheduleParallelJob(JobWaitHandle& handle, ParallelJobFunction function, void* userData, int count,
                         JobCompletionFunction completion, int flags)
{
    ScheduleParallelJobAfter(handle, function, userData, count, JobWaitHandle(), completion, flags);
}

void RunParallelJob(ParallelJobFunction function, void* userData, int count)
{
    if (s_JobSystem == nullptr)
        RunParallelInline(function, userData, count, nullptr);
    else
        s_JobSystem->RunParallelJobs(function, userData, count);
}

void RunJobRuns(JobRuns& runs, JobRunFunction function, void* userData)
{
    ClaimedRuns work{&runs, function, userData};
    const int helpers = s_JobSystem != nullptr ? s_JobSystem->WorkersBesideTheCaller(runs.count) : 0;
    JobWaitHandle helping;
    // Goes straight to the job system, so no default dependency is added. With no helpers, helping
    // stays empty and the wait below returns at once.
    if (helpers > 0)
        helping = s_JobSystem->ScheduleParallelJobs(RunClaimedRuns, &work, helpers, nullptr, {}, kJobKickNow);
    RunClaimedRuns(&work, 0);
    // Needed even when the caller took every run: a helper that starts late still reads work and
    // runs, and both must stay valid until it has returned.
    JobSystem::WaitForGroup(helping);
}

void WaitForJob(JobWaitHandle& handle)
{
    JobSystem::WaitForGroup(handle);
    handle.Reset();
}

bool IsJobCompleted(const JobWaitHandle& handle)
{
    return JobSystem::IsGroupDone(handle);
}

// Combined fences ---------------------------------------------------------

struct JobFenceRecord
{
    // Points at the caller's handle from Begin to End, so that handle must stay in place between
    // the two calls.
    JobWaitHandle* slot;
    int capacity;
    int used;
    // The first of capacity entries; Begin allocates the rest directly behind the struct.
    JobWaitHandle handles[1];
};

namespace
{
// Runs as the combined job and owns the record, which it frees after the last wait.
void WaitForCombinedFences(void* data)
{
    JobFenceRecord* record = static_cast<JobFenceRecord*>(data);
    for (int i = 0; i < record->used; ++i)
        WaitForJob(record->handles[i]);
    FENRA_FREE(kMemTempJobAlloc, record);
}
}

namespace JobFenceCombiner
{
JobFenceRecord* Begin(JobWaitHandle& handle, int maxHandles)
{
    WaitForJob(handle);
    // Keeps the multiplication below from wrapping, since the struct already holds one handle. For
    // 3 handles, 2 more are added to its size.
    if (maxHandles < 1)
        maxHandles = 1;
    size_t size = sizeof(JobFenceRecord) + sizeof(JobWaitHandle) * (maxHandles - 1);
    JobFenceRecord* record = static_cast<JobFenceRecord*>(FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, size, 16));
    record->slot = &handle;
    record->capacity = maxHandles;
    record->used = 0;
    return record;
}

void AddParallelJob(JobFenceRecord* record, ParallelJobFunction function, void* userData, int count, JobWaitHandle dependency,
                    JobCompletionFunction completion, int flags)
{
    if (record->used == record->capacity)
    {
        ErrorString("JobFenceCombiner: more jobs added than the record has room for");
        // Keep the promise of End: the work is done before the combined handle is.
        JobWaitHandle overflow;
        ScheduleParallelJobAfter(overflow, function, userData, count, dependency, completion, flags);
        WaitForJob(overflow);
        return;
    }
    JobWaitHandle& added = record->handles[record->used];
    // The record comes from raw memory, and ScheduleParallelJobAfter first waits for whatever the
    // handle holds, so it must be empty by then.
    added.Reset();
    ScheduleParallelJobAfter(added, function, userData, count, dependency, completion, flags);
    ++record->used;
}

void End(JobFenceRecord* record, int flags)
{
    JobWaitHandle* slot = record->slot;
    if (record->used == 0)
    {
        // No job will run to free the record, and the caller's handle stays empty as Begin left
        // it.
        FENRA_FREE(kMemTempJobAlloc, record);
        return;
    }
    JobWaitHandle first = record->handles[0];
    // The first handle holds the job back until that work is done; the others are waited for
    // inside it. The job may free the record before this call returns, so slot and first are read
    // beforehand.
    ScheduleJobAfter(*slot, WaitForCombinedFences, record, first, flags);
}
}
