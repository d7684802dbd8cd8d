/*
 * Inline float vector arithmetic with lengths, interpolation and angles for two, three and four
 * components. Two kinds of equality live side by side: Equals goes with GetHashCode, which builds
 * on FloatHashBits, while == accepts vectors a tiny distance apart. Angle runs through
 * normalisation, a clamp and an arc cosine, so the rule for very short vectors also decides its
 * result for them. Vector2 and Vector3 convert into each other and both widen to Vector4, with
 * missing components set to zero. The functions share no state and need no set-up.
 */
#pragma once

// FenraEngine.Vector2, Vector3 and Vector4: plain records of consecutive
// floats, laid out as the native vectors, so internal calls take their
// address. All arithmetic is single precision in the order written.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Export/Core/Mathf.h"

namespace FenraEngine
{
// Normalising leaves vectors not longer than this at zero.
inline constexpr float kVectorNormalizeEpsilon = 1e-5f;
// Vectors are == when the squared length of their difference is below this (1e-5 squared).
inline constexpr float kVectorEqualityTolerance = 9.9999994e-11f;

// The bit pattern a float contributes to a value type's hash: equal values
// by Equals hash alike, so -0 hashes as +0 and every NaN as one NaN.
inline int32_t FloatHashBits(float value)
{
    if (value == 0.0f)
        return 0;
    // NaN has many bit patterns, and FloatEquals treats them as one value, so a fixed pattern
    // keeps the two functions in step.
    if (std::isnan(value))
        return 0x7FC00000;
    int32_t bits;
    // memcpy reads the representation without breaking the aliasing rules, as a pointer cast
    // would; 1.0f gives 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
// Exact equality of the class library: NaN equals NaN, +0 equals -0.
inline bool FloatEquals(float a, float b)
{
    // NaN fails a == b even against itself, hence the second test.
    return a == b || (std::isnan(a) && std::isnan(b));
}

struct Vector2
{
    float x, y;

    constexpr Vector2() : x(0.0f), y(0.0f) {}
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // IndexOutOfRangeException for indices other than 0 and 1.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    // The squares are formed in float, so a component beyond about 1.8e19 overflows and the length
    // comes out as infinity.
    float get_magnitude() const { return std::sqrt(x * x + y * y); }
    float get_sqrMagnitude() const { return x * x + y * y; }
    void Normalize()
    {
        const float m = get_magnitude();
        // A NaN length fails this test too, so a vector with a NaN component becomes zero. (3, 4)
        // has length 5 and becomes (0.6, 0.8).
        if (m > kVectorNormalizeEpsilon)
        {
            // m is taken before x is overwritten; measuring again between the two lines would
            // scale y by the wrong length.
            x = x / m;
            y = y / m;
        }
        else
            *this = get_zero();
    }
    Vector2 get_normalized() const
    {
        Vector2 copy = *this;
        copy.Normalize();
        return copy;
    }
    // The shift makes the order of the components count: (1, 0) hashes to 0x3F800000 and (0, 1) to
    // 0xFE000000. Vectors that are == but not identical can hash differently, so lookups by hash
    // must pair this with Equals.
    int32_t GetHashCode() const { return FloatHashBits(x) ^ (FloatHashBits(y) << 2); }
    // Exact: false unless other is a boxed Vector2.
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;

    static Vector2 Lerp(Vector2 a, Vector2 b, float t)
    {
        const float c = Mathf::Clamp01(t);
        // With c at 0.25, going from 0 to 10 gives 2.5. With c at 1 the result can still miss b
        // through rounding: from 1e8 to 1 the difference rounds to -1e8 and the sum is 0.
        return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c};
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Degrees in [0, 180]; 90 when either is zero.
    static float Angle(Vector2 from, Vector2 to)
    {
        // Rounding can push the dot product of two unit vectors slightly past 1, where the arc
        // cosine is NaN; the clamp prevents that. A vector too short to normalise gives a dot
        // product of 0, hence 90 degrees.
        const float k = Mathf::Clamp(Dot(from.get_normalized(), to.get_normalized()), -1.0f, 1.0f);
        return Mathf::Acos(k) * Mathf::Rad2Deg;
    }
    // The - operator is declared after the structs and is not visible here, so the difference is
    // spelled out.
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).get_magnitude(); }

    static constexpr Vector2 get_zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 get_one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 get_up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 get_down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 get_left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 get_right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 get_positiveInfinity()
    {
        // Infinity minus infinity is NaN, so this value is not == even to itself; an exact
        // comparison by FloatEquals does match it.
        return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    }
    static constexpr Vector2 get_negativeInfinity()
    {
        return {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    }
};

struct Vector3
{
    float x, y, z;

    constexpr Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // The implicit conversions between Vector2 and Vector3.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // Drops z, so a round trip loses it: (5, 6, 7) becomes (5, 6) and then (5, 6, 0). The operator
    // sits here because Vector2 is defined before Vector3 exists.
    constexpr operator Vector2() const { return {x, y}; }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    float get_magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float get_sqrMagnitude() const { return x * x + y * y + z * z; }
    // The static overload works on its own copy, so overwriting this vector with the result cannot
    // disturb the calculation.
    void Normalize() { *this = Normalize(*this); }
    Vector3 get_normalized() const { return Normalize(*this); }
    void Scale(Vector3 scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }
    int32_t GetHashCode() const
    {
        // z is shifted right as a signed value, so a negative z brings in copies of its sign bit.
        // (0, 0, 1) hashes to 0x0FE00000.
        return FloatHashBits(x) ^ (FloatHashBits(y) << 2) ^ (FloatHashBits(z) >> 2);
    }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;

