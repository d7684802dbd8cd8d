/*
 * Wraps an unnamed POSIX semaphore used within one process; both waits start again when a signal
 * handler interrupts them.
 */
#include "Platform/Host/PlatformSemaphore.h"

#include <cerrno>

void PlatformSemaphore::Create()
{
    sem_init(&m_Semaphore, 0, 0);
}

void PlatformSemaphore::Destroy()
{
    sem_destroy(&m_Semaphore);
}

void PlatformSemaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void PlatformSemaphore::Signal()
{
    sem_post(&m_Semaphore);
}

bool PlatformSemaphore::TryWaitForSignal()
{
    int result;
    while ((result = sem_trywait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    return result == 0;
}

void PlatformSemaphore::Reset()
{
    // Units posted while this runs are taken too, until one try fails.
    while (TryWaitForSignal())
    {
    }
}
