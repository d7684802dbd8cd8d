/*
 * Carries interleaved float samples from a writing thread to the mixer thread through a ring, with
 * fades around gaps and flushes. Start puts a custom unit on a mixer channel with this object as
 * its user data; the mixer then calls ReadCallback, which has Fill produce the samples and
 * converts them when the channel counts differ. Both ring positions are running byte counters:
 * their difference is the amount buffered, their low bits the place in the ring. The writer moves
 * one and the reader the other, so no lock is needed. Flush moves neither; it adds to a count that
 * Fill works off.
 */
#include "Modules/Audio/Public/VideoAudioData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// The longest fade, in frames: at 48000 Hz, 64 frames last about 1.3 ms.
constexpr int kFadeFrames = 64;
// The kit channel's mode: software, 3D, loop normal.
constexpr uint32_t kVideoChannelMode = 0x52;

// w[i] = 0.5 - 0.5 cos(i pi / 64), built once.
const float* FadeTable()
{
    static float s_Table[kFadeFrames];
    static std::once_flag s_Built;
    std::call_once(s_Built, [] {
        for (int i = 0; i < kFadeFrames; ++i)
            s_Table[i] = float(0.5 - 0.5 * std::cos(i * M_PI / kFadeFrames));
    });
    return s_Table;
}

// The gain of the k-th of n faded frames, the table read forwards (fade in) or backwards (fade out).
float FadeGain(int k, int n, bool fadeIn)
{
    // Stretches the 64-entry table over n frames by linear interpolation, so a short fade still
    // runs the whole curve. With n = 48 the step is 1.333; frame 1 sits at 1.333 and gets w[1]
    // plus a third of the way to w[2]. n must not be 0, which Fade rules out.
    const float* table = FadeTable();
    auto weight = [&](int i) { return fadeIn ? table[i] : table[kFadeFrames - 1 - i]; };
    const float step = float(kFadeFrames) / float(n);
    const float position = float(k) * step;
    const int i = std::min(int(position), kFadeFrames - 1);
    const int next = std::min(kFadeFrames - 1, int(std::floor(float(i) + step)));
    return weight(i) + (position - float(i)) * (weight(next) - weight(i));
}

// Fades the first (fade in) or last (fade out) min(frames, 64) frames of the samples in place.
void Fade(float* samples, uint32_t frames, int channels, bool fadeIn)
{
    const int n = int(std::min<uint32_t>(frames, kFadeFrames));
    if (n == 0)
        return;
    // A fade out has to end on the last frame: with 500 frames it starts at frame 436. Shorter
    // runs are faded whole.
    float* first = fadeIn ? samples : samples + size_t(frames - uint32_t(n)) * size_t(channels);
    for (int k = 0; k < n; ++k)
    {
        const float gain = FadeGain(k, n, fadeIn);
        for (int c = 0; c < channels; ++c)
            first[size_t(k) * size_t(channels) + size_t(c)] *= gain;
    }
}
} // namespace

// Stereo at 48000 Hz gives 768000 bytes, so the ring gets 524288, about 1.37 seconds. The power of
// two lets a position be masked with capacity - 1, and keeps the masked place right when the
// 32-bit counters wrap. An exact power of two yields half of it, and the loop ends at 2^31 at the
// latest so that the result fits 32 bits.
uint32_t VideoAudioData::RingCapacityFor(int channels, int sampleRate)
{
    const uint64_t bytes = uint64_t(std::max(channels, 1)) * uint64_t(std::max(sampleRate, 1)) * 8u;
    uint64_t capacity = 1;
    while (capacity * 2 < bytes && capacity < (1ull << 31))
        capacity *= 2;
    return uint32_t(capacity);
}

// The channel count is raised to at least 1 because every frame size and division below relies on
// it.
VideoAudioData::VideoAudioData(int channels, int sampleRate)
    : m_Channels(std::max(channels, 1)), m_SampleRate(sampleRate), m_FaderChannels(uint16_t(std::max(channels, 1)))
{
    m_Capacity = RingCapacityFor(m_Channels, sampleRate);
    m_Data = static_cast<float*>(FENRA_MALLOC_ALIGNED(kMemAudio, m_Capacity, 16));
    // Builds the table here, so the first fade on the mixer thread finds it ready.
    FadeTable();
}

