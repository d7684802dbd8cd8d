#include "Game/Presentation/GeometryUtil.h"

#include <cmath>

#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
bool GeometryUtil::WithinDistanceAndAngle(float radius, float lowAngle, float highAngle, FenraEngine::Vector2 a,
                                          FenraEngine::Vector2 b)
{
    if (!WithinDistance(radius, a, b))
        return false;
    const float angle = GetDirectionAngle(a, b);
    return lowAngle < angle && angle < highAngle;
}

float GeometryUtil::GetDirectionAngle(FenraEngine::Vector3 a, FenraEngine::Vector3 b)
{
    // The turn about z that brings straight down onto b - a (the rotation between the two in the xy plane).
    const float degrees = std::atan2(b.x - a.x, -(b.y - a.y)) * FenraEngine::Mathf::Rad2Deg;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}
}
