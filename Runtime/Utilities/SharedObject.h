#pragma once

// Base of reference-counted engine objects that remember the memory label
// they were allocated with. The count starts at 1 (the creator's reference);
// the release that brings it to 0 destroys the object and frees its block
// with that label. ThreadSafe counts with atomic operations, so that holders
// on different threads may add and drop references at the same time.
//
// Create such objects with FENRA_NEW(Type, label)(label, ...).

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"

template<typename T, bool ThreadSafe>
class SharedObject
{
public:
    explicit SharedObject(MemLabelId label) : m_Label(label), m_RefCount(1) {}
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    void AddRef() const
    {
        if constexpr (ThreadSafe)
            m_RefCount.fetch_add(1, std::memory_order_relaxed);
        else
            ++m_RefCount;
    }

    void Release() const
    {
        if constexpr (ThreadSafe)
        {
            // Acquire and release: every other holder's use of the object
            // happens before its destruction (also as the thread sanitizer sees it).
            if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
                return;
        }
        else if (--m_RefCount != 0)
        {
            return;
        }
        T* self = static_cast<T*>(const_cast<SharedObject*>(this));
        MemLabelId label = m_Label;
        void* block = dynamic_cast<void*>(self);
        self->~T();
        FENRA_FREE(label, block);
    }

    int32_t GetRefCount() const
    {
        if constexpr (ThreadSafe)
            return m_RefCount.load(std::memory_order_relaxed);
        else
            return m_RefCount;
    }
    MemLabelId GetMemoryLabel() const { return m_Label; }

protected:
    virtual ~SharedObject() = default;

private:
    MemLabelId m_Label;
    mutable std::conditional_t<ThreadSafe, std::atomic<int32_t>, int32_t> m_RefCount;
};

template<typename T>
class ThreadSharedObject : public SharedObject<T, true>
{
public:
    explicit ThreadSharedObject(MemLabelId label) : SharedObject<T, true>(label) {}
};