// Frees the ring but does not release the unit, whose user data still points here, so a started
// feed needs Release first.
VideoAudioData::~VideoAudioData()
{
    m_Channel.Reset();
    if (m_OwnsMemory && m_Data != nullptr)
        FENRA_FREE(kMemAudio, m_Data);
}

// Must run on the main thread, because SoundChannelInstance::Create checks for it.
bool VideoAudioData::Start(MixerKit::System& system)
{
    MixerKit::DSPDescription description;
    std::strncpy(description.name, "Video Audio", sizeof(description.name) - 1);
    description.channels = m_Channels;
    description.read = &ReadCallback;
    description.userData = this;
    MixerKit::DSP* unit = nullptr;
    if (system.createDSP(&description, &unit) != MixerKit::kResultOk || unit == nullptr)
        return false;
    MixerKit::Channel* channel = nullptr;
    if (system.playDSP(unit, true, &channel) != MixerKit::kResultOk || channel == nullptr)
    {
        // m_Unit is not set yet, so Release would not find this unit; it has to be given back
        // here.
        unit->release();
        return false;
    }
    channel->setMode(kVideoChannelMode);
    // Has to come before SetFMODChannel, which reads the channel's frequency as the base for later
    // pitch changes.
    channel->setFrequency(float(m_SampleRate));
    m_Unit = unit;
    m_Channel = SoundChannelInstance::Create(SoundHandle(), true);
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        // Binding applies the instance's state while it is still paused; the pause is lifted only
        // once everything is in place.
        instance->SetFMODChannel(channel);
        instance->m_Paused = false;
        instance->UpdatePauseState();
    }
    return true;
}

// The channel is stopped before the unit it plays is released. Clearing m_Unit keeps a second call
// from releasing it twice.
void VideoAudioData::Release()
{
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->Stop();
    m_Channel.Reset();
    if (m_Unit != nullptr)
        m_Unit->release();
    m_Unit = nullptr;
}

uint32_t VideoAudioData::GetBufferedFrames() const
{
    // Unsigned subtraction stays right when the write counter has wrapped: write 8 and read
    // 0xFFFFFFF0 give 24 bytes, or 3 stereo frames. The division also drops the bytes of a skipped
    // ring end, which are fewer than one frame.
    const uint32_t bytes = m_WritePosition.load(std::memory_order_acquire) - m_ReadPosition.load(std::memory_order_acquire);
    return bytes / (uint32_t(m_Channels) * 4u);
}

void VideoAudioData::Flush()
{
    // The read position belongs to the mixer thread, so the request is left as a count of frames
    // for Fill to drop.
    m_DiscardCount.fetch_add(GetBufferedFrames());
}

uint32_t VideoAudioData::WriteFrames(const float* samples, uint32_t frames)
{
    if (m_Detached != 0 || m_Data == nullptr)
        return 0;
    const uint32_t frameBytes = uint32_t(m_Channels) * 4u;
    const uint32_t bytes = frames * frameBytes;
    const uint32_t write = m_WritePosition.load(std::memory_order_relaxed);
    // The acquire pairs with the reader's release: space counted as free has already been copied
    // out.
    const uint32_t used = write - m_ReadPosition.load(std::memory_order_acquire);
    uint32_t free = m_Capacity - used;
    const uint32_t position = write & (m_Capacity - 1);
    const uint32_t piece = std::min({m_Capacity - position, free, bytes});
    // Frames are never split across the ring's end. With 24-byte frames, a 64-byte empty ring and
    // position 48, the 16 bytes left hold no frame: first is 0, the position still moves on by 16,
    // and two frames then go to the start.
    const uint32_t first = piece / frameBytes * frameBytes;
    std::memcpy(reinterpret_cast<uint8_t*>(m_Data) + position, samples, first);
    uint32_t advance = first;
    uint32_t written = first;
    if (first < bytes && position + piece == m_Capacity)
    {
        // The tail that cannot hold a frame is skipped; the rest goes to the start.
        advance = piece;
        free -= piece;
        const uint32_t second = std::min(free, bytes - first) / frameBytes * frameBytes;
        if (second > 0)
        {
            std::memcpy(m_Data, reinterpret_cast<const uint8_t*>(samples) + first, second);
            advance += second;
            written += second;
        }
    }
    // Published after the copies, so a reader that sees the new position also sees the samples. It
    // moves by advance, which counts skipped bytes; the return value counts only real frames.
    m_WritePosition.fetch_add(advance, std::memory_order_release);
    return written / frameBytes;
}

