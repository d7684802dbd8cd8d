#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/PlatformThread.h"

// An engine thread: a name, a priority from 0 (background) to 5 (user
// interactive), a temporary memory block of its own and an entry function
// that runs between the memory manager's per-thread set-up and clean-up.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);
    using ThreadID = CurrentThread::ThreadID;

    static constexpr int kDefaultPriority = 2;
    static constexpr size_t kDefaultStackAllocatorSize = 64 * 1024;

    Thread() = default;
    // Joins a thread that was started and not waited for.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts entry(userData) on a new thread. A stack size of 0 takes the
    // platform's default; a processor mask of -1 means none.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processorMask = -1);
    // Optionally asks the thread to quit, then waits for it to end.
    void WaitForExit(bool signalQuit = true);
    // Sets the quit flag that entry functions poll.
    void SignalQuit();
    bool IsQuitSignaled() const { return __atomic_load_n(&m_QuitRequested, __ATOMIC_SEQ_CST); }
    bool IsRunning() const { return __atomic_load_n(&m_Running, __ATOMIC_SEQ_CST); }

    void SetPriority(int priority);
    // The thread itself may change its priority while its creator reads it.
    int GetPriority() const { return __atomic_load_n(&m_Priority, __ATOMIC_RELAXED); }
    // Size of the thread's temporary allocator block; set before Run.
    void SetStackAllocatorSize(size_t size) { m_StackAllocatorSize = size; }
    size_t GetStackAllocatorSize() const { return m_StackAllocatorSize; }
    // The name must outlive the thread; set before Run.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    const PlatformThread& GetPlatformThread() const { return m_Thread; }

    // Sleeps for the given seconds; 0 or less only yields the processor.
    static void Sleep(double seconds);
    static ThreadID GetCurrentThreadID() { return CurrentThread::GetID(); }

    // Platform entry of every engine thread.
    static void* RunThreadWrapper(void* thread);

private:
    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    bool m_Running = false;
    bool m_QuitRequested = false;
    int m_Priority = kDefaultPriority;
    size_t m_StackAllocatorSize = kDefaultStackAllocatorSize;
    const char* m_Name = nullptr;
};

// The platform's limit on thread names, in bytes without the terminator.
inline constexpr size_t kMaxPlatformThreadNameLength = 15;

// The name the platform can hold: at most kMaxPlatformThreadNameLength
// bytes, cut at a UTF-8 character boundary. Returns the length written.
size_t TruncateThreadName(const char* name, char* out, size_t outSize);
