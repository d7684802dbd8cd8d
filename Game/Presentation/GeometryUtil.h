#pragma once

#include "Runtime/Export/Core/Vector.h"

namespace Game
{
struct GeometryUtil
{
    // The squared distance in x and y is below radius squared.
    static bool WithinDistance(float radius, FenraEngine::Vector3 a, FenraEngine::Vector3 b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy < radius * radius;
    }
};
}
