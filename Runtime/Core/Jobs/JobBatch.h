#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"

class JobSystem;

// Collects jobs and hands them to the workers together: when Kick is called,
// when the pending job count reaches the kick threshold, or on destruction.
class JobBatch
{
public:
    // Kick threshold -1: only Kick and the destructor start the jobs; -2:
    // the worker count. Flag kJobScheduleNoDefaultDependency drops the
    // system's default dependency. Without a job system, jobs run at once.
    JobBatch(int flags, int kickThreshold, JobSystem* system);
    JobBatch(int flags, int kickThreshold);
    ~JobBatch();
    JobBatch(const JobBatch&) = delete;
    JobBatch& operator=(const JobBatch&) = delete;

    void ScheduleJob(JobWaitHandle& handle, JobFunction function, void* userData, JobWaitHandle dependency = {});
    void ScheduleParallelJob(JobWaitHandle& handle, ParallelJobFunction function, void* userData, int count,
                             JobWaitHandle dependency = {}, JobCompletionFunction completion = nullptr);
    void Kick();

    int GetPendingJobCount() const { return m_PendingJobCount; }

private:
    void Add(JobGroup* group, int jobCount);

    JobSystem* m_System;
    JobGroup* m_FirstGroup = nullptr;
    JobGroup* m_LastGroup = nullptr;
    JobWaitHandle m_DefaultDependency;
    int m_KickThreshold;
    int m_PendingJobCount = 0;
};

// The batch made by InitializeJobSystems (kick threshold: the worker count).
JobBatch* GetDefaultJobBatch();
