#pragma once

// Helpers of the manager tests: the build's classes and managers made for one
// test and placed in their table slot.

#include <gtest/gtest.h>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Tests/Support/StoredObjectForms.h"

// Real time is a virtual clock, starting at the given reading, while the holder lives.
struct ScopedVirtualClock
{
    explicit ScopedVirtualClock(double seconds) { PlatformHost::SetVirtualClock(seconds); }
    ~ScopedVirtualClock() { PlatformHost::ClearVirtualClock(); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
};

// A manager of class T made for one test, in its table slot while it lives.
template<typename T>
class ScopedManager
{
public:
    explicit ScopedManager(int slot) : m_Slot(slot)
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Previous = GetGameManagerAt(slot);
        m_Manager = static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetGameManagerAt(slot, m_Manager);
    }
    ~ScopedManager()
    {
        DestroyAndFreeObject(m_Manager);
        SetGameManagerAt(m_Slot, m_Previous);
    }
    ScopedManager(const ScopedManager&) = delete;
    ScopedManager& operator=(const ScopedManager&) = delete;

    T* operator->() const { return m_Manager; }
    T& operator*() const { return *m_Manager; }
    T* Get() const { return m_Manager; }

private:
    int m_Slot;
    Object* m_Previous;
    T* m_Manager;
};
