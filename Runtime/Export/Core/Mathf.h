/*
 * Keeps the short scalar functions inline and declares the array scans, the two-argument
 * logarithm, the damping and the internal calls. Larger functions are built from smaller ones:
 * Clamp and Floor make Repeat, Repeat makes PingPong and DeltaAngle, and Clamp01 bounds Lerp,
 * SmoothStep and InverseLerp, so a change in a small one spreads. Integer conversions round first
 * and saturate afterwards. The class has no instance state.
 */
#pragma once

// FenraEngine.Mathf: single-precision scalar math. Everything but the two
// internal calls is computed here, in the order written, without fused
// multiply-adds.

#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{

class Mathf : public orrery::Object
{
public:
    // 180/π and π/180 rounded to single precision; 90 * Deg2Rad is about 1.5708.
    static constexpr float Rad2Deg = 57.29578f;
    static constexpr float Deg2Rad = 0.017453292f;
    // The smallest normal single (the limits holder flushes denormals to zero).
    static constexpr float Epsilon = std::numeric_limits<float>::min();

    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    static float Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    static float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
    static float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Abs(float f) { return std::fabs(f); }
    static int32_t Abs(int32_t value)
    {
        return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
    }
    // A comparison with NaN is false, so these float forms then return b: Min(NaN, 1) is 1, but
    // Min(1, NaN) is NaN.
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // NullReferenceException for null; 0 for an empty array.
    static float Min(orrery::ArrayOf<float>* values);
    static float Max(orrery::ArrayOf<float>* values);
    static float Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
    static float Log(float f, float p);
    static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
    static float Ceil(float f) { return static_cast<float>(std::ceil(static_cast<double>(f))); }
    static float Floor(float f) { return static_cast<float>(std::floor(static_cast<double>(f))); }
    // Ties to even.
    static float Round(float f) { return static_cast<float>(RoundHalfEven(f)); }
    static int32_t CeilToInt(float f) { return SaturateToInt(std::ceil(static_cast<double>(f))); }
    static int32_t FloorToInt(float f) { return SaturateToInt(std::floor(static_cast<double>(f))); }
    static int32_t RoundToInt(float f) { return SaturateToInt(RoundHalfEven(f)); }
    // Zero counts as positive and gives 1, never 0; NaN gives -1.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    // min is tested first, so it wins when min > max.
    static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max) { return value < min ? min : (value > max ? max : value); }
    // NaN fails both tests and passes through unchanged, as it does in the float Clamp.
    static float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    // Lerp(10, 20, 1.5) stops at 20 where LerpUnclamped gives 25. At t = 1 the result can miss b
    // when the magnitudes differ widely: a = 1e8 and b = 1 give 0, because b - a rounds to -1e8.
    static float Lerp(float a, float b, float t) { return (b - a) * Clamp01(t) + a; }
    static float LerpUnclamped(float a, float b, float t) { return (b - a) * t + a; }
    static float MoveTowards(float current, float target, float maxDelta)
    {
        if (Abs(target - current) <= maxDelta)
            return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float SmoothStep(float from, float to, float t)
    {
        float u = Clamp01(t);
        u = u * (u * 3.0f) + u * (u * (u * -2.0f));
        // Weighting both ends separately returns exactly from at u = 0 and exactly to at u = 1 for
        // finite input.
        return to * u + (1.0f - u) * from;
    }
    static bool Approximately(float a, float b)
    {
        // The tolerance grows with the larger magnitude: near 1000 it is about 0.001. The Epsilon
        // term keeps it above zero when both values are 0, where the strict comparison would
        // otherwise fail. Two equal infinities compare false, since their difference is NaN.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }
    // A deltaTime of 0 leaves a zero velocity where the overshoot test fires (not 0/0).
    static float SmoothDamp(float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // A length of 0 gives NaN, which Clamp lets through.
    static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) { return length - Abs(Repeat(t, length * 2.0f) - length); }
    static float InverseLerp(float a, float b, float value)
    {
        // Equal ends would divide by zero. Reversed ends work: InverseLerp(20, 10, 15) is -5 / -10
        // = 0.5.
        if (a == b)
            return 0.0f;
        return Clamp01((value - a) / (b - a));
    }
    static float DeltaAngle(float current, float target)
    {
        const float d = Repeat(target - current, 360.0f);
        return d > 180.0f ? d - 360.0f : d;
    }
    // Toward zero; NaN gives 0 and values beyond the range give its ends.
    static int32_t SaturateToInt(double v)
    {
        if (std::isnan(v))
            return 0;
        // Both bounds are exact in double, and infinities are caught here too, so only values
        // strictly inside the range reach the cast.
        if (v >= 2147483647.0)
            return std::numeric_limits<int32_t>::max();
        if (v <= -2147483648.0)
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(v);
    }
    // Internal calls.
    static float GammaToLinearSpace(float value);
    static float PerlinNoise(float x, float y);

private:
    static double RoundHalfEven(float f)
    {
        const double v = f;
        double whole;
        // modf gives both parts the sign of the input: -2.5 splits into -2 and -0.5, so the
        // negative branch compares with -0.5 and steps to whole - 1 for an odd whole. Infinity has
        // fraction 0 and stays infinite.
        const double fraction = std::modf(v, &whole);
        if (v >= 0.0)
            return fraction != 0.5 ? std::floor(v + 0.5) : (std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0);
        return fraction != -0.5 ? std::ceil(v - 0.5) : (std::fmod(whole, 2.0) == 0.0 ? whole : whole - 1.0);
    }
};
}
