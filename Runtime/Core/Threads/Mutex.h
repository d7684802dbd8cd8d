/*
 * Wraps a pthread mutex that its holder may take again; each Lock needs its own Unlock, which
 * AutoLock supplies at the end of a scope.
 */
#pragma once

#include <pthread.h>

// Recursive mutex.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();
    // Waits until another holder has released the mutex.
    void BlockUntilUnlocked();

    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        // Held by reference, so the mutex must outlive the guard.
        Mutex& m_Mutex;
    };

private:
    pthread_mutex_t m_Mutex;
};
