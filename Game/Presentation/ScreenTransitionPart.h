#pragma once

#include <cstdint>

#include "Runtime/Export/Core/Component.h"

namespace Game
{
class ScreenTransitionPart : public orrery::Object
{
public:
    orrery::String* name;
    int32_t kind;
    bool enabled;
    float startTime;
    float endTime;
    int32_t ease;
    FenraEngine::Component* target;
    float from;
    float to;
};
}
