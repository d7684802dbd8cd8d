// The reachability walk: follows the precise reference maps of objects,
// arrays and static blocks (and coroutine frames word by word) with the world
// stopped. Its lists are allocated before the world stops; growing them
// restarts the world around the allocation.
#include <cstring>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/CollectorHeader.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace orrery
{
// Finds the objects reachable from given roots by depth-first search and hands the matching ones
// to a callback. Begin sizes the lists and stops the world, each root call queues objects and
// drains the stack until it is empty, and end restarts the world and frees the walk. All state
// lives in this struct, so the visited set carries over from one root call to the next and an
// object reachable from two roots is reported once.
struct ReachabilityWalk
{
    static constexpr int kBatchSize = 64;

    Class* filter;
    OrreryReachabilityCallback callback;
    void* userData;
    OrreryWorldHook afterRestart;
    OrreryWorldHook beforeStop;

    // Open-addressing set of the objects found, at most half full.
    Object** visited = nullptr;
    // A power of two from the first growth on, because HashPointer and the probing loops wrap with
    // capacity - 1 as a mask.
    size_t visitedCapacity = 0;
    size_t visitedCount = 0;
    // Objects still to be examined. One object may be queued several times, since marking happens
    // when it is popped.
    Object** stack = nullptr;
    size_t stackCapacity = 0;
    size_t stackCount = 0;
    Object* batch[kBatchSize];
    int batchCount = 0;
};

namespace
{
size_t HashPointer(const Object* object, size_t capacity)
{
    // Drops the low four address bits before mixing.
    auto value = reinterpret_cast<uintptr_t>(object) >> 4;
    value *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(value >> 16) & (capacity - 1);
}

void StopWorld(ReachabilityWalk& walk)
{
    // The hook runs before the runtime lock is taken and while other threads still run.
    if (walk.beforeStop != nullptr)
        walk.beforeStop(walk.userData);
    GetRuntimeState()->lock.Lock();
    // The turn is kept until the world restarts.
    EnterCollector();
    GC_stop_world_external();
}

void RestartWorld(ReachabilityWalk& walk)
{
    // Undoes StopWorld in reverse order, so the after-restart hook runs with neither the lock nor
    // the collector's turn held.
    GC_start_world_external();
    LeaveCollector();
    GetRuntimeState()->lock.Unlock();
    if (walk.afterRestart != nullptr)
        walk.afterRestart(walk.userData);
}

// Does not look for duplicates and needs a free slot to end its probing; rehashing into a larger
// table gives both.
void InsertInto(Object** table, size_t capacity, Object* object)
{
    size_t index = HashPointer(object, capacity);
    while (table[index] != nullptr)
        index = (index + 1) & (capacity - 1);
    table[index] = object;
}

Object** AllocatePointers(size_t count)
{
    auto** pointers = static_cast<Object**>(FENRA_MALLOC(kMemScriptingNativeRuntime, count * sizeof(Object*)));
    std::memset(pointers, 0, count * sizeof(Object*));
    return pointers;
}

void GrowVisited(ReachabilityWalk& walk, size_t capacity)
{
    Object** table = AllocatePointers(capacity);
    // Slots depend on the capacity, so every entry is hashed again instead of copied. The count
    // stays the same.
    for (size_t i = 0; i < walk.visitedCapacity; ++i)
        if (walk.visited[i] != nullptr)
            InsertInto(table, capacity, walk.visited[i]);
    if (walk.visited != nullptr)
        FENRA_FREE(kMemScriptingNativeRuntime, walk.visited);
    walk.visited = table;
    walk.visitedCapacity = capacity;
}

void GrowStack(ReachabilityWalk& walk, size_t capacity)
{
    Object** stack = AllocatePointers(capacity);
    if (walk.stack != nullptr)
    {
        std::memcpy(stack, walk.stack, walk.stackCount * sizeof(Object*));
        FENRA_FREE(kMemScriptingNativeRuntime, walk.stack);
    }
    walk.stack = stack;
    walk.stackCapacity = capacity;
}

// Marks an object as found; false when it already was.
bool MarkVisited(ReachabilityWalk& walk, Object* object)
{
    // Growth comes before probing and keeps the table at most half full: with 1024 slots the 512th
    // object still fits, while the 513th gives 1026 > 1024 and doubles the table.
    if ((walk.visitedCount + 1) * 2 > walk.visitedCapacity)
    {
        RestartWorld(walk);
        GrowVisited(walk, walk.visitedCapacity * 2);
        StopWorld(walk);
    }
    // Hashed after a possible growth, since the mask changes with the capacity.
    size_t index = HashPointer(object, walk.visitedCapacity);
    while (walk.visited[index] != nullptr)
    {
        if (walk.visited[index] == object)
            return false;
        index = (index + 1) & (walk.visitedCapacity - 1);
    }
    walk.visited[index] = object;
    ++walk.visitedCount;
    return true;
}

void EnsureStackRoom(ReachabilityWalk& walk, size_t count)
{
    if (walk.stackCount + count <= walk.stackCapacity)
        return;
    // Doubling needs a nonzero start, which begin provides. With capacity 1024, 1000 entries
    // queued and 100 more wanted, it stops at 2048.
    size_t capacity = walk.stackCapacity;
    while (capacity < walk.stackCount + count)
        capacity *= 2;
    RestartWorld(walk);
    GrowStack(walk, capacity);
    StopWorld(walk);
}

// Queues an object; it is marked when taken from the stack.
void Visit(ReachabilityWalk& walk, Object* object)
{
    if (object == nullptr)
        return;
    EnsureStackRoom(walk, 1);
    walk.stack[walk.stackCount++] = object;
}

Object* ReferenceAt(const void* base, uint32_t offset)
{
    Object* reference;
    std::memcpy(&reference, static_cast<const uint8_t*>(base) + offset, sizeof reference);
    return reference;
}

// A coroutine frame holds references wherever its locals are: every word that
// starts a managed object counts.
void VisitFrameWords(ReachabilityWalk& walk, void* frame)
{
    // The frame pointer may point inside its block, so the scan starts at the block's base. Null
    // means the collector does not own the memory.
    void* block = GC_base(frame);
    if (block == nullptr)
        return;
    size_t words = GC_size(block) / sizeof(void*);
    for (size_t i = 0; i < words; ++i)
    {
        void* word = static_cast<void**>(block)[i];
        // Pointers into the middle of a block are skipped; a reference to an object is the block's
        // start.
        if (word == nullptr || GC_base(word) != word)
            continue;
        Class* klass;
        // The class pointer is the object's second word. It is checked against the known classes
        // before the word is treated as an object.
        std::memcpy(&klass, static_cast<uint8_t*>(word) + sizeof(void*), sizeof klass);
        if (IsKnownClass(klass))
            Visit(walk, static_cast<Object*>(word));
    }
}

// Queues the children instead of recursing, so a long linked list does not deepen the native call
// stack.
void VisitChildren(ReachabilityWalk& walk, Object* object)
{
    Class* klass = object->GetClass();
    if (klass->elementClass != nullptr)
    {
        auto* array = static_cast<Array*>(object);
        Class* element = klass->elementClass;
        auto* data = static_cast<uint8_t*>(array->GetData());
        int32_t length = array->GetLength();
        if (element->IsReferenceType())
        {
            for (int32_t i = 0; i < length; ++i)
                Visit(walk, ReferenceAt(data, i * sizeof(Object*)));
        }
        else if (!element->referenceOffsets.empty())
        {
            // Reference offsets count the 16-byte header of a boxed value, which array elements
            // lack. For a 24-byte element with a reference at offset 24, element 2 is read at 2 *
            // 24 + 24 - 16 = 56 bytes into the data.
            for (int32_t i = 0; i < length; ++i)
                for (uint32_t offset : element->referenceOffsets)
                    Visit(walk, ReferenceAt(data + static_cast<size_t>(i) * element->valueSize, offset - kObjectHeaderSize));
        }
        return;
    }
    // These offsets include the header, so they are applied to the object's own address.
    for (uint32_t offset : klass->referenceOffsets)
        Visit(walk, ReferenceAt(object, offset));
    if ((klass->flags & kClassCoroutine) != 0)
        if (void* frame = CoroutineFrameOf(object))
            VisitFrameWords(walk, frame);
}

void Report(ReachabilityWalk& walk, Object* object)
{
    walk.batch[walk.batchCount++] = object;
    if (walk.batchCount == ReachabilityWalk::kBatchSize)
    {
        // The batch array is reused after the call, so the callback must copy the pointers it
        // wants to keep.
        walk.callback(walk.batch, walk.batchCount, walk.userData);
        walk.batchCount = 0;
    }
}

void Drain(ReachabilityWalk& walk)
{
    while (walk.stackCount > 0)
    {
        Object* object = walk.stack[--walk.stackCount];
        Class* klass = object->GetClass();
        if (!IsKnownClass(klass) || !MarkVisited(walk, object))
            continue;
        // The filter limits reporting, not traversal: children of objects that do not match are
        // still visited.
        if (walk.filter == nullptr || ClassDerivesFrom(klass, walk.filter, false))
            Report(walk, object);
        VisitChildren(walk, object);
    }
    // Delivers the partial batch, so nothing waits between root calls: 150 matches arrive as 64,
    // 64 and 22.
    if (walk.batchCount > 0)
    {
        walk.callback(walk.batch, walk.batchCount, walk.userData);
        walk.batchCount = 0;
    }
}

size_t PowerOfTwoAtLeast(size_t value)
{
    // The minimum is 1024; a value of 3000 gives 4096.
    size_t power = 1024;
    while (power < value)
        power *= 2;
    return power;
}
}
}

