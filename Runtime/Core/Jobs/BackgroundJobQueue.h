#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class JobSystem;
class LockFreeQueue;
class LockFreeStack;

// Long-running work on 16 low-priority "BackgroundWorker" threads, whose
// results come back to the main thread as callbacks that the player loop
// runs once per frame, in the order they were queued.
class BackgroundJobQueue
{
public:
    static constexpr int kWorkerCount = 16;

    BackgroundJobQueue();
    // Stops the workers (after what is queued) if Shutdown was not called;
    // callbacks still queued for the main thread are dropped.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // Lets the workers finish what is queued, then stops them.
    void Shutdown();

    JobWaitHandle ScheduleJob(JobFunction function, void* userData, JobWaitHandle dependency = {});
    // Queues function(userData) for the main thread; callable from any thread.
    void ScheduleMainThreadJob(JobFunction function, void* userData);
    // Runs every main-thread callback queued before the call; those queued
    // while it runs (by the callbacks too) wait for the next call. Main thread only.
    void ExecuteMainThreadJobs();

    JobSystem& GetJobSystem() { return *m_Jobs; }

private:
    JobSystem* m_Jobs;
    LockFreeQueue* m_MainThreadJobs;
    LockFreeStack* m_FreeNodes;
    // Callbacks fully queued; counted after each enqueue, so that never more
    // are taken than are there.
    int32_t m_QueuedMainThreadJobs = 0;
};

void CreateBackgroundJobQueue();
void DestroyBackgroundJobQueue();
BackgroundJobQueue& GetBackgroundJobQueue();
BackgroundJobQueue* GetBackgroundJobQueueIfExists();
