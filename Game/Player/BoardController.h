#pragma once

#include <cstdint>

#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BoardController : public FenraEngine::ScriptBehaviour
{
public:
    int32_t boostLevel;
    GrindPoint* grindPoint;
    bool surfaceFound;
    float actionLockTimer;
    bool crashedByTerrain;
};
}
