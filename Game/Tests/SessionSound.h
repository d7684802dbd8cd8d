#pragma once

// What a played session sounded like: the manual null sink's blocks, mixed as the player's real time goes on,
// each labelled with what the game was doing while it was mixed; and the measures a test reads from them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/SoundEngine/Mixer/Mixer.h"
#include "Kits/SoundEngine/Mixer/SoundBank.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Kits/SoundEngine/Mixer/WaveFile.h"

namespace Game::session_sound
{
using SoundMixer::kBlockFrames;
using SoundMixer::kMixRate;

// A block is silent when no sample of it reaches -60 dBFS.
inline constexpr float kSilence = 0.001f;

struct Label
{
    int32_t gameState = 0;
    int32_t boardState = 0;
};

// The amplitude of the tone at `frequency` in `count` samples (every `stride`-th) at `rate`: Goertzel's sums
// over a Hann window.
inline float ToneAmplitude(const float* samples, size_t count, size_t stride, int rate, float frequency)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0.0, beforePrevious = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count));
        windowSum += hann;
        const double next = samples[i * stride] * hann + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = next;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return float(2.0 * std::sqrt(std::max(0.0, power)) / windowSum);
}

// A second-order section at the mix rate: a Butterworth high or low pass, or one of given coefficients.
struct Biquad
{
    Biquad(double n0, double n1, double n2, double d1, double d2) : b0(n0), b1(n1), b2(n2), a1(d1), a2(d2) {}
    Biquad(double cutoff, bool highPass)
    {
        const double w = 2.0 * M_PI * cutoff / kMixRate;
        const double alpha = std::sin(w) / std::sqrt(2.0);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        b0 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

class SessionSound
{
public:
    // Mixes the blocks that `seconds` of real time since the last call hold, labelled.
    void Advance(double seconds, Label label)
    {
        m_Seconds += std::max(0.0, seconds);
        const int64_t due = int64_t(m_Seconds * kMixRate / kBlockFrames);
        SoundMixer::SoundSystem& system = SoundMixer::SoundSystem::Get();
        for (; m_Blocks < due; ++m_Blocks)
        {
            system.PumpBlocks(1);
            const std::vector<float> stereo = system.TakeMixedSamples();
            for (float sample : stereo)
                m_Peak = std::max(m_Peak, std::fabs(sample));
            for (size_t i = 0; i + 1 < stereo.size(); i += 2)
                m_Mono.push_back(0.5f * (stereo[i] + stereo[i + 1]));
            m_Labels.push_back(label);
        }
    }

    float Peak() const { return m_Peak; }
    size_t BlockCount() const { return m_Labels.size(); }

    // The longest run of silent blocks after the first that sounds, in blocks.
    size_t LongestSilence() const
    {
        size_t longest = 0, run = 0;
        bool started = false;
        for (size_t block = 0; block < BlockCount(); ++block)
        {
            const bool silent = BlockPeak(block) < kSilence;
            started = started || !silent;
            run = silent && started ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }

    // The windows of `blocks` consecutive blocks that carry labels `accept` takes, as first blocks; the labels
    // of the `settle` blocks before each window are taken too.
    template <typename Accept>
    std::vector<size_t> Windows(size_t blocks, size_t settle, Accept accept) const
    {
        std::vector<size_t> windows;
        for (size_t first = settle; first + blocks <= BlockCount(); first += blocks)
            if (std::all_of(m_Labels.begin() + (first - settle), m_Labels.begin() + first + blocks, accept))
                windows.push_back(first);
        return windows;
    }

    // The amplitude of the tone at `frequency` in the window.
    float ToneLevel(size_t firstBlock, size_t blocks, float frequency) const
    {
        return ToneAmplitude(m_Mono.data() + firstBlock * kBlockFrames, blocks * kBlockFrames, 1, kMixRate, frequency);
    }

    // The correlation of the window with a piece that started on the first frame of block `start`, read as the
    // mixer reads it (both channels' mean, interpolated at the piece's rate); 0 before the start.
    double Correlation(size_t firstBlock, size_t blocks, const SoundMixer::SoundData& piece, int64_t start) const
    {
        const double step = double(piece.sampleRate) / kMixRate;
        const size_t frames = piece.FrameCount();
        if (frames == 0 || int64_t(firstBlock) < start)
            return 0.0;
        const auto pieceAt = [&piece](size_t frame) {
            return piece.channels == 2 ? 0.5 * (piece.samples[2 * frame] + piece.samples[2 * frame + 1])
                                       : double(piece.samples[frame]);
        };
        double position = double((int64_t(firstBlock) - start) * kBlockFrames) * step;
        double mixed2 = 0.0, piece2 = 0.0, product = 0.0;
        for (size_t i = 0; i < blocks * kBlockFrames; ++i, position += step)
        {
            const size_t at = size_t(position) % frames;
            const double t = position - std::floor(position);
            const double expected = pieceAt(at) * (1.0 - t) + pieceAt((at + 1) % frames) * t;
            const double mixed = m_Mono[firstBlock * kBlockFrames + i];
            mixed2 += mixed * mixed;
            piece2 += expected * expected;
            product += mixed * expected;
        }
        return product / std::sqrt(std::max(mixed2 * piece2, 1e-30));
    }

    // The block in [from, to) on whose first frame a piece heard in the window most likely started.
    int64_t StartBlock(size_t firstBlock, size_t blocks, const SoundMixer::SoundData& piece, int64_t from, int64_t to) const
    {
        int64_t best = from;
        double bestCorrelation = -2.0;
        for (int64_t start = std::max<int64_t>(0, from); start < to; ++start)
            if (const double correlation = Correlation(firstBlock, blocks, piece, start); correlation > bestCorrelation)
            {
                bestCorrelation = correlation;
                best = start;
            }
        return best;
    }

    const Label& LabelAt(size_t block) const { return m_Labels[block]; }

    // The level of the window's high band (2 to 5 kHz), as a root mean square.
    float HighBandLevel(size_t firstBlock, size_t blocks) const
    {
        // A band pass of second-order sections: two high passes at 2 kHz (so that the music's tones, all below
        // one kilohertz, fall away), then a low pass at 5 kHz.
        Biquad highPass(2000.0, true), steeper(2000.0, true), lowPass(5000.0, false);
        double sum = 0.0;
        const float* samples = m_Mono.data() + firstBlock * kBlockFrames;
        const size_t count = blocks * kBlockFrames;
        for (size_t i = 0; i < count; ++i)
        {
            const double band = lowPass.Step(steeper.Step(highPass.Step(samples[i])));
            sum += band * band;
        }
        return float(std::sqrt(sum / double(count)));
    }

private:
    float BlockPeak(size_t block) const
    {
        const float* samples = m_Mono.data() + block * kBlockFrames;
        float peak = 0.0f;
        for (int i = 0; i < kBlockFrames; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }

    double m_Seconds = 0.0;
    int64_t m_Blocks = 0;
    float m_Peak = 0.0f;
    std::vector<float> m_Mono;
    std::vector<Label> m_Labels;
};

// A sound file of the content's bank.
inline SoundMixer::SoundData ContentSound(const std::string& file)
{
    std::string bytes, error;
    SoundMixer::SoundData sound;
    if (SoundMixer::ReadSoundFile(std::string(FENRA_CONTENT_DIR) + "/Game/Sounds/" + file, bytes))
        SoundMixer::ReadSoundData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound, error);
    return sound;
}

// The integrated loudness of interleaved stereo at the mix rate, in LUFS: the K-weighted mean square of blocks of
// 400 ms (overlapping by three quarters), gated at -70 LUFS and then at 10 LU below the mean of the blocks above
// that; -70 for silence.
inline double IntegratedLoudness(const std::vector<float>& stereo)
{
    // K-weighting: a high shelf of +4 dB above about 1.7 kHz, then a high pass at about 38 Hz, designed for the rate.
    const auto shelf = [] {
        const double k = std::tan(M_PI * 1681.974450955533 / kMixRate), q = 0.7071752369554196;
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        return Biquad((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                      2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
    };
    const auto highPass = [] {
        const double k = std::tan(M_PI * 38.13547087602444 / kMixRate), q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        return Biquad(1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
    };
    const size_t frames = stereo.size() / 2;
    std::vector<double> power(frames, 0.0);
    for (size_t channel = 0; channel < 2; ++channel)
    {
        Biquad first = shelf(), second = highPass();
        for (size_t i = 0; i < frames; ++i)
        {
            const double weighted = second.Step(first.Step(stereo[2 * i + channel]));
            power[i] += weighted * weighted;
        }
    }
    const size_t block = size_t(0.4 * kMixRate), hop = block / 4;
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= frames; start += hop)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i)
            sum += power[i];
        blocks.push_back(sum / double(block));
    }
    const auto loudness = [](double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-12)); };
    const auto gatedMean = [&](double gate) {
        double sum = 0.0;
        size_t count = 0;
        for (double meanSquare : blocks)
            if (loudness(meanSquare) > gate)
            {
                sum += meanSquare;
                ++count;
            }
        return count > 0 ? sum / double(count) : 0.0;
    };
    const double aboveSilence = gatedMean(-70.0);
    if (aboveSilence <= 0.0)
        return -70.0;
    return loudness(gatedMean(loudness(aboveSilence) - 10.0));
}

// The longest rest of a looping sound, as the mix plays it: its longest run of silent blocks' worth of samples,
// round the loop's end.
inline size_t LongestRest(const SoundMixer::SoundData& loop)
{
    const size_t frames = loop.FrameCount();
    const size_t blockAtItsRate = std::max<size_t>(1, size_t(kBlockFrames) * size_t(loop.sampleRate) / kMixRate);
    size_t longest = 0, run = 0;
    for (size_t i = 0; i < 2 * frames; ++i)
    {
        run = std::fabs(loop.samples[(i % frames) * loop.channels]) < kSilence ? run + 1 : 0;
        longest = std::max(longest, std::min(run, frames));
    }
    return longest / blockAtItsRate;
}
}
