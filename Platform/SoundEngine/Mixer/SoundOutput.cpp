/*
 * Drives a Mixer in fixed blocks and sends the result to an SDL2 device, to a timed sink that
 * drops it, or to a caller who pumps by hand. The constructor picks the path and starts one thread
 * for the first two; the device is tried first and the sink is the fallback. SDL2 is loaded at run
 * time into a table shared by all outputs, which must be filled before any device call.
 */
#include "Platform/SoundEngine/Mixer/SoundOutput.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>

#include "Platform/Host/HostWindow.h"

namespace SoundMixer
{
namespace
{
// The one list of needed functions, without their SDL_ prefix. It expands once into the table's
// members and once into their lookups, so the two cannot drift apart.
#define FENRA_SDL2_AUDIO_FUNCTIONS(X) \
    X(CloseAudioDevice) \
    X(GetError) \
    X(GetQueuedAudioSize) \
    X(InitSubSystem) \
    X(OpenAudioDevice) \
    X(PauseAudioDevice) \
    X(QueueAudio) \
    X(QuitSubSystem)

struct SDL2AudioFunctions
{
// Takes just the type from the SDL header, so the program needs no link to the library.
#define FENRA_SDL2_AUDIO_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    FENRA_SDL2_AUDIO_FUNCTIONS(FENRA_SDL2_AUDIO_MEMBER)
#undef FENRA_SDL2_AUDIO_MEMBER
};
SDL2AudioFunctions s_Audio;

// Opens SDL2 once; false (printed) when it or one of its functions is missing.
bool LoadSDL2Audio()
{
    // A static initializer runs once, even with several threads, and a failure is remembered and
    // not retried.
    static const bool loaded = [] {
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            std::fprintf(stderr, "Sound output: cannot open SDL2: %s\n", dlerror());
            return false;
        }
        bool complete = true;
#define FENRA_SDL2_AUDIO_LOOKUP(name) \
    s_Audio.name = reinterpret_cast<decltype(&::SDL_##name)>(dlsym(library, "SDL_" #name)); \
    complete = complete && s_Audio.name != nullptr;
        FENRA_SDL2_AUDIO_FUNCTIONS(FENRA_SDL2_AUDIO_LOOKUP)
#undef FENRA_SDL2_AUDIO_LOOKUP
        if (!complete)
            std::fprintf(stderr, "Sound output: the SDL2 library lacks a function it needs\n");
        return complete;
    }();
    return loaded;
}

// In bytes, the unit of SDL's queue calls.
constexpr size_t kBlockBytes = sizeof(float) * kBlockFrames * kOutputChannels;
}

SoundOutput::SoundOutput(Mixer& mixer, bool manual) : m_Mixer(mixer)
{
    if (manual)
        return;
    // Set before the thread starts, or its loop could see false and end at once.
    m_Running = true;
    if (PlatformHost::IsHostWindowingStarted() && OpenDevice())
    {
        m_Kind = Kind::Device;
        m_Thread = std::thread([this] { RunDevice(); });
        return;
    }
    m_Kind = Kind::NullSink;
    m_Thread = std::thread([this] { RunNullSink(); });
}

SoundOutput::~SoundOutput()
{
    // The thread must end before the device closes, because it queues into that device.
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Kind == Kind::Device)
        CloseDevice();
}

bool SoundOutput::OpenDevice()
{
    if (!LoadSDL2Audio())
        return false;
    if (s_Audio.InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        std::fprintf(stderr, "Sound output: no SDL2 audio: %s\n", s_Audio.GetError());
        return false;
    }
    // Zeroed, so the callback stays null and SDL takes its samples from the queue.
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kBlockFrames;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to the device's own format.
    m_Device = s_Audio.OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_Device == 0)
    {
        std::fprintf(stderr, "Sound output: no audio device: %s\n", s_Audio.GetError());
        // Undone here, since the destructor closes only an output of kind Device.
        s_Audio.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused.
    s_Audio.PauseAudioDevice(m_Device, 0);
    std::fprintf(stderr, "Sound output: SDL2 %d Hz stereo\n", kMixRate);
    return true;
}

void SoundOutput::CloseDevice()
{
    s_Audio.CloseAudioDevice(m_Device);
    s_Audio.QuitSubSystem(SDL_INIT_AUDIO);
    m_Device = 0;
}

void SoundOutput::RunDevice()
{
    std::vector<float> block(kBlockFrames * kOutputChannels);
    while (m_Running)
    {
        // Mixes only while fewer than two blocks wait, which bounds the delay yet leaves a
        // reserve.
        if (s_Audio.GetQueuedAudioSize(m_Device) >= 2 * kBlockBytes)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        m_Mixer.MixBlock(block.data());
        for (float& sample : block)
            sample = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
        // SDL copies the samples, so the block can be reused.
        s_Audio.QueueAudio(m_Device, block.data(), kBlockBytes);
    }
}

void SoundOutput::RunNullSink()
{
    std::vector<float> block(kBlockFrames * kOutputChannels);
    const auto period = std::chrono::nanoseconds(1000000000LL * kBlockFrames / kMixRate);
    auto due = std::chrono::steady_clock::now();
    while (m_Running)
    {
        m_Mixer.MixBlock(block.data());
        // Counts from the last due time and not from now, so late wake-ups do not add up.
        due += period;
        std::this_thread::sleep_until(due);
    }
}

void SoundOutput::Pump(int blocks, bool keep)
{
    if (m_Kind != Kind::ManualNullSink)
        return;
    std::vector<float> block(kBlockFrames * kOutputChannels);
    for (int i = 0; i < blocks; ++i)
    {
        m_Mixer.MixBlock(block.data());
        if (keep)
            m_Kept.insert(m_Kept.end(), block.begin(), block.end());
    }
}

std::vector<float> SoundOutput::TakeKept()
{
    std::vector<float> kept;
    // The swap also empties the store for the next pumping.
    kept.swap(m_Kept);
    return kept;
}
}
