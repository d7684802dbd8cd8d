/*
 * Mixes any number of float streams into one SDL playback device. PushHostAudio feeds a stream's
 * SDL converter, and the device's thread pulls converted samples from each converter in MixStreams
 * and adds them up. The device opens with the first stream and closes with the last. s_DeviceMutex
 * guards the device's lifetime, s_StreamsMutex the list and the converters; whoever needs both
 * takes the device's first.
 */
#include "Platform/Host/HostAudioOutput.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "Platform/Host/HostSDL.h"

namespace PlatformHost
{
class HostAudioStream
{
public:
    // Takes samples at the caller's rate and channel count and gives them back in the device's;
    // owned by the stream and freed in CloseHostAudioStream.
    SDL_AudioStream* conversion = nullptr;
    int rate = 0;
    int channels = 0;
};

namespace
{
constexpr int kDeviceFrames = 1024;
constexpr size_t kDeviceFrameBytes = sizeof(float) * kHostAudioChannels;

// Opening and closing the device; taken before s_StreamsMutex, never inside the device's callback, so that
// closing the device (which waits for its callback) cannot wait on a lock the callback holds.
std::mutex s_DeviceMutex;
// 0 while no device is open.
SDL_AudioDeviceID s_Device = 0;
// The streams and the callback's scratch samples, shared with the device's thread.
std::mutex s_StreamsMutex;
std::vector<HostAudioStream*> s_Streams;
// Kept between callbacks, so memory is allocated only when a request outgrows the earlier ones.
std::vector<float> s_Scratch;

// The device's thread: the sum of every stream's next frames (silence where one has run dry).
void SDLCALL MixStreams(void*, Uint8* bytes, int length)
{
    auto* out = reinterpret_cast<float*>(bytes);
    const size_t count = static_cast<size_t>(length) / sizeof(float);
    // SDL does not clear the buffer, and the loop below only adds to it.
    std::fill(out, out + count, 0.0f);
    const HostSDLFunctions& sdl = *GetHostSDL();
    std::lock_guard<std::mutex> lock(s_StreamsMutex);
    s_Scratch.resize(count);
    for (HostAudioStream* stream : s_Streams)
    {
        const int got = sdl.AudioStreamGet(stream->conversion, s_Scratch.data(), length);
        // A stream may return fewer bytes than asked, or a negative number on error; only the
        // samples received are added.
        for (size_t i = 0; got > 0 && i < static_cast<size_t>(got) / sizeof(float); ++i)
            out[i] += s_Scratch[i];
    }
}

// Called with s_DeviceMutex held. A failure to open the device stops the audio subsystem again, so
// each successful start has one matching stop.
bool OpenDevice(const HostSDLFunctions& sdl)
{
    if (!StartHostSDLSubsystems(SDL_INIT_AUDIO))
    {
        std::fprintf(stderr, "Host audio: no SDL2 audio: %s\n", sdl.GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kHostAudioRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kHostAudioChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &MixStreams;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to the device's own format.
    s_Device = sdl.OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (s_Device == 0)
    {
        std::fprintf(stderr, "Host audio: no SDL2 audio device: %s\n", sdl.GetError());
        StopHostSDLSubsystems(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; the callback runs from here on and gives silence until a stream
    // joins the list.
    sdl.PauseAudioDevice(s_Device, 0);
    std::fprintf(stderr, "Host audio: SDL2 %s, %d Hz stereo\n", sdl.GetCurrentAudioDriver(), kHostAudioRate);
    return true;
}
}

HostAudioStream* OpenHostAudioStream(int rate, int channels)
{
    const HostSDLFunctions* sdl = GetHostSDL();
    if (sdl == nullptr || rate <= 0 || channels < 1 || channels > 8)
        return nullptr;
    std::lock_guard<std::mutex> device(s_DeviceMutex);
    if (s_Device == 0 && !OpenDevice(*sdl))
        return nullptr;
    SDL_AudioStream* conversion =
        sdl->NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, kHostAudioChannels, kHostAudioRate);
    if (conversion == nullptr)
    {
        std::fprintf(stderr, "Host audio: no stream of %d Hz, %d channels: %s\n", rate, channels, sdl->GetError());
        return nullptr;
    }
    auto* stream = new HostAudioStream{conversion, rate, channels};
    std::lock_guard<std::mutex> streams(s_StreamsMutex);
    // Listed only once complete, since the device's thread may use it as soon as the lock is
    // released.
    s_Streams.push_back(stream);
    return stream;
}

void CloseHostAudioStream(HostAudioStream* stream)
{
    if (stream == nullptr)
        return;
    const HostSDLFunctions& sdl = *GetHostSDL();
    std::lock_guard<std::mutex> device(s_DeviceMutex);
    bool last = false;
    {
        // Freed under the lock so that the callback cannot be reading the converter. The block
        // ends before the device is closed: closing waits for a running callback, which may itself
        // be waiting for this mutex.
        std::lock_guard<std::mutex> streams(s_StreamsMutex);
        // The stream must still be open, as erase needs an element that is in the list.
        s_Streams.erase(std::find(s_Streams.begin(), s_Streams.end(), stream));
        sdl.FreeAudioStream(stream->conversion);
        last = s_Streams.empty();
    }
    delete stream;
    if (last && s_Device != 0)
    {
        sdl.CloseAudioDevice(s_Device);
        s_Device = 0;
        StopHostSDLSubsystems(SDL_INIT_AUDIO);
    }
}

void PushHostAudio(HostAudioStream& stream, const float* frames, size_t frameCount)
{
    if (frameCount == 0)
        return;
    const HostSDLFunctions& sdl = *GetHostSDL();
    std::lock_guard<std::mutex> lock(s_StreamsMutex);
    // The size is in bytes over all channels: 480 frames of 2 channels are 480 * 4 * 2 = 3840.
    sdl.AudioStreamPut(stream.conversion, frames, static_cast<int>(frameCount * sizeof(float) * static_cast<size_t>(stream.channels)));
}

size_t QueuedHostAudioFrames(HostAudioStream& stream)
{
    const HostSDLFunctions& sdl = *GetHostSDL();
    std::lock_guard<std::mutex> lock(s_StreamsMutex);
    // The converter reports bytes in the device's format, and an error counts as nothing queued.
    // Audio the device has already fetched is not included.
    const size_t deviceFrames = static_cast<size_t>(std::max(sdl.AudioStreamAvailable(stream.conversion), 0)) / kDeviceFrameBytes;
    // Scaled back to the stream's own rate, rounded down: at half of kHostAudioRate, 1000 device
    // frames are 500 of the caller's.
    return deviceFrames * static_cast<size_t>(stream.rate) / kHostAudioRate;
}
}
