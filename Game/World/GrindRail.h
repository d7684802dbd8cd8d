#pragma once

#include <cstdint>

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class GrindRail : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Vector3 cachedStart;
    FenraEngine::Vector3 cachedEnd;

    static int32_t PrepareRailsNear(float, float) { return 0; }

    float GetHeightAt(float x)
    {
        const float span = cachedEnd.x - cachedStart.x;
        const float t = span != 0.0f ? (x - cachedStart.x) / span : 0.0f;
        return FenraEngine::Mathf::Lerp(cachedStart.y, cachedEnd.y, t);
    }
};
}
