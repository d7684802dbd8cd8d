/*
 * Chains job groups that the job system creates but holds back, then hands over the whole chain in
 * one ScheduleGroupChain call. The schedule methods pass m_LastGroup to each new group's creation,
 * and Add tracks the chain's ends and kicks at the threshold. Without a job system no chain is
 * ever built, and the calls go straight to the functions in Jobs.h.
 */
#include "Runtime/Core/Jobs/JobBatch.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"

JobBatch::JobBatch(int flags, int kickThreshold, JobSystem* system) : m_System(system), m_KickThreshold(kickThreshold)
{
    if (m_System != nullptr && !(flags & kJobScheduleNoDefaultDependency))
        m_DefaultDependency = m_System->GetDefaultDependency();
    if (m_KickThreshold == -2)
    {
        int workers = m_System != nullptr ? m_System->GetWorkerCount() : 1;
        m_KickThreshold = workers < 1 ? 1 : workers;
    }
}

JobBatch::JobBatch(int flags, int kickThreshold) : JobBatch(flags, kickThreshold, GetJobSystem())
{
}

JobBatch::~JobBatch()
{
    Kick();
}

void JobBatch::Add(JobGroup* group, int jobCount)
{
    if (m_FirstGroup == nullptr)
        m_FirstGroup = group;
    m_LastGroup = group;
    m_PendingJobCount += jobCount;
    // A parallel job counts with all its jobs: at threshold 4, 3 pending plus a job of 5 gives 8
    // and kicks. Threshold 0 kicks on each Add, a negative one never does.
    if (m_KickThreshold >= 0 && m_PendingJobCount >= m_KickThreshold)
        Kick();
}

void JobBatch::ScheduleJob(JobWaitHandle& handle, JobFunction function, void* userData, JobWaitHandle dependency)
{
    // The handle is about to be overwritten, so the job it still stands for is waited for first.
    WaitForJob(handle);
    if (m_System == nullptr)
    {
        ScheduleJobAfter(handle, function, userData, dependency);
        return;
    }
    JobGroup* group = m_System->CreateBatchedJobGroup(function, userData, dependency.IsEmpty() ? m_DefaultDependency : dependency,
                                                      m_LastGroup);
    // The handle is taken before Add, which may kick and so let the group run.
    handle = JobSystem::HandleOfHeldBackGroup(group);
    Add(group, 1);
}

void JobBatch::ScheduleParallelJob(JobWaitHandle& handle, ParallelJobFunction function, void* userData, int count,
                                   JobWaitHandle dependency, JobCompletionFunction completion)
{
    WaitForJob(handle);
    if (m_System == nullptr)
    {
        ScheduleParallelJobAfter(handle, function, userData, count, dependency, completion);
        return;
    }
    JobGroup* group = m_System->CreateBatchedParallelJobGroup(function, userData, count, completion,
                                                              dependency.IsEmpty() ? m_DefaultDependency : dependency, m_LastGroup);
    if (group == nullptr)
        return;
    handle = JobSystem::HandleOfHeldBackGroup(group);
    // A group with a count of 0 still adds 1, so that it moves the batch towards its threshold.
    Add(group, count > 0 ? count : 1);
}

void JobBatch::Kick()
{
    // Also covers a batch without a job system: its m_FirstGroup stays null, so m_System isn't
    // used below.
    if (m_FirstGroup == nullptr)
        return;
    m_System->ScheduleGroupChain(m_FirstGroup, m_LastGroup, m_PendingJobCount);
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_PendingJobCount = 0;
}
