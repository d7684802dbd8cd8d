#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Threads/Mutex.h"

class BaseAllocator;
class ThreadsafeLinearAllocator;

#if defined(FENRA_SYSTEM_HEAP) && FENRA_SYSTEM_HEAP
inline constexpr bool kUseSystemHeapByDefault = true;
#else
inline constexpr bool kUseSystemHeapByDefault = false;
#endif

// Maps every memory label to its allocator and routes allocation, reallocation
// and release to it. Before the allocators are installed, and again after the
// main thread's clean-up, one fallback heap serves every label.
//
// The process-wide manager lives in static storage (GetMemoryManager); its
// allocator objects are placed in an arena inside it, so installing them
// allocates nothing. Tests may construct further managers of their own.
class MemoryManager
{
public:
    // With useSystemHeap, every label is served by the system heap (aligned
    // malloc and free) and no thread gets a temporary block.
    explicit MemoryManager(bool useSystemHeap = kUseSystemHeapByDefault);
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // options: AllocateOptions of Memory.h. Null on failure, after the
    // out-of-memory report unless kAllocateOptionReturnNullIfOutOfMemory is set.
    void* Allocate(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void* Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void Deallocate(void* ptr, MemLabelId label);

    BaseAllocator* GetAllocator(MemLabelId label);
    // The label for a copy of data held under label (TempAlloc copies go to TempJobAlloc).
    MemLabelId GetCorrespondingLabel(MemLabelId label) const;
    BaseAllocator* FindOwningAllocator(const void* ptr);
    void DeallocateAnywhere(void* ptr);

    // Called once by the runtime set-up: installs the allocators and gives the
    // main thread its temporary block.
    void InitializeMainThread();
    // Called by every thread before its first allocation, with the size of its temporary block.
    void ThreadInitialize(size_t stackAllocatorSize);
    // Called by every thread as it ends, and by the main thread at shutdown,
    // which returns every label to the fallback heap.
    void ThreadCleanup();
    // Once per frame with false; once at shutdown with true.
    void FrameMaintenance(bool cleanup);

    bool IsInitialized() const { return m_Initialized; }
    bool IsDebugAllocatorInstalled() const { return m_DebugAllocatorForAllLabels; }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }
    BaseAllocator& GetFallbackAllocator() { return *m_Fallback; }
    // Temporary allocations made before set-up and not yet released.
    int GetLiveTemporaryAllocationCount() const { return m_LiveTemporaryAllocations; }

    static constexpr size_t kMainThreadStackAllocatorSize = 1024 * 1024;
    static constexpr size_t kFallbackPoolSize = 1024 * 1024;
    static constexpr int kMaxAllocators = 16;

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int32_t substituteLabel;
    };

    void InitializeDefaultAllocators();
    void InstallDebugAllocator(int guardMode);
    void InstallRegularAllocators();
    void InstallSystemHeap();
    void AddAllocator(BaseAllocator* allocator);
    void SetLabelAllocator(MemLabelId label, BaseAllocator* allocator);
    void RemoveAllocators();
    template<typename T, typename... Arguments>
    T* NewInArena(Arguments&&... arguments);

    BaseAllocator* AllocatorForLabel(MemLabelId label);
    BaseAllocator* CustomLabelAllocator(MemLabelId label);
    void* ReallocateMovingBlock(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void* ReportFailure(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file);

    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    int m_AllocatorCount = 0;
    bool m_MainThreadInitialized = false;
    bool m_Initialized = false;
    bool m_DebugAllocatorForAllLabels = false;
    const bool m_UseSystemHeap;
    BaseAllocator* m_ThreadAllocator = nullptr;
    // TempJobAlloc's allocator while the regular allocators are installed,
    // called directly by the small requests of that label.
    ThreadsafeLinearAllocator* m_JobAllocator = nullptr;
    DynamicHeapAllocator m_PoolFallback;
    IphoneNewLabelAllocator m_SystemHeapFallback;
    BaseAllocator* m_Fallback;
    int m_LiveTemporaryAllocations = 0;
    Mutex m_CustomLabelMutex;
    // Slot i serves label 144 + i: an allocator, or while free (any value up to
    // kMemCustomLabelCount) the index of the next free slot; the free list
    // starts at slot 0, as nothing hands custom labels out yet.
    uintptr_t m_CustomLabelSlots[kMemCustomLabelCount];
    LabelEntry m_Labels[kMemLabelCount];

    static constexpr size_t kArenaSize = 8 * 1024;
    alignas(64) unsigned char m_Arena[kArenaSize];
    size_t m_ArenaUsed = 0;
};

MemoryManager& GetMemoryManager();
