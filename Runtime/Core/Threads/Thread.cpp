#include "Runtime/Core/Threads/Thread.h"

#include <cmath>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
void StoreFlag(bool& flag, bool value)
{
    __atomic_store_n(&flag, value, __ATOMIC_SEQ_CST);
}

void ApplyName(const char* name)
{
    if (name == nullptr)
        return;
    char platformName[kMaxPlatformThreadNameLength + 1];
    TruncateThreadName(name, platformName, sizeof(platformName));
    pthread_setname_np(pthread_self(), platformName);
}
}

size_t TruncateThreadName(const char* name, char* out, size_t outSize)
{
    if (outSize == 0)
        return 0;
    size_t limit = outSize - 1 < kMaxPlatformThreadNameLength ? outSize - 1 : kMaxPlatformThreadNameLength;
    size_t length = std::strlen(name);
    if (length > limit)
    {
        length = limit;
        // Do not leave half of a multi-byte character at the end.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(out, name, length);
    out[length] = '\0';
    return length;
}

Thread::~Thread()
{
    if (m_Thread.HasThread())
        WaitForExit(true);
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processorMask)
{
    if (m_Thread.HasThread())
    {
        ErrorString("Thread::Run called on a thread that was started and not waited for");
        return;
    }
    StoreFlag(m_QuitRequested, false);
    m_EntryPoint = entry;
    m_UserData = userData;
    StoreFlag(m_Running, true);
    if (!m_Thread.Create(this, stackSize, processorMask))
        StoreFlag(m_Running, false);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    m_Thread.Join(this);
    if (!m_Thread.HasThread())
        StoreFlag(m_Running, false);
}

void Thread::SignalQuit()
{
    StoreFlag(m_QuitRequested, true);
}

void Thread::SetPriority(int priority)
{
    if (priority == GetPriority())
        return;
    __atomic_store_n(&m_Priority, priority, __ATOMIC_RELAXED);
    if (IsRunning())
        m_Thread.UpdatePriority(this);
}

void Thread::Sleep(double seconds)
{
    if (seconds <= 0.0)
    {
        sched_yield();
        return;
    }
    double whole = std::floor(seconds);
    if (whole > 0.0)
        sleep(static_cast<unsigned>(whole));
    useconds_t micro = static_cast<useconds_t>((seconds - whole) * 1000000.0);
    if (micro > 0)
        usleep(micro);
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    GetMemoryManager().ThreadInitialize(thread->m_StackAllocatorSize);
    ApplyName(thread->m_Name);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    StoreFlag(thread->m_Running, false);
    GetMemoryManager().ThreadCleanup();
    return result;
}
