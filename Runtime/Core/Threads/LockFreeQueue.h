#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

// A node of the lock-free queue: the link and three words of payload
// (32 bytes). Payload words are read concurrently by dequeuers, so they are
// accessed through GetPayload and SetPayload.
struct alignas(16) LockFreeQueueNode : LockFreeNode
{
    void* GetPayload(int index) const { return __atomic_load_n(&payload[index], __ATOMIC_RELAXED); }
    void SetPayload(int index, void* value) { __atomic_store_n(&payload[index], value, __ATOMIC_RELAXED); }

    void* payload[3];
};

// Lock-free first-in first-out queue for any number of producers and
// consumers. It always holds one dummy node, its head; the first element is
// the dummy's successor. Dequeue hands back the former dummy carrying the
// element's payload, and the element's own node becomes the new dummy.
class LockFreeQueue
{
public:
    // A new queue and its dummy node, with the given label.
    static LockFreeQueue* Create(MemLabelId label);
    // Frees the dummy node and the queue; the queue must be empty.
    static void Destroy(LockFreeQueue* queue, MemLabelId label);

    bool IsEmpty() const;
    void Enqueue(LockFreeQueueNode* node) { EnqueueRange(node, node); }
    // Appends the chain first..last (linked through next) in one step.
    void EnqueueRange(LockFreeQueueNode* first, LockFreeQueueNode* last);
    // A node carrying the oldest element's payload, or null when empty.
    LockFreeQueueNode* Dequeue();

private:
    LockFreeQueue() = default;

    AtomicTaggedPointer m_Head;
    LockFreeQueueNode* m_Tail = nullptr;
};
