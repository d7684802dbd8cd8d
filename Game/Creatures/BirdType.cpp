#include "Game/Creatures/BirdType.h"

namespace Game
{
namespace
{
// Loaded curves are read into the curve objects the constructor made.
FenraEngine::AnimationCurve* EmptyCurve()
{
    auto* curve = orrery::New<FenraEngine::AnimationCurve>();
    curve->Construct();
    return curve;
}
}

void BirdType::Construct()
{
    wakeDistance = 10.0f;
    takeOffDuration = 2.0f;
    takeOffCurveX = EmptyCurve();
    takeOffCurveY = EmptyCurve();
    followDuration = MinMaxRange(20.0f, 30.0f);
    extraFloat1 = 4.0f;
    extraFloat2 = 1.0f;
    escapeDuration = MinMaxRange(5.0f, 10.0f);
    speedRange = MinMaxRange(4.0f, 40.0f);
    speedCurve = EmptyCurve();
    steerFactor = 1.0f;
    lowSteerFactor = 1.25f;
    turnRate = 2.5f;
    groundClearance = 5.0f;
    dustHeight = 5.0f;
    animatorSpeedRange = MinMaxRange(1.0f, 1.25f);
    climbCurve = EmptyCurve();
    climbCurve->AddKey(FenraEngine::Keyframe(0.0f, 0.0f));
    climbCurve->AddKey(FenraEngine::Keyframe(1.0f, 1.0f));
    palettes = orrery::List<BirdPalette*>::New();
    uniformPartScale = true;
    sizeRange = MinMaxRange(1.0f, 1.0f);
    partScale = Vector3Range(Vector3(1.0f, 1.0f, 1.0f), Vector3(1.0f, 1.0f, 1.0f));
    secondPartScale = partScale;
    lineLengthRange = MinMaxRange(3.0f, 6.0f);
    ScriptableObject::Construct();
}
}
