/*
 * Defines the three vector types with their cheap operations inline, many of them usable in
 * constant expressions, and declares the longer ones for a source file. Arguments go by const
 * reference and results come back as new values; the in-place Normalize and Scale and the
 * indexer's setter are the members that change a vector. Hashing goes through HashOfComponent and
 * belongs with Equals, whereas == is a distance test with a tolerance. Default construction does
 * not clear the components, so values must be assigned or taken from zero().
 */
#pragma once

// FenraEngine.Vector2, Vector3 and Vector4: plain records of consecutive
// floats, handed to internal calls by address. All arithmetic is single
// precision in the written order.

#include <cmath>

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/ValueTypeSupport.h"

namespace FenraEngine
{
// Not above this length a vector normalises to zero.
inline constexpr float kVectorNormalizeThreshold = 1e-5f;
// Vectors are == when the squared length of their difference is below this (1e-5 squared).
inline constexpr float kVectorEqualityTolerance = 9.9999994e-11f;

// Vector2 names Vector3 in a converting constructor before that type is defined; a reference
// parameter needs no more than this declaration.
struct Vector3;

struct Vector2
{
    // The indexer and ToString reach y by stepping on from the address of x, so the fields must
    // stay adjacent and in this order.
    float x, y;

    // A plain local declaration leaves x and y indeterminate; writing Vector2{} sets them to zero.
    Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    // Drops z.
    constexpr Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    // Large components overflow when squared: at 1e20 the square exceeds the float range and the
    // length is infinite.
    float get_magnitude() const { return std::sqrt(x * x + y * y); }
    float get_sqrMagnitude() const { return x * x + y * y; }
    void Normalize();
    // Normalises a copy, leaving this vector as it was.
    Vector2 get_normalized() const
    {
        Vector2 copy = *this;
        copy.Normalize();
        return copy;
    }

    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t)
    {
        // c is shared by both axes, so the result stays on the line from a to b. From (2, 4) to
        // (6, 8) a c of 0.5 gives (4, 6).
        const float c = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c};
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Zero for perpendicular vectors and, between unit vectors, the cosine of the angle, which is
    // what Angle relies on.
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // Unsigned, in degrees; 90 for a zero-length argument.
    static float Angle(const Vector2& from, const Vector2& to);
    static float Distance(const Vector2& a, const Vector2& b);

    // Without the shift (a, b) and (b, a) would collide, and any vector with two equal components
    // would hash to 0.
    int32_t GetHashCode() const { return HashOfComponent(x) ^ (HashOfComponent(y) << 2); }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};

struct Vector3
{
    float x, y, z;

    // As with Vector2, the components hold no defined value until set unless the object is created
    // with empty braces.
    Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}
    // (x, y, 0).
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float get_magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float get_sqrMagnitude() const { return x * x + y * y + z * z; }
    // The argument refers to this very vector, but the result is a complete separate value before
    // the assignment starts, so no component is read after being changed.
    void Normalize() { *this = Normalize(*this); }
    Vector3 get_normalized() const { return Normalize(*this); }
    // Each line reads just the component it writes, so passing the vector itself as scale still
    // squares every component correctly.
    void Scale(const Vector3& scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
    {
        const float c = Mathf::Clamp01(t);
        // At c = 0 finite inputs give a back; at c = 1 the subtraction and addition may round, so
        // the result can differ slightly from b.
        return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c};
    }
    // A negative delta moves away from the target.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        // The result is perpendicular to both inputs and zero for parallel ones. Order matters: up
        // cross right gives (0, 0, -1), the opposite of right cross up.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // The normal is not normalised first.
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    static Vector3 Normalize(const Vector3& v);
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    // Unsigned, in degrees; 90 for a zero-length argument.
    static float Angle(const Vector3& from, const Vector3& to);
    static float Distance(const Vector3& a, const Vector3& b);
    static float Magnitude(const Vector3& v) { return v.get_magnitude(); }
    static float SqrMagnitude(const Vector3& v) { return v.get_sqrMagnitude(); }
    static Vector3 Min(const Vector3& a, const Vector3& b)
    {
        // Chosen per axis, giving the lower corner of the box around both points; Max gives the
        // upper one, such as (2, 5, 0) for (1, 5, 0) and (2, 3, 0).
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b)
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }

    int32_t GetHashCode() const
    {
        // The differing shifts keep permuted components from simply cancelling out. Vectors that
        // are merely == need not share a hash.
        return HashOfComponent(x) ^ (HashOfComponent(y) << 2) ^ (HashOfComponent(z) >> 2);
    }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};

struct Vector4
{
    float x, y, z, w;

    Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // (x, y, z, 0) and (x, y, 0, 0).
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    // Lets a Vector2 convert implicitly in one step; going by way of Vector3 would take two
    // user-defined conversions, which the language does not apply by itself.
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }

    static constexpr float Dot(const Vector4& a, const Vector4& b)
    {
        // The brackets fix the order of the additions, on which the rounding of the last bits
        // depends.
        return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    }
    static constexpr float SqrMagnitude(const Vector4& v) { return ((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w; }

    int32_t GetHashCode() const
    {
        return HashOfComponent(x) ^ (HashOfComponent(y) << 2) ^ (HashOfComponent(z) >> 2) ^ (HashOfComponent(w) >> 1);
    }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};

// Guards the tight packing: a new field or a virtual function fails here at compile time.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);

// Placed after Vector3 because reading v.x and v.y needs the complete type.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(const Vector2& a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& a) { return {a.x * s, a.y * s}; }
// No check for a zero divisor; the components turn infinite or NaN, which is why Normalize tests
// the length before dividing.
constexpr Vector2 operator/(const Vector2& a, float s) { return {a.x / s, a.y / s}; }
constexpr bool operator==(const Vector2& a, const Vector2& b)
{
    const Vector2 d = a - b;
    // The sum is spelled out since get_sqrMagnitude is not constexpr and could not run at compile
    // time. No operator!= is written; C++20 forms it from this one.
    return d.x * d.x + d.y * d.y < kVectorEqualityTolerance;
}

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, const Vector3& a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(const Vector3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr bool operator==(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    // A gap of 8e-6 on one axis gives 6.4e-11 and counts as equal, one of 1.6e-5 gives 2.56e-10
    // and does not. Infinite components yield NaN differences and compare unequal.
    return d.x * d.x + d.y * d.y + d.z * d.z < kVectorEqualityTolerance;
}

constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator/(const Vector4& a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
constexpr bool operator==(const Vector4& a, const Vector4& b)
{
    const Vector4 d = a - b;
    // w takes part like the other axes, so vectors differing in w alone are unequal once the gap
    // reaches about 1e-5.
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < kVectorEqualityTolerance;
}
}
