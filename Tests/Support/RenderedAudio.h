#pragma once

// Measures of the interleaved stereo frames a loopback mixer rendered.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The largest magnitude of every sample, or of one channel's (0 left, 1 right).
inline float PeakOfFrames(const std::vector<float>& frames, int channel = -1)
{
    const size_t first = channel < 0 ? 0 : size_t(channel);
    const size_t step = channel < 0 ? 1 : 2;
    float peak = 0.0f;
    for (size_t i = first; i < frames.size(); i += step)
        peak = std::max(peak, std::fabs(frames[i]));
    return peak;
}

// The amplitude of a tone in one channel of the frames (the Goertzel filter:
// exact for a tone with whole cycles in the frames, near 0 for other such tones).
inline float ToneAmplitude(const std::vector<float>& frames, int channel, double frequency, double rate)
{
    const size_t count = frames.size() / 2;
    if (count == 0)
        return 0.0f;
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0.0, beforePrevious = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double current = frames[i * 2 + size_t(channel)] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return static_cast<float>(2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count));
}

// How many of the frames' whole windows of `window` frames hold the tone in
// the left channel above `amplitude`: a gap in the sound (an output that ran
// dry) spoils only the window it falls in.
inline int WindowsHoldingTone(const std::vector<float>& frames, double frequency, double rate, size_t window, float amplitude)
{
    int count = 0;
    for (size_t start = 0; start + window * 2 <= frames.size(); start += window * 2)
    {
        const std::vector<float> part(frames.begin() + static_cast<std::ptrdiff_t>(start),
                                      frames.begin() + static_cast<std::ptrdiff_t>(start + window * 2));
        count += ToneAmplitude(part, 0, frequency, rate) > amplitude ? 1 : 0;
    }
    return count;
}
