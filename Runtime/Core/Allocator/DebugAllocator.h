#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// Every block in a mapping of its own, placed right below a guard page so that
// running past its end faults at once.
class DebugAllocator final : public BaseAllocator
{
public:
    enum GuardMode
    {
        kGuardWritable = 0,  // the guard page stays writable
        kGuardReadOnly = 1,  // writes past the end fault
        kGuardNoAccess = 2,  // reads and writes past the end fault
    };

    DebugAllocator(const char* name, GuardMode mode = kGuardNoAccess);

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

private:
    void* Reserve(size_t length);

    size_t m_PageSize;
    size_t m_Granularity;
    GuardMode m_Mode;
    Mutex m_StatisticsMutex;
    std::atomic<uintptr_t> m_Cursor;
};