    static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        const float c = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c};
    }
    // Moves away from target for a negative maxDistanceDelta.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
    {
        const Vector3 d(target.x - current.x, target.y - current.y, target.z - current.z);
        const float m = d.get_magnitude();
        // The first test stops the step from overshooting. The second is true just for a length of
        // zero, and matters when maxDistanceDelta is negative: the first test then fails, and the
        // division below would be 0 / 0.
        if (m <= maxDistanceDelta || m < std::numeric_limits<float>::denorm_min())
            return target;
        // Dividing by m first gives a unit direction, which is then scaled. From the origin
        // towards (3, 4, 0) with a step of 1, m is 5 and the result is (0.6, 0.8, 0).
        return {current.x + d.x / m * maxDistanceDelta, current.y + d.y / m * maxDistanceDelta,
                current.z + d.z / m * maxDistanceDelta};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        // Swapping the arguments flips the sign. Right cross up gives (0, 0, 1), which is forward.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // The normal is taken as given, not normalised.
    static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal)
    {
        // For (1, -1, 0) against the normal (0, 1, 0), f is 2 and the result is (1, 1, 0). A
        // normal of (0, 2, 0) makes f 4 and the result (1, 7, 0), so callers need to pass unit
        // length.
        const float f = -2.0f * (inDirection.x * inNormal.x + inDirection.y * inNormal.y + inDirection.z * inNormal.z);
        return {inDirection.x + inNormal.x * f, inDirection.y + inNormal.y * f, inDirection.z + inNormal.z * f};
    }
    static Vector3 Normalize(Vector3 v)
    {
        const float m = v.get_magnitude();
        // Written as a greater-than test so that NaN lengths take the zero path as well.
        if (m > kVectorNormalizeEpsilon)
            return {v.x / m, v.y / m, v.z / m};
        return get_zero();
    }
    // Float addition is not associative, so regrouping the sum can change the last bits of the
    // result.
    static float Dot(Vector3 a, Vector3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    static float Angle(Vector3 from, Vector3 to)
    {
        const float k = Mathf::Clamp(Dot(Normalize(from), Normalize(to)), -1.0f, 1.0f);
        return Mathf::Acos(k) * Mathf::Rad2Deg;
    }
    static float Distance(Vector3 a, Vector3 b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    static float Magnitude(Vector3 v) { return v.get_magnitude(); }
    static float SqrMagnitude(Vector3 v) { return v.get_sqrMagnitude(); }
    // Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1,
    // 3, 0).
    static Vector3 Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }

    static constexpr Vector3 get_zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 get_one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 get_forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 get_back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 get_up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 get_down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 get_left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 get_right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 get_positiveInfinity()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf};
    }
    static constexpr Vector3 get_negativeInfinity()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {-inf, -inf, -inf};
    }
};

struct Vector4
{
    float x, y, z, w;

    constexpr Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The implicit conversions from Vector3 and Vector2.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    // Needed for implicit use, because the language does not chain two user-defined conversions
    // from Vector2 through Vector3 to Vector4.
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    int32_t GetHashCode() const
    {
        // Each component gets a different shift, so the same value in another position usually
        // changes the hash; w alone at 1 gives 0x1FC00000.
        return FloatHashBits(x) ^ (FloatHashBits(y) << 2) ^ (FloatHashBits(z) >> 2) ^ (FloatHashBits(w) >> 1);
    }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;

    static float Dot(Vector4 a, Vector4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    static float SqrMagnitude(Vector4 v) { return ((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w; }
    static constexpr Vector4 get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 get_one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Vector4 get_positiveInfinity()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf, inf};
    }
    static constexpr Vector4 get_negativeInfinity()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {-inf, -inf, -inf, -inf};
    }
};

// An extra field, padding or a virtual function would change these sizes and stop the build before
// native code could misread the records.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);

// A Vector2 and a Vector3 cannot be mixed in one sum: each converts to the other, neither overload
// is better and the call is ambiguous. Convert one side first.
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
// Division by zero is not caught; components become infinite, or NaN where they were zero.
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// Approximate: the squared difference is below the tolerance (never for NaN).
inline bool operator==(Vector2 a, Vector2 b) { return (a - b).get_sqrMagnitude() < kVectorEqualityTolerance; }
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Components 5e-6 apart on one axis square to 2.5e-11 and match; 2e-5 apart gives 4e-10 and does
// not. The relation is not transitive, since several small steps add up to a visible one.
inline bool operator==(Vector3 a, Vector3 b) { return (a - b).get_sqrMagnitude() < kVectorEqualityTolerance; }
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

inline Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
inline bool operator==(Vector4 a, Vector4 b) { return Vector4::SqrMagnitude(a - b) < kVectorEqualityTolerance; }
// Being the plain negation, this is true whenever a NaN is involved, even for a vector compared
// with itself.
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }
}
