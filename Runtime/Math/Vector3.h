/*
 * Provides a three-float vector with inline component-wise arithmetic, products, length and
 * comparison, and declares three sturdier functions for awkward input. The inline Normalize is the
 * short path and expects a reasonable non-zero length; NormalizeRobust handles zero and huge
 * vectors and also reports the inverse length. The functions build on one another, from Dot
 * through SqrMagnitude to Magnitude and Normalize, so a change to Dot reaches them all.
 */
#pragma once

#include <cmath>

struct Vector3f
{
    float x, y, z;

    // A plain declaration leaves the components unset, which suits arrays that are filled straight
    // afterwards.
    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    // Index 0, 1, 2 means x, y, z through the member order, so the three floats must stay adjacent
    // and in sequence. The range is not checked. Code that picks an axis at run time, such as
    // NormalizeRobust, relies on this.
    constexpr float& operator[](int index) { return (&x)[index]; }
    constexpr const float& operator[](int index) const { return (&x)[index]; }

    constexpr Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    // Exact comparison with no tolerance; use CompareApproximately for computed values. 0 equals
    // -0, and NaN equals nothing.
    constexpr bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3f& v) const { return !(*this == v); }

    // These can't be defined in the body, where the type is incomplete; the inline definitions
    // below let the header be included in many sources.
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

inline constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline constexpr Vector3f operator-(const Vector3f& v) { return Vector3f(-v.x, -v.y, -v.z); }
inline constexpr Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline constexpr Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline constexpr Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

inline constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: x cross y is z, while y cross x is -z. Parallel inputs
// give the zero vector, which must not be passed to Normalize.
inline constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
// The squares are taken in float, so a component above roughly 1.8e19 overflows to infinity and
// very small ones can vanish to zero.
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
// The zero vector gives NaN in all components, and an overflowed length gives zeros for finite
// input.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// t is not clamped. At t = 1 the result can differ from to by rounding, since it is reached by
// adding the difference to from.
inline constexpr Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t) { return from + (to - from) * t; }
// Works per component, so the result may be neither input: (1, 5, 2) and (3, 4, 2) give (1, 4, 2).
// When a comparison involves NaN, the component of b is taken.
inline constexpr Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline constexpr Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// Compares the squared distance with the squared tolerance, so the sign of the tolerance is lost
// and a NaN in either vector gives false.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float tolerance)
{
    return SqrMagnitude(a - b) <= tolerance * tolerance;
}

// A unit vector perpendicular to the unit vector v.
Vector3f OrthoNormalVector(const Vector3f& v);

// Makes normal unit length ((1, 0, 0) when it is nearly zero) and tangent a
// unit vector perpendicular to it.
void OrthoNormalize(Vector3f& normal, Vector3f& tangent);

// Normalises without overflow for huge components. Components of magnitude
// epsilon or less count as zero; the zero vector gives (0, 1, 0) and an
// inverse length of 0.
Vector3f NormalizeRobust(const Vector3f& v, float epsilon, float& inverseLength);