// Mirrors WriteFrames and must skip the same bytes at the ring's end, or every later frame would
// be read out of step. The result is in samples, not frames.
uint32_t VideoAudioData::ReadFrames(float* samples, uint32_t maxSamples)
{
    const uint32_t frameBytes = uint32_t(m_Channels) * 4u;
    const uint32_t wanted = maxSamples / uint32_t(m_Channels) * frameBytes;
    const uint32_t read = m_ReadPosition.load(std::memory_order_relaxed);
    uint32_t available = m_WritePosition.load(std::memory_order_acquire) - read;
    const uint32_t position = read & (m_Capacity - 1);
    const uint32_t piece = std::min({m_Capacity - position, available, wanted});
    const uint32_t first = piece / frameBytes * frameBytes;
    std::memcpy(samples, reinterpret_cast<const uint8_t*>(m_Data) + position, first);
    uint32_t advance = first;
    uint32_t copied = first;
    // The end is passed only if something lies beyond it; otherwise the writer may not have
    // skipped it yet.
    if (first < wanted && piece == m_Capacity - position && available > piece)
    {
        advance = piece;
        available -= piece;
        const uint32_t second = std::min(available, wanted - first) / frameBytes * frameBytes;
        std::memcpy(reinterpret_cast<uint8_t*>(samples) + first, m_Data, second);
        advance += second;
        copied += second;
    }
    m_ReadPosition.fetch_add(advance, std::memory_order_release);
    return copied / 4u;
}

uint32_t VideoAudioData::SkipFrames(uint32_t frames)
{
    const uint32_t frameBytes = uint32_t(m_Channels) * 4u;
    uint32_t skipped = 0;
    // Two passes suffice: one up to the ring's end and one from its start.
    for (int piece = 0; piece < 2 && skipped < frames; ++piece)
    {
        const uint32_t read = m_ReadPosition.load(std::memory_order_relaxed);
        const uint32_t available = m_WritePosition.load(std::memory_order_acquire) - read;
        const uint32_t position = read & (m_Capacity - 1);
        const uint32_t toEnd = m_Capacity - position;
        uint32_t bytes = std::min({toEnd, available, (frames - skipped) * frameBytes});
        bytes = bytes / frameBytes * frameBytes;
        // A partial frame before the end goes with the piece that reaches it.
        const uint32_t advance = bytes + (bytes + frameBytes > toEnd && bytes < available ? toEnd - bytes : 0u);
        if (advance == 0)
            break;
        m_ReadPosition.fetch_add(advance, std::memory_order_release);
        skipped += bytes / frameBytes;
    }
    return skipped;
}

void VideoAudioData::Fill(float* out, uint32_t sampleCount)
{
    const uint32_t channels = uint32_t(m_Channels);
    const uint32_t fadeSamples = kFadeFrames * channels;
    float* window = out;
    uint32_t room = sampleCount;
    const uint64_t discard = m_DiscardCount.load();
    if (discard != 0)
    {
        // The first dropped frames are played as a fade out rather than cut. With 1000 stereo
        // frames flushed and room for 512, 64 are faded, 936 skipped, and the remaining 448 frames
        // take newer samples with a fade in.
        const uint32_t faded = ReadFrames(window, uint32_t(std::min<uint64_t>({fadeSamples, discard * channels, room})));
        const uint32_t fadedFrames = faded / channels;
        Fade(window, fadedFrames, int(channels), false);
        m_FadeInPending = 1;
        window += faded;
        room -= faded;
        const uint32_t dropped = SkipFrames(uint32_t(std::min<uint64_t>(discard - fadedFrames, UINT32_MAX)));
        // Subtracts what was really dropped instead of storing 0, so a Flush arriving meanwhile is
        // not lost.
        m_DiscardCount.fetch_sub(std::min<uint64_t>(discard, uint64_t(fadedFrames) + dropped));
    }
    else if (m_FadeInPending != 0)
    {
        // After a gap, up to 64 frames of silence go out before the fade in starts.
        const uint32_t silence = std::min(fadeSamples, room);
        std::fill(window, window + silence, 0.0f);
        window += silence;
        room -= silence;
    }
    const uint32_t read = ReadFrames(window, room);
    const uint32_t frames = read / channels;
    if (frames > 0 && m_FadeInPending != 0)
    {
        Fade(window, frames, int(channels), true);
        m_FadeInPending = 0;
    }
    // Once the ring is empty the next block may have nothing left to fade, so the fade out is laid
    // over the end of this one even when it was filled completely.
    if (GetBufferedFrames() == 0 || read < room / channels * channels)
    {
        Fade(window, frames, int(channels), false);
        m_FadeInPending = 1;
        std::fill(window + read, window + room, 0.0f);
    }
}

