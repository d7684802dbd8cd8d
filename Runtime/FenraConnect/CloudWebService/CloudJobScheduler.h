#pragma once

// The cloud layer's worker: one background thread per service handler that
// runs the handler's jobs one at a time, first in first out, whichever thread
// scheduled them. Jobs of one handler therefore never run concurrently, and
// state that only they touch needs no lock. The scheduler neither owns nor
// frees a job's pointer.

#include <atomic>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/Mutex.h"

class JobSystem;

namespace FenraEngine::CloudWebService
{
class ICloudJobScheduler
{
public:
    virtual bool Initialize() = 0;
    virtual bool Shutdown() = 0;
    virtual bool ScheduleJob(JobFunction function, void* userData) = 0;
    virtual ~ICloudJobScheduler() = default;
};

class CloudJobScheduler : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    // Shuts down.
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // Starts the worker "Worker Thread" of the queue "CloudJobScheduler"; false when started already.
    bool Initialize() override;
    // Returns once every job queued before it has run; false when not started.
    bool Shutdown() override;
    // False, and nothing queued, while stopped. Any thread.
    bool ScheduleJob(JobFunction function, void* userData) override;

    bool IsStarted() const { return m_Started.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_Started{false};
    // Read by producers on any thread under the lock; cleared under it before the queue drains.
    std::atomic<JobSystem*> m_JobQueue{nullptr};
    Mutex m_QueueLock;
};
}
