#pragma once

#include <cstdint>

#include "Game/World/SurfaceHit.h"

namespace Game
{
class BoardController : public FenraEngine::ScriptBehaviour
{
public:
    int32_t boostLevel;
    GrindPoint* grindPoint;
    bool surfaceFound;
};
}