using namespace orrery;

OrreryReachabilityWalk* orrery_api_reachability_begin(OrreryClass* filter, int32_t maximumCount,
                                                      OrreryReachabilityCallback callback, void* userData,
                                                      OrreryWorldHook afterRestart, OrreryWorldHook beforeStop)
{
    // On this null return the world was not stopped, and there is no walk to pass to end.
    if (GetRuntimeState() == nullptr || callback == nullptr)
        return nullptr;
    auto* walk = FENRA_NEW(ReachabilityWalk, kMemScriptingNativeRuntime);
    walk->filter = filter;
    walk->callback = callback;
    walk->userData = userData;
    walk->afterRestart = afterRestart;
    walk->beforeStop = beforeStop;
    size_t expected = maximumCount > 0 ? static_cast<size_t>(maximumCount) : 0;
    // Twice the expected count keeps the set half full without growing: 2000 expected objects give
    // 4096 visited slots and 1024 stack entries.
    GrowVisited(*walk, PowerOfTwoAtLeast(expected * 2));
    GrowStack(*walk, PowerOfTwoAtLeast(expected / 4));
    // No collection while the walk holds objects in lists the collector does not scan.
    {
        CollectorTurn turn;
        // Stays in force until end calls GC_enable, so it also covers the moments when the world
        // restarts for growth.
        GC_disable();
    }
    StopWorld(*walk);
    return walk;
}

