/*
 * Does scalar float math: trigonometry, powers and logarithms widen to double and narrow once at
 * the end, while clamping, smoothing and wrapping stay in single precision. Rounding goes through
 * one ties-to-even helper and conversion to int through one saturating helper, so Round and
 * RoundToInt settle ties alike. DeltaAngle and PingPong rest on Repeat, which rests on Clamp.
 * Gamma conversion and Perlin noise go to the engine through internal calls. SmoothDamp's velocity
 * belongs to the caller and must be handed back on the next step.
 */
#include "Runtime/Export/Core/Mathf.h"

#include <cmath>
#include <limits>

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
namespace
{
// The integer of a double with saturation; NaN gives 0.
int32_t SaturateToInt(double value)
{
    // NaN fails both range tests below and would reach the cast, which C++ leaves undefined for a
    // value that int32_t cannot hold.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Nearest integer, ties to even, in double precision.
double RoundHalfToEven(double v)
{
    // The tie goes to the even neighbour: 2.5 has n = 2, which is even, and gives 2; 3.5 has n = 3
    // and gives 4; -3.5 gives -4. Double precision matters for the addition of 0.5, since the
    // largest float below 0.5 would round up to 1 in single precision.
    const double n = std::trunc(v);
    const double r = v - n;
    if (v >= 0.0)
        return r != 0.5 ? std::floor(v + 0.5) : (std::fmod(n, 2.0) == 0.0 ? n : n + 1.0);
    return r != -0.5 ? std::ceil(v - 0.5) : (std::fmod(n, 2.0) == 0.0 ? n : n - 1.0);
}

// The comparisons passed in are strict, so the first of equal values stays. A NaN in first place
// is never replaced, and a later NaN is never taken.
template<typename Better>
float Extreme(orrery::ArrayOf<float>* values, Better better)
{
    if (values == nullptr)
        orrery::ThrowNullReference();
    const int32_t length = values->GetLength();
    if (length == 0)
        return 0.0f;
    // Starting from the first element, not from 0, keeps the maximum of {-3, -1} at -1.
    float result = (*values)[0];
    for (int32_t i = 1; i < length; ++i)
    {
        if (better((*values)[i], result))
            result = (*values)[i];
    }
    return result;
}
}

float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
float Mathf::Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Mathf::Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }

float Mathf::Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Mathf::Pow(float f, float p)
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float Mathf::Log(float f, float p)
{
    // The logarithm of 1 over a negative logarithm, as in Log(1, 0.5), is negative zero; the next
    // line turns it into plain 0.
    const double quotient = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    return static_cast<float>(quotient == 0.0 ? 0.0 : quotient);
}

float Mathf::Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }

int32_t Mathf::Abs(int32_t value)
{
    // Negating as unsigned avoids signed overflow; -2147483648 has no positive counterpart and
    // comes back unchanged.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

float Mathf::Min(orrery::ArrayOf<float>* values)
{
    return Extreme(values, [](float candidate, float best) { return candidate < best; });
}

float Mathf::Max(orrery::ArrayOf<float>* values)
{
    return Extreme(values, [](float candidate, float best) { return candidate > best; });
}

float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Round(float f) { return static_cast<float>(RoundHalfToEven(static_cast<double>(f))); }
int32_t Mathf::CeilToInt(float f) { return SaturateToInt(std::ceil(static_cast<double>(f))); }
int32_t Mathf::FloorToInt(float f) { return SaturateToInt(std::floor(static_cast<double>(f))); }
int32_t Mathf::RoundToInt(float f) { return SaturateToInt(RoundHalfToEven(static_cast<double>(f))); }

float Mathf::Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    return value > max ? max : value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    return value > max ? max : value;
}

float Mathf::Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    // The last step lands exactly on the target: from 0 to 10 by 3 goes 3, 6, 9, 10. A negative
    // maxDelta never passes this test and moves away from the target.
    if (Abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothStep(float from, float to, float t)
{
    float u = Clamp01(t);
    // This is 3u² - 2u³, so u = 0.25 becomes 0.15625.
    u = u * (u * 3.0f) + u * (u * (u * -2.0f));
    return to * u + (1.0f - u) * from;
}

bool Mathf::Approximately(float a, float b)
{
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), kEpsilon * 8.0f);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    // The floor keeps the division for omega finite when smoothTime is 0 or negative.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;
    // The target is pulled in to the limited distance: from 0 to 10 with maxChange 2, change is -2
    // and the working target 2. The overshoot test therefore needs originalTarget.
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    float output = target + (change + temp) * e;
    // Both sides are equal when the output has passed the target from either direction, or has
    // just reached it from above. The output then snaps to the target and the velocity becomes 0.
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        // A zero step would divide 0 by 0.
        currentVelocity = deltaTime != 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    else
    {
        currentVelocity = (currentVelocity - omega * temp) * e;
    }
    return output;
}

float Mathf::Repeat(float t, float length)
{
    // Floor makes negative input wrap upwards: -30 with length 360 gives 330. Rounding can push
    // the difference to the length itself or slightly outside, hence the clamp.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length)
{
    // With length 5, t = 7 gives 5 - |7 - 5| = 3, on the way back down.
    return length - Abs(Repeat(t, length * 2.0f) - length);
}

float Mathf::InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::DeltaAngle(float current, float target)
{
    // The shorter way round: 350 to 10 gives 20, 10 to 350 gives 340 and so -20. Exactly 180 stays
    // positive.
    const float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float Mathf::GammaToLinearSpace(float value)
{
    static orrery::InternalCall<float(float)> s_Call("FenraEngine.Mathf::GammaToLinearSpace(System.Single)");
    return s_Call(value);
}

float Mathf::PerlinNoise(float x, float y)
{
    static orrery::InternalCall<float(float, float)> s_Call("FenraEngine.Mathf::PerlinNoise(System.Single,System.Single)");
    return s_Call(x, y);
}
}
