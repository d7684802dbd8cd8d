/*
 * Fills a new bird type with its defaults and keys climbCurve, which must exist before AddKey, so
 * SetContentDefaults comes first.
 */
#include "Game/Creatures/BirdType.h"

namespace Game
{
FenraEngine::AnimationCurve* BirdType::EmptyCurve()
{
    auto* curve = orrery::New<FenraEngine::AnimationCurve>();
    curve->Construct();
    return curve;
}

void BirdType::Construct()
{
    SetContentDefaults();
    climbCurve->AddKey(FenraEngine::Keyframe(0.0f, 0.0f));
    climbCurve->AddKey(FenraEngine::Keyframe(1.0f, 1.0f));
    ScriptableObject::Construct();
}
}
