/*
 * Lets readers share a lock and keeps writers exclusive by changing one packed counter atomically
 * and blocking on a semaphore only when the value found there demands it. Arriving readers queue
 * behind any counted writer, waiting or active. The thread that leaves does the bookkeeping for
 * those it wakes, so a woken thread owns the lock without touching the counter again.
 */
#include "Runtime/Utilities/ReaderWriterLock.h"

namespace
{
constexpr int kWaitingShift = 21;
constexpr int kWriterShift = 42;
constexpr int64_t kCountMask = (int64_t(1) << 21) - 1;
constexpr int64_t kOneReader = 1;
constexpr int64_t kOneWaitingReader = int64_t(1) << kWaitingShift;
constexpr int64_t kOneWriter = int64_t(1) << kWriterShift;

inline int64_t ActiveReaders(int64_t counter)
{
    return counter & kCountMask;
}

inline int64_t WaitingReaders(int64_t counter)
{
    return (counter >> kWaitingShift) & kCountMask;
}

inline int64_t Writers(int64_t counter)
{
    return counter >> kWriterShift;
}
}

ReaderWriterLock::ReaderWriterLock() : m_Counter(0)
{
    m_ReadSemaphore.Create();
    m_WriteSemaphore.Create();
}

ReaderWriterLock::~ReaderWriterLock()
{
    m_ReadSemaphore.Destroy();
    m_WriteSemaphore.Destroy();
}

void ReaderWriterLock::ReadLock()
{
    int64_t old = m_Counter.load(std::memory_order_relaxed);
    int64_t updated;
    do
        updated = old + (Writers(old) > 0 ? kOneWaitingReader : kOneReader);
    while (!m_Counter.compare_exchange_weak(old, updated, std::memory_order_acquire, std::memory_order_relaxed));
    // A failed exchange reloads old, so this tests the very value that was replaced.
    if (Writers(old) > 0)
        m_ReadSemaphore.WaitForSignal();
}

void ReaderWriterLock::ReadUnlock()
{
    // acq_rel: the last reader out carries the earlier readers' accesses to the writer it wakes.
    int64_t old = m_Counter.fetch_sub(kOneReader, std::memory_order_acq_rel);
    if (ActiveReaders(old) == 1 && Writers(old) > 0)
        m_WriteSemaphore.Signal();
}

void ReaderWriterLock::WriteLock()
{
    int64_t old = m_Counter.fetch_add(kOneWriter, std::memory_order_acquire);
    if (ActiveReaders(old) > 0 || Writers(old) > 0)
        m_WriteSemaphore.WaitForSignal();
}

void ReaderWriterLock::WriteUnlock()
{
    int64_t old = m_Counter.load(std::memory_order_relaxed);
    int64_t updated;
    int64_t waiting;
    do
    {
        waiting = WaitingReaders(old);
        // With two writers and three waiting readers, the counter goes to one writer, no waiting
        // and three active readers. Three signals follow, and the last of those readers to unlock
        // wakes the remaining writer.
        updated = old - kOneWriter - waiting * kOneWaitingReader + waiting * kOneReader;
    } while (!m_Counter.compare_exchange_weak(old, updated, std::memory_order_release, std::memory_order_relaxed));

    if (waiting > 0)
    {
        for (int64_t i = 0; i < waiting; ++i)
            m_ReadSemaphore.Signal();
    }
    else if (Writers(updated) > 0)
    {
        m_WriteSemaphore.Signal();
    }
}
