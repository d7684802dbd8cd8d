#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class KinematicProp : public FenraEngine::ScriptBehaviour
{
public:
    bool kinematic;

    void SetKinematic(bool on) { kinematic = on; }
};
}
