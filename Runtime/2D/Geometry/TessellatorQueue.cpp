/*
 * Hands out the sweep's vertices smallest first from two stores: an array sorted once by Init, and
 * a binary heap for vertices inserted after it. Insert picks the store by whether Init has run,
 * and the sign of the handle it returns tells Remove which store to use. Minimum and ExtractMin
 * compare the front of both stores. Removing an array vertex only nulls its slot, so the code
 * keeps the last sorted entry non-null by trimming nulls whenever the end is exposed.
 */
#include "Runtime/2D/Geometry/TessellatorQueue.h"

#include <initializer_list>
#include <new>
#include <utility>

#include "Runtime/2D/Geometry/TessellatorMesh.h"

// capacity must be at least 1, because slot 1 of the heap arrays is written here. The queue keeps
// the allocator's address, so the allocator must outlive it.
TessEventQueue* TessEventQueue::Create(int capacity, const TessAllocator& allocator)
{
    void* memory = allocator.memAlloc(allocator.userData, sizeof(TessEventQueue));
    if (memory == nullptr)
        return nullptr;
    auto* queue = new (memory) TessEventQueue();
    queue->m_Allocator = &allocator;
    queue->m_HeapSize = 0;
    queue->m_HeapCapacity = capacity;
    queue->m_FreeHandle = 0;
    queue->m_KeyCount = 0;
    queue->m_KeyCapacity = capacity;
    queue->m_SortedSize = 0;
    queue->m_Initialized = false;
    queue->m_Order = nullptr;
    // The heap is 1-based, hence the extra element; handle 0 is never issued and marks an empty
    // free list.
    queue->m_Nodes = static_cast<int32_t*>(allocator.memAlloc(allocator.userData, uint32_t((capacity + 1) * sizeof(int32_t))));
    queue->m_Handles =
        static_cast<HandleElement*>(allocator.memAlloc(allocator.userData, uint32_t((capacity + 1) * sizeof(HandleElement))));
    queue->m_Keys = static_cast<TessVertex**>(allocator.memAlloc(allocator.userData, uint32_t(capacity * sizeof(TessVertex*))));
    if (queue->m_Nodes == nullptr || queue->m_Handles == nullptr || queue->m_Keys == nullptr)
    {
        // All array pointers are assigned by now, so Destroy can free whichever allocations
        // succeeded.
        Destroy(queue);
        return nullptr;
    }
    // Node 1 points at handle 1 with a null key, so that the empty heap's minimum is null.
    queue->m_Nodes[1] = 1;
    queue->m_Handles[1].key = nullptr;
    return queue;
}

void TessEventQueue::Destroy(TessEventQueue* queue)
{
    if (queue == nullptr)
        return;
    const TessAllocator& allocator = *queue->m_Allocator;
    for (void* array : {static_cast<void*>(queue->m_Nodes), static_cast<void*>(queue->m_Handles),
                        static_cast<void*>(queue->m_Keys), static_cast<void*>(queue->m_Order)})
    {
        if (array != nullptr)
            allocator.memFree(allocator.userData, array);
    }
    allocator.memFree(allocator.userData, queue);
}

// Changes array only on success, so a failed call leaves the caller's pointer as it was.
bool TessEventQueue::Grow(void*& array, int elementSize, int newCount)
{
    void* grown = m_Allocator->memRealloc(m_Allocator->userData, array, uint32_t(uint64_t(newCount) * elementSize));
    if (grown == nullptr)
        return false;
    array = grown;
    return true;
}

// Moves smaller children up into the gap and writes the held handle once, at its final slot. Each
// move also updates the handle's node field, which HeapRemove relies on to find entries.
void TessEventQueue::FloatDown(int current)
{
    const int32_t handle = m_Nodes[current];
    for (;;)
    {
        int child = current << 1;
        // The right child exists only if child < m_HeapSize: with 4 entries and current 2, child
        // is 4 and slot 5 is not read.
        if (child < m_HeapSize && VertLeq(m_Handles[m_Nodes[child + 1]].key, m_Handles[m_Nodes[child]].key))
            ++child;
        if (child > m_HeapSize || VertLeq(m_Handles[handle].key, m_Handles[m_Nodes[child]].key))
        {
            m_Nodes[current] = handle;
            m_Handles[handle].node = current;
            return;
        }
        m_Nodes[current] = m_Nodes[child];
        m_Handles[m_Nodes[current]].node = current;
        current = child;
    }
}

