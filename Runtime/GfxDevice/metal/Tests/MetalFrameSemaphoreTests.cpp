#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"

TEST(MetalFrameSemaphore, TheFifthAcquireWaitsForARelease)
{
    MetalFrameSemaphore semaphore(kMetalFramesInFlight);
    for (int i = 0; i < kMetalFramesInFlight; ++i)
        semaphore.Release();
    semaphore.Release();
    EXPECT_EQ(semaphore.GetCount(), 4) << "never above its maximum";
    for (int i = 0; i < kMetalFramesInFlight; ++i)
        semaphore.Acquire();
    EXPECT_EQ(semaphore.GetCount(), 0);

    std::atomic<bool> acquired{false};
    std::thread fifth([&] {
        semaphore.Acquire();
        acquired = true;
    });
    // The waiter has taken its unit once the count is below 0.
    while (semaphore.GetCount() >= 0)
        std::this_thread::yield();
    EXPECT_FALSE(acquired);
    semaphore.Release();
    fifth.join();
    EXPECT_TRUE(acquired);
    EXPECT_EQ(semaphore.GetCount(), 0);
}

TEST(MetalFrameSemaphore, FrameNumbers)
{
    ResetMetalFrameNumbers();
    EXPECT_EQ(GetMetalCurrentFrameNumber(), 1u);
    EXPECT_EQ(GetMetalCompletedFrameNumber(), 0u);
    EXPECT_EQ(AdvanceMetalCurrentFrameNumber(), 2u);
    SetMetalCompletedFrameNumber(1);
    EXPECT_EQ(GetMetalCompletedFrameNumber(), 1u);
    ResetMetalFrameNumbers();
}
