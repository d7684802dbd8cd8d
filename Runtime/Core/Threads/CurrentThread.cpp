/*
 * Keeps the main thread's pthread handle as an integer in one atomic, which holds 0 until
 * SetAsMainThread runs, and compares callers against it.
 */
#include "Runtime/Core/Threads/CurrentThread.h"

#include <atomic>
#include <pthread.h>

namespace
{
std::atomic<CurrentThread::ThreadID> s_MainThreadID{0};
}

namespace CurrentThread
{
ThreadID GetID()
{
    return static_cast<ThreadID>(pthread_self());
}

void SetAsMainThread()
{
    s_MainThreadID.store(GetID(), std::memory_order_release);
}

ThreadID GetMainThreadID()
{
    return s_MainThreadID.load(std::memory_order_acquire);
}

bool IsMainThread()
{
    return GetID() == GetMainThreadID();
}
}
