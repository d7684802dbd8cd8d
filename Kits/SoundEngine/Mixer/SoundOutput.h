#pragma once

// Where the mixer's blocks go. With host windowing (a display, no
// "-batchmode") a stream of the host's SDL2 sound output (HostAudioOutput.h,
// shared with the engine's audio), fed by the output's own thread, which
// mixes ahead while fewer than two blocks wait in the stream; otherwise the
// null sink: the output's thread mixes a block per block's worth of
// wall-clock time and drops it. A manual null sink has no thread: its owner
// mixes blocks when it pumps them and may keep what they held.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Kits/SoundEngine/Mixer/Mixer.h"

namespace PlatformHost
{
class HostAudioStream;
}

namespace SoundMixer
{
class SoundOutput
{
public:
    enum class Kind
    {
        Device,
        NullSink,
        ManualNullSink
    };

    // The device when `manual` is false and one opens, else the null sink.
    SoundOutput(Mixer& mixer, bool manual);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    Kind GetKind() const { return m_Kind; }

    // Manual null sink only: mixes `blocks` blocks on the calling thread,
    // appending their frames to the kept samples when `keep` is set.
    void Pump(int blocks, bool keep);
    // The kept interleaved stereo samples, handed over and cleared.
    std::vector<float> TakeKept();

private:
    bool OpenDevice();
    void CloseDevice();
    void RunDevice();
    void RunNullSink();

    Mixer& m_Mixer;
    Kind m_Kind = Kind::ManualNullSink;
    PlatformHost::HostAudioStream* m_Stream = nullptr;
    std::atomic<bool> m_Running{false};
    std::thread m_Thread;
    std::vector<float> m_Kept;
};
}
