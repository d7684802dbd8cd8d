#pragma once

// On devices that measure touch pressure, a firm press held briefly toggles
// the wingsuit: each frame the alternative-input bridge's touch records are
// read while the player's option allows it and the wingsuit is charged.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PressureTouchTrigger : public FenraEngine::ScriptBehaviour
{
public:
    // Pressure over its maximum at or above which a touch is firm.
    float pressureThreshold;
    // Unscaled seconds a firm press lasts before it toggles.
    float holdTime;
    // Test setting: the first touch record counts as fully pressed.
    bool simulatePressure;
    float firmTime;
    // The current press has toggled the wingsuit already.
    bool triggered;
    bool optionEnabled;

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
