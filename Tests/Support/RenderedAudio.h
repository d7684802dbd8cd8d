#pragma once

// Measures of the interleaved stereo frames a loopback mixer rendered.

#include <algorithm>
#include <cmath>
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
