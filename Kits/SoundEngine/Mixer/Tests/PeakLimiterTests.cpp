// The mix's peak limiter: transparent below its ceiling, never above it, and
// back to unity gain once the peaks have passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Kits/SoundEngine/Mixer/Mixer.h"
#include "Kits/SoundEngine/Mixer/PeakLimiter.h"

namespace peak_limiter_test
{
namespace
{
using SoundMixer::kLimiterCeiling;
using SoundMixer::kMixRate;
using SoundMixer::PeakLimiter;

// A stereo sine of the amplitude, the right channel at half the left's level.
std::vector<float> Sine(float amplitude, int frames, int from = 0)
{
    // Interleaved stereo: frame i holds its left sample at 2i and its right at 2i + 1.
    std::vector<float> stereo(2 * size_t(frames));
    for (int i = 0; i < frames; ++i)
    {
        // The phase counts from `from`, so a block made with from = 512 goes on exactly where the
        // 512 frames before it ended, without a jump.
        stereo[2 * i] = amplitude * float(std::sin(2.0 * M_PI * 440.0 * (from + i) / kMixRate));
        stereo[2 * i + 1] = 0.5f * stereo[2 * i];
    }
    return stereo;
}

float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}
}

TEST(PeakLimiterTest, ASumAtOrBelowTheCeilingPassesUnchanged)
{
    // The ceiling itself is one of the amplitudes: limiting may begin only above it.
    for (float amplitude : {0.0f, 0.25f, kLimiterCeiling})
    {
        PeakLimiter limiter;
        const std::vector<float> input = Sine(amplitude, 4096);
        // Process works in place, so the input is kept apart for the comparison.
        std::vector<float> output = input;
        limiter.Process(output.data(), 4096);
        EXPECT_EQ(output, input) << "amplitude " << amplitude;
        EXPECT_EQ(limiter.Gain(), 1.0f);
    }
}

TEST(PeakLimiterTest, ALouderSumIsHeldAtTheCeilingWithBothChannelsScaledAlike)
{
    for (float amplitude : {0.95f, 1.5f, 8.0f, 300.0f})
    {
        PeakLimiter limiter;
        const std::vector<float> input = Sine(amplitude, 4096);
        std::vector<float> output = input;
        limiter.Process(output.data(), 4096);
        // The relative 1e-6 allows for rounding when a sample is multiplied by the gain.
        EXPECT_LE(Peak(output), kLimiterCeiling * (1.0f + 1e-6f)) << "amplitude " << amplitude;
        EXPECT_GT(Peak(output), 0.9f * kLimiterCeiling) << "limited, not silenced";
        for (size_t i = 0; i < output.size(); i += 2)
            ASSERT_FLOAT_EQ(output[i + 1], 0.5f * output[i]) << "frame " << i / 2;
    }
}

TEST(PeakLimiterTest, AfterALoudBurstTheGainRecoversToUnityWithinTheRelease)
{
    PeakLimiter limiter;
    std::vector<float> burst = Sine(4.0f, 512);
    limiter.Process(burst.data(), 512);
    // A peak of 4 brought under a ceiling below 1 needs a gain under 1/4, and the burst ends
    // before the release can undo it.
    EXPECT_LT(limiter.Gain(), 0.25f);

    // Ten release times of quiet sound bring the gain back up, rising all the way.
    const int quietFrames = int(10 * SoundMixer::kLimiterReleaseSeconds * kMixRate);
    float last = limiter.Gain();
    for (int done = 0; done < quietFrames; done += 512)
    {
        std::vector<float> quiet = Sine(0.1f, 512, done);
        limiter.Process(quiet.data(), 512);
        // Equality is allowed because the gain rests at 1 once it has recovered.
        EXPECT_GE(limiter.Gain(), last);
        last = limiter.Gain();
    }
    // Exactly 1, not nearly: a gain that only crept towards unity would fail here and alter the
    // samples compared below.
    EXPECT_EQ(limiter.Gain(), 1.0f);
    const std::vector<float> input = Sine(0.1f, 512);
    std::vector<float> output = input;
    limiter.Process(output.data(), 512);
    EXPECT_EQ(output, input) << "then quiet sound passes unchanged again";
}
}