void TessEventQueue::FloatUp(int current)
{
    const int32_t handle = m_Nodes[current];
    for (;;)
    {
        const int parent = current >> 1;
        if (parent == 0 || VertLeq(m_Handles[m_Nodes[parent]].key, m_Handles[handle].key))
        {
            m_Nodes[current] = handle;
            m_Handles[handle].node = current;
            return;
        }
        m_Nodes[current] = m_Nodes[parent];
        m_Handles[m_Nodes[current]].node = current;
        current = parent;
    }
}

int32_t TessEventQueue::Insert(TessVertex* vertex)
{
    if (!m_Initialized)
    {
        if (m_KeyCount >= m_KeyCapacity)
        {
            void* keys = m_Keys;
            if (!Grow(keys, sizeof(TessVertex*), m_KeyCapacity * 2))
                return kTessInvalidHandle;
            m_Keys = static_cast<TessVertex**>(keys);
            m_KeyCapacity *= 2;
        }
        m_Keys[m_KeyCount] = vertex;
        // The first vertex gets -1, the second -2, so an array handle is never 0 or positive.
        return -(m_KeyCount++ + 1);
    }

    const int current = ++m_HeapSize;
    // Grows once the heap would be over half full: with capacity 8, the fifth insertion
    // reallocates to 17 elements and sets capacity 16.
    if (current * 2 > m_HeapCapacity)
    {
        void* nodes = m_Nodes;
        void* handles = m_Handles;
        // Both arrays or neither: the old ones stay valid when either growth fails.
        if (!Grow(nodes, sizeof(int32_t), m_HeapCapacity * 2 + 1))
        {
            --m_HeapSize;
            return kTessInvalidHandle;
        }
        // Stored at once, since the reallocation may have released the old block. If the handles
        // then fail to grow, the capacity stays unchanged and the next insertion tries again.
        m_Nodes = static_cast<int32_t*>(nodes);
        if (!Grow(handles, sizeof(HandleElement), m_HeapCapacity * 2 + 1))
        {
            --m_HeapSize;
            return kTessInvalidHandle;
        }
        m_Handles = static_cast<HandleElement*>(handles);
        m_HeapCapacity *= 2;
    }
    int32_t handle;
    if (m_FreeHandle == 0)
    {
        // With no free handles, those in use are exactly 1 to current - 1, so current is unused.
        handle = current;
    }
    else
    {
        handle = m_FreeHandle;
        m_FreeHandle = m_Handles[handle].node;
    }
    m_Nodes[current] = handle;
    m_Handles[handle].node = current;
    m_Handles[handle].key = vertex;
    FloatUp(current);
    return handle;
}

bool TessEventQueue::Init()
{
    void* memory = m_Allocator->memAlloc(m_Allocator->userData, uint32_t((m_KeyCount + 1) * sizeof(TessVertex**)));
    m_Order = static_cast<TessVertex***>(memory);
    if (m_Order == nullptr)
        return false;
    // The order points at key slots, not vertices, so a key nulled by Remove is seen through it.
    // m_Keys no longer grows after this, which keeps these addresses valid.
    for (int i = 0; i < m_KeyCount; ++i)
        m_Order[i] = &m_Keys[i];

    // Quicksort into descending order (smallest last) with a random pivot.
    // The larger part is pushed and the smaller one sorted on, so the stack
    // holds at most log2(count) ranges.
    struct Range
    {
        TessVertex*** first;
        TessVertex*** last;
    } stack[50];
    int top = 0;
    // The fixed seed makes equal input sort the same way on each run.
    uint32_t seed = 2016473283u;
    if (m_KeyCount > 1)
        stack[top++] = {m_Order, m_Order + m_KeyCount - 1};
    while (top > 0)
    {
        TessVertex*** p = stack[top - 1].first;
        TessVertex*** r = stack[top - 1].last;
        --top;
        // Ranges of 11 entries or fewer are left to the insertion sort.
        while (r > p + 10)
        {
            seed = seed * 1539415821u + 1u;
            TessVertex*** i = p + seed % uint32_t(r - p + 1);
            TessVertex** pivot = *i;
            *i = *p;
            *p = pivot;
            i = p - 1;
            TessVertex*** j = r + 1;
            do
            {
                // Both scans also stop at keys equal to the pivot, which keeps them inside the
                // range and splits runs of equal vertices.
                do
                    ++i;
                while (!VertLeq(**i, *pivot));
                do
                    --j;
                while (!VertLeq(*pivot, **j));
                std::swap(*i, *j);
            } while (i < j);
            // Undoes the loop's last swap, made after the scans had met or crossed.
            std::swap(*i, *j);
            // With p at 0, r at 19, i at 5 and j at 4, the left part has 5 entries and the right
            // 15, so the right is pushed.
            if (i - p < r - j)
            {
                stack[top++] = {j + 1, r};
                r = i - 1;
            }
            else
            {
                stack[top++] = {p, i - 1};
                p = j + 1;
            }
        }
        // Insertion sort for the short ranges.
        for (TessVertex*** i = p + 1; i <= r; ++i)
        {
            TessVertex** pivot = *i;
            TessVertex*** j = i;
            for (; j > p && !VertLeq(*pivot, **(j - 1)); --j)
                *j = *(j - 1);
            *j = pivot;
        }
    }
    m_SortedSize = m_KeyCount;
    m_Initialized = true;
    return true;
}

