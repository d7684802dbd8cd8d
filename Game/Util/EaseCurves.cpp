/*
 * Computes eased values from a fraction t, with no state kept between calls. In-out curves mostly
 * double t, then use a half-height in curve below 1 and a shifted out curve from there on.
 * InBounce and InOutBounce are built on OutBounce, and the elastic curves share one sine wave
 * under a growing or fading power of two.
 */
#include "Game/Util/EaseCurves.h"

#include "Runtime/Export/Core/Mathf.h"

namespace Game::ease_curves
{
namespace
{
using FenraEngine::Mathf;
constexpr float kPi = 3.1415927f;
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
// A quarter period, so Wave(0) is sin(-pi/2) = -1. The elastic curves need that value to meet
// their ends: OutElastic just after t = 0 gives end - change, which is start.
constexpr float kElasticShift = kElasticPeriod / 4.0f;

float Wave(float t)
{
    return Mathf::Sin((t - kElasticShift) * (2.0f * kPi) / kElasticPeriod);
}
// The elastic swing growing toward its end (t <= 0 before it).
float ElasticSwing(float change, float t)
{
    return change * Mathf::Pow(2.0f, 10.0f * t) * Wave(t);
}
// The elastic swing dying away after its start (t >= 0).
float SettlingSwing(float change, float t)
{
    return change * Mathf::Pow(2.0f, -10.0f * t) * Wave(t);
}
}

float Linear(float start, float end, float t)
{
    return start + (end - start) * t;
}
float OutQuad(float start, float change, float t)
{
    return -change * t * (t - 2.0f) + start;
}
float InQuad(float start, float change, float t)
{
    return change * t * t + start;
}
float InOutQuad(float start, float change, float t)
{
    t /= 0.5f;
    if (t < 1.0f)
        return change * 0.5f * t * t + start;
    // The second half counts from 0 again: an input of 0.75 becomes 1.5, then 0.5, and gives 0.875
    // of the change.
    t -= 1.0f;
    return -change * 0.5f * (t * (t - 2.0f) - 1.0f) + start;
}
float InCubic(float start, float end, float t)
{
    return (end - start) * t * t * t + start;
}
float OutCubic(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * (t * t * t + 1.0f) + start;
}
float InOutCubic(float start, float end, float t)
{
    t /= 0.5f;
    if (t < 1.0f)
        return (end - start) * 0.5f * t * t * t + start;
    // Shifting by 2 makes t run from -1 to 0, where its cube is negative: the bracket below goes
    // from 1 to 2, so the halves meet at half the change.
    t -= 2.0f;
    return (end - start) * 0.5f * (t * t * t + 2.0f) + start;
}
float InQuart(float start, float end, float t)
{
    return (end - start) * t * t * t * t + start;
}
float OutQuart(float start, float end, float t)
{
    t -= 1.0f;
    // An even power drops the sign of the shifted t, so the factor is negated to keep the curve
    // running from start to end.
    return -(end - start) * (t * t * t * t - 1.0f) + start;
}
float InOutQuart(float start, float end, float t)
{
    t /= 0.5f;
    if (t < 1.0f)
        return (end - start) * 0.5f * t * t * t * t + start;
    t -= 2.0f;
    return -(end - start) * 0.5f * (t * t * t * t - 2.0f) + start;
}
float InQuint(float start, float end, float t)
{
    return (end - start) * t * t * t * t * t + start;
}
float OutQuint(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * (t * t * t * t * t + 1.0f) + start;
}
float InOutQuint(float start, float end, float t)
{
    t /= 0.5f;
    if (t < 1.0f)
        return (end - start) * 0.5f * t * t * t * t * t + start;
    t -= 2.0f;
    return (end - start) * 0.5f * (t * t * t * t * t + 2.0f) + start;
}
float InSine(float start, float end, float t)
{
    return -(end - start) * Mathf::Cos(t * (kPi * 0.5f)) + (end - start) + start;
}
float OutSine(float start, float end, float t)
{
    return (end - start) * Mathf::Sin(t * (kPi * 0.5f)) + start;
}
float InOutSine(float start, float end, float t)
{
    return -(end - start) * 0.5f * (Mathf::Cos(kPi * t) - 1.0f) + start;
}
float InExpo(float start, float end, float t)
{
    return (end - start) * Mathf::Pow(2.0f, 10.0f * (t - 1.0f)) + start;
}
float OutExpo(float start, float end, float t)
{
    return (end - start) * (-Mathf::Pow(2.0f, -10.0f * t) + 1.0f) + start;
}
float InOutExpo(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    t /= 0.5f;
    if (t < 1.0f)
        return (end - start) * 0.5f * Mathf::Pow(2.0f, 10.0f * (t - 1.0f)) + start;
    t -= 1.0f;
    return (end - start) * 0.5f * (-Mathf::Pow(2.0f, -10.0f * t) + 2.0f) + start;
}
float InCirc(float start, float end, float t)
{
    return -(end - start) * (Mathf::Sqrt(1.0f - t * t) - 1.0f) + start;
}
float OutCirc(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * Mathf::Sqrt(1.0f - t * t) + start;
}
float InOutCirc(float start, float end, float t)
{
    t /= 0.5f;
    if (t < 1.0f)
        return -(end - start) * 0.5f * (Mathf::Sqrt(1.0f - t * t) - 1.0f) + start;
    t -= 2.0f;
    return (end - start) * 0.5f * (Mathf::Sqrt(1.0f - t * t) + 1.0f) + start;
}
float InBounce(float start, float end, float t)
{
    return (end - start) - OutBounce(0.0f, end - start, 1.0f - t) + start;
}
float OutBounce(float start, float end, float t)
{
    const float change = end - start;
    if (t < 1.0f / 2.75f)
        return change * (7.5625f * t * t) + start;
    if (t < 2.0f / 2.75f)
    {
        // 7.5625 is 2.75 squared, so the first arc reaches end at t = 1/2.75. Later arcs are
        // centred by their offsets: this one dips to 0.75 of the change and is back at 1 on both
        // edges, as 7.5625 * (0.5/2.75)^2 = 0.25.
        t -= 1.5f / 2.75f;
        return change * (7.5625f * t * t + 0.75f) + start;
    }
    if (t < 2.5f / 2.75f)
    {
        t -= 2.25f / 2.75f;
        return change * (7.5625f * t * t + 0.9375f) + start;
    }
    t -= 2.625f / 2.75f;
    return change * (7.5625f * t * t + 0.984375f) + start;
}
float InOutBounce(float start, float end, float t)
{
    const float change = end - start;
    if (t < 0.5f)
        return InBounce(0.0f, change, t * 2.0f) * 0.5f + start;
    return OutBounce(0.0f, change, t * 2.0f - 1.0f) * 0.5f + change * 0.5f + start;
}
float InBack(float start, float end, float t)
{
    // The last factor is negative until t is about 0.63, kBack / (kBack + 1), so the value first
    // backs away behind start: at t = 0.5 it is about -0.088 of the change.
    return (end - start) * t * t * ((kBack + 1.0f) * t - kBack) + start;
}
float OutBack(float start, float end, float t)
{
    t -= 1.0f;
    return (end - start) * (t * t * ((kBack + 1.0f) * t + kBack) + 1.0f) + start;
}
float InElastic(float start, float end, float t)
{
    // The swing has not quite faded at t = 0: it would leave about 1/2048 of the change, so start
    // is returned exactly.
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    return start - ElasticSwing(end - start, t - 1.0f);
}
float OutElastic(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    return end + SettlingSwing(end - start, t);
}
float InOutElastic(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    // t now runs from -1 to 1. At 0 both branches give the midpoint, because Wave(0) is -1 and the
    // swing is halved.
    t = t / 0.5f - 1.0f;
    if (t < 0.0f)
        return start - 0.5f * ElasticSwing(end - start, t);
    return end + 0.5f * SettlingSwing(end - start, t);
}
float Spring(float start, float end, float t)
{
    const float u = Mathf::Clamp01(t);
    const float v = 1.0f - u;
    // The sine term vanishes at u = 0 and its weight at u = 1, so both ends are exact. Between
    // them the value can pass end: u = 0.5 gives about 1.05 of the change.
    return start + (end - start) * (1.0f + 1.2f * v) *
                       (u + Mathf::Pow(v, 2.2f) * Mathf::Sin(kPi * u * (0.2f + 2.5f * u * u * u)));
}
}
