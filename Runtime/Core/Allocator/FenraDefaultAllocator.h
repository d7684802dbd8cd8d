#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerIndex.h"
#include "Runtime/Core/Threads/Mutex.h"

// The general heap: system blocks with a size header, every live block
// recorded in a pointer index so that ownership queries are exact.
class FenraDefaultAllocator final : public BaseAllocator
{
public:
    explicit FenraDefaultAllocator(const char* name);

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

    // Bytes added to the statistics for each block's header and padding.
    static constexpr size_t kBlockOverhead = 23;

private:
    Mutex m_Mutex;
    PointerIndex m_Index;
};
