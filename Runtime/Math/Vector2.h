/*
 * Provides a two-float vector with component-wise arithmetic and the usual free functions for dot
 * product, length, interpolation and comparison. The free functions return new values and leave
 * their inputs alone; the compound operators change the vector in place. Length and normalising
 * rest on Dot, so they share its range limits.
 */
#pragma once

#include <cmath>

struct Vector2f
{
    float x, y;

    /* Leaves x and y unset in a plain declaration; write Vector2f() or use zero when zeros are
       needed. */
    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    /* Counts on from x, so the members must stay adjacent and in this order. The index must be 0
       or 1 and is not checked. */
    constexpr float& operator[](int index) { return (&x)[index]; }
    constexpr const float& operator[](int index) const { return (&x)[index]; }

    constexpr Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    constexpr Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    constexpr Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }

    /* Exact comparison: 0 equals -0, and a vector holding a NaN is unequal even to itself. */
    constexpr bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2f& v) const { return !(*this == v); }

    /* Declared here and defined below, because the type is still incomplete inside its own body. */
    static const Vector2f zero;
    static const Vector2f one;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
};

inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::one{1.0f, 1.0f};
inline constexpr Vector2f Vector2f::xAxis{1.0f, 0.0f};
inline constexpr Vector2f Vector2f::yAxis{0.0f, 1.0f};

inline constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline constexpr Vector2f operator-(const Vector2f& v) { return Vector2f(-v.x, -v.y); }
inline constexpr Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline constexpr Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline constexpr Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

inline constexpr Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline constexpr float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline constexpr float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
/* Needs a non-zero length; the zero vector gives 0 / 0, which is NaN. */
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
/* t is not clamped, so it extrapolates outside 0 to 1: from 0 to 10 with t = 1.5 gives 15. */
inline constexpr Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t) { return from + (to - from) * t; }
inline constexpr Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y); }
inline constexpr Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y); }

/* Tests the distance between the points rather than each component, and squares both sides to save
   the root. A difference of (0.3, 0.4) has squared length 0.25, so it passes for 0.6 (0.36) and
   fails for 0.4 (0.16). */
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float tolerance)
{
    return SqrMagnitude(a - b) <= tolerance * tolerance;
}
