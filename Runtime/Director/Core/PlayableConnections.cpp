/*
 * Hands out port-array records by size class and takes them back for reuse. Acquire pops a record
 * from its class's lock-free stack or allocates one, and a miss asks Refill to stock empty stacks
 * later. Grow moves the ports to a record of the next class and releases the old one. Before
 * Create has made the stacks, and after Destroy, records are allocated and freed directly.
 */
#include "Runtime/Director/Core/PlayableConnections.h"

#include <new>

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
constexpr float kRefillFactor = 1.0f;

struct Pool
{
    int32_t refillNeeded = 0;
    int32_t created[kConnectionSizeClasses] = {};
    int32_t inUse[kConnectionSizeClasses] = {};
    LockFreeStack* free[kConnectionSizeClasses] = {};
};
// Constant-initialized, so a record can be acquired before any dynamic initializer has run.
constinit Pool s_Pool;

size_t ReservedEntries(int sizeClass)
{
    // Each class holds twice the one below: 4, 8, 16 entries per array.
    return size_t(4) << sizeClass;
}

PlayableConnections* NewRecord(int sizeClass)
{
    void* block = FENRA_MALLOC_ALIGNED(kMemDirector, sizeof(PlayableConnections), 16);
    auto* record = new (block) PlayableConnections();
    record->link.next = nullptr;
    record->sizeClass = sizeClass;
    record->inputs.reserve(ReservedEntries(sizeClass));
    record->outputs.reserve(ReservedEntries(sizeClass));
    __atomic_add_fetch(&s_Pool.created[sizeClass], 1, __ATOMIC_SEQ_CST);
    return record;
}

void FreeRecord(PlayableConnections* record)
{
    record->~PlayableConnections();
    FENRA_FREE(kMemDirector, record);
}
}

namespace ConnectionPool
{
void Create()
{
    for (LockFreeStack*& stack : s_Pool.free)
    {
        if (stack == nullptr)
            stack = LockFreeStack::Create();
    }
}

void Destroy()
{
    for (int c = 0; c < kConnectionSizeClasses; ++c)
    {
        LockFreeStack*& stack = s_Pool.free[c];
        if (stack == nullptr)
            continue;
        // The cast from node back to record relies on link being at the very start of
        // PlayableConnections.
        while (LockFreeNode* node = stack->Pop())
            FreeRecord(reinterpret_cast<PlayableConnections*>(node));
        LockFreeStack::Destroy(stack);
        stack = nullptr;
    }
    s_Pool = Pool();
}

PlayableConnections* Acquire(int sizeClass)
{
    LockFreeNode* node = s_Pool.free[sizeClass] != nullptr ? s_Pool.free[sizeClass]->Pop() : nullptr;
    PlayableConnections* record = nullptr;
    if (node != nullptr)
        record = reinterpret_cast<PlayableConnections*>(node);
    else
    {
        record = NewRecord(sizeClass);
        __atomic_store_n(&s_Pool.refillNeeded, 1, __ATOMIC_SEQ_CST);
    }
    __atomic_add_fetch(&s_Pool.inUse[sizeClass], 1, __ATOMIC_SEQ_CST);
    // Release leaves the old ports in place, so a reused record has to be emptied here.
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

PlayableConnections* Grow(PlayableConnections* record)
{
    // The last class has no bigger one to move to, so its arrays double in place and the same
    // record comes back.
    if (record->sizeClass == kConnectionSizeClasses - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* grown = Acquire(record->sizeClass + 1);
    grown->inputs.assign(record->inputs.begin(), record->inputs.end());
    grown->outputs.assign(record->outputs.begin(), record->outputs.end());
    Release(record);
    return grown;
}

void Release(PlayableConnections* record)
{
    // Read before the push, since another thread may take the record once it is on the stack.
    const int sizeClass = record->sizeClass;
    __atomic_sub_fetch(&s_Pool.inUse[sizeClass], 1, __ATOMIC_SEQ_CST);
    if (s_Pool.free[sizeClass] != nullptr)
        s_Pool.free[sizeClass]->Push(&record->link);
    else
        FreeRecord(record);
}

void Refill()
{
    if (__atomic_load_n(&s_Pool.refillNeeded, __ATOMIC_SEQ_CST) == 0)
        return;
    for (int c = 0; c < kConnectionSizeClasses; ++c)
    {
        // Only an empty stack whose class has created records is stocked; with 6 created, 6 more
        // are made and the created count becomes 12.
        if (s_Pool.created[c] <= 0 || s_Pool.free[c] == nullptr || !s_Pool.free[c]->IsEmpty())
            continue;
        const int count = int(float(s_Pool.created[c]) * kRefillFactor);
        for (int i = 0; i < count; ++i)
            s_Pool.free[c]->Push(&NewRecord(c)->link);
    }
    __atomic_store_n(&s_Pool.refillNeeded, 0, __ATOMIC_SEQ_CST);
}

int CreatedCount(int sizeClass)
{
    return __atomic_load_n(&s_Pool.created[sizeClass], __ATOMIC_SEQ_CST);
}

int InUseCount(int sizeClass)
{
    return __atomic_load_n(&s_Pool.inUse[sizeClass], __ATOMIC_SEQ_CST);
}
}
