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
    // Adds one unit, waking one waiter if there is one.
    void Signal();

private:
    sem_t m_Semaphore;
};
