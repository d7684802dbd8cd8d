#pragma once

// The host has no alert windows: the native alerts (a saved photo, an image
// that could not be shared, the plug-ins' messages) reach the player in the
// game's dialog box, one at a time, each as soon as the box is free. Alerts
// shown before the presenter woke are not presented.

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class NativeAlertPresenter : public FenraEngine::ScriptBehaviour
{
public:
    // How many of the alerts shown so far have been presented (or came before this presenter).
    int32_t presentedAlerts;

    void Awake();
    void Update();
};
}
