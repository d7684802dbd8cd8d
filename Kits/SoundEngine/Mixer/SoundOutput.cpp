#include "Kits/SoundEngine/Mixer/SoundOutput.h"

#include <chrono>
#include <cstdio>

#include "Platform/Host/HostSDL.h"
#include "Platform/Host/HostWindow.h"

namespace SoundMixer
{
namespace
{
constexpr size_t kBlockBytes = sizeof(float) * kBlockFrames * kOutputChannels;
}

SoundOutput::SoundOutput(Mixer& mixer, bool manual) : m_Mixer(mixer)
{
    if (manual)
        return;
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
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Kind == Kind::Device)
        CloseDevice();
}

bool SoundOutput::OpenDevice()
{
    m_SDL = PlatformHost::GetHostSDL();
    if (m_SDL == nullptr)
        return false;
    if (!PlatformHost::StartHostSDLSubsystems(SDL_INIT_AUDIO))
    {
        std::fprintf(stderr, "Sound output: no SDL2 audio: %s\n", m_SDL->GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kBlockFrames;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to the device's own format.
    m_Device = m_SDL->OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_Device == 0)
    {
        std::fprintf(stderr, "Sound output: no audio device: %s\n", m_SDL->GetError());
        PlatformHost::StopHostSDLSubsystems(SDL_INIT_AUDIO);
        return false;
    }
    m_SDL->PauseAudioDevice(m_Device, 0);
    std::fprintf(stderr, "Sound output: SDL2 %d Hz stereo\n", kMixRate);
    return true;
}

void SoundOutput::CloseDevice()
{
    m_SDL->CloseAudioDevice(m_Device);
    PlatformHost::StopHostSDLSubsystems(SDL_INIT_AUDIO);
    m_Device = 0;
}

void SoundOutput::RunDevice()
{
    std::vector<float> block(kBlockFrames * kOutputChannels);
    while (m_Running)
    {
        if (m_SDL->GetQueuedAudioSize(m_Device) >= 2 * kBlockBytes)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // The mixer's limiter keeps every sample below full scale.
        m_Mixer.MixBlock(block.data());
        m_SDL->QueueAudio(m_Device, block.data(), kBlockBytes);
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
    kept.swap(m_Kept);
    return kept;
}
}
