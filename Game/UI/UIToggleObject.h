/*
 * Gives callers one entry point, SetShown, that applies the visibility to the target and then
 * requests the sound, with this object as the sound's source.
 */
#pragma once

// A HUD switch that shows or hides its target object and posts its sound event.

#include "Game/Flow/GameSounds.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class UIToggleObject : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_UI_TOGGLE_OBJECT_FIELDS(FIELD)          \
    FIELD(FenraEngine::GameObject*, target, nullptr) \
    FIELD(orrery::String*, soundEvent, nullptr)
    GAME_CONTENT_FIELDS(UIToggleObject, GAME_UI_TOGGLE_OBJECT_FIELDS)
    void Construct() { SetContentDefaults(); }

    void SetShown(bool shown)
    {
        if (Live(target))
            target->SetActive(shown);
        // The sound is posted for hiding as well as showing, and even without a live target; a
        // null or empty name posts nothing.
        if (soundEvent != nullptr && soundEvent->GetLength() > 0)
            PostGameSound(soundEvent->ToUtf8().c_str(), get_gameObject());
    }
};
}
