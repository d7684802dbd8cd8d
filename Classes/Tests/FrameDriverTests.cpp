/*
 * Runs two start-up decisions over tables of inputs: which rendering API to use and how fast the
 * display link ticks. The API choice takes two steps, GetRenderingAPICandidates turning renderer
 * ids into an array of candidates and ChooseRenderingAPI asking a callback which of them works. A
 * case stands in for a device by listing the APIs that work on it, so no player is started.
 */
#include <gtest/gtest.h>

#include "Classes/FenraAppController.h"
#include "Classes/GLESContexts.h"

namespace
{
struct APIChoiceCase
{
    const char* name;
    std::vector<int> rendererIDs;
    std::vector<int> workingAPIs;
    bool systemAtLeast8;
    int expected;
};

TEST(RenderingAPIChoice, TakesTheFirstWorkingCandidateOfTheFirstThreeEntries)
{
    // The callback does not decide alone: the second case lists 4 as working, yet expects 0
    // because the system is too old for Metal.
    const APIChoiceCase cases[] = {
        {"OpenGL ES 3 then 2 without OpenGL ES 3", {11, 8}, {2}, true, apiOpenGLES2},
        {"Metal alone on a system before 8.0", {16}, {2, 3, 4}, false, 0},
        {"Metal alone where it works", {16}, {4}, true, apiMetal},
        {"supported ones fourth and fifth: the fallback", {1, 2, 5, 8, 11}, {2, 3}, true, apiOpenGLES2},
        {"an empty list: the fallback", {}, {2}, true, apiOpenGLES2},
        {"nothing works", {11, 8}, {}, true, 0},
    };
    for (const APIChoiceCase& c : cases)
    {
        int candidates[3];
        const int count = GetRenderingAPICandidates(c.rendererIDs.data(), static_cast<int>(c.rendererIDs.size()), candidates);
        const int chosen = ChooseRenderingAPI(candidates, count, c.systemAtLeast8, [&](int api) {
            return std::find(c.workingAPIs.begin(), c.workingAPIs.end(), api) != c.workingAPIs.end();
        });
        EXPECT_EQ(c.expected, chosen) << c.name;
    }
}

TEST(RenderingAPIChoice, FourthAndFifthEntriesAreNotCandidates)
{
    // The count is what tells here: reading all five entries would give two candidates, while the
    // fallback alone gives one.
    const int ids[] = {1, 2, 5, 8, 11};
    int candidates[3];
    ASSERT_EQ(1, GetRenderingAPICandidates(ids, 5, candidates));
    EXPECT_EQ(apiOpenGLES2, candidates[0]);
}

TEST(DisplayLinkRate, FollowsTheTargetWithinTheScreensMaximum)
{
    struct Case
    {
        int requested, target, maximum, processors;
        int expectedFps;
        // Expected where the rate reaches the screen's maximum and there are several processors,
        // so 45 of 60 on four gives false.
        bool expectedPump;
    };
    const Case cases[] = {
        {-1, -1, 60, 4, 30, false},  // no target: the platform's 30
        {-1, 60, 60, 4, 60, true},   // the target, at the maximum, on several cores
        {-1, 60, 60, 1, 60, false},  // one core never pumps
        {-1, 120, 60, 4, 60, true},  // clamped to the screen
        {45, 60, 60, 4, 45, false},  // an explicit request wins over the target
    };
    for (const Case& c : cases)
    {
        const DisplayLinkRate rate = ComputeDisplayLinkRate(c.requested, c.target, c.maximum, c.processors);
        EXPECT_EQ(c.expectedFps, rate.framesPerSecond) << c.requested << " " << c.target;
        EXPECT_EQ(c.expectedPump, rate.touchPump) << c.requested << " " << c.target;
    }
}
}
