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
    lock.WriteLock();
    lock.WriteUnlock();
}
}
