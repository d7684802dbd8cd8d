#pragma once

// On devices that measure touch pressure, a firm press held briefly toggles
// the wingsuit: each frame the alternative-input bridge's touch records are
// read while the player's option allows it and the wingsuit is charged.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PressureTouchTrigger : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PRESSURE_TOUCH_TRIGGER_FIELDS(FIELD)                       \
    /* Pressure over its maximum at or above which a touch is firm. */  \
    FIELD(float, pressureThreshold, 0.9f)                               \
    /* Unscaled seconds a firm press lasts before it toggles. */        \
    FIELD(float, holdTime, 0.25f)                                       \
    /* Test setting: the first touch record counts as fully pressed. */ \
    FIELD(bool, simulatePressure, false)                                \
    FIELD(float, firmTime, 0.0f)                                        \
    /* The current press has toggled the wingsuit already. */           \
    FIELD(bool, triggered, false)                                       \
    FIELD(bool, optionEnabled, false)
    GAME_CONTENT_FIELDS(PressureTouchTrigger, GAME_PRESSURE_TOUCH_TRIGGER_FIELDS)

    // The option from the preferences: its key present with the value 1.
    void RefreshOption();
    // The option is read again whenever the trigger is enabled.
    void OnEnable() { RefreshOption(); }
    void Update();
    // A pressure event of the platform: true toggles the wingsuit while playing.
    static void OnPressureEvent(bool value);

    void Construct();

private:
    void ResetPress();
    void WalkTouches();
};
}
