#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerIndex.h"
#include "Runtime/Core/Threads/Mutex.h"

// Blocks straight from the system heap (aligned malloc, realloc and free),
// behind the global allocation operators. Every live block is recorded, so
// ownership is exact and no other allocator's pointer is ever given to free().
class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    // The system's size of the block (at least the size asked for); 0 for a foreign pointer.
    size_t GetPtrSize(const void* ptr) override;

private:
    bool Register(void* ptr);
    bool Unregister(void* ptr);

    Mutex m_Mutex;
    PointerIndex m_Index;
};
