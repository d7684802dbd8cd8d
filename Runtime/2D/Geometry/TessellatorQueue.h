#pragma once

// The sweep's event queue: the initial vertices in a sorted array (smallest
// last) and a binary heap for the vertices made during the sweep. Internal to
// the tessellator's sources.

#include <cstdint>

#include "Runtime/2D/Geometry/Tessellator.h"

struct TessVertex;

// The handle a failed insertion returns.
inline constexpr int32_t kTessInvalidHandle = 0x0fffffff;

class TessEventQueue
{
public:
    // Null when its arrays cannot be allocated.
    static TessEventQueue* Create(int capacity, const TessAllocator& allocator);
    static void Destroy(TessEventQueue* queue);

    // Before Init the vertex goes into the array to be sorted (handles below
    // 0), afterwards into the heap. kTessInvalidHandle when full and growing fails.
    int32_t Insert(TessVertex* vertex);
    // Sorts the initial vertices; false when its array cannot be allocated.
    bool Init();
    // The smallest vertex, or null when empty.
    TessVertex* Minimum() const;
    TessVertex* ExtractMin();
    void Remove(int32_t handle);

private:
    struct HandleElement
    {
        TessVertex* key;
        int32_t node;
    };

    void FloatDown(int current);
    void FloatUp(int current);
    TessVertex* HeapMinimum() const { return m_Handles[m_Nodes[1]].key; }
    TessVertex* HeapExtractMin();
    void HeapRemove(int32_t handle);
    bool Grow(void*& array, int elementSize, int newCount);

    const TessAllocator* m_Allocator;
    // Heap: nodes 1..size hold handles; free handles form a list through their node fields.
    int32_t* m_Nodes;
    HandleElement* m_Handles;
    int m_HeapSize;
    int m_HeapCapacity;
    int32_t m_FreeHandle;
    // Initial vertices and their order (pointers into m_Keys, smallest last).
    TessVertex** m_Keys;
    TessVertex*** m_Order;
    int m_KeyCount;
    int m_KeyCapacity;
    // Sorted entries not yet extracted.
    int m_SortedSize;
    bool m_Initialized;
};
