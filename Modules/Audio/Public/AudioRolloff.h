#pragma once

// The gain of a 3D source at a distance from the listener, computed by the
// engine (the mixer's own distance model stays off): logarithmic, linear or
// along the source's custom curve over the distance normalized by the
// maximum distance; always in [0, 1].

#include <cstdint>

#include "Runtime/Math/AnimationCurve.h"

enum AudioRolloffMode : int32_t
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// The source's settings the gain depends on.
struct RolloffSettings
{
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int32_t mode = kRolloffLogarithmic;
    // The custom curve (mode 2); null is a gain of 1.
    const AnimationCurve* curve = nullptr;
};

// rolloffScale: the audio manager's; it stretches the logarithmic rolloff past the min distance.
float ComputeRolloffGain(const RolloffSettings& settings, float rolloffScale, float distance);
