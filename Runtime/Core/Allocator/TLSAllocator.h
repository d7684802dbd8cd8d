#pragma once

#include <pthread.h>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryManager;
class StackAllocator;

// Serves the TempAlloc label from the calling thread's own StackAllocator,
// found through a thread-local key of this instance. Without one, allocation
// answers null and the manager falls back to TempOverflow.
template<typename StackAllocatorType>
class TLSAllocator final : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    TLSAllocator(const char* name, MemoryManager& manager);
    // Destroys every registered stack allocator.
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool IsAssigned() const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override;

    // Gives the calling thread its stack allocator, and takes it back.
    void ThreadInitialize(BaseAllocator* stackAllocator) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    StackAllocatorType* GetCurrentAllocator() const;

private:
    template<typename Query>
    size_t SumOverThreads(Query query) const;
    void Destroy(StackAllocatorType* allocator);

    pthread_key_t m_Key;
    MemoryManager& m_Manager;
    mutable Mutex m_TableMutex;
    StackAllocatorType* m_Threads[kMaxThreads] = {};
};

extern template class TLSAllocator<StackAllocator>;
