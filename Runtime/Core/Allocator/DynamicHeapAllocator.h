#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace Tlsf
{
struct Control;
}

// A heap of TLSF pools taken from the system; requests of a quarter of the
// pool size or more get system blocks of their own. Empty pools go back to
// the system at once.
class DynamicHeapAllocator final : public BaseAllocator
{
public:
    // Rounded requests below splitSize use their own pool list (0: one list).
    DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool CheckIntegrity() override;

    int GetPoolCount() const;

    struct Pool;

private:
    struct PoolList
    {
        Pool* first = nullptr;
        Pool* last = nullptr;
    };
    struct LargeBlock;

    void* AllocateFromPools(PoolList& list, size_t size, size_t align);
    void* AllocateFromPool(PoolList& list, Pool* pool, size_t size, size_t align);
    Pool* CreatePool(PoolList& list, size_t size);
    void* AllocateLargeBlock(size_t size, size_t align);
    Pool* FindPool(const void* ptr) const;
    LargeBlock** FindLargeBlock(const void* ptr);
    PoolList& ListFor(size_t size);
    void Unlink(PoolList& list, Pool* pool);
    void PushFront(PoolList& list, Pool* pool);
    bool NeedsLock() const;

    size_t m_PoolSize;
    size_t m_SplitSize;
    bool m_UseLocking;
    Mutex m_Mutex;
    PoolList m_SmallPools;
    PoolList m_Pools;
    LargeBlock* m_LargeBlocks = nullptr;
};
