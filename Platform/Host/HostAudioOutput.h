#pragma once

// The process's one sound output: an SDL2 audio device, on the driver that
// SDL_AUDIODRIVER names (SDL's own choice without it), opened with the first
// stream and closed with the last. Each player of sound (the engine's mixer,
// the game's sound kit) opens a stream at its own rate and pushes interleaved
// float frames; the device's thread sums the streams, each converted by SDL
// to the device's format, so that one device, and one capture of SDL's disk
// driver, holds every mix. Any thread.

#include <cstddef>

namespace PlatformHost
{
class HostAudioStream;

// The device's format: interleaved stereo floats at this rate (what SDL's disk driver writes).
constexpr int kHostAudioRate = 48000;
constexpr int kHostAudioChannels = 2;

// A stream of `channels` interleaved floats a frame at `rate` frames a
// second; null, with SDL's reason logged, when SDL2 audio does not open.
HostAudioStream* OpenHostAudioStream(int rate, int channels);
// Closes the stream (its unplayed frames are dropped); the last close closes the device.
void CloseHostAudioStream(HostAudioStream* stream);

void PushHostAudio(HostAudioStream& stream, const float* frames, size_t frameCount);
// The frames pushed and not yet played, at the stream's rate.
size_t QueuedHostAudioFrames(HostAudioStream& stream);
}
