/*
 * Collects objects from several threads in two lock-free queues and destroys them later on the
 * thread that drains. Each pass empties one queue and then switches to the other, which is what
 * delays an object by a frame.
 */
#include "Runtime/Misc/DeferredRelease.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"

namespace
{
// Two queues used in turn. Producers read the index without synchronisation:
// an object lands in one of the two queues either way, and a later drain
// releases it.
class DeferredReleaseQueue
{
public:
    DeferredReleaseQueue()
    {
        m_Queues[0] = LockFreeQueue::Create(kMemThread);
        m_Queues[1] = LockFreeQueue::Create(kMemThread);
    }

    // Both queues are drained first, so nothing queued is lost.
    ~DeferredReleaseQueue()
    {
        Drain();
        LockFreeQueue::Destroy(m_Queues[0], kMemThread);
        LockFreeQueue::Destroy(m_Queues[1], kMemThread);
    }

    void Schedule(DelayedDeletor* object, bool nextFrame)
    {
        int index = __atomic_load_n(&m_CurrentIndex, __ATOMIC_RELAXED);
        // With index 0, nextFrame picks queue 1: the next Process call passes it over and the one
        // after that empties it.
        if (nextFrame)
            index = 1 - index;
        LockFreeQueueNode* node = FENRA_NEW_ALIGNED(LockFreeQueueNode, kMemThread, 16)();
        node->SetPayload(0, object);
        m_Queues[index]->Enqueue(node);
    }

    void Process()
    {
        // Only this method changes the index, so a plain read is enough as long as one thread at a
        // time runs it.
        LockFreeQueue* queue = m_Queues[m_CurrentIndex];
        while (LockFreeQueueNode* node = queue->Dequeue())
        {
            static_cast<DelayedDeletor*>(node->GetPayload(0))->Destroy();
            FENRA_DELETE(node, kMemThread);
        }
        // Switching last means that an object scheduled for this frame by a Destroy call above is
        // still reached by the same loop.
        __atomic_store_n(&m_CurrentIndex, 1 - m_CurrentIndex, __ATOMIC_RELAXED);
    }

    void Drain()
    {
        // Two passes cover both queues and leave the index where it began.
        Process();
        Process();
    }

private:
    LockFreeQueue* m_Queues[2];
    int m_CurrentIndex = 0;
};

RuntimeStatic<DeferredReleaseQueue> s_DeferredReleaseQueue(kMemDefault, "Misc", "DeferredReleaseQueue",
                                                           kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);
}

void ScheduleDeferredRelease(DelayedDeletor* object, bool nextFrame)
{
    if (object == nullptr)
        return;
    s_DeferredReleaseQueue.Get().Schedule(object, nextFrame);
}

void ProcessDeferredReleases()
{
    s_DeferredReleaseQueue.Get().Process();
}

void DrainDeferredReleases()
{
    s_DeferredReleaseQueue.Get().Drain();
}
