/*
 * Stores a box as centre and half size and works out its two corners on request: centre 1 with
 * extent 2 on an axis spans -1 to 3.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

// An axis-aligned box: its centre and its half size.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    constexpr Vector3f GetMin() const { return m_Center - m_Extent; }
    constexpr Vector3f GetMax() const { return m_Center + m_Extent; }

    constexpr bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
    constexpr bool operator!=(const AABB& b) const { return !(*this == b); }

    static const AABB zero;
};

// Defined after the struct because a constexpr object needs its type complete.
inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
