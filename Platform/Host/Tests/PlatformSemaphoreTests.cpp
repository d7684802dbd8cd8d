/*
 * Checks that a semaphore banks its signals and wakes a blocked thread, and that the processor
 * count is stable.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Host/PlatformSemaphore.h"
#include "Platform/Host/ProcessInfo.h"

namespace
{
TEST(PlatformSemaphore, CountsSignalsAndWakesAWaiter)
{
    PlatformSemaphore semaphore;
    semaphore.Create();
    // Two units banked before anyone waits are both available.
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();

    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    // This may run before or after the waiter blocks; a banked unit serves both orders, and join
    // makes the result final.
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
    semaphore.Destroy();
}

TEST(ProcessInfo, ProcessorCountIsPositiveAndStable)
{
    EXPECT_GE(PlatformHost::GetProcessorCount(), 1);
    EXPECT_EQ(PlatformHost::GetProcessorCount(), PlatformHost::GetProcessorCount());
}
}
