#pragma once

// Vectors, rotations, transforms, sweeps and small matrices of the 2D solver.
// Everything is float32; the library is built without contraction or fast
// math, so results are reproducible to the bit.

#include <cmath>
#include <cstdint>

inline constexpr float b2Epsilon = 1.1920929e-7f;
inline constexpr float b2EpsilonSquared = 1.4210855e-14f;
inline constexpr float b2Pi = 3.1415927f;
inline constexpr float b2TwoPi = 6.2831855f;
inline constexpr float b2MaxFloat = 3.4028235e38f;

struct b2Vector2D
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr b2Vector2D() = default;
    constexpr b2Vector2D(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr b2Vector2D operator-() const { return {-x, -y}; }
    b2Vector2D& operator+=(const b2Vector2D& v) { x += v.x; y += v.y; return *this; }
    b2Vector2D& operator-=(const b2Vector2D& v) { x -= v.x; y -= v.y; return *this; }
    b2Vector2D& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const b2Vector2D& v) const { return x == v.x && y == v.y; }

    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }
    // Normalises in place and returns the old length; shorter than epsilon stays as is.
    float Normalize()
    {
        float length = Length();
        if (length < b2Epsilon)
            return 0.0f;
        float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        return length;
    }
    // (−y, x): turned +90 degrees.
    constexpr b2Vector2D Skew() const { return {-y, x}; }
};

