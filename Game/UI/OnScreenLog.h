#pragma once

// A label that collects lines appended by debugging aids while it is shown.

#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Label.h"

namespace Game
{
class OnScreenLog : public Singleton<OnScreenLog>
{
public:
    FenraUI::Label* label;

    // Appends to the label when the log exists and is active in the hierarchy.
    static void Append(orrery::String* text);

    void Awake();
};
}
