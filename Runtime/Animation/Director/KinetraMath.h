/*
 * Provides the vector, quaternion and transform arithmetic of the animation code, together with
 * the stored form of its records. The records are 16-byte aligned and serialise field by field, so
 * their stored size can be smaller than their size in memory. Quaternions are multiplied so that
 * the right operand acts first, and the rotation functions expect unit length, which callers
 * restore with NormalizeQuaternion after chains of products.
 */
#pragma once

// The runtime's vector and transform records: float4 (x, y, z, w), float3 (a
// float4 whose fourth component is ignored; 12 bytes in streams) and xform
// (translation, rotation quaternion with w the scalar part, scale).

#include <cmath>

#include "Runtime/Serialization/MathTransfers.h"

namespace kinetra::math
{
struct alignas(16) float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static const char* GetTypeString() { return "float4"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

struct alignas(16) float3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Pads the record to 16 bytes in memory. It is not transferred, so its value is lost in a
    // stored copy.
    float unused = 0.0f;

    static constexpr uint64_t kMinimumStoredSize = 12;
    static const char* GetTypeString() { return "float3"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        MarkFlowMapped(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

// The default value is the identity: no translation, no rotation, scale 1. It takes 48 bytes in
// memory.
struct xform
{
    float3 t;
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float3 s{1.0f, 1.0f, 1.0f, 1.0f};

    // 12 bytes of translation, 16 of rotation and 12 of scale.
    static constexpr uint64_t kMinimumStoredSize = 40;
    static const char* GetTypeString() { return "xform"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};

// Vectors (x, y, z; results have w 0) ------------------------------------

inline float3 Add(const float3& a, const float3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}

inline float3 Subtract(const float3& a, const float3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

inline float3 Times(const float3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, 0.0f};
}

// Component by component.
inline float3 ScaleBy(const float3& a, const float3& s)
{
    return {a.x * s.x, a.y * s.y, a.z * s.z, 0.0f};
}

inline float Dot3(const float3& a, const float3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float Length3(const float3& a)
{
    return std::sqrt(Dot3(a, a));
}

// Order matters: x cross y is (0, 0, 1), y cross x is (0, 0, -1).
inline float3 Cross(const float3& a, const float3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Quaternions (x, y, z, w) ------------------------------------------------

inline float4 QuaternionMultiply(const float4& a, const float4& b)
{
    // Not commutative: for unit quaternions, rotating by the product equals rotating by b and then
    // by a.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The inverse rotation for a unit quaternion only; at other lengths the product with q is not the
// identity.
inline float4 Conjugate(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// Besides measuring squared length, this is the cosine of half the angle between two unit
// rotations; q and -q are the same rotation but give opposite signs.
inline float Dot(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline float4 NormalizeQuaternion(const float4& q)
{
    // q must not be all zeros: the length would be 0 and the division would leave no usable
    // rotation.
    const float scale = 1.0f / std::sqrt(Dot(q, q));
    return {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
}

// v rotated by the unit quaternion q; the fourth component comes back 0.
inline float3 Rotate(const float4& q, const float3& v)
{
    // t is twice the cross product of q's vector part with v, and the result is v + w * t + q.xyz
    // cross t, which avoids building a matrix. For a quarter turn about z, q = (0, 0, 0.7071,
    // 0.7071), and v = (1, 0, 0): t is (0, 1.4142, 0) and the result is (0, 1, 0).
    const float tx = 2.0f * (q.y * v.z - q.z * v.y);
    const float ty = 2.0f * (q.z * v.x - q.x * v.z);
    const float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx), 0.0f};
}
}
