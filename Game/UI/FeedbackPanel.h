#pragma once

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
// The menu panel where the player writes a text to send.
class FeedbackPanel : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* formObject;
    FenraEngine::GameObject* confirmationObject;
    FenraEngine::GameObject* secondConfirmationObject;
};
}
