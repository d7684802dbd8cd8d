/*
 * Converts angles and limits, interpolates and compares floats through inline functions that keep
 * no state.
 */
#pragma once

// Scalar helpers shared by the math value types.

#include <cmath>

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;

inline constexpr float Deg2Rad(float degrees) { return degrees * kDeg2Rad; }
inline constexpr float Rad2Deg(float radians) { return radians * kRad2Deg; }

// NaN fails both tests and is returned unchanged, unlike in Clamp01.
inline constexpr float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Clamp to [0, 1]; NaN becomes 0.
inline constexpr float Clamp01(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// t is not clamped, so 1.5 extrapolates beyond to.
inline constexpr float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// The tolerance is absolute; NaN and two equal infinities compare false.
inline bool CompareApproximately(float a, float b, float tolerance = 0.000001f)
{
    return std::fabs(a - b) <= tolerance;
}
