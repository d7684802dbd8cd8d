#pragma once

#include <limits>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

// An axis-aligned box by its two corners. The default box is empty (minimum
// +infinity, maximum -infinity), so that the first point it takes in sets it.
struct MinMaxAABB
{
    Vector3f m_Min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    Vector3f m_Max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};

    constexpr MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit constexpr MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    // False for an empty box (a minimum above its maximum on some axis) and for NaN corners.
    constexpr bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }
    constexpr void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }
    constexpr Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    constexpr Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }
    constexpr AABB ToAABB() const { return AABB(GetCenter(), GetExtent()); }

    constexpr bool operator==(const MinMaxAABB& b) const { return m_Min == b.m_Min && m_Max == b.m_Max; }
    constexpr bool operator!=(const MinMaxAABB& b) const { return !(*this == b); }
};
