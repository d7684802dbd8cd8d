#pragma once

// A label that collects lines appended by debugging aids while it is shown.

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Label.h"

namespace Game
{
class OnScreenLog : public Singleton<OnScreenLog>
{
public:
#define GAME_ON_SCREEN_LOG_FIELDS(FIELD)   \
    FIELD(FenraUI::Label*, label, nullptr)
    GAME_CONTENT_FIELDS(OnScreenLog, GAME_ON_SCREEN_LOG_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Appends to the label when the log exists and is active in the hierarchy.
    static void Append(orrery::String* text);

    void Awake();
};
}
