/*
 * Serves equal blocks from a free list threaded through the unused blocks themselves. Allocate
 * pops the head and calls AddPage when the list is empty; Deallocate pushes a block back as the
 * new head. m_Pages remembers the page starts, which Reset needs to free the memory.
 */
#include "Runtime/Utilities/FixedBlockPool.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr int kPageGranularity = 4096;
constexpr int kSmallestBlock = 8;

// Blocks need not be aligned for a pointer (any size from 8 up), so the link
// is copied in and out.
void* NextFreeBlock(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void SetNextFreeBlock(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}

struct GlobalPoolList
{
    dynamic_array<FixedBlockPool*> pools{kMemPoolAlloc};
};

RuntimeStatic<GlobalPoolList> s_GlobalPools(kMemPoolAlloc, "Utilities", "FixedBlockPools", kRuntimeStaticCreateOnRuntimeInitialize);
}

// Page sizes round up, so 5000 becomes 8192, and 100-byte blocks then give 81 per page with the
// remainder unused. m_PageSize and m_BlockSize must be declared before m_BlocksPerPage, which is
// computed from them.
FixedBlockPool::FixedBlockPool(MemLabelId label, bool, const char*, int blockSize, int pageSize, int alignment)
    : m_BlockSize(blockSize < kSmallestBlock ? kSmallestBlock : blockSize)
    , m_PageSize((pageSize + kPageGranularity - 1) / kPageGranularity * kPageGranularity)
    , m_BlocksPerPage(m_PageSize / m_BlockSize)
    , m_Pages(label)
    , m_FreeList(nullptr)
    , m_Alignment(alignment)
    , m_Label(label)
{
}

void* FixedBlockPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
                      static_cast<int>(size), m_BlockSize);
        ErrorString(message);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddPage();
    void* block = m_FreeList;
    // Still null when AddPage could not add a page.
    if (block == nullptr)
        return nullptr;
    m_FreeList = NextFreeBlock(block);
    return block;
}

void FixedBlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the block's first bytes, so its contents are not preserved by this call.
    SetNextFreeBlock(block, m_FreeList);
    m_FreeList = block;
}

void FixedBlockPool::Reset()
{
    for (void* page : m_Pages)
        FENRA_FREE(m_Label, page);
    m_Pages.clear_dealloc();
    m_FreeList = nullptr;
}

void FixedBlockPool::AddPage()
{
    // A block larger than the page gives zero blocks per page; the list then stays empty and
    // Allocate returns null.
    if (m_BlocksPerPage == 0)
        return;
    char* page = static_cast<char*>(
        LabeledAllocWithOptions(static_cast<size_t>(m_PageSize), static_cast<size_t>(m_Alignment), m_Label,
                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (page == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Pages.push_back(page);

    // The new page's blocks in address order, then the previous free list.
    for (int i = 0; i < m_BlocksPerPage; ++i)
    {
        char* block = page + static_cast<size_t>(i) * m_BlockSize;
        SetNextFreeBlock(block, i + 1 < m_BlocksPerPage ? block + m_BlockSize : m_FreeList);
    }
    // The page start is also its first block.
    m_FreeList = page;
}

void FixedBlockPool::RegisterGlobal(FixedBlockPool* pool)
{
    s_GlobalPools.Get().pools.push_back(pool);
}
