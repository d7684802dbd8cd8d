#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class StatePage : public FenraEngine::ScriptBehaviour
{
public:
    int32_t stateId;
    float pageDelay;
    bool shown;
    float lastDuration;

    void Start();
};
}
