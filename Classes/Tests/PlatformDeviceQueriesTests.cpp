/*
 * Exercises the platform queries and the fixed DPI scale through direct calls, without a running
 * player. The clock test steps a virtual clock by hand, while the boot-time test takes whatever
 * clock is in force. The file-flag test works on a real temporary file and reads the mark back
 * with getxattr, apart from the function that sets it.
 */
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Classes/PlatformDeviceQueries.h"
#include "Classes/PlatformSettings.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/PlatformFolders.h"

namespace
{
TEST(PlatformDeviceQueries, TimeSinceStartupIsZeroAtFirstThenFollowsTheClock)
{
    PlatformHost::SetVirtualClock(5.0);
    ResetTimeSinceStartup();
    // The clock stands at 5.0 here, yet the answer is 0: times count from this point, so 6.5 gives
    // 1.5 and 7.0 gives 2.0.
    EXPECT_EQ(0.0, GetTimeSinceStartup());
    PlatformHost::AdvanceVirtualClock(1.5);
    EXPECT_DOUBLE_EQ(1.5, GetTimeSinceStartup());
    PlatformHost::AdvanceVirtualClock(0.5);
    EXPECT_DOUBLE_EQ(2.0, GetTimeSinceStartup());
    // The virtual clock outlives the test body, so it is dropped for the tests that run after this
    // one in the same process.
    PlatformHost::ClearVirtualClock();
    ResetTimeSinceStartup();
}

TEST(PlatformDeviceQueries, TimeSinceBootNeverGoesBack)
{
    double previous = GetTimeSinceBoot();
    for (int i = 0; i < 1000; ++i)
    {
        const double now = GetTimeSinceBoot();
        // Equal readings pass, since two calls may fall within one clock step.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

bool IsMarkedNotBackedUp(const std::string& path)
{
    // An empty value gives length 0 and still counts as marked; one longer than 8 bytes makes
    // getxattr fail and would read as unmarked.
    char value[8];
    return getxattr(path.c_str(), PlatformHost::kExcludedFromBackupAttribute, value, sizeof(value)) >= 0;
}

TEST(PlatformDeviceQueries, FileFlagsSetTheBackupMarkOnlyWhenTheMaskNamesIt)
{
    const std::string path = testing::TempDir() + "fenra_file_flags";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    // Some file systems refuse extended attributes, so a trial mark is set and read back before
    // anything is judged.
    if (!PlatformHost::SetExcludedFromBackup(path.c_str(), true) || !IsMarkedNotBackedUp(path))
    {
        std::remove(path.c_str());
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    }
    PlatformHost::SetExcludedFromBackup(path.c_str(), false);

    struct Case
    {
        uint32_t mask, values;
        bool markedBefore, markedAfter;
    };
    const Case cases[] = {
        {1u, 1u, false, true},  // set through bit 0
        {8u, 8u, false, true},  // set through bit 3
        {1u, 8u, false, true},  // values' bit 3 also stands for the mark
        {8u, 0u, true, false},  // mask bit 3 with clear values removes it
        {1u, 0u, true, true},   // mask bit 0 alone with clear values: untouched
        {2u, 1u, false, false}, // the mask names other flags only
    };
    for (const Case& c : cases)
    {
        // Each case sets its own starting mark, so no row depends on the one before it.
        PlatformHost::SetExcludedFromBackup(path.c_str(), c.markedBefore);
        EXPECT_TRUE(PlatformSetFileFlags(path.c_str(), c.mask, c.values)) << c.mask << "/" << c.values;
        EXPECT_EQ(c.markedAfter, IsMarkedNotBackedUp(path)) << c.mask << "/" << c.values;
    }
    std::remove(path.c_str());
}

TEST(PlatformDeviceQueries, FixedAnswersOfThisPlatform)
{
    // Starting from 7 shows that the call itself writes the zeros.
    float relativeX = 7.0f, relativeY = 7.0f;
    EXPECT_EQ(0, GetRelativeMousePosition(3.0f, 4.0f, &relativeX, &relativeY));
    EXPECT_EQ(0.0f, relativeX);
    EXPECT_EQ(0.0f, relativeY);
    EXPECT_EQ(0, GetMainGyroIndex());
    EXPECT_FALSE(IsIPhone());

    EXPECT_TRUE(GetScreenSleepAllowed());
    SetScreenSleepAllowed(false);
    EXPECT_FALSE(GetScreenSleepAllowed());
    SetScreenSleepAllowed(true);
    EXPECT_TRUE(GetScreenSleepAllowed());
}

TEST(PlatformSettings, FixedDPIScaleOnlyForADenserScreenInFixedDPIMode)
{
    struct Case
    {
        int mode, density;
        float qualityFactor, screenDPI, nativeScale, expected;
    };
    // The first row is 200 * 1.0 / 400 * 2.0 = 1.0, the second 200 * 0.5 / 400 * 3.0 = 0.75; -1
    // means that no fixed scale applies.
    const Case cases[] = {
        {1, 200, 1.0f, 400.0f, 2.0f, 1.0f},   // half the density at native scale 2
        {1, 200, 0.5f, 400.0f, 3.0f, 0.75f},  // the quality level's factor lowers the target
        {1, 200, 1.0f, 200.0f, 2.0f, -1.0f},  // the screen is not denser
        {1, 0, 1.0f, 400.0f, 2.0f, -1.0f},    // no target density
        {0, 200, 1.0f, 400.0f, 2.0f, -1.0f},  // another scaling mode
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, FixedDPIScaleFactor(c.mode, c.density, c.qualityFactor, c.screenDPI, c.nativeScale))
            << c.mode << " " << c.density << " " << c.screenDPI;
}
}