MixerKit::MixerResult VideoAudioData::ReadCallback(MixerKit::DSP* dsp, float*, float* out, unsigned int length, int,
                                                   int outChannels)
{
    const uint32_t samples = length * uint32_t(std::max(outChannels, 0));
    void* userData = nullptr;
    if (dsp == nullptr || dsp->getUserData(&userData) != MixerKit::kResultOk || userData == nullptr)
    {
        ErrorString("Video Audio: the feed of the unit cannot be read");
        std::fill(out, out + samples, 0.0f);
        return MixerKit::kResultOk;
    }
    auto* feed = static_cast<VideoAudioData*>(userData);
    // An idle feed costs just a fill with zeros; a pending discard still goes through Fill.
    if (feed->GetBufferedFrames() == 0 && feed->GetDiscardCount() == 0)
    {
        std::fill(out, out + samples, 0.0f);
        return MixerKit::kResultOk;
    }
    if (outChannels == feed->m_Channels)
    {
        feed->Fill(out, samples);
        return MixerKit::kResultOk;
    }
    // The kit plays units in its output's channel count: the feed's frames are converted to it, a block of
    // frames at a time through a buffer on the stack (nothing is allocated on the mixer's thread).
    const uint32_t feedChannels = uint32_t(feed->m_Channels);
    const uint32_t outCount = uint32_t(std::max(outChannels, 0));
    float block[kConversionBlockSamples];
    // A six-channel feed gets 341 frames a block, so 1024 output frames take blocks of 341, 341,
    // 341 and 1. The minimum of 1 keeps the loop moving for very wide feeds, which the check below
    // then turns away.
    const uint32_t blockFrames = std::max<uint32_t>(kConversionBlockSamples / feedChannels, 1u);
    for (uint32_t done = 0; done < length;)
    {
        const uint32_t frames = std::min(blockFrames, length - done);
        if (frames * feedChannels > kConversionBlockSamples)
        {
            // More channels than the block holds: nothing sensible to mix down here.
            std::fill(out + size_t(done) * outCount, out + samples, 0.0f);
            break;
        }
        feed->Fill(block, frames * feedChannels);
        ConvertChannels(block, feedChannels, out + size_t(done) * outCount, outCount, frames);
        done += frames;
    }
    return MixerKit::kResultOk;
}

void VideoAudioData::ConvertChannels(const float* in, uint32_t inChannels, float* out, uint32_t outChannels,
                                     uint32_t frames)
{
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        const float* source = in + size_t(frame) * inChannels;
        float* target = out + size_t(frame) * outChannels;
        if (inChannels == 1)
        {
            std::fill(target, target + outChannels, source[0]);
            continue;
        }
        if (outChannels == 1)
        {
            float sum = 0.0f;
            for (uint32_t c = 0; c < inChannels; ++c)
                sum += source[c];
            // Averaging keeps the result within the range of the inputs: six channels at 0.5 give
            // 0.5, not 3.
            target[0] = sum / float(inChannels);
            continue;
        }
        for (uint32_t c = 0; c < outChannels; ++c)
            target[c] = c < inChannels ? source[c] : 0.0f;
    }
}
