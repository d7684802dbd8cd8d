#pragma once

// The bytes of a 16-bit PCM RIFF WAVE file of the samples (interleaved when
// stereo), for sound fixtures written inside the tests.

#include <cstdint>
#include <string>
#include <vector>

inline std::string WaveFileBytes(const std::vector<int16_t>& samples, int channels = 1, int sampleRate = 44100)
{
    std::string bytes;
    const auto put32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&bytes](uint16_t v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(sampleRate));
    put32(uint32_t(sampleRate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    bytes += "data";
    put32(dataBytes);
    for (int16_t sample : samples)
        put16(uint16_t(sample));
    return bytes;
}

// A ramp of `frames` distinct samples, so that a shifted or skipped sample shows.
inline std::vector<int16_t> DistinctSamples(int frames, int16_t first = 100, int16_t step = 7)
{
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i)
        samples[i] = int16_t(first + step * (i % 4000));
    return samples;
}
