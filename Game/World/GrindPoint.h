#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class GrindRail;

class GrindPoint : public FenraEngine::ScriptBehaviour
{
public:
    GrindPoint* root;
    bool merged;
    bool wasAbove;
    GrindRail* rail;
    int32_t kind;

    GrindPoint* GetTarget() { return merged ? root : this; }
};
}
