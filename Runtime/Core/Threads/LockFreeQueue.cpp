/*
 * Producers swap their last node into m_Tail and then link their chain to the former tail, while
 * consumers advance m_Head with a tagged swap. Between a producer's swap and its link, consumers
 * still see the chain end at the old node, so Dequeue can return null although an enqueue has
 * begun.
 */
#include "Runtime/Core/Threads/LockFreeQueue.h"

#include "Runtime/Core/Allocator/Memory.h"

LockFreeQueue* LockFreeQueue::Create(MemLabelId label)
{
    LockFreeQueue* queue = new (FENRA_MALLOC_ALIGNED(label, sizeof(LockFreeQueue), 16)) LockFreeQueue();
    LockFreeQueueNode* dummy = FENRA_NEW_ALIGNED(LockFreeQueueNode, label, 16)();
    dummy->next = nullptr;
    queue->m_Head.Store(dummy, 0);
    queue->m_Tail = dummy;
    return queue;
}

void LockFreeQueue::Destroy(LockFreeQueue* queue, MemLabelId label)
{
    if (queue == nullptr)
        return;
    // In an empty queue head and tail are the same dummy, the one node the queue still owns.
    FENRA_FREE(label, queue->m_Tail);
    queue->~LockFreeQueue();
    FENRA_FREE(label, queue);
}

bool LockFreeQueue::IsEmpty() const
{
    const LockFreeNode* dummy = static_cast<const LockFreeNode*>(m_Head.LoadPointer());
    return LoadNext(dummy) == nullptr;
}

void LockFreeQueue::EnqueueRange(LockFreeQueueNode* first, LockFreeQueueNode* last)
{
    StoreNext(last, nullptr);
    LockFreeQueueNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_ACQ_REL);
    // Until this store the chain is invisible to dequeuers.
    StoreNext(previous, first);
}

LockFreeQueueNode* LockFreeQueue::Dequeue()
{
    TaggedPointer head = m_Head.Load();
    for (;;)
    {
        LockFreeQueueNode* dummy = static_cast<LockFreeQueueNode*>(head.pointer);
        LockFreeQueueNode* next = static_cast<LockFreeQueueNode*>(LoadNext(dummy));
        if (next == nullptr)
            return nullptr;
        // Copied before the swap: once the head has moved, next is the dummy and another consumer
        // may overwrite its payload. If the swap fails, the copy is discarded and the loop retries
        // with the new head.
        void* payload[3] = {next->GetPayload(0), next->GetPayload(1), next->GetPayload(2)};
        if (m_Head.CompareExchange(head, {next, head.tag + 1}))
        {
            for (int i = 0; i < 3; ++i)
                dummy->SetPayload(i, payload[i]);
            return dummy;
        }
    }
}
