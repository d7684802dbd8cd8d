#pragma once

// A spinning reader-writer lock in one 64-bit word: 0 free, n for n readers,
// kWriter while one writer holds it. Waiting threads yield the processor and
// try again; nothing sleeps. Guards the shader registries (tags, property
// names, keywords), whose writers are rare and short.

#include <atomic>
#include <cstdint>
#include <thread>

class SharedSpinLock
{
public:
    static constexpr uint64_t kWriter = 0xFFFFFFF1u;

    SharedSpinLock() = default;
    SharedSpinLock(const SharedSpinLock&) = delete;
    SharedSpinLock& operator=(const SharedSpinLock&) = delete;

    void ReadLock()
    {
        uint64_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
        {
            if (expected == kWriter)
            {
                std::this_thread::yield();
                expected = 0;
            }
        }
    }
    void ReadUnlock() { m_Word.fetch_sub(1, std::memory_order_release); }

    void WriteLock()
    {
        uint64_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, kWriter, std::memory_order_acquire, std::memory_order_relaxed))
        {
            std::this_thread::yield();
            expected = 0;
        }
    }
    void WriteUnlock() { m_Word.store(0, std::memory_order_release); }

    class ReadScope
    {
    public:
        explicit ReadScope(SharedSpinLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~ReadScope() { m_Lock.ReadUnlock(); }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        SharedSpinLock& m_Lock;
    };

    class WriteScope
    {
    public:
        explicit WriteScope(SharedSpinLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~WriteScope() { m_Lock.WriteUnlock(); }
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;

    private:
        SharedSpinLock& m_Lock;
    };

private:
    std::atomic<uint64_t> m_Word{0};
};
