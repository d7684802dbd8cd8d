#pragma once

// FenraEngine.Quaternion and FenraEngine.Matrix4x4 (column-major). Products,
// rotating points and point transforms are computed here; the trigonometric
// constructions are internal calls.

#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
struct Quaternion
{
    float x, y, z, w;

    constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion get_identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Internal calls.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3::get_up()); }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // The conjugate, also for a non-unit rotation.
    static Quaternion Inverse(Quaternion rotation);

    // Degrees, each wrapped into about [-0.0057, 359.9943].
    Vector3 get_eulerAngles() const { return Internal_MakePositive(Internal_ToEulerRad(*this) * Mathf::Rad2Deg); }
    static Quaternion Euler(float x, float y, float z) { return Internal_FromEulerRad(Vector3(x, y, z) * Mathf::Deg2Rad); }
    static Quaternion Euler(Vector3 euler) { return Internal_FromEulerRad(euler * Mathf::Deg2Rad); }

    static float Dot(Quaternion a, Quaternion b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    int32_t GetHashCode() const
    {
        return FloatHashBits(x) ^ (FloatHashBits(y) << 2) ^ (FloatHashBits(z) >> 2) ^ (FloatHashBits(w) >> 1);
    }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;

    static Vector3 Internal_MakePositive(Vector3 euler)
    {
        constexpr float kNegativeFlip = -0.005729578f;
        constexpr float kPositiveFlip = 359.99426f;
        for (float* angle : {&euler.x, &euler.y, &euler.z})
        {
            if (*angle < kNegativeFlip)
                *angle += 360.0f;
            else if (*angle > kPositiveFlip)
                *angle -= 360.0f;
        }
        return euler;
    }

private:
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
};
static_assert(sizeof(Quaternion) == 16);

// Applies rhs first, then lhs.
inline Quaternion operator*(Quaternion lhs, Quaternion rhs)
{
    return {((lhs.w * rhs.x + lhs.x * rhs.w) + lhs.y * rhs.z) - lhs.z * rhs.y,
            ((lhs.w * rhs.y + lhs.y * rhs.w) + lhs.z * rhs.x) - lhs.x * rhs.z,
            ((lhs.w * rhs.z + lhs.z * rhs.w) + lhs.x * rhs.y) - lhs.y * rhs.x,
            ((lhs.w * rhs.w - lhs.x * rhs.x) - lhs.y * rhs.y) - lhs.z * rhs.z};
}

// Rotates the point by a unit rotation: its rotation matrix's columns times
// the point's coordinates, each term formed and summed in the order
//   x2 = 2x ...; xx = x x2, xy = x y2 ...; wx = w x2 ...
//   result.x = ((1 - (yy + zz)) p.x + (xy - wz) p.y) + (xz + wy) p.z
//   result.y = ((xy + wz) p.x + (1 - (xx + zz)) p.y) + (yz - wx) p.z
//   result.z = ((xz - wy) p.x + (yz + wx) p.y) + (1 - (xx + yy)) p.z
// The three rows are computed side by side, one lane each (the fourth lane
// is unused), with the same operations, so that they round as written.
inline Vector3 operator*(Quaternion q, Vector3 p)
{
    using Lanes = float __attribute__((vector_size(16)));
    Lanes r;
    __builtin_memcpy(&r, &q, sizeof(r));
    const Lanes twice = r * 2.0f;
    const Lanes squares = r * twice;
    const Lanes diagonal = 1.0f - (__builtin_shufflevector(squares, squares, 1, 0, 0, 3) +
                                   __builtin_shufflevector(squares, squares, 2, 2, 1, 3));
    const Lanes xyXzYz = __builtin_shufflevector(r, r, 0, 0, 1, 3) * __builtin_shufflevector(twice, twice, 1, 2, 2, 3);
    const Lanes wxWyWz = __builtin_shufflevector(r, r, 3, 3, 3, 3) * twice;
    const Lanes wzWyWx = __builtin_shufflevector(wxWyWz, wxWyWz, 2, 1, 0, 3);
    const Lanes sums = xyXzYz + wzWyWx;         // xy + wz, xz + wy, yz + wx
    const Lanes differences = xyXzYz - wzWyWx;  // xy - wz, xz - wy, yz - wx
    // Columns: (1 - (yy + zz), xy + wz, xz - wy), (xy - wz, 1 - (xx + zz), yz + wx),
    // (xz + wy, yz - wx, 1 - (xx + yy)).
    const Lanes column0 =
        __builtin_shufflevector(diagonal, __builtin_shufflevector(sums, differences, 0, 5, 0, 5), 0, 4, 5, 3);
    const Lanes column1 =
        __builtin_shufflevector(__builtin_shufflevector(sums, differences, 4, 2, 4, 2), diagonal, 0, 5, 1, 7);
    const Lanes column2 =
        __builtin_shufflevector(__builtin_shufflevector(sums, differences, 1, 6, 1, 6), diagonal, 0, 1, 6, 7);
    const Lanes result = (column0 * p.x + column1 * p.y) + column2 * p.z;
    return {result[0], result[1], result[2]};
}

