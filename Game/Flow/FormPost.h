#pragma once

// Sends a text that the player entered to the form address as a posted web
// form: on success the panel's form gives way to its confirmation, on failure
// a one-button dialog says so.

#include "Game/UI/FeedbackPanel.h"
#include "Game/Util/Singleton.h"

namespace Game
{

class FormPost : public Singleton<FormPost>
{
public:
    // The form's address (http or https).
    orrery::String* url;

    // Started by the panel on itself.
    static orrery::Enumerator MakePostRoutine(FeedbackPanel* owner, orrery::String* text);
};
}
