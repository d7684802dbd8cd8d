#pragma once

// FenraEngine.EventSystems.UIBehaviour: the base of the UI library's components.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraEngine::EventSystems
{
class UIBehaviour : public ScriptBehaviour
{
public:
    void Construct() {}
};
}