// q == -q is false: the test is on the dot product, not the rotation.
inline bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 0.999999f; }
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

struct Matrix4x4
{
    // Element (row r, column c) is m[r + c * 4].
    float m[16];

    constexpr Matrix4x4() : m{} {}
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
            column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w}
    {
    }

    static constexpr Matrix4x4 get_zero() { return {}; }
    static constexpr Matrix4x4 get_identity()
    {
        return {Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
    }
    // Internal call.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Scale(Vector3 v)
    {
        Matrix4x4 result;
        result.m[0] = v.x;
        result.m[5] = v.y;
        result.m[10] = v.z;
        result.m[15] = 1.0f;
        return result;
    }

    // IndexOutOfRangeException outside 0 to 15; the pair form combines row + column * 4 first.
    float get_Item(int32_t index) const;
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    // IndexOutOfRangeException outside 0 to 3.
    Vector4 GetColumn(int32_t index) const;

    Vector3 MultiplyPoint(Vector3 p) const
    {
        const float x = m[12] + ((m[0] * p.x + m[4] * p.y) + m[8] * p.z);
        const float y = m[13] + ((m[1] * p.x + m[5] * p.y) + m[9] * p.z);
        const float z = m[14] + ((m[2] * p.x + m[6] * p.y) + m[10] * p.z);
        const float r = 1.0f / (m[15] + ((m[3] * p.x + m[7] * p.y) + m[11] * p.z));
        return {x * r, y * r, z * r};
    }
    Vector3 MultiplyPoint3x4(Vector3 p) const
    {
        return {m[12] + ((m[0] * p.x + m[4] * p.y) + m[8] * p.z), m[13] + ((m[1] * p.x + m[5] * p.y) + m[9] * p.z),
                m[14] + ((m[2] * p.x + m[6] * p.y) + m[10] * p.z)};
    }
    Vector3 MultiplyVector(Vector3 v) const
    {
        return {(m[0] * v.x + m[4] * v.y) + m[8] * v.z, (m[1] * v.x + m[5] * v.y) + m[9] * v.z,
                (m[2] * v.x + m[6] * v.y) + m[10] * v.z};
    }

    int32_t GetHashCode() const;
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};
static_assert(sizeof(Matrix4x4) == 64);

inline Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    Matrix4x4 result;
    for (int j = 0; j < 4; ++j)
        for (int row = 0; row < 4; ++row)
            result.m[row + j * 4] = ((lhs.m[row] * rhs.m[j * 4] + lhs.m[row + 4] * rhs.m[1 + j * 4]) +
                                     lhs.m[row + 8] * rhs.m[2 + j * 4]) +
                                    lhs.m[row + 12] * rhs.m[3 + j * 4];
    return result;
}
}
