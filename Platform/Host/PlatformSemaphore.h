#pragma once

#include <semaphore.h>

// Counting semaphore of the platform. Create before use and Destroy after;
// the semaphore starts with a count of 0.
class PlatformSemaphore
{
public:
    void Create();
    void Destroy();
    // Waits, without time-out, until a unit is available and takes it.
    void WaitForSignal();
    // Takes a unit if one is available, without waiting; whether it took one.
    bool TryWaitForSignal();
    // Adds one unit, waking one waiter if there is one.
    void Signal();
    // Drops every pending unit; the count is 0 afterwards. The semaphore
    // itself stays, so a thread already waiting on it keeps waiting safely.
    void Reset();

private:
    sem_t m_Semaphore;
};
