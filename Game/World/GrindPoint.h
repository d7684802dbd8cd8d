#pragma once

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

    GrindPoint* GetTarget() { return merged ? root : this; }
};
}
