#pragma once

// FenraEngine.Ray, FenraEngine.Plane and RangeInt.

#include <cstdint>

#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
struct Ray
{
    Vector3 m_Origin, m_Direction;

    constexpr Ray() = default;
    // The direction is normalised (zero when not longer than 1e-5).
    Ray(Vector3 origin, Vector3 direction) : m_Origin(origin), m_Direction(Vector3::Normalize(direction)) {}
    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    orrery::String* ToString() const;
};
static_assert(sizeof(Ray) == 24);

struct Plane
{
    Vector3 m_Normal;
    float m_Distance;

    constexpr Plane() : m_Normal(), m_Distance(0.0f) {}
    Plane(Vector3 inNormal, Vector3 inPoint)
        : m_Normal(Vector3::Normalize(inNormal)), m_Distance(-Vector3::Dot(m_Normal, inPoint))
    {
    }
    Plane(Vector3 inNormal, float d) : m_Normal(Vector3::Normalize(inNormal)), m_Distance(d) {}
    // Collinear points give a zero normal and distance 0.
    Plane(Vector3 a, Vector3 b, Vector3 c)
        : m_Normal(Vector3::Normalize(Vector3::Cross(b - a, c - a))), m_Distance(-Vector3::Dot(m_Normal, a))
    {
    }
    // False with enter 0 when parallel; enter must be above 0 for a hit.
    bool Raycast(Ray ray, float* enter) const
    {
        const float a = Vector3::Dot(ray.get_direction(), m_Normal);
        const float b = -Vector3::Dot(ray.get_origin(), m_Normal) - m_Distance;
        if (Mathf::Approximately(a, 0.0f))
        {
            *enter = 0.0f;
            return false;
        }
        *enter = b / a;
        return *enter > 0.0f;
    }
    orrery::String* ToString() const;
};
static_assert(sizeof(Plane) == 16);

struct RangeInt
{
    int32_t start, length;

    int32_t get_end() const { return start + length; }
};
}
