#pragma once

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PopupPage : public FenraEngine::ScriptBehaviour
{
public:
    void Open() { get_gameObject()->SetActive(true); }
};
}
