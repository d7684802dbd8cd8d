#pragma once

// The player's pause state, application focus and low-memory notice, which
// the platform layer raises from the application's activation, backgrounding
// and memory-warning events. Main thread only.

#include "Runtime/Objects/EngineMessage.h"

enum PlayerPauseState : int
{
    kPlayerRunning = 0,
    // Modules paused; no callbacks, the cursor untouched.
    kPlayerPausedWithoutCallbacks = 1,
    kPlayerFullyPaused = 2,
};

// Both carry one bool.
extern RegisteredEngineMessage kOnApplicationPauseMessage;
extern RegisteredEngineMessage kOnApplicationFocusMessage;

// Pauses or resumes the modules and tells the time manager. A full pause is
// never weakened to a partial one; nothing changes before the global managers
// are loaded. With runCallbacks, entering state 0 or 2 invokes the
// GlobalCallbacks pause list with (state == 2).
void SetPlayerPauseState(PlayerPauseState state, bool runCallbacks);
PlayerPauseState GetPlayerPause();
// The player's clean-up while quitting writes the state without the transition.
void SetPlayerPauseStateDirectly(PlayerPauseState state);

// Sends "OnApplicationFocus" to every active game object.
void SetPlayerFocus(bool hasFocus);
// The GlobalCallbacks low-memory list, then the managed low-memory event.
void OnLowMemory();
