#include "Kits/SoundEngine/Mixer/PeakLimiter.h"

#include <algorithm>
#include <cmath>

#include "Kits/SoundEngine/Mixer/Mixer.h"

namespace SoundMixer
{
namespace
{
static_assert(kOutputChannels == 2, "the limiter reads stereo frames");

// The share of the gain's reduction kept from one frame to the next.
const float kReleaseKeep = float(std::exp(-1.0 / (double(kLimiterReleaseSeconds) * kMixRate)));
// A smaller reduction ends: the gain is back at 1: the rest of the recovery is inaudible.
constexpr float kRecovered = 1e-4f;

float FramePeak(const float* frame)
{
    return std::max(std::fabs(frame[0]), std::fabs(frame[1]));
}
}

void PeakLimiter::Process(float* stereo, int frames)
{
    if (m_Reduction == 0.0f)
    {
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i)
            peak = std::max(peak, FramePeak(stereo + 2 * i));
        if (peak <= kLimiterCeiling)
            return;
    }
    for (int i = 0; i < frames; ++i)
    {
        float* frame = stereo + 2 * i;
        m_Reduction *= kReleaseKeep;
        if (m_Reduction < kRecovered)
            m_Reduction = 0.0f;
        const float peak = FramePeak(frame);
        float gain = 1.0f - m_Reduction;
        if (peak * gain > kLimiterCeiling)
        {
            gain = kLimiterCeiling / peak;
            m_Reduction = 1.0f - gain;
        }
        frame[0] *= gain;
        frame[1] *= gain;
    }
}
}
