// The mixer's block of 32 voices beside a plain loop that sums the same
// samples with the same gains into the same stereo block; their sum is far
// above full scale, so the mixer's limiter works on every frame of it.
// Goal: ratio (mixer / plain loop) at most 2.
// The limiter alone on a block that needs limiting throughout, beside a plain
// clamp of the same block to full scale (what an output would do without it).
// Goal: ratio (limiter / clamp) at most 4; a quiet block costs one pass of peaks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Kits/SoundEngine/Mixer/Mixer.h"
#include "Kits/SoundEngine/Mixer/PeakLimiter.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
using namespace SoundMixer;

constexpr int kVoices = 32;
constexpr size_t kSoundFrames = 1 << 16;

void MixThirtyTwoVoices(benchmark::State& state)
{
    std::vector<std::shared_ptr<Sound>> sounds;
    std::vector<float> gains;
    Mixer mixer;
    for (int v = 0; v < kVoices; ++v)
    {
        auto sound = std::make_shared<Sound>();
        sound->loop = true;
        sound->data.channels = 1;
        sound->data.sampleRate = kMixRate;
        sound->data.samples.resize(kSoundFrames);
        for (size_t i = 0; i < kSoundFrames; ++i)
            sound->data.samples[i] = float(int((i * 31 + v * 977) % 65536) - 32768) / 32768.0f;
        auto play = std::make_shared<PlayAction>();
        play->volume = 0.25f + 0.02f * float(v);
        MixerCommand command;
        command.kind = MixerCommand::Kind::Play;
        command.object = SoundObjectId(v + 1);
        command.playingId = uint32_t(v + 1);
        command.eventId = 1;
        command.sound = sound;
        command.play = play;
        mixer.Submit(std::move(command));
        sounds.push_back(sound);
        gains.push_back(play->volume);
    }
    std::vector<float> mixed(kBlockFrames * kOutputChannels);
    std::vector<float> summed(kBlockFrames * kOutputChannels);
    size_t plainPosition = 0;
    RunBenchmarkPair(
        state, kBlockFrames * kVoices,
        [&] {
            mixer.MixBlock(mixed.data());
            benchmark::DoNotOptimize(mixed.data());
        },
        [&] {
            std::fill(summed.begin(), summed.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v)
            {
                const float* samples = sounds[v]->data.samples.data() + plainPosition;
                const float gain = gains[v];
                for (int i = 0; i < kBlockFrames; ++i)
                {
                    summed[2 * i] += samples[i] * gain;
                    summed[2 * i + 1] += samples[i] * gain;
                }
            }
            plainPosition = (plainPosition + kBlockFrames) % kSoundFrames;
            benchmark::DoNotOptimize(summed.data());
        });
    if (mixer.VoiceCount() != size_t(kVoices))
        state.SkipWithError("a voice ended");
}
FENRA_BENCHMARK_PAIR(MixThirtyTwoVoices);

void LimitALoudBlock(benchmark::State& state)
{
    std::vector<float> loud(kBlockFrames * kOutputChannels);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 3.0f * float(int((i * 7919) % 2001) - 1000) / 1000.0f;
    std::vector<float> block(loud.size());
    PeakLimiter limiter;
    RunBenchmarkPair(
        state, kBlockFrames,
        [&] {
            std::copy(loud.begin(), loud.end(), block.begin());
            limiter.Process(block.data(), kBlockFrames);
            benchmark::DoNotOptimize(block.data());
        },
        [&] {
            std::copy(loud.begin(), loud.end(), block.begin());
            for (float& sample : block)
                sample = std::clamp(sample, -1.0f, 1.0f);
            benchmark::DoNotOptimize(block.data());
        });
}
FENRA_BENCHMARK_PAIR(LimitALoudBlock);
}
