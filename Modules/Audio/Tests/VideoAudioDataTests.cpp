#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Modules/Audio/Public/VideoAudioData.h"

namespace
{
// Frames of the given count whose every sample is its frame's number plus one.
std::vector<float> NumberedFrames(uint32_t frames, int channels)
{
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i / size_t(channels) + 1);
    return samples;
}

// The feed's read callback over an output of frames x channels samples.
std::vector<float> Read(VideoAudioData& feed, unsigned int frames)
{
    MixerKit::DSP unit;
    unit.setUserData(&feed);
    std::vector<float> out(size_t(frames) * size_t(feed.GetChannels()), -1.0f);
    VideoAudioData::ReadCallback(&unit, nullptr, out.data(), frames, feed.GetChannels(), feed.GetChannels());
    return out;
}
} // namespace

TEST(VideoAudioDataTest, TheRingIsTheLargestPowerOfTwoBelowEightSecondsOfBytesPerChannel)
{
    EXPECT_EQ(VideoAudioData::RingCapacityFor(2, 48000), 524288u);
    EXPECT_EQ(VideoAudioData::RingCapacityFor(2, 44100), 524288u);
    EXPECT_EQ(VideoAudioData::RingCapacityFor(1, 44100), 262144u);
}

TEST(VideoAudioDataTest, FramesNeverStraddleTheRingsEndAndADetachedFeedTakesNone)
{
    // Six channels: 24-byte frames in a ring whose size is no multiple of them.
    VideoAudioData feed(6, 100);
    const uint32_t capacity = feed.GetCapacity();
    ASSERT_EQ(capacity, 4096u);
    // Bring the positions to 100 bytes before the end: (4096 - 100) / 24 frames and a 12-byte remainder
    // cannot be reached by whole frames, so fill and drain whole frames until the write position is there.
    std::vector<float> scratch(capacity / 4);
    const uint32_t lead = (capacity - 100) / 24;  // 166 frames = 3984 bytes
    ASSERT_EQ(feed.WriteFrames(NumberedFrames(lead, 6).data(), lead), lead);
    ASSERT_EQ(feed.ReadFrames(scratch.data(), lead * 6), lead * 6);
    const std::vector<float> ten = NumberedFrames(10, 6);
    EXPECT_EQ(feed.WriteFrames(ten.data(), 10), 10u) << "4 frames before the end, 6 at the start";
    std::vector<float> back(60, 0.0f);
    EXPECT_EQ(feed.ReadFrames(back.data(), 60), 60u);
    EXPECT_EQ(back, ten);
    feed.Detach();
    EXPECT_EQ(feed.WriteFrames(ten.data(), 10), 0u);
}

TEST(VideoAudioDataTest, TheFirstReadIsSilenceThenAFadeInAndARunDryEndsInAFadeOut)
{
    VideoAudioData feed(2, 48000);
    const std::vector<float> ones(200 * 2, 1.0f);
    ASSERT_EQ(feed.WriteFrames(ones.data(), 200), 200u);
    const std::vector<float> out = Read(feed, 300);
    for (int frame = 0; frame < 64; ++frame)
        ASSERT_EQ(out[size_t(frame) * 2], 0.0f) << "silence first, frame " << frame;
    EXPECT_NEAR(out[64 * 2], 0.0f, 1e-6f) << "the fade in starts at w[0]";
    EXPECT_NEAR(out[(64 + 32) * 2], 0.5f, 1e-6f) << "w[32]";
    EXPECT_NEAR(out[(64 + 100) * 2], 1.0f, 1e-6f) << "past the fade";
    EXPECT_LT(out[(64 + 199) * 2], 0.05f) << "the last frame before the ring ran dry fades out";
    EXPECT_EQ(out[(64 + 200) * 2], 0.0f) << "then silence";
    EXPECT_TRUE(feed.IsFadeInPending());
}

struct ChannelConversionCase
{
    int feedChannels;
    int outputChannels;
    // The output frame of the feed frame (1, 2, ..., feedChannels) past the fade-in.
    std::vector<float> frame;
};

TEST(VideoAudioDataTest, AFeedOfAnotherChannelCountIsConvertedToTheOutputs)
{
    const ChannelConversionCase cases[] = {
        {1, 2, {1, 1}},
        {2, 1, {1.5f}},
        {2, 6, {1, 2, 0, 0, 0, 0}},
        {6, 2, {1, 2}},
    };
    for (const ChannelConversionCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.feedChannels << " channels into " << test.outputChannels);
        VideoAudioData feed(test.feedChannels, 48000);
        // 3000 frames: more than one conversion block of every count here.
        constexpr uint32_t kFrames = 3000;
        std::vector<float> frames(size_t(kFrames) * size_t(test.feedChannels));
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = float(i % size_t(test.feedChannels) + 1);
        ASSERT_EQ(feed.WriteFrames(frames.data(), kFrames), kFrames);
        MixerKit::DSP unit;
        unit.setUserData(&feed);
        const auto outputs = size_t(test.outputChannels);
        std::vector<float> out(size_t(kFrames) * outputs, -1.0f);
        VideoAudioData::ReadCallback(&unit, nullptr, out.data(), kFrames, test.feedChannels, test.outputChannels);
        // Past the first block's silence and fade-in, across the blocks' joins, every frame is the converted one.
        for (size_t frame : {size_t(200), size_t(1500), size_t(2500)})
            for (size_t c = 0; c < outputs; ++c)
                EXPECT_FLOAT_EQ(out[frame * outputs + c], test.frame[c]) << "frame " << frame << " channel " << c;
        EXPECT_EQ(out[0], 0.0f) << "silence before the fade-in as with a feed of the output's count";
    }
}

TEST(VideoAudioDataTest, AFlushFadesOutTheOldestFramesAndDropsTheRest)
{
    VideoAudioData feed(2, 48000);
    const std::vector<float> ones(1000 * 2, 1.0f);
    ASSERT_EQ(feed.WriteFrames(ones.data(), 1000), 1000u);
    feed.Flush();
    EXPECT_EQ(feed.GetDiscardCount(), 1000u);
    const std::vector<float> out = Read(feed, 256);
    EXPECT_NEAR(out[0], 0.5f - 0.5f * std::cos(63.0f * float(M_PI) / 64.0f), 1e-6f) << "the fade out starts at w[63]";
    EXPECT_LT(out[63 * 2], 0.01f);
    EXPECT_EQ(feed.GetDiscardCount(), 0u);
    EXPECT_EQ(feed.GetBufferedFrames(), 0u) << "the other 936 dropped";
    EXPECT_EQ(out[100 * 2], 0.0f);
}
