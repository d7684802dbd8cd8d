#pragma once

// Sends a text that the player entered to the form address as a posted web
// form: on success the panel's form gives way to its confirmation, on failure
// a one-button dialog says so.

#include "Game/UI/FeedbackPanel.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"

namespace Game
{

class FormPost : public Singleton<FormPost>
{
public:
#define GAME_FORM_POST_FIELDS(FIELD)          \
    /* The form's address (http or https). */ \
    FIELD(orrery::String*, url, nullptr)
    GAME_CONTENT_FIELDS(FormPost, GAME_FORM_POST_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Started by the panel on itself.
    static orrery::Enumerator MakePostRoutine(FeedbackPanel* owner, orrery::String* text);
};
}
