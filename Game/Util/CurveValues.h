#pragma once

// Reading optional curves (a curve left unset in a scene loads with no keys),
// and a curve made of its keys.

#include <cstdint>
#include <initializer_list>

#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
inline FenraEngine::AnimationCurve* CurveOf(std::initializer_list<FenraEngine::Keyframe> keys)
{
    auto* array = orrery::ArrayOf<FenraEngine::Keyframe>::New(static_cast<int32_t>(keys.size()));
    int32_t i = 0;
    for (const FenraEngine::Keyframe& key : keys)
        (*array)[i++] = key;
    auto* curve = orrery::New<FenraEngine::AnimationCurve>();
    curve->Construct(array);
    return curve;
}

inline bool HasKeys(FenraEngine::AnimationCurve* curve)
{
    return curve != nullptr && curve->get_length() > 0;
}

// The curve at t, or the fallback for a curve without keys.
inline float EvaluateOr(FenraEngine::AnimationCurve* curve, float t, float fallback)
{
    return HasKeys(curve) ? curve->Evaluate(t) : fallback;
}
}
