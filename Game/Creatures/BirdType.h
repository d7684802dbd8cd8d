#pragma once

// The look and behaviour of a kind of bird: how close the rider may come,
// how it takes off, follows and leaves, how fast it flies and turns, its
// spray, animation, palettes and sizes. A bird picks one on activation.

#include "Game/Creatures/BirdPalette.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
class BirdType : public FenraEngine::ScriptableObject
{
public:
    // Offset from the player's follow point, rolled per axis on activation.
    Vector3Range followOffset;
    // Also the bird's pickup radius.
    float wakeDistance;
    float takeOffDuration;
    // Over normalised take-off time.
    FenraEngine::AnimationCurve* takeOffCurveX;
    FenraEngine::AnimationCurve* takeOffCurveY;
    MinMaxRange followDuration;
    MinMaxRange wobbleX;
    MinMaxRange wobbleY;
    MinMaxRange leaveDuration;
    MinMaxRange speed;
    // Normalised distance to the target onto the speed band.
    FenraEngine::AnimationCurve* speedCurve;
    float turnFactor;
    float lowTurnFactor;
    float turnRate;
    float lowFlightHeight;
    float sprayHeight;
    float sprayRate;
    float sprayRateScale;
    MinMaxRange spraySize;
    MinMaxRange sprayLifetime;
    MinMaxRange spraySpeed;
    MinMaxRange sprayGravity;
    // 0 a rate over time, 1 over distance.
    int32_t sprayEmissionMode;
    float trailWidth;
    MinMaxRange animatorSpeed;
    FenraEngine::AnimationCurve* flapCurve;
    orrery::List<BirdPalette*>* palettes;
    // scaleVector blends its two corners at one fraction; else each axis is rolled alone.
    bool useScaleRange;
    MinMaxRange scale;
    Vector3Range scaleVector;
    MinMaxRange lineWidth;

    Vector3 RollScaleVector() const { return useScaleRange ? scaleVector.Random() : scaleVector.RandomInBox(); }
    void Construct();
};
}
