/*
 * Describes a kind of bird as data, plus two random rolls made from it. A single field list gives
 * each value its type and default, Construct puts the defaults in place, and birds read the values
 * through a pointer to the type. Both part scale rolls go through one private helper, so a single
 * switch decides how they are made. The rolls store nothing here, so a caller that needs a steady
 * scale has to keep the result.
 */
#pragma once

// The look and behaviour of a kind of bird: how close the rider may come,
// how it takes off, follows and leaves, how fast it flies and turns, its
// dust, animation, palettes and sizes. A bird picks one on activation.

#include "Game/Creatures/BirdFieldHeadings.h"
#include "Game/Creatures/BirdPalette.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
// Birds refer to a type by pointer, so a value changed at run time is seen by the birds that share
// it. A value rolled for one bird, such as its followDuration, belongs in that bird, while the
// type keeps the range.
class BirdType : public FenraEngine::ScriptableObject
{
public:
    // Loaded curves are read into the curve objects the constructor made.
    static FenraEngine::AnimationCurve* EmptyCurve();

// Each entry names a type, a field and a default, some with flags and a heading. Notes between
// entries must stay in block form: the backslashes join the list into one line before comments are
// stripped, so a two-slash note would swallow the entries after it. A new last entry needs a
// backslash on the one before. The curve defaults call EmptyCurve, giving each curve field its own
// object; with a null default, Construct could not add keys to climbCurve.
#define GAME_BIRD_TYPE_FIELDS(FIELD)                                                                                                            \
    /* Offset from the player's follow point, rolled per axis on activation. */                                                                 \
    FIELD(Vector3Range, followOffset, {}, orrery::kFieldPublic, kHeader<creature_headings::kPerch>)                                             \
    /* Also the bird's pickup radius. */                                                                                                        \
    FIELD(float, wakeDistance, 10.0f, orrery::kFieldPublic, kHeader<creature_headings::kWake>)                                                  \
    FIELD(float, takeOffDuration, 2.0f)                                                                                                         \
    /* Over normalised take-off time. */                                                                                                        \
    FIELD(FenraEngine::AnimationCurve*, takeOffCurveX, EmptyCurve())                                                                            \
    FIELD(FenraEngine::AnimationCurve*, takeOffCurveY, EmptyCurve())                                                                            \
    FIELD(MinMaxRange, followDuration, (MinMaxRange(20.0f, 30.0f)), orrery::kFieldPublic, kHeader<creature_headings::kFollow>)                  \
    /* Kept with the asset's data; nothing reads them. */                                                                                       \
    FIELD(float, extraFloat1, 4.0f)                                                                                                             \
    FIELD(float, extraFloat2, 1.0f)                                                                                                             \
    FIELD(MinMaxRange, wobbleXRange, {})                                                                                                        \
    FIELD(MinMaxRange, wobbleYRange, {})                                                                                                        \
    FIELD(MinMaxRange, escapeDuration, (MinMaxRange(5.0f, 10.0f)), orrery::kFieldPublic, kHeader<creature_headings::kEscape>)                   \
    FIELD(MinMaxRange, speedRange, (MinMaxRange(4.0f, 40.0f)), orrery::kFieldPublic, kHeader<creature_headings::kMovement>)                     \
    /* Normalised distance to the target onto the speed band. */                                                                                \
    FIELD(FenraEngine::AnimationCurve*, speedCurve, EmptyCurve())                                                                               \
    FIELD(float, steerFactor, 1.0f)                                                                                                             \
    FIELD(float, lowSteerFactor, 1.25f)                                                                                                         \
    FIELD(float, turnRate, 2.5f)                                                                                                                \
    FIELD(float, groundClearance, 5.0f)                                                                                                         \
    FIELD(float, dustHeight, 5.0f, orrery::kFieldPublic, kHeader<creature_headings::kParticles>)                                                \
    FIELD(float, emissionRate, 0.0f)                                                                                                            \
    FIELD(float, emissionScale, 0.0f)                                                                                                           \
    FIELD(MinMaxRange, startSizeRange, {})                                                                                                      \
    FIELD(MinMaxRange, startLifetimeRange, {})                                                                                                  \
    FIELD(MinMaxRange, startSpeedRange, {})                                                                                                     \
    FIELD(MinMaxRange, gravityRange, {})                                                                                                        \
    /* 0 a rate over time, 1 over distance. */                                                                                                  \
    FIELD(int32_t, emissionMode, 0)                                                                                                             \
    FIELD(float, trailWidth, 0.0f)                                                                                                              \
    FIELD(MinMaxRange, animatorSpeedRange, (MinMaxRange(1.0f, 1.25f)), orrery::kFieldPublic, kHeader<creature_headings::kAnimation>)            \
    FIELD(FenraEngine::AnimationCurve*, climbCurve, EmptyCurve())                                                                               \
    FIELD(orrery::Object*, extraReference, nullptr)                                                                                             \
    FIELD(orrery::List<BirdPalette*>*, palettes, orrery::List<BirdPalette*>::New(), orrery::kFieldPublic, kHeader<creature_headings::kVisuals>) \
    /* Part scales on the segment between their corners at one fraction; else each axis rolled alone. */                                        \
    FIELD(bool, uniformPartScale, true)                                                                                                         \
    FIELD(MinMaxRange, sizeRange, (MinMaxRange(1.0f, 1.0f)))                                                                                    \
    FIELD(Vector3Range, partScale, (Vector3Range(Vector3(1.0f, 1.0f, 1.0f), Vector3(1.0f, 1.0f, 1.0f))))                                        \
    FIELD(Vector3Range, secondPartScale, (Vector3Range(Vector3(1.0f, 1.0f, 1.0f), Vector3(1.0f, 1.0f, 1.0f))))                                  \
    /* The wing line's length in flight, before size. */                                                                                        \
    FIELD(MinMaxRange, lineLengthRange, (MinMaxRange(3.0f, 6.0f)))
    // Applies the list above to the class. Members used below, such as uniformPartScale and
    // partScale, are declared nowhere else, so a renamed entry must be renamed in its readers too,
    // climbCurve in Construct among them.
    GAME_CONTENT_FIELDS(BirdType, GAME_BIRD_TYPE_FIELDS)

    FenraEngine::Vector3 RandomPartScale() const { return RandomScale(partScale); }
    // Rolled apart from RandomPartScale, so even with uniform scaling the two parts get fractions
    // independent of each other.
    FenraEngine::Vector3 RandomSecondPartScale() const { return RandomScale(secondPartScale); }
    // Has to run on a new type before climbCurve is used: that curve gets the keys (0, 0) and (1,
    // 1) here, while the other curves start without keys.
    void Construct();

private:
    // With uniformPartScale one fraction serves the three axes: corners (1, 1, 1) and (2, 3, 1) at
    // 0.5 give (1.5, 2, 1). Without it the axes are rolled separately, so a mix such as (2, 1, 1),
    // which is not on that segment, can come out too. Equal corners, as in the defaults, give the
    // same scale both ways.
    FenraEngine::Vector3 RandomScale(const Vector3Range& range) const { return uniformPartScale ? range.Random() : range.RandomInBox(); }
};
}
