#pragma once

#include "Runtime/Core/Threads/AtomicTaggedPointer.h"

// A node of the lock-free stack and queue: its first word links it to the
// next. Structures that travel on a stack start with this.
struct LockFreeNode
{
    LockFreeNode* next;
};

// Next link of a node that other threads may read concurrently.
inline LockFreeNode* LoadNext(const LockFreeNode* node)
{
    return __atomic_load_n(&node->next, __ATOMIC_ACQUIRE);
}
inline void StoreNext(LockFreeNode* node, LockFreeNode* next)
{
    __atomic_store_n(&node->next, next, __ATOMIC_RELEASE);
}

// Lock-free last-in first-out stack for any number of pushers and poppers.
// Nodes belong to the caller and must not go back to the system while
// another thread may still read them: recycle them through a free stack.
class LockFreeStack
{
public:
    // A new stack with the label Thread; release it with Destroy.
    static LockFreeStack* Create();
    static void Destroy(LockFreeStack* stack);

    bool IsEmpty() const { return m_Top.LoadPointer() == nullptr; }
    void Push(LockFreeNode* node) { PushRange(node, node); }
    // Pushes the chain first..last (linked through next); first becomes the top.
    void PushRange(LockFreeNode* first, LockFreeNode* last);
    // The top node, or null when the stack is empty.
    LockFreeNode* Pop();
    // Empties the stack; returns the former top (a linked chain) or null.
    LockFreeNode* PopAll();

    // Number of successful changes so far.
    uint64_t GetTag() const { return m_Top.LoadTag(); }

private:
    AtomicTaggedPointer m_Top;
};
