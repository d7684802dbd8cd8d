#pragma once

// FenraEngine.Mathf: single-precision scalar math of the managed engine API.
// Everything is computed here except gamma-to-linear conversion and Perlin
// noise, which are internal calls.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class Mathf
{
public:
    static constexpr float kRad2Deg = 57.29578f;
    static constexpr float kDeg2Rad = 0.017453292f;
    // The smallest positive normal single (not the smallest denormal): the absolute floor of Approximately.
    static constexpr float kEpsilon = 1.17549435e-38f;

    // The C library functions in double precision, narrowed.
    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    static float Log(float f, float p);
    static float Log(float f);
    static float Sqrt(float f);

    static float Abs(float f);
    // Wrapping: the most negative int comes back unchanged.
    static int32_t Abs(int32_t value);
    // a when a < b (Max: a > b), else b; so b when either is NaN.
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // A null array raises NullReferenceException; an empty one gives 0.
    static float Min(orrery::ArrayOf<float>* values);
    static float Max(orrery::ArrayOf<float>* values);

    static float Ceil(float f);
    static float Floor(float f);
    // Ties to even.
    static float Round(float f);
    // Saturated; NaN gives 0.
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    // -1 below zero and for NaN, else 1 (also for -0).
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // min is tested first, so it wins when min > max.
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    // NaN stays NaN.
    static float Clamp01(float value);
    static float Lerp(float a, float b, float t) { return (b - a) * Clamp01(t) + a; }
    static float LerpUnclamped(float a, float b, float t) { return (b - a) * t + a; }
    static float MoveTowards(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    static bool Approximately(float a, float b);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // The signed shortest difference in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);

    static float GammaToLinearSpace(float value);
    // About 0 to 1.
    static float PerlinNoise(float x, float y);
};
}
