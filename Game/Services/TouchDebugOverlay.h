#pragma once

// A debugging overlay of the alternative touch input.

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class TouchDebugOverlay : public FenraEngine::ScriptBehaviour
{
public:
    orrery::String* message;
    int32_t source;
    bool callbackRegistered;

    void Construct();
};
}
