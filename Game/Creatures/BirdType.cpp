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
    leaveDuration = MinMaxRange(5.0f, 10.0f);
    speed = MinMaxRange(4.0f, 40.0f);
    speedCurve = EmptyCurve();
    turnFactor = 1.0f;
    lowTurnFactor = 1.25f;
    turnRate = 2.5f;
    lowFlightHeight = 5.0f;
    sprayHeight = 5.0f;
    animatorSpeed = MinMaxRange(1.0f, 1.25f);
    flapCurve = FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    palettes = orrery::List<BirdPalette*>::New();
    useScaleRange = true;
    scale = MinMaxRange(1.0f, 1.0f);
    scaleVector = Vector3Range(Vector3(1.0f, 1.0f, 1.0f), Vector3(1.0f, 1.0f, 1.0f));
    lineWidth = MinMaxRange(3.0f, 6.0f);
    ScriptableObject::Construct();
}
}
