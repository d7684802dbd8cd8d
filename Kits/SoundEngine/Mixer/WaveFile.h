#pragma once

// A sound's samples, read from a RIFF WAVE file of 16-bit PCM (mono or
// stereo, any rate): interleaved floats in -1..1 (a sample over 32768).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SoundMixer
{
struct SoundData
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;

    size_t FrameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

// False, with the reason in `error`, for anything but well-formed 16-bit PCM.
bool ReadWave(const uint8_t* bytes, size_t size, SoundData& sound, std::string& error);
}
