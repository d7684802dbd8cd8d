#pragma once

// A host that is not headless, whose SDL2 sound plays on SDL's driver
// `driver`; with "disk", into a file that the test reads back. The host and
// the environment are restored when it goes.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/HostAudioOutput.h"
#include "Tests/Support/TemporaryFolder.h"

class ScopedHostAudioDriver
{
public:
    explicit ScopedHostAudioDriver(const char* driver) : m_WasHeadless(PlatformHost::IsHeadless())
    {
        PlatformHost::SetHeadless(false);
        for (const auto& [name, value] : {std::pair<const char*, std::string>{"SDL_AUDIODRIVER", driver},
                                          std::pair<const char*, std::string>{"SDL_DISKAUDIOFILE", CapturePath()}})
        {
            const char* before = std::getenv(name);
            m_Before.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
            setenv(name, value.c_str(), 1);
        }
    }
    ~ScopedHostAudioDriver()
    {
        for (const auto& [name, before] : m_Before)
        {
            if (before.has_value())
                setenv(name, before->c_str(), 1);
            else
                unsetenv(name);
        }
        PlatformHost::SetHeadless(m_WasHeadless);
    }
    ScopedHostAudioDriver(const ScopedHostAudioDriver&) = delete;
    ScopedHostAudioDriver& operator=(const ScopedHostAudioDriver&) = delete;

    // What the disk driver wrote: interleaved stereo floats at the host's rate (PlatformHost::kHostAudioRate).
    std::vector<float> Captured() const
    {
        std::ifstream file(CapturePath(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::copy(bytes.data(), bytes.data() + samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
        return samples;
    }

private:
    std::string CapturePath() const { return m_Folder / "capture.raw"; }

    TemporaryFolder m_Folder;
    bool m_WasHeadless;
    // The environment's values before, restored at the end.
    std::vector<std::pair<const char*, std::optional<std::string>>> m_Before;
};

// Waits (five seconds at most) until the host's device has taken all but `atMost` frames of what the stream holds;
// false when it has not.
inline bool HostAudioDrained(PlatformHost::HostAudioStream& stream, size_t atMost = 0)
{
    for (int i = 0; i < 500 && PlatformHost::QueuedHostAudioFrames(stream) > atMost; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return PlatformHost::QueuedHostAudioFrames(stream) <= atMost;
}
