/*
 * Each change loads the top pointer with its tag, builds the new pair and installs it with one
 * compare-exchange; a failed exchange refreshes the local copy, and the loop tries again from
 * there.
 */
#include "Runtime/Core/Threads/LockFreeStack.h"

#include "Runtime/Core/Allocator/Memory.h"

LockFreeStack* LockFreeStack::Create()
{
    return FENRA_NEW_ALIGNED(LockFreeStack, kMemThread, 16)();
}

void LockFreeStack::Destroy(LockFreeStack* stack)
{
    FENRA_DELETE(stack, kMemThread);
}

void LockFreeStack::PushRange(LockFreeNode* first, LockFreeNode* last)
{
    TaggedPointer top = m_Top.Load();
    for (;;)
    {
        // Linked before the swap, since a popper may follow the link as soon as the chain is
        // visible, and relinked after a failed swap because the top has changed.
        StoreNext(last, static_cast<LockFreeNode*>(top.pointer));
        if (m_Top.CompareExchange(top, {first, top.tag + 1}))
            return;
    }
}

LockFreeNode* LockFreeStack::Pop()
{
    TaggedPointer top = m_Top.Load();
    for (;;)
    {
        LockFreeNode* node = static_cast<LockFreeNode*>(top.pointer);
        if (node == nullptr)
            return nullptr;
        // The node may already have been popped and recycled by another
        // thread; the tag then differs and the swap fails.
        if (m_Top.CompareExchange(top, {LoadNext(node), top.tag + 1}))
            return node;
    }
}

LockFreeNode* LockFreeStack::PopAll()
{
    TaggedPointer top = m_Top.Load();
    // An empty stack ends the loop without a swap, so its tag stays as it was.
    while (top.pointer != nullptr && !m_Top.CompareExchange(top, {nullptr, top.tag + 1}))
    {
    }
    return static_cast<LockFreeNode*>(top.pointer);
}
