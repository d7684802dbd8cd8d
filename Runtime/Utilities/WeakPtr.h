#pragma once

// Weak pointers: holders of a WeakPtr<T> see whether their target still
// exists through a shared record that outlives the target. The target
// creates its record with itself as the target and keeps the record's first
// reference; when it is destroyed it detaches (the record's target becomes
// null) and drops that reference. Each weak pointer holds one more
// reference, so the record lives until its last holder lets go.
//
// Holders may copy and drop weak pointers on any thread; the target is set
// and detached by its owner on the main thread.

#include <atomic>
#include <utility>

#include "Runtime/Utilities/SharedObject.h"

class WeakPtrSharedData : public ThreadSharedObject<WeakPtrSharedData>
{
public:
    explicit WeakPtrSharedData(MemLabelId label) : ThreadSharedObject<WeakPtrSharedData>(label) {}

    // The target, or null once it is gone.
    virtual void* GetTarget() const = 0;
};

template<typename T>
class WeakPtr
{
public:
    class SharedData final : public WeakPtrSharedData
    {
    public:
        SharedData(MemLabelId label, T* target) : WeakPtrSharedData(label), m_Target(target) {}

        // The target's record, allocated with the target's label.
        static SharedData* Create(T* target, MemLabelId label) { return FENRA_NEW(SharedData, label)(label, target); }

        T* Get() const { return m_Target.load(std::memory_order_acquire); }
        void* GetTarget() const override { return Get(); }
        // Called by the dying target: clears the target and drops its reference.
        void DetachTarget()
        {
            m_Target.store(nullptr, std::memory_order_release);
            Release();
        }

    private:
        std::atomic<T*> m_Target;
    };

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data)
    {
        if (m_Data != nullptr)
            m_Data->AddRef();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr(WeakPtr&& other) noexcept : m_Data(std::exchange(other.m_Data, nullptr)) {}
    ~WeakPtr() { Reset(); }

    WeakPtr& operator=(WeakPtr other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        return *this;
    }

    void Reset()
    {
        if (m_Data != nullptr)
            std::exchange(m_Data, nullptr)->Release();
    }

    T* Get() const { return m_Data != nullptr ? m_Data->Get() : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    SharedData* m_Data = nullptr;
};
