#pragma once

#include <atomic>

#include "Runtime/Core/Allocator/MemoryLabels.h"

// Fixed pages of one label, released all at once. NewPage may run on several
// threads at a time; ReleaseAll must not run alongside it.
class PageAllocator
{
public:
    static constexpr int kMaxPages = 8192;
    static constexpr int kDefaultPageSize = 32 * 1024;

    // name prefixes the allocator's messages.
    PageAllocator(const char* name, MemLabelId label);
    ~PageAllocator();
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // A page of size bytes at 64-byte alignment; null once kMaxPages pages exist.
    void* NewPage(int size);
    void ReleaseAll();
    int GetPageCount() const { return m_PageCount.load(std::memory_order_acquire); }

private:
    const char* m_Name;
    MemLabelId m_Label;
    void* m_Pages[kMaxPages] = {};
    std::atomic<int> m_PageCount{0};
};

// Bump position in the current page of a PageAllocator.
struct PageCursor
{
    char* page = nullptr;
    int used = 0;
    int pageSize = 0;
    PageAllocator* allocator = nullptr;

    // Takes a first page of the default size.
    void Initialize(PageAllocator& owner);
    // Takes a fresh page of size bytes and starts at its beginning.
    static void NewPage(PageCursor& cursor, int size);
    // size bytes (rounded up to 8) from the current page; a page that lacks
    // room is left as it is for a fresh one of at least the default size.
    // Null when the allocator is out of pages.
    void* Allocate(int size);
};
