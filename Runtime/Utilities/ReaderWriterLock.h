#pragma once

// A reader-writer lock: many readers or one writer. One 64-bit counter holds
// the active readers (bits 0-20), the waiting readers (bits 21-41) and the
// writers, waiting or active (bits 42-63); two semaphores wake the waiters.
// Not recursive. A leaving writer hands the lock to every waiting reader.

#include <atomic>
#include <cstdint>

#include "Platform/Host/PlatformSemaphore.h"

class ReaderWriterLock
{
public:
    ReaderWriterLock();
    ~ReaderWriterLock();
    ReaderWriterLock(const ReaderWriterLock&) = delete;
    ReaderWriterLock& operator=(const ReaderWriterLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReaderWriterLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReaderWriterLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReaderWriterLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReaderWriterLock& m_Lock;
    };

private:
    std::atomic<int64_t> m_Counter;
    PlatformSemaphore m_ReadSemaphore;
    PlatformSemaphore m_WriteSemaphore;
};
