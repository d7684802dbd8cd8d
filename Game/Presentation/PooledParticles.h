#pragma once

// The weather's screen-filling particle field; the lighting manager sets its
// intensity (0 or below is off) and stops it.

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PooledParticles : public FenraEngine::ScriptBehaviour
{
public:
    // 0 running, 1 stopping, 2 deactivated.
    int32_t state;
    float intensity;

    // Stops every particle system of the field.
    void StopAll();
};
}
