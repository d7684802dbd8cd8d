/*
 * Builds object locks, events and synchronization contexts on the standard library. Object locks
 * live in a side table keyed by the object's address, and events share one mutex and one condition
 * variable. Contexts run callbacks inline, and the current one is stored in the managed thread.
 */
#include "Platform/Orrery/ClassLibrary/Threading.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"

namespace orrery
{
namespace
{
// The side table of object locks; the table's own mutex guards only the lookup.
struct MonitorTable
{
    std::mutex mutex;
    std::unordered_map<const Object*, std::unique_ptr<std::recursive_mutex>> locks;
};

MonitorTable& GetMonitorTable()
{
    // Never deleted, so locks stay usable while static objects are destroyed at process exit.
    static MonitorTable* s_Table = new MonitorTable();
    return *s_Table;
}

std::recursive_mutex& LockOf(Object* object)
{
    if (object == nullptr)
        Throw(MakeArgumentNullException("obj"));
    MonitorTable& table = GetMonitorTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    std::unique_ptr<std::recursive_mutex>& lock = table.locks[object];
    if (lock == nullptr)
        lock = std::make_unique<std::recursive_mutex>();
    // The table's mutex is released on return, before the caller locks the result, so waiting for
    // one object does not hold up lookups for others. Entries are not removed, which keeps the
    // reference valid.
    return *lock;
}

// One condition for every event: a Set wakes all waiters, each checks its own event.
struct EventSignal
{
    std::mutex mutex;
    std::condition_variable changed;
};

EventSignal& GetEventSignal()
{
    static EventSignal* s_Signal = new EventSignal();
    return *s_Signal;
}
}

void Monitor::Enter(Object* object)
{
    LockOf(object).lock();
}

void Monitor::Exit(Object* object)
{
    // The calling thread must hold the lock, and each Enter needs its own Exit.
    LockOf(object).unlock();
}

void SendOrPostCallback::Invoke(Object* state)
{
    void* arguments[] = {state};
    DynamicInvoke(arguments);
}

bool ManualResetEvent::Set()
{
    EventSignal& signal = GetEventSignal();
    {
        // The flag changes under the mutex that waiters hold while they check it. Otherwise a Set
        // between a waiter's check and its sleep would go unnoticed.
        std::lock_guard<std::mutex> guard(signal.mutex);
        m_Signalled.store(1);
    }
    signal.changed.notify_all();
    return true;
}

bool ManualResetEvent::Reset()
{
    m_Signalled.store(0);
    return true;
}

bool ManualResetEvent::WaitOne()
{
    EventSignal& signal = GetEventSignal();
    std::unique_lock<std::mutex> lock(signal.mutex);
    // The predicate covers spurious wake-ups and Sets of other events. The signal is not consumed,
    // so later waits return at once until Reset.
    signal.changed.wait(lock, [this] { return m_Signalled.load() != 0; });
    return true;
}

void SynchronizationContext::Send(SendOrPostCallback* callback, Object* state)
{
    NullCheck(callback)->Invoke(state);
}

void SynchronizationContext::Post(SendOrPostCallback* callback, Object* state)
{
    NullCheck(callback)->Invoke(state);
}

SynchronizationContext* SynchronizationContext::CreateCopy()
{
    // A subclass that does not override this gets a plain base context.
    return New<SynchronizationContext>();
}

SynchronizationContext* SynchronizationContext::get_Current()
{
    ManagedThread* thread = orrery_api_current_thread();
    return thread != nullptr ? static_cast<SynchronizationContext*>(thread->m_SynchronizationContext) : nullptr;
}

void SynchronizationContext::SetSynchronizationContext(SynchronizationContext* context)
{
    if (ManagedThread* thread = orrery_api_current_thread())
        thread->m_SynchronizationContext = context;
}
}
