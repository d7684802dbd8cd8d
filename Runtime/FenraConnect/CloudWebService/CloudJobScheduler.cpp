/*
 * Owns a job queue with a single worker and guards the queue pointer, so that scheduling may
 * overlap a shutdown. Initialize publishes the queue, ScheduleJob hands jobs to it under the lock,
 * and Shutdown takes the pointer away before draining.
 */
#include "Runtime/FenraConnect/CloudWebService/CloudJobScheduler.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace FenraEngine::CloudWebService
{
namespace
{
constexpr int kWorkerCount = 1;
constexpr size_t kWorkerTemporaryBlockSize = 0x8000;
constexpr int kNoProcessorAffinity = -1;
constexpr int kBelowNormalPriority = 1;
}

CloudJobScheduler::~CloudJobScheduler()
{
    Shutdown();
}

bool CloudJobScheduler::Initialize()
{
    if (m_Started)
        return false;
    auto* queue = FENRA_NEW(JobSystem, kMemCloudService)(kWorkerCount, kWorkerTemporaryBlockSize, kNoProcessorAffinity,
                                                          "CloudJobScheduler", "Worker Thread");
    queue->SetWorkerPriority(kBelowNormalPriority);
    m_JobQueue.store(queue, std::memory_order_release);
    // Stored after the queue pointer, so a thread that sees IsStarted also sees the queue.
    m_Started.store(true, std::memory_order_release);
    return true;
}

bool CloudJobScheduler::Shutdown()
{
    if (!m_Started)
        return false;
    JobSystem* queue = nullptr;
    {
        // A job being scheduled on another thread is in the queue before the queue is let go.
        Mutex::AutoLock lock(m_QueueLock);
        // The lock ends before the drain: a running job that calls ScheduleJob gets false instead
        // of blocking the worker being joined.
        queue = m_JobQueue.exchange(nullptr, std::memory_order_acq_rel);
    }
    // The worker runs what is queued, then leaves; Shutdown joins it.
    queue->Shutdown(JobSystem::kQuitWhenIdle);
    FENRA_DELETE(queue, kMemCloudService);
    m_Started.store(false, std::memory_order_release);
    return true;
}

bool CloudJobScheduler::ScheduleJob(JobFunction function, void* userData)
{
    Mutex::AutoLock lock(m_QueueLock);
    JobSystem* queue = m_JobQueue.load(std::memory_order_acquire);
    if (queue == nullptr)
        return false;
    // Still under the lock, so Shutdown cannot delete the queue during this call.
    queue->ScheduleSingleJob(function, userData, queue->GetDefaultDependency(), kJobKickQueued);
    return true;
}
}
