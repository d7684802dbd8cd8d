/*
 * Runs real threads against one shared ReaderWriterLock and checks what they observe. In the first
 * test readers and writers announce themselves in atomic counters, so a writer that runs beside
 * anyone else is noticed. In the second a single writer updates two plain integers that readers
 * compare. The threads are joined before the results are checked, so the final plain reads cannot
 * race.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Utilities/ReaderWriterLock.h"

namespace
{
TEST(ReaderWriterLock, ReadersShareAndWritersExclude)
{
    ReaderWriterLock lock;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<bool> overlap{false};
    int protectedValue = 0;

    auto reader = [&] {
        for (int i = 0; i < 2000; ++i)
        {
            ReaderWriterLock::AutoReadLock hold(lock);
            // Each side raises its own count before it reads the other's. If both were inside
            // together, the one that checks second would see the other unless that one had already
            // left.
            ++readers;
            if (writers.load() != 0)
                overlap = true;
            --readers;
        }
    };
    auto writer = [&] {
        for (int i = 0; i < 2000; ++i)
        {
            ReaderWriterLock::AutoWriteLock hold(lock);
            if (++writers != 1 || readers.load() != 0)
                overlap = true;
            // A plain int on purpose: two writers of 2000 rounds give 4000 only if no increment is
            // lost.
            ++protectedValue;
            --writers;
        }
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(reader);
    for (int i = 0; i < 2; ++i)
        threads.emplace_back(writer);
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(overlap);
    EXPECT_EQ(protectedValue, 4000);

    // Two readers can hold the lock at once.
    lock.ReadLock();
    lock.ReadLock();
    lock.ReadUnlock();
    lock.ReadUnlock();
    // Blocks forever if either read hold above is still counted, so both unlocks must have taken
    // effect.
    lock.WriteLock();
    lock.WriteUnlock();
}

// One writer keeps two values equal under the write lock; readers under the
// read lock must never see them apart, and the writer is never starved.
TEST(ReaderWriterLock, ReadersNeverSeeAHalfWrittenPair)
{
    ReaderWriterLock lock;
    int64_t first = 0;
    int64_t second = 0;
    std::atomic<bool> writerDone{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};

    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
    {
        readers.emplace_back([&] {
            // The body runs before the flag is tested, so each reader reads at least once even if
            // the writer has already finished. The lock is released at the end of the body, before
            // the test.
            do
            {
                ReaderWriterLock::AutoReadLock hold(lock);
                if (first != second)
                    ++torn;
                ++reads;
            } while (!writerDone.load());
        });
    }
    std::thread writer([&] {
        for (int i = 1; i <= 5000; ++i)
        {
            ReaderWriterLock::AutoWriteLock hold(lock);
            first = i;
            second = i;
        }
        writerDone = true;
    });
    // Readers stop only after writerDone, so a writer that never got the lock would hang the test
    // here.
    writer.join();
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(first, 5000);
    EXPECT_GT(reads.load(), 0);
}
}
