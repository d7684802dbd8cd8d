/*
 * Routes temporary allocations to a stack allocator owned by the calling thread, looked up through
 * a pthread key, so the allocation paths take no lock. A mutex-guarded table lists the same
 * allocators so that the size totals and the destructor can reach those of other threads. A thread
 * calls ThreadInitialize before its first allocation and ThreadCleanup when it is done; without an
 * allocator its requests answer null, false or 0.
 */
#include "Runtime/Core/Allocator/TLSAllocator.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/StackAllocator.h"

template<typename StackAllocatorType>
TLSAllocator<StackAllocatorType>::TLSAllocator(const char* name, MemoryManager& manager)
    : BaseAllocator(name)
    , m_Manager(manager)
{
    // Each instance has its own key, so managers made by tests never see the
    // stack allocators of another.
    pthread_key_create(&m_Key, nullptr);
}

template<typename StackAllocatorType>
TLSAllocator<StackAllocatorType>::~TLSAllocator()
{
    {
        // The key gives access to the calling thread's allocator alone, so the table is what lets
        // this thread destroy the others' allocators. No thread may still be using its allocator
        // here.
        Mutex::AutoLock lock(m_TableMutex);
        for (StackAllocatorType*& allocator : m_Threads)
        {
            if (allocator != nullptr)
                Destroy(allocator);
            allocator = nullptr;
        }
    }
    pthread_key_delete(m_Key);
}

template<typename StackAllocatorType>
void TLSAllocator<StackAllocatorType>::Destroy(StackAllocatorType* allocator)
{
    // The stack allocator was built in a block of the manager's kMemManager label, so the
    // destructor is run by hand and the block then goes back under that label.
    allocator->~StackAllocatorType();
    m_Manager.Deallocate(allocator, kMemManager);
}

template<typename StackAllocatorType>
StackAllocatorType* TLSAllocator<StackAllocatorType>::GetCurrentAllocator() const
{
    return static_cast<StackAllocatorType*>(pthread_getspecific(m_Key));
}

template<typename StackAllocatorType>
void TLSAllocator<StackAllocatorType>::ThreadInitialize(BaseAllocator* stackAllocator)
{
    StackAllocatorType* allocator = static_cast<StackAllocatorType*>(stackAllocator);
    // Set before the table is searched, so the thread can allocate even if no free slot is found.
    pthread_setspecific(m_Key, allocator);
    // A thread beyond the table's size keeps its allocator, unlisted.
    Mutex::AutoLock lock(m_TableMutex);
    for (StackAllocatorType*& slot : m_Threads)
    {
        if (slot == nullptr)
        {
            slot = allocator;
            return;
        }
    }
}

template<typename StackAllocatorType>
void TLSAllocator<StackAllocatorType>::ThreadCleanup()
{
    StackAllocatorType* allocator = GetCurrentAllocator();
    if (allocator == nullptr)
        return;
    // The key is cleared and the slot emptied before the allocator is destroyed: later calls on
    // this thread then find none, and a sum running on another thread cannot visit a dead object.
    pthread_setspecific(m_Key, nullptr);
    {
        Mutex::AutoLock lock(m_TableMutex);
        for (StackAllocatorType*& slot : m_Threads)
            if (slot == allocator)
                slot = nullptr;
    }
    Destroy(allocator);
}

template<typename StackAllocatorType>
void TLSAllocator<StackAllocatorType>::FrameMaintenance(bool cleanup)
{
    if (StackAllocatorType* allocator = GetCurrentAllocator())
        allocator->FrameMaintenance(cleanup);
}

template<typename StackAllocatorType>
void* TLSAllocator<StackAllocatorType>::Allocate(size_t size, size_t align)
{
    StackAllocatorType* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
}

template<typename StackAllocatorType>
void* TLSAllocator<StackAllocatorType>::Reallocate(void* ptr, size_t size, size_t align)
{
    StackAllocatorType* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Reallocate(ptr, size, align) : nullptr;
}

template<typename StackAllocatorType>
void TLSAllocator<StackAllocatorType>::Deallocate(void* ptr)
{
    if (StackAllocatorType* allocator = GetCurrentAllocator())
        allocator->Deallocate(ptr);
}

template<typename StackAllocatorType>
bool TLSAllocator<StackAllocatorType>::TryDeallocate(void* ptr)
{
    StackAllocatorType* allocator = GetCurrentAllocator();
    return allocator != nullptr && allocator->TryDeallocate(ptr);
}

template<typename StackAllocatorType>
bool TLSAllocator<StackAllocatorType>::Contains(const void* ptr)
{
    // Asks about the calling thread's stack alone: a block from another thread's stack answers
    // false.
    StackAllocatorType* allocator = GetCurrentAllocator();
    return allocator != nullptr && allocator->Contains(ptr);
}

template<typename StackAllocatorType>
size_t TLSAllocator<StackAllocatorType>::GetPtrSize(const void* ptr)
{
    StackAllocatorType* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->GetPtrSize(ptr) : 0;
}

template<typename StackAllocatorType>
bool TLSAllocator<StackAllocatorType>::IsAssigned() const
{
    return GetCurrentAllocator() != nullptr;
}

template<typename StackAllocatorType>
template<typename Query>
size_t TLSAllocator<StackAllocatorType>::SumOverThreads(Query query) const
{
    // Held during the queries too. ThreadCleanup needs this lock to empty its slot before
    // destroying, so each allocator visited stays alive until its answer is added.
    Mutex::AutoLock lock(m_TableMutex);
    size_t sum = 0;
    for (StackAllocatorType* allocator : m_Threads)
        if (allocator != nullptr)
            sum += query(*allocator);
    return sum;
}

template<typename StackAllocatorType>
size_t TLSAllocator<StackAllocatorType>::GetAllocatedMemorySize() const
{
    return SumOverThreads([](const StackAllocatorType& allocator) { return allocator.GetAllocatedMemorySize(); });
}

template<typename StackAllocatorType>
size_t TLSAllocator<StackAllocatorType>::GetReservedMemorySize() const
{
    return SumOverThreads([](const StackAllocatorType& allocator) { return allocator.GetReservedMemorySize(); });
}

template<typename StackAllocatorType>
size_t TLSAllocator<StackAllocatorType>::GetBookkeepingMemorySize() const
{
    return SumOverThreads([](const StackAllocatorType& allocator) { return allocator.GetBookkeepingMemorySize(); });
}

// The member definitions live in this source file, so the instantiation that the header declares
// extern is made here.
template class TLSAllocator<StackAllocator>;
