#pragma once

#include "Runtime/Math/Vector3.h"

// A plane as its normal and distance: a point p lies in front of (or on) the
// plane when Dot(normal, p) + distance >= 0. Four floats, so that plane
// arrays pack at 16 bytes a plane.
struct Plane
{
    Vector3f m_Normal;
    float m_Distance;

    Plane() = default;
    constexpr Plane(const Vector3f& normal, float distance) : m_Normal(normal), m_Distance(distance) {}
    constexpr Plane(float normalX, float normalY, float normalZ, float distance)
        : m_Normal(normalX, normalY, normalZ), m_Distance(distance) {}

    // Positive in front, negative behind, scaled by the normal's length.
    constexpr float GetDistanceToPoint(const Vector3f& point) const { return Dot(m_Normal, point) + m_Distance; }

    constexpr bool operator==(const Plane& b) const { return m_Normal == b.m_Normal && m_Distance == b.m_Distance; }
    constexpr bool operator!=(const Plane& b) const { return !(*this == b); }
};
static_assert(sizeof(Plane) == 16, "planes pack at 16 bytes");
