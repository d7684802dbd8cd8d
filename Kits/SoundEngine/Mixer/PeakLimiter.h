#pragma once

// The mix's last stage: a peak limiter on the summed stereo block, so that
// overlapping sounds never reach full scale. While the sum stays at or below
// kLimiterCeiling it passes unchanged; a frame above it lowers the gain at
// once to bring that frame to the ceiling (both channels alike), and the gain
// then recovers toward 1 over about kLimiterReleaseSeconds. The ceiling's
// distance below full scale is the mix's headroom.

namespace SoundMixer
{
// -1 dBFS.
inline constexpr float kLimiterCeiling = 0.891f;
inline constexpr float kLimiterReleaseSeconds = 0.15f;

class PeakLimiter
{
public:
    // Limits `frames` interleaved stereo frames in place.
    void Process(float* stereo, int frames);

    // 1 while nothing is being limited.
    float Gain() const { return 1.0f - m_Reduction; }

private:
    // 1 minus the gain, kept apart so that its recovery keeps its precision near unity gain.
    float m_Reduction = 0.0f;
};
}
