#pragma once

// The feed through which a playing video's decoded sound plays on the
// engine's mixer: a single-producer single-consumer ring of interleaved
// floats that the video side writes (WriteFrames, any one thread) and a custom
// mixer unit reads on the mixer thread, on a channel of its own, with a fade
// in after every underrun and flush and a fade out before it runs dry. An
// AudioSource makes its feeds (AudioSource::CreateVideoAudio) and detaches
// them before it goes; the host's movie player makes one for its own output.

#include <atomic>
#include <cstdint>

#include "Modules/Audio/Public/AudioListNode.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Platform/MixerKit/MixerKit.h"

class VideoAudioData
{
public:
    VideoAudioData(int channels, int sampleRate);
    virtual ~VideoAudioData();
    VideoAudioData(const VideoAudioData&) = delete;
    VideoAudioData& operator=(const VideoAudioData&) = delete;

    // The largest power of two below channels x rate x 8 bytes.
    static uint32_t RingCapacityFor(int channels, int sampleRate);

    // Makes the unit and plays it on a channel of its own, at once; false (nothing made) when either fails.
    bool Start(MixerKit::System& system);
    // Stops and drops the channel and releases the unit.
    void Release();
    // The frames buffered now are dropped by the next reads (with a short fade out).
    void Flush();
    // Producer: whole frames into the ring, as many as fit; the frames written (none once detached).
    uint32_t WriteFrames(const float* samples, uint32_t frames);
    // Consumer: whole frames out of the ring, at most maxSamples samples; the samples copied.
    uint32_t ReadFrames(float* samples, uint32_t maxSamples);
    // The unit's read: output samples = length x outChannels.
    static MixerKit::MixerResult ReadCallback(MixerKit::DSP* dsp, float* in, float* out, unsigned int length,
                                              int inChannels, int outChannels);

    void Detach() { m_Detached = 1; }
    bool IsDetached() const { return m_Detached != 0; }
    int GetChannels() const { return m_Channels; }
    int GetSampleRate() const { return m_SampleRate; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetBufferedFrames() const;
    uint64_t GetDiscardCount() const { return m_DiscardCount.load(); }
    bool IsFadeInPending() const { return m_FadeInPending != 0; }
    const SoundChannel& GetChannel() const { return m_Channel; }

    // Membership in its source's feed list.
    AudioListNode<VideoAudioData> m_SourceNode{this};

    // Frames of one channel count in another: a mono feed on every output channel, every feed channel
    // averaged into a mono output, else channel by channel (extra output channels silent, extra feed
    // channels dropped).
    static void ConvertChannels(const float* in, uint32_t inChannels, float* out, uint32_t outChannels,
                                uint32_t frames);

private:
    // The samples of one block of a feed converted to the output's channel count.
    static constexpr uint32_t kConversionBlockSamples = 2048;
    // Drops up to frames buffered frames without copying; the frames dropped.
    uint32_t SkipFrames(uint32_t frames);
    // Fills the output of sampleCount samples of the feed's channels (the read callback's algorithm).
    void Fill(float* out, uint32_t sampleCount);

    int m_Channels;
    float* m_Data = nullptr;
    bool m_OwnsMemory = true;
    uint32_t m_Capacity = 0;
    std::atomic<uint32_t> m_ReadPosition{0};
    std::atomic<uint32_t> m_WritePosition{0};
    uint8_t m_Detached = 0;
    MixerKit::DSP* m_Unit = nullptr;
    SoundChannel m_Channel;
    int m_SampleRate;
    std::atomic<uint64_t> m_DiscardCount{0};
    uint16_t m_FaderChannels;
    uint8_t m_FadeInPending = 1;
};
