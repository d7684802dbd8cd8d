/*
 * Computes easing curves as pure functions of their arguments, with no shared state. Evaluate
 * turns a kind number into one of the curves, run from 0 to 1, so that a caller can scale the
 * fraction to its own range; the curves can also be called directly with real ends. Most out
 * curves shift t by -1 to run the in shape backwards from the end, and most in-out curves double t
 * and join two half-height pieces at t = 0.5.
 */
#include "Kits/Tween/Easing.h"

#include <algorithm>
#include <cmath>

namespace FenraTween
{
namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// Sets how far the back curves pass their ends: this value gives about a tenth of the change.
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
// 1 / the first peak of (1 - t)^2 sin(5 pi t), so that the punch reaches the full change.
constexpr float kPunchScale = 1.2224345f;

// Four arcs of one parabola, each reaching 1 at its splits because 7.5625 is 2.75 squared. Each
// later branch moves t to the centre of its arc and adds the arc's lowest height. For t = 0.5 the
// second arc gives 7.5625 * (0.5 - 0.54545)^2 + 0.75 = 0.765625.
float Bounce(float t)
{
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f)
    {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f)
    {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// sin((t - s) 2 pi / p) with s = p / 4, the phase of an elastic swing whose amplitude is the change.
float ElasticWave(float t)
{
    // The quarter-period shift makes the wave -1 at t = 0, which the elastic curves rely on: there
    // OutElastic's swing cancels the change it adds, and InElastic, after its shift, lands on the
    // end.
    return std::sin((t - kElasticPeriod / 4.0f) * (2.0f * kPi) / kElasticPeriod);
}
}

float Easing::Linear(float start, float end, float t)
{
    return start + (end - start) * t;
}

float Easing::OutQuad(float start, float change, float t)
{
    return -change * t * (t - 2.0f) + start;
}

float Easing::InQuad(float start, float change, float t)
{
    return change * t * t + start;
}

float Easing::InOutQuad(float start, float change, float t)
{
    t *= 2.0f;
    if (t < 1.0f)
        return change * 0.5f * t * t + start;
    // Unlike the higher powers below, which shift by 2, this half shifts by 1 and counts up from
    // the middle: t = 0.5 gives 0.5 of the change, t = 1 gives all of it.
    t -= 1.0f;
    return -change * 0.5f * (t * (t - 2.0f) - 1.0f) + start;
}

float Easing::InCubic(float start, float end, float t)
{
    return (end - start) * t * t * t + start;
}

float Easing::OutCubic(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * (t * t * t + 1.0f) + start;
}

float Easing::InOutCubic(float start, float end, float t)
{
    const float change = end - start;
    t *= 2.0f;
    if (t < 1.0f)
        return change * 0.5f * t * t * t + start;
    // The shifted t runs from -1 to 0, so the cube climbs to zero at the end. For t = 0.75 it is
    // -0.5, giving 0.5 * (-0.125 + 2) = 0.9375 of the change.
    t -= 2.0f;
    return change * 0.5f * (t * t * t + 2.0f) + start;
}

float Easing::InQuart(float start, float end, float t)
{
    return (end - start) * t * t * t * t + start;
}

float Easing::OutQuart(float start, float end, float t)
{
    t -= 1.0f;
    // An even power loses the sign of the shifted t, hence the negation that the cubic and quintic
    // forms do without. Halfway, -(0.0625 - 1) = 0.9375 of the change.
    return -(end - start) * (t * t * t * t - 1.0f) + start;
}

float Easing::InOutQuart(float start, float end, float t)
{
    const float change = end - start;
    t *= 2.0f;
    if (t < 1.0f)
        return change * 0.5f * t * t * t * t + start;
    t -= 2.0f;
    return -change * 0.5f * (t * t * t * t - 2.0f) + start;
}

float Easing::InQuint(float start, float end, float t)
{
    return (end - start) * t * t * t * t * t + start;
}

float Easing::OutQuint(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * (t * t * t * t * t + 1.0f) + start;
}

float Easing::InOutQuint(float start, float end, float t)
{
    const float change = end - start;
    t *= 2.0f;
    if (t < 1.0f)
        return change * 0.5f * t * t * t * t * t + start;
    t -= 2.0f;
    return change * 0.5f * (t * t * t * t * t + 2.0f) + start;
}

float Easing::InSine(float start, float end, float t)
{
    const float change = end - start;
    return -change * std::cos(t * kHalfPi) + change + start;
}

float Easing::OutSine(float start, float end, float t)
{
    return (end - start) * std::sin(t * kHalfPi) + start;
}

float Easing::InOutSine(float start, float end, float t)
{
    return -(end - start) * 0.5f * (std::cos(kPi * t) - 1.0f) + start;
}

float Easing::InExpo(float start, float end, float t)
{
    return (end - start) * std::exp2(10.0f * (t - 1.0f)) + start;
}

float Easing::OutExpo(float start, float end, float t)
{
    return (end - start) * (1.0f - std::exp2(-10.0f * t)) + start;
}

float Easing::InOutExpo(float start, float end, float t)
{
    // The snaps must test t before it is doubled. Without them the curve would miss each end by
    // 2^-11 of the change, about 0.0005.
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    const float change = end - start;
    t *= 2.0f;
    if (t < 1.0f)
        return change * 0.5f * std::exp2(10.0f * (t - 1.0f)) + start;
    t -= 1.0f;
    return change * 0.5f * (2.0f - std::exp2(-10.0f * t)) + start;
}

float Easing::InCirc(float start, float end, float t)
{
    return -(end - start) * (std::sqrt(1.0f - t * t) - 1.0f) + start;
}

float Easing::OutCirc(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * std::sqrt(1.0f - t * t) + start;
}

float Easing::InOutCirc(float start, float end, float t)
{
    const float change = end - start;
    // The square roots stay real for an incoming t from -0.5 to 1.5, wider than the 0 to 1 of the
    // curve itself.
    t *= 2.0f;
    if (t < 1.0f)
        return -change * 0.5f * (std::sqrt(1.0f - t * t) - 1.0f) + start;
    t -= 2.0f;
    return change * 0.5f * (std::sqrt(1.0f - t * t) + 1.0f) + start;
}

float Easing::InBounce(float start, float end, float t)
{
    const float change = end - start;
    // OutBounce turned about its middle: at t = 0.5 it gives 1 - 0.765625 = 0.234375 of the
    // change.
    return change - change * Bounce(1.0f - t) + start;
}

float Easing::OutBounce(float start, float end, float t)
{
    return (end - start) * Bounce(t) + start;
}

float Easing::InOutBounce(float start, float end, float t)
{
    const float change = end - start;
    // Both halves run from 0 to the change, so that halving them does not halve start, which is
    // added once afterwards.
    if (t < 0.5f)
        return InBounce(0.0f, change, t * 2.0f) * 0.5f + start;
    return OutBounce(0.0f, change, t * 2.0f - 1.0f) * 0.5f + change * 0.5f + start;
}

float Easing::InBack(float start, float end, float t)
{
    // Negative until t passes kBack / (kBack + 1), about 0.63, which is the pull back before the
    // move. At t = 0.5 it is 0.25 * (1.35079 - 1.70158) = -0.0877 of the change.
    return (end - start) * t * t * ((kBack + 1.0f) * t - kBack) + start;
}

float Easing::OutBack(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * (t * t * ((kBack + 1.0f) * t + kBack) + 1.0f) + start;
}

float Easing::InOutBack(float start, float end, float t)
{
    const float change = end - start;
    // Each half is scaled by 0.5, which would shrink the overshoot too; the larger constant brings
    // it back to about a tenth of the change.
    const float s = kBack * 1.525f;
    t *= 2.0f;
    if (t < 1.0f)
        return change * 0.5f * (t * t * ((s + 1.0f) * t - s)) + start;
    t -= 2.0f;
    return change * 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + start;
}

float Easing::InElastic(float start, float end, float t)
{
    // The decaying swing is still 2^-11 of the change away from start here, so t = 0 is answered
    // directly.
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    t -= 1.0f;
    return -((end - start) * std::exp2(10.0f * t) * ElasticWave(t)) + start;
}

float Easing::OutElastic(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    // At t = 1 the swing has not died out: 2^-10 times a wave of 0.5 would leave the result about
    // 0.0005 of the change past end.
    if (t == 1.0f)
        return end;
    const float change = end - start;
    return change * std::exp2(-10.0f * t) * ElasticWave(t) + change + start;
}

float Easing::InOutElastic(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    const float change = end - start;
    t *= 2.0f;
    if (t < 1.0f)
    {
        // Both halves measure t from the middle, where the wave is -1 and the power 1, so each
        // gives half the change and they meet.
        t -= 1.0f;
        return -0.5f * change * std::exp2(10.0f * t) * ElasticWave(t) + start;
    }
    t -= 1.0f;
    return change * std::exp2(-10.0f * t) * ElasticWave(t) * 0.5f + change + start;
}

float Easing::Spring(float start, float end, float t)
{
    // Without the clamp, t above 1 would make v negative and its fractional power NaN. At u = 1
    // both terms with v vanish and leave exactly the change.
    const float u = std::clamp(t, 0.0f, 1.0f);
    const float v = 1.0f - u;
    const float shape = (u + std::pow(v, 2.2f) * std::sin(kPi * u * (0.2f + 2.5f * u * u * u))) * (1.0f + 1.2f * v);
    return start + (end - start) * shape;
}

float Easing::Punch(float start, float end, float t)
{
    const float u = std::clamp(t, 0.0f, 1.0f);
    const float v = 1.0f - u;
    // The sine crosses zero at each fifth of t while v * v damps it, so the value swings to both
    // sides of start: at t = 0.3 it is about -0.6 of the change.
    return start + (end - start) * kPunchScale * v * v * std::sin(5.0f * kPi * u);
}

// Start 0 with 1 as the last value suits both signatures, since the change and the end are then
// equal. A new kind needs a case here and a place in IsKnownKind, or it eases linearly and is
// reported unknown.
float Easing::Evaluate(int32_t kind, float t)
{
    switch (static_cast<EaseKind>(kind))
    {
    case EaseKind::OutQuad: return OutQuad(0.0f, 1.0f, t);
    case EaseKind::InQuad: return InQuad(0.0f, 1.0f, t);
    case EaseKind::InOutQuad: return InOutQuad(0.0f, 1.0f, t);
    case EaseKind::InCubic: return InCubic(0.0f, 1.0f, t);
    case EaseKind::OutCubic: return OutCubic(0.0f, 1.0f, t);
    case EaseKind::InOutCubic: return InOutCubic(0.0f, 1.0f, t);
    case EaseKind::InQuart: return InQuart(0.0f, 1.0f, t);
    case EaseKind::OutQuart: return OutQuart(0.0f, 1.0f, t);
    case EaseKind::InOutQuart: return InOutQuart(0.0f, 1.0f, t);
    case EaseKind::InQuint: return InQuint(0.0f, 1.0f, t);
    case EaseKind::OutQuint: return OutQuint(0.0f, 1.0f, t);
    case EaseKind::InOutQuint: return InOutQuint(0.0f, 1.0f, t);
    case EaseKind::InSine: return InSine(0.0f, 1.0f, t);
    case EaseKind::OutSine: return OutSine(0.0f, 1.0f, t);
    case EaseKind::InOutSine: return InOutSine(0.0f, 1.0f, t);
    case EaseKind::InExpo: return InExpo(0.0f, 1.0f, t);
    case EaseKind::OutExpo: return OutExpo(0.0f, 1.0f, t);
    case EaseKind::InOutExpo: return InOutExpo(0.0f, 1.0f, t);
    case EaseKind::InCirc: return InCirc(0.0f, 1.0f, t);
    case EaseKind::OutCirc: return OutCirc(0.0f, 1.0f, t);
    case EaseKind::InOutCirc: return InOutCirc(0.0f, 1.0f, t);
    case EaseKind::InBounce: return InBounce(0.0f, 1.0f, t);
    case EaseKind::OutBounce: return OutBounce(0.0f, 1.0f, t);
    case EaseKind::InOutBounce: return InOutBounce(0.0f, 1.0f, t);
    case EaseKind::InBack: return InBack(0.0f, 1.0f, t);
    case EaseKind::OutBack: return OutBack(0.0f, 1.0f, t);
    case EaseKind::InOutBack: return InOutBack(0.0f, 1.0f, t);
    case EaseKind::InElastic: return InElastic(0.0f, 1.0f, t);
    case EaseKind::OutElastic: return OutElastic(0.0f, 1.0f, t);
    case EaseKind::InOutElastic: return InOutElastic(0.0f, 1.0f, t);
    case EaseKind::Spring: return Spring(0.0f, 1.0f, t);
    case EaseKind::Punch: return Punch(0.0f, 1.0f, t);
    // Takes None and Linear as well as unlisted numbers.
    default: return t;
    }
}

bool Easing::IsKnownKind(int32_t kind)
{
    // Two tests are needed because 33, between Spring and Punch, is not a kind.
    return (kind >= static_cast<int32_t>(EaseKind::None) && kind <= static_cast<int32_t>(EaseKind::Spring)) ||
           kind == static_cast<int32_t>(EaseKind::Punch);
}
}
