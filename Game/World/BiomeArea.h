#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class BiomeArea : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Object* biome;
    bool enabled;
    int32_t requiredLevel;

    void Construct() { enabled = true; }
    // Enabled, and the goal manager's current level is at least the required one.
    bool IsUnlocked();
};
}
