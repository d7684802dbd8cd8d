/*
 * Checks that the process-wide clock never runs backwards, and that a virtual time replaces it
 * until cleared. The virtual time is shared state, so the first test clears it before reading and
 * the second clears it before it ends.
 */
#include <gtest/gtest.h>

#include "Platform/Host/Clock.h"

namespace
{
TEST(Clock, MonotonicReadingsNeverGoBackwards)
{
    PlatformHost::ClearVirtualClock();
    double previous = PlatformHost::GetTimeSinceStartup();
    EXPECT_GE(previous, 0.0);
    for (int i = 0; i < 1000; ++i)
    {
        double now = PlatformHost::GetTimeSinceStartup();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Clock, VirtualClockReplacesTheMonotonicOneUntilCleared)
{
    PlatformHost::SetVirtualClock(100.0);
    EXPECT_TRUE(PlatformHost::IsVirtualClockSet());
    EXPECT_EQ(PlatformHost::GetTimeSinceStartup(), 100.0);
    EXPECT_EQ(PlatformHost::GetTimeSinceStartup(), 100.0);
    // 100, 0.25 and 100.25 are exact in binary floating point, so the test can compare with
    // EXPECT_EQ.
    PlatformHost::AdvanceVirtualClock(0.25);
    EXPECT_EQ(PlatformHost::GetTimeSinceStartup(), 100.25);

    PlatformHost::ClearVirtualClock();
    EXPECT_FALSE(PlatformHost::IsVirtualClockSet());
    // Advancing a clock that is not set sets it.
    PlatformHost::AdvanceVirtualClock(3.0);
    EXPECT_EQ(PlatformHost::GetTimeSinceStartup(), 3.0);
    PlatformHost::ClearVirtualClock();
    EXPECT_LT(PlatformHost::GetTimeSinceStartup(), 1e6);
}
}
