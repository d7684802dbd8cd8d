/*
 * Moves the player between running, partly paused and fully paused, and passes focus and
 * low-memory events on to scripts. One file-level state holds the current pause;
 * SetPlayerPauseState compares a request with it, informs the modules, time and graphics, stores
 * it and then runs callbacks. Pause and focus changes do nothing until the global managers are
 * loaded, while a low-memory notice reaches the native list even then.
 */
#include "Runtime/Misc/PlayerPause.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineGraphicsService.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IAudio.h"
#include "Runtime/Objects/Modules/IOptionalModule.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

RegisteredEngineMessage kOnApplicationPauseMessage("OnApplicationPause", kMessageForScripts, &PlainType::Bool);
RegisteredEngineMessage kOnApplicationFocusMessage("OnApplicationFocus", kMessageForScripts, &PlainType::Bool);

namespace
{
PlayerPauseState s_PauseState = kPlayerRunning;

// The build settings are the last of the first global managers to load.
bool AreGlobalManagersLoaded()
{
    return GetBuildSettingsIfExists() != nullptr;
}
}

void SetPlayerPauseState(PlayerPauseState state, bool runCallbacks)
{
    // A repeated state would notify the modules twice. From state 2, a request for 1 is ignored,
    // but 1 to 2 goes through and also pauses time.
    if (state == s_PauseState || (state == kPlayerPausedWithoutCallbacks && s_PauseState == kPlayerFullyPaused))
        return;
    if (!AreGlobalManagersLoaded())
        return;

    bool paused = state != kPlayerRunning;
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(paused);
    if (IOptionalModule* module = GetIOptionalModule())
        module->SetApplicationPause(paused);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetPause(state == kPlayerFullyPaused);
    GetEngineGraphics().ScreenPauseChanged(state == kPlayerFullyPaused);

    // Stored before the callbacks run, so a callback that calls GetPlayerPause sees the new state,
    // and one that requests the same state returns early.
    s_PauseState = state;
    if (runCallbacks && state != kPlayerPausedWithoutCallbacks)
        GlobalCallbacks::Get().pauseStateChanged.Invoke(state == kPlayerFullyPaused);
}

PlayerPauseState GetPlayerPause()
{
    return s_PauseState;
}

void SetPlayerPauseStateDirectly(PlayerPauseState state)
{
    // Later transitions are compared with this value, so requesting the same state through
    // SetPlayerPauseState then does nothing.
    s_PauseState = state;
}

void SetPlayerFocus(bool hasFocus)
{
    if (!AreGlobalManagersLoaded())
        return;
    MessageData data;
    data.SetData(hasFocus, &PlainType::Bool);
    SendMessageToAllActiveGameObjects(kOnApplicationFocusMessage, data);
}

void OnLowMemory()
{
    GlobalCallbacks::Get().lowMemory.Invoke();
    if (GetGameManagerAt(kScriptDomainManagerSlot) == nullptr)
        return;
    ScriptingInvocation invocation(GetCoreScriptingClasses()->applicationCallLowMemory);
    invocation.Invoke();
}