void orrery_api_reachability_from_object(OrreryObject* root, OrreryReachabilityWalk* walk)
{
    // A null root queues nothing.
    Visit(*walk, root);
    Drain(*walk);
}

void orrery_api_reachability_from_statics(OrreryReachabilityWalk* walk)
{
    // The class set is walked without a restart of the world, which could let it change.
    RuntimeState* state = GetRuntimeState();
    // Growing the stack releases the lock and the world, so classes may be added meanwhile. The
    // roots are therefore counted again until they fit without growth.
    for (;;)
    {
        size_t roots = 0;
        for (const Class* klass : state->classes)
            roots += klass->staticReferenceOffsets.size();
        if (walk->stackCount + roots <= walk->stackCapacity)
            break;
        EnsureStackRoom(*walk, roots);
    }
    for (const Class* klass : state->classes)
        for (uint32_t offset : klass->staticReferenceOffsets)
            if (Object* root = ReferenceAt(klass->staticData, offset))
                walk->stack[walk->stackCount++] = root;
    Drain(*walk);
}

void orrery_api_reachability_end(OrreryReachabilityWalk* walk)
{
    // The world must run again before the collector's turn is taken and the lists are freed.
    RestartWorld(*walk);
    {
        CollectorTurn turn;
        GC_enable();
    }
    FENRA_FREE(kMemScriptingNativeRuntime, walk->visited);
    FENRA_FREE(kMemScriptingNativeRuntime, walk->stack);
    FENRA_DELETE(walk, kMemScriptingNativeRuntime);
}
