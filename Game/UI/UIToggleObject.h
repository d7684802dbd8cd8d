#pragma once

// A HUD switch that shows or hides its target object and posts its sound event.

#include "Game/Flow/GameSounds.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class UIToggleObject : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* target;
    orrery::String* soundEvent;

    void SetShown(bool shown)
    {
        if (Live(target))
            target->SetActive(shown);
        if (soundEvent != nullptr && soundEvent->GetLength() > 0)
            PostGameSound(soundEvent->ToUtf8().c_str(), get_gameObject());
    }
};
}
