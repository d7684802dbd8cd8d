#pragma once

// 2D containment and distance tests of the effects, the terrain items and
// the creatures. Every comparison is strict: a point on an edge, a distance
// equal to the radius and an angle equal to a bound all count as outside.

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class GeometryUtil : public orrery::Object
{
public:
    static bool PointInBox(float halfWidth, float halfHeight, float centreX, float centreY, float pointX, float pointY)
    {
        return centreX - halfWidth < pointX && pointX < centreX + halfWidth && centreY - halfHeight < pointY &&
               pointY < centreY + halfHeight;
    }
    static bool PointInSquare(float halfSize, float centreX, float centreY, float pointX, float pointY)
    {
        return PointInBox(halfSize, halfSize, centreX, centreY, pointX, pointY);
    }
    // The squared distance of the points is below radius squared.
    static bool WithinDistance(float radius, FenraEngine::Vector2 a, FenraEngine::Vector2 b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy < radius * radius;
    }
    // Within the radius, and the direction from a to b strictly between the bounds (degrees).
    static bool WithinDistanceAndAngle(float radius, float lowAngle, float highAngle, FenraEngine::Vector2 a,
                                       FenraEngine::Vector2 b);
    // Degrees in [0, 360) about z, counter-clockwise from straight down: below 0, +x 90, -x 270.
    static float GetDirectionAngle(FenraEngine::Vector3 a, FenraEngine::Vector3 b);
    static bool IsLess(float a, float b) { return a < b; }
};
}
