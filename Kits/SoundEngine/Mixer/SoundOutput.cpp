/*
 * Pulls finished blocks from the mixer and either queues them on a host audio stream, drops them
 * at real-time pace, or mixes them on request. The constructor settles which of the three applies
 * for the object's lifetime, and the first two run on a thread it starts. One loop or Pump calls
 * MixBlock, never both.
 */
#include "Kits/SoundEngine/Mixer/SoundOutput.h"

#include <chrono>
#include <cstdio>

#include "Platform/Host/HostAudioOutput.h"
#include "Platform/Host/HostWindow.h"

namespace SoundMixer
{
SoundOutput::SoundOutput(Mixer& mixer, bool manual) : m_Mixer(mixer)
{
    if (manual)
        return;
    // Set before the thread starts, since both loops test it first and would return at once if it
    // were still false.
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
    // The thread uses the stream and the mixer until it is joined, so the stream is closed only
    // afterwards.
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Kind == Kind::Device)
        CloseDevice();
}

bool SoundOutput::OpenDevice()
{
    m_Stream = PlatformHost::OpenHostAudioStream(kMixRate, kOutputChannels);
    if (m_Stream == nullptr)
        return false;
    std::fprintf(stderr, "Sound output: SDL2 %d Hz stereo\n", kMixRate);
    return true;
}

void SoundOutput::CloseDevice()
{
    PlatformHost::CloseHostAudioStream(m_Stream);
    m_Stream = nullptr;
}

void SoundOutput::RunDevice()
{
    std::vector<float> block(kBlockFrames * kOutputChannels);
    while (m_Running)
    {
        if (PlatformHost::QueuedHostAudioFrames(*m_Stream) >= 2 * kBlockFrames)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // The mixer's limiter keeps every sample below full scale.
        m_Mixer.MixBlock(block.data());
        PlatformHost::PushHostAudio(*m_Stream, block.data(), kBlockFrames);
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
        // Adding to the previous deadline instead of to the current time keeps a slow mix or a
        // late wake-up from accumulating as drift.
        due += period;
        std::this_thread::sleep_until(due);
    }
}

void SoundOutput::Pump(int blocks, bool keep)
{
    // Ignored while a thread is mixing, so blocks are not taken from two threads.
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
