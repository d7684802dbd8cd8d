/*
 * Tests the game clock against a virtual real-time clock, so that a frame lasts exactly as long as
 * the test says. Frame moves that clock and calls Update, and RunFixedSteps uses up the fixed
 * steps as a player loop does. Many tests build on the state after a reset: the first frame holds
 * game time, the second adds a nominal 0.02 s, and real time is measured only from the third.
 * Others write raw floats into the stored form to reach settings the setters would not let
 * through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/Host/Clock.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TimeManagerTest : public testing::Test
{
protected:
    void AdvanceRealTime(double seconds) { PlatformHost::AdvanceVirtualClock(seconds); }

    // A frame that took the given real time.
    void Frame(double realSeconds)
    {
        AdvanceRealTime(realSeconds);
        time->Update();
    }

    // The player loop's fixed-step loop; stops counting far beyond any sane count.
    int RunFixedSteps()
    {
        // The failing call that ends the loop is not counted, but it is needed: it makes the frame
        // clock the active one again.
        int steps = 0;
        while (time->StepFixedTime() && steps < kRunawaySteps)
            ++steps;
        return steps;
    }

    // After a reset: the skipped frame and the nominal one, with their fixed steps.
    void StartPlaying()
    {
        // Both frames take 0.5 s of real time, yet game time ends at 0.02 with a scale of 1. The
        // next frame of the caller is the first measured one.
        time->ResetTime(true);
        Frame(0.5);
        RunFixedSteps();
        Frame(0.5);
        RunFixedSteps();
    }

    // RunFixedSteps returns this number when it gives up, so a sane result is below it. The
    // largest count expected in these tests is about a million: an advance of 10 × 10 s in steps
    // of 0.0001 s.
    static constexpr int kRunawaySteps = 50000000;

    // Declared before the manager, whose constructor already reads the real time as its start.
    // Starting at 500 instead of 0 exposes any time that is not taken relative to that start.
    ScopedVirtualClock clock{500.0};
    ScopedManager<TimeManager> time{kTimeManagerSlot};
};

TEST_F(TimeManagerTest, AfterAResetTheFirstFrameHoldsAndTheSecondTakesTheNominalStep)
{
    for (float scale : {1.0f, 0.5f, 3.0f})
    {
        SCOPED_TRACE(scale);
        time->SetTimeScale(scale);
        time->ResetTime(true);
        EXPECT_EQ(time->GetFrameCount(), 0);

        Frame(4.0);
        // The held frame returns before any delta is worked out, so the delta is still the
        // unscaled 0.02 from the reset, whatever the scale.
        EXPECT_EQ(time->GetCurTime(), 0.0);
        EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f);
        EXPECT_FLOAT_EQ(time->GetFrameUnscaledDeltaTime(), 4.0f);

        Frame(7.0);
        // The 7 s are ignored and only the nominal step is scaled: a scale of 3 gives 0.06.
        EXPECT_NEAR(time->GetCurTime(), 0.02 * scale, 1e-7);
        EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f * scale);
        // The first frame after the smoothing was reset takes the delta itself.
        EXPECT_FLOAT_EQ(time->GetSmoothDeltaTime(), 0.02f * scale);
        EXPECT_FLOAT_EQ(time->GetInvDeltaTime(), 1.0f / (0.02f * scale));
        EXPECT_EQ(time->GetFrameCount(), 2);
        EXPECT_EQ(time->GetRenderedFrameCount(), 2);
        // Unscaled time counts both frames in full, 4 + 7, including the one that held game time.
        EXPECT_NEAR(time->GetUnscaledTime(), 11.0, 1e-9);
    }
}

TEST_F(TimeManagerTest, MeasuredFramesFollowRealTimeUpToTheMaximumAllowedTimestep)
{
    StartPlaying();
    const double start = time->GetCurTime();
    Frame(0.05);
    EXPECT_NEAR(time->GetCurTime() - start, 0.05, 1e-9);

    // A frame of 2 s adds only 1/3 s; the rest is lost, not made up later.
    Frame(2.0);
    EXPECT_NEAR(time->GetCurTime() - start, 0.05 + 1.0 / 3.0, 1e-6);
    Frame(0.01);
    EXPECT_NEAR(time->GetCurTime() - start, 0.06 + 1.0 / 3.0, 1e-6);

    // Scaled frames: the clamp applies before the scale.
    time->SetTimeScale(2.0f);
    double before = time->GetCurTime();
    Frame(0.1);
    EXPECT_NEAR(time->GetCurTime() - before, 0.2, 1e-6);
    before = time->GetCurTime();
    // The 5 s are cut to 1/3 s and then doubled to 2/3 s; scaling first would have given 1/3 s.
    Frame(5.0);
    EXPECT_NEAR(time->GetCurTime() - before, 2.0 / 3.0, 1e-6);

    // A frame that measures no time still advances a little; a delta that small has an inverse of 1.
    time->SetTimeScale(0.5f);
    before = time->GetCurTime();
    // The advance is 0.00001 × 0.5 = 0.000005. Without the limit on small deltas the inverse would
    // be 200000.
    Frame(0.0);
    EXPECT_NEAR(time->GetCurTime() - before, 0.000005, 1e-9);
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0f);
}

TEST_F(TimeManagerTest, TimeScaleZeroFreezesGameTimeButNotRealTime)
{
    time->SetTimeScale(0.0f);
    time->ResetTime(true);
    Frame(0.1);
    // The one fixed step after a reset still runs.
    EXPECT_EQ(RunFixedSteps(), 1);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.1);
        EXPECT_EQ(time->GetCurTime(), 0.0);
        EXPECT_EQ(time->GetDeltaTime(), 0.0f);
        EXPECT_EQ(time->GetInvDeltaTime(), 1.0f);
        // The next step would be at 0.02, and frame time never leaves 0, so none becomes due.
        EXPECT_EQ(RunFixedSteps(), 0);
    }
    // Four frames of 0.1 s, the held one included.
    EXPECT_NEAR(time->GetUnscaledTime(), 0.4, 1e-9);
    EXPECT_NEAR(time->GetUnscaledDeltaTime(), 0.1f, 1e-6);
}

TEST_F(TimeManagerTest, FixedStepsFillTheFrameAndThenRestoreTheFrameClock)
{
    time->ResetTime(true);
    Frame(0.1);
    // The first fixed step after a reset runs at fixed time 0 although the frame is still at 0.
    EXPECT_TRUE(time->IsFixedStepDue());
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_TRUE(time->IsInsideFixedStep());
    // The next step would be at 0.02 while the frame is still at 0.
    EXPECT_FALSE(time->StepFixedTime());

    Frame(0.1);  // nominal: the frame clock reaches 0.02
    Frame(0.03); // measured: 0.05
    EXPECT_NEAR(time->GetFrameTime(), 0.05, 1e-9);
    EXPECT_TRUE(time->IsFixedStepDue());
    // The last fixed step was at 0 and the frame is at 0.05, so steps at 0.02 and 0.04 fit and one
    // at 0.06 does not. The remaining 0.01 waits for a later frame.
    ASSERT_TRUE(time->StepFixedTime());
    // During a fixed step the general getters answer from the fixed clock, not from the frame's.
    EXPECT_NEAR(time->GetCurTime(), 0.02, 1e-9);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(time->GetInvDeltaTime(), 50.0f);
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_NEAR(time->GetCurTime(), 0.04, 1e-9);
    // Asking changes nothing. Only the failing StepFixedTime that follows ends the step and brings
    // back the frame's time of 0.05 and delta of 0.03.
    EXPECT_FALSE(time->IsFixedStepDue());
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(time->IsInsideFixedStep());
    EXPECT_NEAR(time->GetCurTime(), 0.05, 1e-9);
    EXPECT_NEAR(time->GetDeltaTime(), 0.03f, 1e-6);
}

TEST_F(TimeManagerTest, FixedStepsPerFrameAreBoundedByTheFramesLargestAdvance)
{
    struct Case
    {
        float fixedDelta;
        float maximumAllowed;
        float scale;
    };
    // In the first case the largest advance is 1/3 s, which makes 16.7 steps of 0.02, so at most
    // 17. In the second it is 2/3 s, 66.7 steps of 0.01, so at most 67.
    const Case cases[] = {
        {0.02f, 1.0f / 3.0f, 1.0f},
        {0.01f, 1.0f / 3.0f, 2.0f},
        {0.05f, 0.05f, 1.0f},
        // The nominal step, not the maximum, is the largest advance here.
        {0.0001f, 0.001f, 1.0f},
        {0.0001f, 10.0f, 10.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.fixedDelta << " " << test.maximumAllowed << " " << test.scale);
        // The settings of the case, as stored data gives them.
        StoredForm stored = StoreObject(*time);
        // The order is the one in which TimeManager stores its settings: fixed step, maximum
        // allowed step, scale, maximum particle step. The size check before the copy keeps the two
        // layouts in agreement.
        const float settings[4] = {test.fixedDelta, test.maximumAllowed, test.scale, 0.03f};
        ASSERT_EQ(stored.bytes.size(), sizeof(settings));
        std::memcpy(stored.bytes.data(), settings, sizeof(settings));
        StreamReadObject(stored, *time);
        // The read puts in the raw values only. These two calls bring them into range and make the
        // derived values of the fixed clock match.
        time->CheckConsistency();
        time->AwakeAfterLoad(kAwakeAfterLoad);

        time->ResetTime(true);
        Frame(1000.0);
        // The held frame leaves game time at 0, so only the free first step runs, however long the
        // hitch was.
        EXPECT_EQ(RunFixedSteps(), 1);
        // Long hitches on the nominal frame and on a measured one.
        Frame(1000.0);
        const int nominalSteps = RunFixedSteps();
        Frame(1000.0);
        const int measuredSteps = RunFixedSteps();

        // A nominal frame does not look at the maximum. With a maximum of 0.001 the nominal 0.02
        // is larger, and 0.02 / 0.0001 makes 200 steps.
        const double largestAdvance =
            std::fmax(test.maximumAllowed, TimeManager::kNominalStep) * static_cast<double>(test.scale);
        const double stepsInLargestAdvance = largestAdvance / test.fixedDelta;
        EXPECT_LE(nominalSteps, std::ceil(stepsInLargestAdvance));
        EXPECT_LE(measuredSteps, std::ceil(stepsInLargestAdvance));
        // The upper bounds alone would also accept no steps at all, so the larger count must come
        // within one step of the expected number.
        EXPECT_NEAR(std::max(nominalSteps, measuredSteps), stepsInLargestAdvance, 1.0);
    }
}

TEST_F(TimeManagerTest, StoredSettingsThatAreNotNumbersCannotStallTheFixedSteps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The infinite maximum passes the consistency check and stays, which means only that no frame
    // is cut short. The NaN values and the scales of -4 and 1e9 are replaced.
    const float settings[][4] = {
        {nan, 1.0f / 3.0f, 1.0f, 0.03f},
        {0.02f, nan, 1.0f, 0.03f},
        {0.02f, 1.0f / 3.0f, nan, 0.03f},
        {0.02f, infinity, 1.0f, nan},
        {0.02f, 1.0f / 3.0f, -4.0f, 0.03f},
        {0.02f, 1.0f / 3.0f, 1e9f, 0.03f},
    };
    for (const auto& stored : settings)
    {
        SCOPED_TRACE(testing::Message() << stored[0] << " " << stored[1] << " " << stored[2] << " " << stored[3]);
        StoredForm form = StoreObject(*time);
        ASSERT_EQ(form.bytes.size(), sizeof(stored));
        std::memcpy(form.bytes.data(), stored, sizeof(stored));
        StreamReadObject(form, *time);
        time->CheckConsistency();
        time->AwakeAfterLoad(kAwakeAfterLoad);

        // Comparisons with a NaN are false, so these checks demand a number as well as a range.
        EXPECT_GE(time->GetFixedDeltaTime(), TimeManager::kMinimumFixedDeltaTime);
        EXPECT_LE(time->GetFixedDeltaTime(), TimeManager::kMaximumFixedDeltaTime);
        EXPECT_GE(time->GetTimeScale(), 0.0f);
        EXPECT_LE(time->GetTimeScale(), TimeManager::kMaximumTimeScale);
        EXPECT_GE(time->GetMaximumAllowedTimestep(), time->GetFixedDeltaTime());
        EXPECT_GE(time->GetMaximumParticleTimestep(), time->GetFixedDeltaTime());
        time->ResetTime(true);
        // Three frames cover the three kinds of advance: held, nominal and measured.
        for (int frame = 0; frame < 3; ++frame)
        {
            Frame(0.5);
            EXPECT_LT(RunFixedSteps(), kRunawaySteps);
            EXPECT_FALSE(std::isnan(time->GetCurTime()));
        }
    }
}

TEST_F(TimeManagerTest, TimeScaleOutsideZeroToHundredIsRefused)
{
    LogCapture log;
    time->SetTimeScale(100.0f);
    EXPECT_EQ(time->GetTimeScale(), 100.0f);
    EXPECT_TRUE(log.GetEntries().empty());
    // A refused scale is not clamped: the earlier 100 stays. The log is emptied for each value, so
    // the single entry must come from that call.
    for (float refused : {100.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        log.Clear();
        time->SetTimeScale(refused);
        EXPECT_EQ(time->GetTimeScale(), 100.0f);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
    }
}

TEST_F(TimeManagerTest, FixedDeltaTimeIsClampedAndRaisesTheMaximumAllowedTimestep)
{
    time->SetFixedDeltaTime(0.0f);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.0001f);
    EXPECT_FLOAT_EQ(time->GetFixedClock().inverseDeltaTime, 10000.0f);
    EXPECT_FLOAT_EQ(time->GetMaximumAllowedTimestep(), 1.0f / 3.0f);
    time->SetFixedDeltaTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.0001f);
    // A step of 1 exceeds the maximum of 1/3, which is raised to match. The tiny step before it
    // left the maximum alone.
    time->SetFixedDeltaTime(1.0f);
    EXPECT_EQ(time->GetFixedDeltaTime(), 1.0f);
    EXPECT_EQ(time->GetMaximumAllowedTimestep(), 1.0f);
    // The maximum follows the clamped step, 10, and not the 25 that was asked for.
    time->SetFixedDeltaTime(25.0f);
    EXPECT_EQ(time->GetFixedDeltaTime(), 10.0f);
    EXPECT_EQ(time->GetFixedClock().smoothDeltaTime, 10.0f);
    EXPECT_EQ(time->GetMaximumAllowedTimestep(), 10.0f);
}

TEST_F(TimeManagerTest, LevelLoadAndPauseMakeTheNextFramesNominal)
{
    StartPlaying();
    Frame(0.3);
    const double loadedAt = time->GetCurTime();
    time->NotifyLevelLoaded();
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    // Of the two 3 s frames the first holds and the second adds 0.02, so loading time stays out of
    // game time. The third is measured again: 0.02 + 0.1 = 0.12.
    Frame(3.0);
    EXPECT_EQ(time->GetCurTime(), loadedAt);
    Frame(3.0);
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.02, 1e-9);
    Frame(0.1);
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.12, 1e-9);

    // Any pause change, whichever way, makes the next advance nominal.
    time->SetPause(false);
    double before = time->GetCurTime();
    // Unlike a level load, a pause change holds no frame: this one advances at once, by 0.02
    // instead of 0.25.
    Frame(0.25);
    EXPECT_NEAR(time->GetCurTime() - before, 0.02, 1e-9);
    before = time->GetCurTime();
    Frame(0.25);
    EXPECT_NEAR(time->GetCurTime() - before, 0.25, 1e-9);
}

TEST_F(TimeManagerTest, RealtimeSinceStartupCountsFromTheReset)
{
    time->ResetTime(true);
    AdvanceRealTime(1.5);
    // No Update has run since the clock moved: this time is read from the host clock and also
    // advances between frames.
    EXPECT_DOUBLE_EQ(time->GetRealtimeSinceStartup(), 1.5);
}

TEST_F(TimeManagerTest, SettingsRoundTripThroughTheirStoredForms)
{
    time->SetFixedDeltaTime(0.0125f);
    time->SetTimeScale(0.75f);
    StoredForm stored = StoreObject(*time);

    // Four floats in order, no alignment.
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale", "Maximum Particle Timestep"};
    TypeTreeCursor field = stored.tree.Root().FirstChild();
    for (const char* name : names)
    {
        ASSERT_FALSE(field.IsEmpty());
        EXPECT_STREQ(field.Name(), name);
        EXPECT_STREQ(field.TypeName(), "float");
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsEmpty());
    EXPECT_EQ(stored.tree.Root().Node().version, 1);
    // The four settings account for all 16 bytes, so the base class adds none of its own.
    EXPECT_EQ(stored.bytes.size(), 16u);

    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        ScopedManager<TimeManager> loaded{kTimeManagerSlot};
        if (converting)
            ConvertingReadObject(stored, *loaded);
        else
            EXPECT_EQ(StreamReadObject(stored, *loaded), 16u);
        // The inverse is not stored. It is derived from the step after the read, 1 / 0.0125 = 80.
        loaded->AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(loaded->GetFixedDeltaTime(), 0.0125f);
        EXPECT_EQ(loaded->GetFixedClock().inverseDeltaTime, 80.0f);
        EXPECT_EQ(loaded->GetTimeScale(), 0.75f);
        EXPECT_FLOAT_EQ(loaded->GetMaximumAllowedTimestep(), 1.0f / 3.0f);
        EXPECT_FLOAT_EQ(loaded->GetMaximumParticleTimestep(), 0.03f);
    }
}

// Stored data of an older layout: only the time scale, beside a field this build does not know.
struct OlderTimeSettings
{
    float timeScale = 0.5f;
    int32_t unknown = 7;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Stands ahead of the scale, so that a read by position instead of by name would take it
        // for a setting.
        transfer.Transfer(unknown, "m_Retired");
        transfer.Transfer(timeScale, "m_TimeScale");
    }
};

TEST_F(TimeManagerTest, ConvertingReadLeavesMissingSettingsUnchanged)
{
    OlderTimeSettings older;
    StoredForm stored = StoreRecord(older, "TimeManager");
    // Differs from the default of 0.02, so a read that filled missing fields with defaults would
    // be noticed.
    time->SetFixedDeltaTime(0.04f);
    ConvertingReadObject(stored, *time);
    EXPECT_EQ(time->GetTimeScale(), 0.5f);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.04f);
    EXPECT_FLOAT_EQ(time->GetMaximumAllowedTimestep(), 1.0f / 3.0f);
}
}
