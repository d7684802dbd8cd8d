#pragma once

// The class library's threading types as the engine API uses them:
// System.Threading.Monitor (object locks), SendOrPostCallback,
// ManualResetEvent and SynchronizationContext with the current context of
// each managed thread.

#include <atomic>
#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"

namespace orrery
{
// A re-entrant lock per object, kept beside the heap: an object that was
// locked once keeps its lock for the process.
class Monitor : public Object
{
public:
    // ArgumentNullException for null.
    static void Enter(Object* object);
    static void Exit(Object* object);
};

// The object's monitor held for one scope, released also when a managed exception leaves it.
class MonitorScope
{
public:
    explicit MonitorScope(Object* object) : m_Object(object) { Monitor::Enter(object); }
    ~MonitorScope() { Monitor::Exit(m_Object); }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;

private:
    Object* m_Object;
};

// (state) with no result.
class SendOrPostCallback : public MulticastDelegate
{
public:
    void Invoke(Object* state);
};

class ManualResetEvent : public Object
{
public:
    void Construct(bool initialState) { m_Signalled.store(initialState ? 1 : 0); }
    // Signals the event and wakes every waiter.
    bool Set();
    bool Reset();
    // Returns once the event is signalled.
    bool WaitOne();

    std::atomic<int32_t> m_Signalled;
};

class SynchronizationContext : public Object
{
public:
    // Both run the callback at once on the calling thread.
    virtual void Send(SendOrPostCallback* callback, Object* state);
    virtual void Post(SendOrPostCallback* callback, Object* state);
    virtual SynchronizationContext* CreateCopy();

    // The calling thread's context; null when it has none or is not attached.
    static SynchronizationContext* get_Current();
    // Nothing on a thread that is not attached to the runtime.
    static void SetSynchronizationContext(SynchronizationContext* context);
};
}
