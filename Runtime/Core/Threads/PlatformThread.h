#pragma once

#include <cstddef>
#include <pthread.h>

class Thread;

// The POSIX side of a Thread: creation with a quality-of-service class or a
// stack size, scheduling priority and joining.
class PlatformThread
{
public:
    // Starts the thread on Thread's wrapper entry. False when the system
    // refuses to create it (an error is logged).
    bool Create(Thread* thread, size_t stackSize, int processorMask);
    // Waits for the thread to end and clears the handle. A thread that tries
    // to join itself logs an error and does not wait.
    void Join(const Thread* thread);
    // Applies the thread's priority to its scheduling priority.
    void UpdatePriority(const Thread* thread);

    bool HasThread() const { return m_HasThread; }
    pthread_t GetHandle() const { return m_Handle; }
    int GetInitialSchedulingPriority() const { return m_InitialSchedulingPriority; }
    int GetProcessorMask() const { return m_ProcessorMask; }
    // The quality-of-service class asked for at creation; 0 when none was.
    int GetRequestedQualityOfServiceClass() const { return m_RequestedQualityOfServiceClass; }

    // Quality-of-service class of an engine priority (0 to 5).
    static int QualityOfServiceClassForPriority(int priority);
    // Scheduling priority of an engine priority within a policy's range.
    static int SchedulingPriorityFor(int priority, int minimum, int maximum, int initial);

private:
    pthread_t m_Handle{};
    bool m_HasThread = false;
    int m_InitialSchedulingPriority = 0;
    // Stored only: this platform does not bind threads to processors.
    int m_ProcessorMask = 0;
    int m_RequestedQualityOfServiceClass = 0;
};
