#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class UITweenButton : public FenraEngine::ScriptBehaviour
{
public:
    int32_t plays;

    void PlayAll() { ++plays; }
};
}
