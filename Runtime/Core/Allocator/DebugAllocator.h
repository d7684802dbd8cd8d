#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// Every block in a mapping of its own, placed right below a guard page so that
// running past its end faults at once. A protected guard page keeps its block's
// mapping apart from its neighbours', and the system limits a process's
// mappings: past a share of that limit, new blocks keep a writable guard page
// (mappings that merge), and the log says so once.
class DebugAllocator final : public BaseAllocator
{
public:
    enum GuardMode
    {
        kGuardWritable = 0,  // the guard page stays writable
        kGuardReadOnly = 1,  // writes past the end fault
        kGuardNoAccess = 2,  // reads and writes past the end fault
    };

    // At most mostProtectedGuards live blocks have a protected guard page (0: the system's share).
    DebugAllocator(const char* name, GuardMode mode = kGuardNoAccess, size_t mostProtectedGuards = 0);

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

private:
    void* Reserve(size_t length);
    // Whether the next block's guard page may be protected; counts it when it may.
    bool TakeProtectedGuard();


    size_t m_PageSize;
    size_t m_Granularity;
    GuardMode m_Mode;
    Mutex m_StatisticsMutex;
    std::atomic<uintptr_t> m_Cursor;
    size_t m_MostProtectedGuards;
    std::atomic<size_t> m_ProtectedGuards{0};
    std::atomic<bool> m_ToldGuardsRanOut{false};
};
