/*
 * Lays out several arrays in one block: Add only reserves offsets, then Commit makes the single
 * allocation and writes each array's address to its destination. The entries stay after Commit, so
 * a new layout starts with Init.
 */
#include "Runtime/Core/Allocator/BatchAllocator.h"

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"

void BatchAllocator::Init()
{
    m_TotalSize = 0;
    m_EntryCount = 0;
    m_LargestAlignment = 4;
}

void BatchAllocator::Add(void* destination, int parentIndex, size_t elementSize, size_t count, size_t align)
{
    // A parent has to be added before its children, so the index Commit follows names a filled
    // entry; -1 passes the signed comparison. A refused entry's destination is not written.
    if (m_EntryCount == kMaxEntries || parentIndex >= static_cast<int>(m_EntryCount))
    {
        AssertString("BatchAllocator::Add: too many entries, or a parent that was not added before");
        return;
    }
    size_t offset = AlignUp(m_TotalSize, align);
    m_Entries[m_EntryCount++] = Entry{destination, parentIndex, offset};
    m_TotalSize = offset + elementSize * count;
    // For powers of two this is the larger one: 4 and 16 give (3 | 15) + 1 = 16.
    m_LargestAlignment = ((m_LargestAlignment - 1) | (align - 1)) + 1;
}

void BatchAllocator::AlignToCacheLine()
{
    m_TotalSize = AlignUp(m_TotalSize, 64);
    if (m_LargestAlignment < 64)
        m_LargestAlignment = 64;
}

void* BatchAllocator::Commit(MemLabelId label)
{
    char* block = static_cast<char*>(FENRA_MALLOC_ALIGNED(label, m_TotalSize, m_LargestAlignment));
    if (block == nullptr)
        return nullptr;
    for (size_t i = 0; i < m_EntryCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        void** slot = entry.parentIndex < 0
                          ? static_cast<void**>(entry.destination)
                          : reinterpret_cast<void**>(block + m_Entries[entry.parentIndex].offset + reinterpret_cast<uintptr_t>(entry.destination));
        *slot = block + entry.offset;
    }
    return block;
}
