#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"

class JobSystem;
struct JobRange;
struct JobRuns;

// The engine's interface to its job system "Fenra Job System": one worker per
// processor but one (at least 1, at most 128). Every scheduling call first
// waits for the work the handle still holds, then stores the new work's
// handle in it. Flags: kJobScheduleKickNow, kJobScheduleNoDefaultDependency.
// Without a job system the work runs at once on the calling thread.

// Creates the job system, the background job queue and the default batch;
// undone by CleanupJobSystems.
void InitializeJobSystems();
// Stops the workers: the job system at once, the background queue once it
// has run what is queued.
void ShutdownJobSystems();
// Destroys the default batch, the background job queue and the job system.
void CleanupJobSystems();

// Workers for a processor count: one fewer, within 0..128, then at least 1.
int JobWorkerCountForProcessors(int processorCount);
// The processor count CreateJobSystem sizes the job system by: the
// platform's (the processors this process may run on) unless replaced; null
// restores it.
using ProcessorCountSource = int (*)();
void SetJobProcessorCountSource(ProcessorCountSource source);

void CreateJobSystem();
void DestroyJobSystem();
JobSystem* GetJobSystem();
bool JobSystemExists();
int GetJobWorkerCount();
// The calling thread's place among the job system's threads: 0 for threads
// other than its workers, i for worker i (from 1).
int CurrentJobThreadSlot();
// Runs one step of job work on the calling thread; false when there was none.
bool RunJobSystemStep();

void ScheduleJob(JobWaitHandle& handle, JobFunction function, void* userData, int flags = 0);
// An empty dependency falls back to the default dependency.
void ScheduleJobAfter(JobWaitHandle& handle, JobFunction function, void* userData, JobWaitHandle dependency, int flags = 0);
void ScheduleDifferentJobs(JobWaitHandle& handle, const JobDescription* jobs, int count, JobWaitHandle dependency, int flags = 0);
// function(userData, i) for i in 0..count-1, then completion(userData) once.
void ScheduleParallelJob(JobWaitHandle& handle, ParallelJobFunction function, void* userData, int count,
                         JobCompletionFunction completion, int flags = 0);
void ScheduleParallelJobAfter(JobWaitHandle& handle, ParallelJobFunction function, void* userData, int count,
                              JobWaitHandle dependency, JobCompletionFunction completion, int flags = 0);

// function(userData, i) for i in 0..count-1 on the calling thread and the
// workers that the jobs beyond its own share need; returns when all are done.
// For work the caller would wait for at once: no worker wakes for the
// caller's share, none at all on one processor. The jobs must not wait for
// one another.
void RunParallelJob(ParallelJobFunction function, void* userData, int count);

// function(userData, run) for every run of runs (PrepareJobRuns), returning when all are done. The calling thread
// and the workers that the runs beyond its share need (none on one processor or for one run) each claim runs
// (ClaimNextJobRun) until none is left: a thread costs one job record however many runs it takes, and a caller
// alone schedules nothing. The runs must not wait for one another.
using JobRunFunction = void (*)(void* userData, const JobRange& run);
void RunJobRuns(JobRuns& runs, JobRunFunction function, void* userData);

// Waits until the handle's work is done (running jobs meanwhile), then clears it.
void WaitForJob(JobWaitHandle& handle);
bool IsJobCompleted(const JobWaitHandle& handle);

// Combines several parallel jobs into one handle that is done when all are.
struct JobFenceRecord;
namespace JobFenceCombiner
{
// Waits for the handle's old work; the record collects up to maxHandles.
JobFenceRecord* Begin(JobWaitHandle& handle, int maxHandles);
void AddParallelJob(JobFenceRecord* record, ParallelJobFunction function, void* userData, int count, JobWaitHandle dependency,
                    JobCompletionFunction completion, int flags = 0);
// Puts into the handle given to Begin one job that finishes after all added work.
void End(JobFenceRecord* record, int flags = 0);
}
