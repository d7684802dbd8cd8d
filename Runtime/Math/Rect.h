#pragma once

#include "Runtime/Math/Vector2.h"

// An axis-aligned rectangle: its minimum corner and its size.
struct Rectf
{
    float x, y, width, height;

    Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight) {}

    constexpr float GetXMin() const { return x; }
    constexpr float GetYMin() const { return y; }
    constexpr float GetXMax() const { return x + width; }
    constexpr float GetYMax() const { return y + height; }
    constexpr Vector2f GetPosition() const { return Vector2f(x, y); }
    constexpr Vector2f GetSize() const { return Vector2f(width, height); }
    constexpr Vector2f GetCenter() const { return Vector2f(x + width * 0.5f, y + height * 0.5f); }

    // True for points on the minimum edges and inside, not on the maximum edges.
    constexpr bool Contains(const Vector2f& point) const
    {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    constexpr bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    constexpr bool operator!=(const Rectf& r) const { return !(*this == r); }
};
