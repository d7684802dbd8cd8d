#pragma once

// Reading optional curves: a curve left unset in a scene loads with no keys.

#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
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
