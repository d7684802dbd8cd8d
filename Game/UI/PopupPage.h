#pragma once

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PopupData;

class PopupPage : public FenraEngine::ScriptBehaviour
{
public:
    PopupData* data;
    bool shown;

    void Open() { get_gameObject()->SetActive(true); }
};
}
