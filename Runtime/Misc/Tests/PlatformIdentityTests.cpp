/*
 * Pins the values that the platform queries return, the mapping from language numbers to codes,
 * and the path of a target frame rate from its setter to the platform callback. The frame rate and
 * its callback are global state, so that test puts both back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/PlatformIdentity.h"

namespace
{
TEST(PlatformIdentity, ThePlatformAnswersItsFixedValues)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_EQ(GetOperatingSystemFamily(), 0);
    EXPECT_TRUE(SupportsCapabilityA());
    EXPECT_TRUE(SupportsCapabilityB());
}

TEST(PlatformIdentity, SystemLanguagesHaveTheirCodes)
{
    // The last four rows expect an empty string: a number without a code, even -1 or 1000, is
    // answered and not treated as an error.
    const struct
    {
        int language;
        const char* code;
    } cases[] = {{0, "af"},  {6, "zh"},  {10, "en"}, {13, "fi"}, {17, "he"},      {20, "id"},
                 {26, "no"}, {31, "hr"}, {34, "es"}, {39, "vi"}, {40, "zh-hans"}, {41, "zh-hant"},
                 {42, ""},   {43, ""},   {-1, ""},   {1000, ""}};
    for (const auto& test : cases)
        EXPECT_EQ(SystemLanguageToCode(test.language), core::string(test.code)) << test.language;
}

std::vector<int> s_ReportedFrameRates;

TEST(PlatformIdentity, TargetFrameRateIsStoredAndToldToThePlatform)
{
    const int previousTarget = GetTargetFrameRate();
    FrameRateChangedCallback previous =
        SetFrameRateChangedCallback([](int framesPerSecond) { s_ReportedFrameRates.push_back(framesPerSecond); });
    s_ReportedFrameRates.clear();
    for (int target : {60, 0, -1})
    {
        SetTargetFrameRate(target);
        EXPECT_EQ(GetTargetFrameRate(), target);
    }
    // The callback gets the target as it was set, 0 and -1 included; the replacement by 30 happens
    // in PlatformFrameRateForTarget.
    EXPECT_EQ(s_ReportedFrameRates, (std::vector<int>{60, 0, -1}));
    // Below 1 the platform keeps its own rate.
    EXPECT_EQ(PlatformFrameRateForTarget(60), 60);
    EXPECT_EQ(PlatformFrameRateForTarget(0), 30);
    EXPECT_EQ(PlatformFrameRateForTarget(-1), 30);

    // The callback goes back before the target, so restoring the rate is not recorded by the
    // test's lambda.
    SetFrameRateChangedCallback(previous);
    SetTargetFrameRate(previousTarget);
}
}
