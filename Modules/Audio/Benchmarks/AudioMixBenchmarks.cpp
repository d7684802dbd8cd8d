// Mixing 32 playing sources in the running player beside OpenAL Soft alone:
// the project's side is one audio update of the audio manager (every
// source's 3D update pushed to its channel, then the mixer kit rendering a
// block into its loopback output); the anchor's is OpenAL Soft's loopback
// render of the same block from 32 sources of the same sound, without the
// engine. Goal: the ratio stays at 1.5 or below.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/Host/Clock.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/WaveFileWriter.h"

namespace
{
// This count also sizes the OpenAL side's source limit and goes to RunBenchmarkPair, so both sides
// always mix equally many voices.
constexpr int kSources = 32;
constexpr int kClipRate = 44100;
// One timed step renders this many frames on both sides. At 48000 Hz that is 1024 / 48000, about
// 21.3 ms of sound.
constexpr unsigned int kBlockFrames = 1024;

// One second of a 440 Hz sine at about a quarter of full 16-bit scale. Exactly 440 periods fit
// into the 44100 samples, so the looped tone has no jump at its seam.
std::vector<int16_t> Tone()
{
    std::vector<int16_t> samples;
    for (int i = 0; i < kClipRate; ++i)
        samples.push_back(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / kClipRate)));
    return samples;
}

// 32 looping 3D sources playing on awake around a listener.
std::string Scene(const std::string& wav)
{
    SceneDocument scene;
    // Load type 0 is kDecompressOnLoad, so the mixer plays plain samples, as the OpenAL side does
    // from its buffer. The clip comes first because each source below refers to it by its id.
    const int64_t clip = scene.AddObject(R"({"class": "AudioClip", "fields": {"m_Name": "Tone", "m_LoadType": 0,
        "m_Channels": 1, "m_Frequency": 44100, "m_BitsPerSample": 16, "m_Length": 1, "m_PreloadAudioData": true,
        "m_Resource": {"m_Source": ")" + wav + R"(", "m_Offset": 0, "m_Size": 0}}})");
    scene.AddGameObject("Ear", {R"({"class": "AudioListener", "fields": {"m_Enabled": 1}})"});
    // The sources form a grid of eight columns and four rows: x runs from -4 to 3 and z from 2 to
    // 5. Source 13, for example, lies at x = 13 % 8 - 4 = 1 and z = 2 + 13 / 8 = 3.
    for (int i = 0; i < kSources; ++i)
        scene.AddGameObject("Speaker" + std::to_string(i),
                            {R"({"class": "AudioSource", "fields": {"m_Enabled": 1, "Loop": true, "m_audioClip": )" +
                             SceneDocument::Reference(clip) + "}}"},
                            R"({"m_LocalPosition": {"x": )" + std::to_string(i % 8 - 4) + R"(, "y": 0, "z": )" +
                                std::to_string(2 + i / 8) + "}}");
    return scene.Text();
}

// OpenAL Soft alone: a loopback device of the kit's format with 32 sources of the same tone.
class PlainLoopback
{
public:
    explicit PlainLoopback(int rate)
    {
        // The loopback calls belong to an extension, so their addresses are asked for by name
        // rather than linked.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_Render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        m_Device = open(nullptr);
        // Pairs of key and value, ended by the 0. Stereo float output makes a frame two floats,
        // which the size of m_Frames must match.
        const ALCint attributes[] = {ALC_FREQUENCY, rate, ALC_MONO_SOURCES, kSources, ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
        m_Context = alcCreateContext(m_Device, attributes);
        // The al calls below act on the current context, so this one must be current before any of
        // them.
        MakeCurrent();
        // Without a distance model the gain does not fall with distance, so the positions only pan
        // the sources.
        alDistanceModel(AL_NONE);
        const std::vector<int16_t> tone = Tone();
        alGenBuffers(1, &m_Buffer);
        // The size is in bytes: 44100 samples of two bytes make 88200. OpenAL copies the data, so
        // the local tone may go when the constructor ends.
        alBufferData(m_Buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * sizeof(int16_t)), kClipRate);
        m_Sources.resize(kSources);
        alGenSources(kSources, m_Sources.data());
        for (int i = 0; i < kSources; ++i)
        {
            alSourcei(m_Sources[i], AL_BUFFER, static_cast<ALint>(m_Buffer));
            alSourcei(m_Sources[i], AL_LOOPING, AL_TRUE);
            // Depth is negated because an OpenAL listener faces negative z by default. Source 13
            // therefore lies at (1, 0, -3), in front of the listener.
            alSource3f(m_Sources[i], AL_POSITION, static_cast<float>(i % 8 - 4), 0.0f, -static_cast<float>(2 + i / 8));
            alSourcePlay(m_Sources[i]);
        }
        m_Frames.resize(kBlockFrames * 2);
    }
    // The order matters: a buffer still attached to a source cannot be deleted, a context should
    // not be current when it is destroyed, and a device closes only after its contexts are gone.
    // Afterwards no context is current.
    ~PlainLoopback()
    {
        MakeCurrent();
        alDeleteSources(kSources, m_Sources.data());
        alDeleteBuffers(1, &m_Buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
        alcCloseDevice(m_Device);
    }
    void MakeCurrent() { alcMakeContextCurrent(m_Context); }
    void Render()
    {
        m_Render(m_Device, m_Frames.data(), kBlockFrames);
        benchmark::DoNotOptimize(m_Frames.data());
    }

private:
    LPALCRENDERSAMPLESSOFT m_Render = nullptr;
    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    unsigned int m_Buffer = 0;
    std::vector<unsigned int> m_Sources;
    std::vector<float> m_Frames;
};

// Goal: ratio <= 1.5.
void BM_MixThirtyTwoSourcesBesideOpenAL(benchmark::State& state)
{
    GameTestScene game;
    const bool built = game.Build(Scene("tone.wav"));
    // The temporary stream closes at the end of this statement, so the whole wave file is on disk
    // before Start loads the scene that names it.
    std::ofstream(game.DataFolder() + "/tone.wav", std::ios::binary) << WaveFileBytes(Tone(), 1, kClipRate);
    if (!built || !game.Start())
    {
        state.SkipWithError("the scene did not start");
        return;
    }
    // These frames run untimed, which keeps the work of the first frames out of the measured
    // updates.
    game.RunFrames(2);
    AudioManager& manager = *GetAudioManagerPtr();
    // Read before PlainLoopback is built, since its constructor makes its own context current.
    auto* kitContext = alcGetCurrentContext();
    const int rate = static_cast<int>(manager.GetOutputSampleRate());
    PlainLoopback plain(rate);
    const double blockSeconds = static_cast<double>(kBlockFrames) / rate;
    RunBenchmarkPair(
        state, kSources,
        [&] {
            // The virtual clock moves on by exactly one block's duration before each update,
            // matching the one block rendered on the other side.
            PlatformHost::AdvanceVirtualClock(blockSeconds);
            manager.Update();
        },
        [&] { plain.Render(); },
        [&](bool project) {
            // The current context is shared state that both sides need set to their own, so it is
            // switched here, apart from the two measured steps.
            if (project)
                alcMakeContextCurrent(kitContext);
            else
                plain.MakeCurrent();
        });
    // The game stops with its own context current, and before plain goes out of scope, whose
    // destructor leaves none current.
    alcMakeContextCurrent(kitContext);
    game.Stop();
}
FENRA_BENCHMARK_PAIR(BM_MixThirtyTwoSourcesBesideOpenAL);
}
