#pragma once

// FenraEngine.Quaternion and FenraEngine.Matrix4x4. Products, rotating and
// transforming points and comparisons are computed here; the trigonometric
// constructions are internal calls.

#include "Runtime/Export/Core/Vectors.h"

namespace FenraEngine
{
struct Quaternion
{
    float x, y, z, w;

    Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // The conjugate, not the reciprocal.
    static Quaternion Inverse(const Quaternion& rotation);
    static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(const Vector3& euler);

    // Degrees, each wrapped into about [-0.0057, 359.9943].
    Vector3 get_eulerAngles() const { return Internal_MakePositive(Internal_ToEulerRad(*this) * Mathf::kRad2Deg); }
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    static Quaternion Euler(const Vector3& degrees) { return Internal_FromEulerRad(degrees * Mathf::kDeg2Rad); }
    static Vector3 Internal_MakePositive(Vector3 euler);

    static constexpr float Dot(const Quaternion& a, const Quaternion& b)
    {
        return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    }

    int32_t GetHashCode() const
    {
        return HashOfComponent(x) ^ (HashOfComponent(y) << 2) ^ (HashOfComponent(z) >> 2) ^ (HashOfComponent(w) >> 1);
    }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;
};

// The Hamilton product: rhs applies first, then lhs.
constexpr Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs)
{
    return {((lhs.w * rhs.x + lhs.x * rhs.w) + lhs.y * rhs.z) - lhs.z * rhs.y,
            ((lhs.w * rhs.y + lhs.y * rhs.w) + lhs.z * rhs.x) - lhs.x * rhs.z,
            ((lhs.w * rhs.z + lhs.z * rhs.w) + lhs.x * rhs.y) - lhs.y * rhs.x,
            ((lhs.w * rhs.w - lhs.x * rhs.x) - lhs.y * rhs.y) - lhs.z * rhs.z};
}
// Rotates the point by a unit rotation.
Vector3 operator*(const Quaternion& rotation, const Vector3& point);
// Same rotation within a dot product of 0.999999 (so q == -q is false).
constexpr bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 0.999999f; }

// Sixteen floats column by column: element i is row i % 4, column i / 4.
struct Matrix4x4
{
    float m[16];

    Matrix4x4() = default;
    Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3);

    static Matrix4x4 zero();
    static Matrix4x4 identity();
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // Diagonal (v.x, v.y, v.z, 1).
    static Matrix4x4 Scale(const Vector3& v);

    float get_Item(int32_t index) const;
    // Through the one-index form: only the combined index row + column * 4 is checked.
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    Vector4 GetColumn(int32_t index) const;

    // The projective transform: divided by the transformed w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // The upper-left 3x3 block: no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    int32_t GetHashCode() const;
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;

private:
    float At(int row, int column) const { return m[row + column * 4]; }
};
static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix4x4) == 64);

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
}
