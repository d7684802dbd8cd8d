/*
 * Pairs a centre with a radius as plain data; the default constructor sets no values of its own.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

// A sphere: its centre and radius, four consecutive floats.
struct Sphere
{
    Vector3f m_Center;
    float m_Radius;

    Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}

    // Exact float comparison, so a NaN radius makes a sphere unequal to itself.
    constexpr bool operator==(const Sphere& b) const { return m_Center == b.m_Center && m_Radius == b.m_Radius; }
    constexpr bool operator!=(const Sphere& b) const { return !(*this == b); }
};
static_assert(sizeof(Sphere) == 16, "a sphere is four floats");
