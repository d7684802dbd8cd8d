#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"

// Several arrays carved from one allocation. Each entry names where the
// address of its array goes: a pointer variable, or (with a parent entry) an
// offset inside the parent entry's array.
class BatchAllocator
{
public:
    static constexpr int kMaxEntries = 64;

    BatchAllocator() { Init(); }
    void Init();
    // destination: the address of a pointer variable when parentIndex is -1,
    // else the byte offset, inside entry parentIndex's array, of the pointer
    // to fill. align must be a power of two.
    void Add(void* destination, int parentIndex, size_t elementSize, size_t count, size_t align);
    // Raises the total size to a multiple of 64 and the alignment to at least 64.
    void AlignToCacheLine();
    // Allocates the block with the label and fills every destination; the
    // block is released with FENRA_FREE(label, block). Null on failure.
    void* Commit(MemLabelId label);

    size_t GetTotalSize() const { return m_TotalSize; }

private:
    struct Entry
    {
        void* destination;
        int32_t parentIndex;
        size_t offset;
    };

    size_t m_TotalSize;
    size_t m_EntryCount;
    size_t m_LargestAlignment;
    Entry m_Entries[kMaxEntries];
};
