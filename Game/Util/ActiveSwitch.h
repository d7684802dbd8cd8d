#pragma once

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
// Activates or deactivates the object; nothing for a missing one.
inline void SetActiveWhenSet(FenraEngine::GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}
}
