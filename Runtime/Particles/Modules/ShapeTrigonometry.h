#pragma once

// The sines, cosines, cube root and arc tangent that shape emission places
// particles with: fixed polynomial forms, so that the same seed gives the
// same particles bit for bit whatever the C library does.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace shape_trigonometry
{
constexpr float kRadiansToTurns = 0.15915494f;
constexpr float kHalfPi = 1.57079632679490f;
constexpr float kPi = 3.14159265358979f;

// Cosine of t whole turns (1 = 2 pi radians).
inline float CosTurns(float t)
{
    // t rounded to the nearest whole number, ties to even, by the float's own rounding at 2^23.
    const float shift = std::copysign(8388608.0f, t);
    const float nearest = (t + shift) - shift;
    const float c = 0.25f - std::abs(t - nearest);
    const float c2 = c * c;
    return c * (6.283185f + c2 * (-41.34166f + c2 * (81.60182f + c2 * (-76.56862f + c2 * 39.657032f))));
}

inline float SinTurns(float t)
{
    return CosTurns(t - 0.25f);
}

inline float CosRadians(float radians)
{
    return CosTurns(radians * kRadiansToTurns);
}

inline float SinRadians(float radians)
{
    return SinTurns(radians * kRadiansToTurns);
}

// Cube root of u > 0, through 2^(log2(u) / 3) with both taken as short polynomials.
inline float CubeRoot(float u)
{
    uint32_t bits;
    std::memcpy(&bits, &u, sizeof(bits));
    const float exponent = float(int32_t((bits >> 23) & 0xffu) - 127);
    uint32_t mantissaBits = (bits & 0x7fffffu) | 0x3f800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float m = mantissa - 1.0f;
    const float log2 = exponent + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f);
    const float y = std::max(log2 * 0.33333334f, -127.0f);
    const float whole = std::floor(y);
    const float g = y - whole;
    return std::ldexp(g * g * 0.31772992f + g * 0.6822701f + 1.0f, int(whole));
}

// Arc tangent of q with |q| <= 1.
inline float AtanUnit(float q)
{
    const float q2 = q * q;
    return q * (0.99999946f +
                q2 * (-0.3332646f +
                      q2 * (0.19881524f + q2 * (-0.13487266f + q2 * (0.08387136f + q2 * (-0.037013143f + q2 * 0.007862508f))))));
}

// The angle of (x, y) from the x axis, in (-pi, pi]; 0 for the origin.
inline float Atan2(float y, float x)
{
    const float ay = std::abs(y), ax = std::abs(x);
    if (ay == 0.0f && ax == 0.0f)
        return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0f, y);
    float angle = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
    if (std::signbit(x))
        angle = kPi - angle;
    return std::copysign(angle, y);
}
}
