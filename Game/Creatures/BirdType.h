#pragma once

// The look and behaviour of a kind of bird: how close the rider may come,
// how it takes off, follows and leaves, how fast it flies and turns, its
// dust, animation, palettes and sizes. A bird picks one on activation.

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
    // Kept with the asset's data; nothing reads them.
    float extraFloat1;
    float extraFloat2;
    MinMaxRange wobbleXRange;
    MinMaxRange wobbleYRange;
    MinMaxRange escapeDuration;
    MinMaxRange speedRange;
    // Normalised distance to the target onto the speed band.
    FenraEngine::AnimationCurve* speedCurve;
    float steerFactor;
    float lowSteerFactor;
    float turnRate;
    float groundClearance;
    float dustHeight;
    float emissionRate;
    float emissionScale;
    MinMaxRange startSizeRange;
    MinMaxRange startLifetimeRange;
    MinMaxRange startSpeedRange;
    MinMaxRange gravityRange;
    // 0 a rate over time, 1 over distance.
    int32_t emissionMode;
    float trailWidth;
    MinMaxRange animatorSpeedRange;
    FenraEngine::AnimationCurve* climbCurve;
    orrery::Object* extraReference;
    orrery::List<BirdPalette*>* palettes;
    // Part scales on the segment between their corners at one fraction; else each axis rolled alone.
    bool uniformPartScale;
    MinMaxRange sizeRange;
    Vector3Range partScale;
    Vector3Range secondPartScale;
    // The wing line's length in flight, before size.
    MinMaxRange lineLengthRange;

    FenraEngine::Vector3 RandomPartScale() const { return RandomScale(partScale); }
    FenraEngine::Vector3 RandomSecondPartScale() const { return RandomScale(secondPartScale); }
    void Construct();

private:
    FenraEngine::Vector3 RandomScale(const Vector3Range& range) const { return uniformPartScale ? range.Random() : range.RandomInBox(); }
};
}