TessVertex* TessEventQueue::Minimum() const
{
    if (m_SortedSize == 0)
        return HeapMinimum();
    TessVertex* sortedMin = *m_Order[m_SortedSize - 1];
    if (m_HeapSize > 0)
    {
        TessVertex* heapMin = HeapMinimum();
        // Ties go to the heap here and in ExtractMin, so ExtractMin returns the vertex Minimum
        // just showed.
        if (VertLeq(heapMin, sortedMin))
            return heapMin;
    }
    return sortedMin;
}

TessVertex* TessEventQueue::HeapExtractMin()
{
    const int32_t handleMin = m_Nodes[1];
    TessVertex* min = m_Handles[handleMin].key;
    if (m_HeapSize > 0)
    {
        m_Nodes[1] = m_Nodes[m_HeapSize];
        m_Handles[m_Nodes[1]].node = 1;
        // When the last entry leaves, slot 1 still names this handle, so the null key makes the
        // empty heap's minimum null.
        m_Handles[handleMin].key = nullptr;
        // Must follow the write to node above: with one entry both touch the same handle, and the
        // free-list link has to win.
        m_Handles[handleMin].node = m_FreeHandle;
        m_FreeHandle = handleMin;
        if (--m_HeapSize > 0)
            FloatDown(1);
    }
    return min;
}

TessVertex* TessEventQueue::ExtractMin()
{
    if (m_SortedSize == 0)
        return HeapExtractMin();
    TessVertex* sortedMin = *m_Order[m_SortedSize - 1];
    if (m_HeapSize > 0 && VertLeq(HeapMinimum(), sortedMin))
        return HeapExtractMin();
    // Also skips vertices removed earlier from the middle of the order.
    do
        --m_SortedSize;
    while (m_SortedSize > 0 && *m_Order[m_SortedSize - 1] == nullptr);
    return sortedMin;
}

void TessEventQueue::HeapRemove(int32_t handle)
{
    const int current = m_Handles[handle].node;
    m_Nodes[current] = m_Nodes[m_HeapSize];
    m_Handles[m_Nodes[current]].node = current;
    // If the removed entry was in the last slot, nothing filled the gap and no reordering is
    // needed.
    if (current <= --m_HeapSize)
    {
        // The entry moved in comes from the end of the heap, possibly from another branch, so it
        // may be smaller than its new parent and have to rise.
        if (current <= 1 || VertLeq(m_Handles[m_Nodes[current >> 1]].key, m_Handles[m_Nodes[current]].key))
            FloatDown(current);
        else
            FloatUp(current);
    }
    m_Handles[handle].key = nullptr;
    m_Handles[handle].node = m_FreeHandle;
    m_FreeHandle = handle;
}

// The handle must belong to a vertex still queued: heap handles are reused after removal or
// extraction, so a stale one could remove another vertex.
void TessEventQueue::Remove(int32_t handle)
{
    if (handle >= 0)
    {
        HeapRemove(handle);
        return;
    }
    // Reverses Insert's numbering: handle -3 gives slot 2.
    m_Keys[-(handle + 1)] = nullptr;
    while (m_SortedSize > 0 && *m_Order[m_SortedSize - 1] == nullptr)
        --m_SortedSize;
}
