/*
 * Computes a raw gain for the chosen mode and clamps it at the end; an unknown mode or unusable
 * settings leave it at 1.
 */
#include "Modules/Audio/Public/AudioRolloff.h"

#include <algorithm>

namespace
{
constexpr float kSmallestDistance = 0.000001f;
}

float ComputeRolloffGain(const RolloffSettings& settings, float rolloffScale, float distance)
{
    const float minDistance = settings.minDistance;
    const float maxDistance = settings.maxDistance;
    float gain = 1.0f;
    switch (settings.mode)
    {
        case kRolloffLogarithmic:
            // With a min distance of 1 and a scale of 2, distance 3 counts as 1 + 2 * 2 = 5, so
            // the gain is 0.2 instead of 0.33.
            if (rolloffScale != 1.0f && minDistance < distance)
                distance = minDistance + rolloffScale * (distance - minDistance);
            gain = minDistance / std::max(distance, kSmallestDistance);
            break;
        case kRolloffLinear:
            if (maxDistance - minDistance > 0.0f)
                gain = (maxDistance - distance) / (maxDistance - minDistance);
            break;
        case kRolloffCustom:
            if (maxDistance > 0.0f && settings.curve != nullptr)
                gain = settings.curve->Evaluate(distance / maxDistance);
            break;
        default:
            break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}
