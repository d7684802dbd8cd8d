/*
 * Hands out memory in pages that are released together, while a PageCursor cuts its current page
 * into small blocks. Blocks are never freed singly; ReleaseAll ends the life of all of them, and
 * cursors must be initialized again before further use.
 */
#include "Runtime/Core/Allocator/PageAllocator.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

PageAllocator::PageAllocator(const char* name, MemLabelId label)
    : m_Name(name)
    , m_Label(label)
{
}

PageAllocator::~PageAllocator()
{
    ReleaseAll();
}

void* PageAllocator::NewPage(int size)
{
    // Each caller reserves its own slot, so threads can request pages at once. Refused requests
    // raise the counter too, hence the clamp in ReleaseAll.
    int index = m_PageCount.fetch_add(1, std::memory_order_acq_rel);
    if (index >= kMaxPages)
    {
        core::string limit = FormatBytes(static_cast<int64_t>(kMaxPages) * kDefaultPageSize);
        core::string message = FormatString("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name, limit.c_str());
        ErrorString(message);
        return nullptr;
    }
    void* page = FENRA_MALLOC_ALIGNED(m_Label, static_cast<size_t>(size), 64);
    m_Pages[index] = page;
    return page;
}

// Must not overlap with NewPage, which raises the counter before it fills the slot.
void PageAllocator::ReleaseAll()
{
    int count = m_PageCount.load(std::memory_order_acquire);
    if (count > kMaxPages)
        count = kMaxPages;
    for (int i = 0; i < count; ++i)
    {
        FENRA_FREE(m_Label, m_Pages[i]);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0, std::memory_order_release);
}

void PageCursor::Initialize(PageAllocator& owner)
{
    allocator = &owner;
    NewPage(*this, PageAllocator::kDefaultPageSize);
}

void PageCursor::NewPage(PageCursor& cursor, int size)
{
    cursor.page = static_cast<char*>(cursor.allocator->NewPage(size));
    cursor.used = 0;
    cursor.pageSize = cursor.page != nullptr ? size : 0;
}

void* PageCursor::Allocate(int size)
{
    // Rounds up to a multiple of 8: 13 becomes 16.
    size = (size + 7) & ~7;
    if (page == nullptr || used + size > pageSize)
    {
        // An oversized block gets a page of its own size; the rest of the old page stays unused.
        NewPage(*this, size > PageAllocator::kDefaultPageSize ? size : PageAllocator::kDefaultPageSize);
        if (page == nullptr)
            return nullptr;
    }
    void* block = page + used;
    used += size;
    return block;
}
