#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class WingsuitController : public FenraEngine::ScriptBehaviour
{
public:
    void OnPress() {}
    void OnRelease() {}
    void UpdateHold(bool) {}
};
}
