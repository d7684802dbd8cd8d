#pragma once

#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
// Activates or deactivates the object; nothing for a missing one.
inline void SetActiveWhenSet(FenraEngine::GameObject* object, bool active)
{
    if (FenraEngine::Object::op_Implicit(object))
        object->SetActive(active);
}
}