constexpr b2Vector2D operator+(const b2Vector2D& a, const b2Vector2D& b) { return {a.x + b.x, a.y + b.y}; }
constexpr b2Vector2D operator-(const b2Vector2D& a, const b2Vector2D& b) { return {a.x - b.x, a.y - b.y}; }
constexpr b2Vector2D operator*(float s, const b2Vector2D& v) { return {s * v.x, s * v.y}; }
constexpr float Dot(const b2Vector2D& a, const b2Vector2D& b) { return a.x * b.x + a.y * b.y; }
constexpr float Cross(const b2Vector2D& a, const b2Vector2D& b) { return a.x * b.y - a.y * b.x; }
// v × s = (s·v.y, −s·v.x); s × v = (−s·v.y, s·v.x).
constexpr b2Vector2D Cross(const b2Vector2D& v, float s) { return {s * v.y, -s * v.x}; }
constexpr b2Vector2D Cross(float s, const b2Vector2D& v) { return {-s * v.y, s * v.x}; }
inline float Distance(const b2Vector2D& a, const b2Vector2D& b) { return (a - b).Length(); }
constexpr float DistanceSquared(const b2Vector2D& a, const b2Vector2D& b) { return Dot(a - b, a - b); }
constexpr b2Vector2D Min(const b2Vector2D& a, const b2Vector2D& b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
constexpr b2Vector2D Max(const b2Vector2D& a, const b2Vector2D& b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
inline b2Vector2D Abs(const b2Vector2D& v) { return {std::fabs(v.x), std::fabs(v.y)}; }
inline bool IsFinite(const b2Vector2D& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

template<typename T>
constexpr T b2Clamp(T value, T low, T high) { return value < low ? low : (value > high ? high : value); }

// Stored as sine then cosine.
struct b2Rotation2D
{
    float s = 0.0f;
    float c = 1.0f;

    constexpr b2Rotation2D() = default;
    explicit b2Rotation2D(float angle) { Set(angle); }
    void Set(float angle)
    {
        // Unturned bodies are common; sin(±0) is ±0 and cos(±0) is 1 exactly.
        if (angle == 0.0f)
        {
            s = angle;
            c = 1.0f;
            return;
        }
        s = std::sin(angle);
        c = std::cos(angle);
    }
};

// q·v and qᵀ·v.
constexpr b2Vector2D Rotate(const b2Rotation2D& q, const b2Vector2D& v) { return {q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y}; }
constexpr b2Vector2D InverseRotate(const b2Rotation2D& q, const b2Vector2D& v) { return {q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y}; }
// q·r and qᵀ·r.
constexpr b2Rotation2D Multiply(const b2Rotation2D& q, const b2Rotation2D& r)
{
    b2Rotation2D result;
    result.s = q.s * r.c + q.c * r.s;
    result.c = q.c * r.c - q.s * r.s;
    return result;
}
constexpr b2Rotation2D InverseMultiply(const b2Rotation2D& q, const b2Rotation2D& r)
{
    b2Rotation2D result;
    result.s = q.c * r.s - q.s * r.c;
    result.c = q.c * r.c + q.s * r.s;
    return result;
}

// A position followed by a rotation.
struct b2Transform2D
{
    b2Vector2D p;
    b2Rotation2D q;

    constexpr b2Transform2D() = default;
    constexpr b2Transform2D(const b2Vector2D& position, const b2Rotation2D& rotation) : p(position), q(rotation) {}
    void Set(const b2Vector2D& position, float angle) { p = position; q.Set(angle); }
};

constexpr b2Vector2D Apply(const b2Transform2D& t, const b2Vector2D& v)
{
    return {(t.q.c * v.x - t.q.s * v.y) + t.p.x, (t.q.s * v.x + t.q.c * v.y) + t.p.y};
}
constexpr b2Vector2D InverseApply(const b2Transform2D& t, const b2Vector2D& v)
{
    float px = v.x - t.p.x;
    float py = v.y - t.p.y;
    return {t.q.c * px + t.q.s * py, -t.q.s * px + t.q.c * py};
}
// The transform of B relative to A: Aᵀ·B.
constexpr b2Transform2D InverseMultiply(const b2Transform2D& a, const b2Transform2D& b)
{
    return {InverseRotate(a.q, b.p - a.p), InverseMultiply(a.q, b.q)};
}

// A body's motion over one step, for continuous collision.
struct b2Sweep2D
{
    b2Vector2D localCenter;
    b2Vector2D c0, c;
    float a0 = 0.0f, a = 0.0f;
    float alpha0 = 0.0f;

    // The transform at fraction beta of the step.
    void GetTransform(b2Transform2D* transform, float beta) const
    {
        transform->p = (1.0f - beta) * c0 + beta * c;
        float angle = (1.0f - beta) * a0 + beta * a;
        transform->q.Set(angle);
        transform->p -= Rotate(transform->q, localCenter);
    }
    // Moves the start to fraction alpha (alpha0 ≤ alpha < 1).
    void Advance(float alpha)
    {
        float beta = (alpha - alpha0) / (1.0f - alpha0);
        c0 += beta * (c - c0);
        a0 += beta * (a - a0);
        alpha0 = alpha;
    }
    // Keeps the angles within one turn.
    void Normalize()
    {
        float d = b2TwoPi * std::floor(a0 * 0.15915494f);
        a0 -= d;
        a -= d;
    }
};

struct b2Vector3D
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr b2Vector3D() = default;
    constexpr b2Vector3D(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    constexpr b2Vector3D operator-() const { return {-x, -y, -z}; }
    b2Vector3D& operator+=(const b2Vector3D& v) { x += v.x; y += v.y; z += v.z; return *this; }
};
constexpr b2Vector3D operator+(const b2Vector3D& a, const b2Vector3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr b2Vector3D operator-(const b2Vector3D& a, const b2Vector3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr b2Vector3D operator*(float s, const b2Vector3D& v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr float Dot(const b2Vector3D& a, const b2Vector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr b2Vector3D Cross(const b2Vector3D& a, const b2Vector3D& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Two column vectors.
struct b2Matrix2x2
{
    b2Vector2D ex{1.0f, 0.0f};
    b2Vector2D ey{0.0f, 1.0f};

    constexpr b2Matrix2x2() = default;
    constexpr b2Matrix2x2(const b2Vector2D& c1, const b2Vector2D& c2) : ex(c1), ey(c2) {}
    void SetZero() { ex = {}; ey = {}; }
    b2Matrix2x2 GetInverse() const
    {
        float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
        float det = a * d - b * c;
        if (det != 0.0f)
            det = 1.0f / det;
        return {{det * d, -det * c}, {-det * b, det * a}};
    }
    // Solves A·x = b; a singular matrix gives zero.
    b2Vector2D Solve(const b2Vector2D& b) const
    {
        float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
        float det = a11 * a22 - a12 * a21;
        if (det != 0.0f)
            det = 1.0f / det;
        return {det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x)};
    }
};
constexpr b2Vector2D Multiply(const b2Matrix2x2& m, const b2Vector2D& v) { return {m.ex.x * v.x + m.ey.x * v.y, m.ex.y * v.x + m.ey.y * v.y}; }

// Three column vectors; the upper-left 2×2 block uses x and y of ex and ey.
struct b2Matrix3x3
{
    b2Vector3D ex, ey, ez;

    constexpr b2Matrix3x3() = default;
    constexpr b2Matrix3x3(const b2Vector3D& c1, const b2Vector3D& c2, const b2Vector3D& c3) : ex(c1), ey(c2), ez(c3) {}
    void SetZero() { ex = {}; ey = {}; ez = {}; }
    // Cramer's rule; a singular matrix gives zero.
    b2Vector3D Solve33(const b2Vector3D& b) const;
    // The upper-left block only; a singular block gives zero.
    b2Vector2D Solve22(const b2Vector2D& b) const { return Solve22(b, Reciprocal22()); }
    // The reciprocal determinant of the upper-left block (0 when singular), for repeated solves.
    float Reciprocal22() const
    {
        float det = ex.x * ey.y - ey.x * ex.y;
        return det != 0.0f ? 1.0f / det : 0.0f;
    }
    b2Vector2D Solve22(const b2Vector2D& b, float reciprocal) const
    {
        return {reciprocal * (ey.y * b.x - ey.x * b.y), reciprocal * (ex.x * b.y - ex.y * b.x)};
    }
    // The inverse of the upper-left block, third row and column zero.
    void GetInverse22(b2Matrix3x3* out) const;
    // The inverse of the symmetric matrix by cofactors.
    void GetSymInverse33(b2Matrix3x3* out) const;
};
constexpr b2Vector3D Multiply(const b2Matrix3x3& m, const b2Vector3D& v) { return v.x * m.ex + v.y * m.ey + v.z * m.ez; }
constexpr b2Vector2D Multiply22(const b2Matrix3x3& m, const b2Vector2D& v) { return {m.ex.x * v.x + m.ey.x * v.y, m.ex.y * v.x + m.ey.y * v.y}; }
