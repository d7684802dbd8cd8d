/*
 * Runs long jobs on a JobSystem of its own and carries callbacks back to the main thread through a
 * lock-free queue. Any thread fills a node, enqueues it and then raises m_QueuedMainThreadJobs;
 * the main thread takes that count, dequeues as many nodes and runs their callbacks. Emptied nodes
 * go to m_FreeNodes for reuse and are freed only by the destructor. One global instance is made
 * and destroyed by the free functions at the end.
 */
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"

namespace
{
constexpr size_t kBackgroundWorkerTemporaryBlockSize = 32 * 1024;
constexpr int kBackgroundWorkerPriority = 0;

BackgroundJobQueue* s_BackgroundJobQueue = nullptr;

// Payload words of a main-thread callback node.
enum
{
    kCallbackFunction = 0,
    kCallbackUserData = 1,
};
}

BackgroundJobQueue::BackgroundJobQueue()
{
    m_Jobs = FENRA_NEW(JobSystem, kMemThread)(kWorkerCount, kBackgroundWorkerTemporaryBlockSize, -1, "Fenra Background Job Queue",
                                               "BackgroundWorker");
    m_Jobs->SetWorkerPriority(kBackgroundWorkerPriority);
    m_MainThreadJobs = LockFreeQueue::Create(kMemThread);
    m_FreeNodes = LockFreeStack::Create();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    // The workers must be gone before the queue is emptied, as a running job may still call
    // ScheduleMainThreadJob.
    Shutdown();
    FENRA_DELETE(m_Jobs, kMemThread);
    // Nodes left in the queue join the free ones without their callbacks being run, so that the
    // loop below deletes both kinds.
    while (LockFreeQueueNode* node = m_MainThreadJobs->Dequeue())
        m_FreeNodes->Push(node);
    while (LockFreeNode* node = m_FreeNodes->Pop())
        FENRA_DELETE(static_cast<LockFreeQueueNode*>(node), kMemThread);
    LockFreeQueue::Destroy(m_MainThreadJobs, kMemThread);
    LockFreeStack::Destroy(m_FreeNodes);
}

void BackgroundJobQueue::Shutdown()
{
    m_Jobs->Shutdown(JobSystem::kQuitWhenIdle);
}

JobWaitHandle BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData, JobWaitHandle dependency)
{
    return m_Jobs->ScheduleSingleJob(function, userData, dependency, kJobKickQueued);
}

void BackgroundJobQueue::ScheduleMainThreadJob(JobFunction function, void* userData)
{
    LockFreeQueueNode* node = static_cast<LockFreeQueueNode*>(m_FreeNodes->Pop());
    if (node == nullptr)
        node = FENRA_NEW_ALIGNED(LockFreeQueueNode, kMemThread, 16)();
    node->SetPayload(kCallbackFunction, reinterpret_cast<void*>(function));
    node->SetPayload(kCallbackUserData, userData);
    m_MainThreadJobs->Enqueue(node);
    // Counting after the enqueue means a counted callback is already in the queue. The release
    // pairs with the acquire exchange in ExecuteMainThreadJobs.
    __atomic_add_fetch(&m_QueuedMainThreadJobs, 1, __ATOMIC_RELEASE);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    if (!CurrentThread::IsMainThread())
    {
        ErrorString("BackgroundJobQueue::ExecuteMainThreadJobs must be called on the main thread");
        return;
    }
    // The queue is first in first out: the callbacks counted now are the
    // first ones in it.
    int32_t count = __atomic_exchange_n(&m_QueuedMainThreadJobs, 0, __ATOMIC_ACQUIRE);
    for (; count > 0; --count)
    {
        LockFreeQueueNode* node = m_MainThreadJobs->Dequeue();
        if (node == nullptr)
            break;
        // Both words are copied out before the node is pushed, because from then on another
        // thread, or the callback itself, may take the node and overwrite them.
        JobFunction function = reinterpret_cast<JobFunction>(node->GetPayload(kCallbackFunction));
        void* userData = node->GetPayload(kCallbackUserData);
        m_FreeNodes->Push(node);
        function(userData);
    }
}

void CreateBackgroundJobQueue()
{
    if (s_BackgroundJobQueue == nullptr)
        s_BackgroundJobQueue = FENRA_NEW(BackgroundJobQueue, kMemThread)();
}

void DestroyBackgroundJobQueue()
{
    // The pointer keeps its value until the destructor has returned, so jobs that finish during
    // its shutdown can still reach the queue through the getters.
    FENRA_DELETE(s_BackgroundJobQueue, kMemThread);
    s_BackgroundJobQueue = nullptr;
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    // Valid only between CreateBackgroundJobQueue and DestroyBackgroundJobQueue; elsewhere use
    // GetBackgroundJobQueueIfExists, which gives null.
    return *s_BackgroundJobQueue;
}

BackgroundJobQueue* GetBackgroundJobQueueIfExists()
{
    return s_BackgroundJobQueue;
}
