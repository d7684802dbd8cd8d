/*
 * Turns pause, resume and display changes from the platform into engine state and script messages.
 * A message can go out at once from FenraPause, or be queued as a pending flag that
 * DeliverPendingApplicationEvents sends on the next player-loop pass. The queued flag links the
 * two routes, so that a pause announced through the queue is not announced again when FenraPause
 * changes the state. All flags are plain variables without locking.
 */
#include "Classes/PlatformPauseEvents.h"

#include <cstdio>

#include "Classes/PlatformDisplayList.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/PlainTypes.h"

namespace
{
bool s_PauseMessageQueued = false;
bool s_PauseMessagePending = false;
bool s_ResumeMessagePending = false;
bool s_DisplayListChanged = false;

void WarnOffMainThread()
{
    if (!CurrentThread::IsMainThread())
    {
        std::printf("Warning: Calling FenraPause functions should be done on the main thread!\n");
        std::fflush(stdout);
    }
}

void SendApplicationPause(bool paused)
{
    MessageData data;
    data.SetData(paused, &PlainType::Bool);
    SendMessageToAllActiveGameObjects(kOnApplicationPauseMessage, data);
}
}

bool IsPlayerPaused()
{
    return GetPlayerPause() == kPlayerFullyPaused;
}

void FenraPause(int pause)
{
    WarnOffMainThread();
    // After QueuePauseMessage the pending flag carries the message, so only the state changes
    // here. Clearing the queued flag next makes a later FenraPause send its own message again.
    if (!s_PauseMessageQueued)
        SendApplicationPause(pause == 1);
    s_PauseMessageQueued = false;
    SetPlayerPauseState(pause != 0 ? kPlayerFullyPaused : kPlayerRunning, true);
    // The preferences are written out by their flush point on the pause change.
}

void QueuePauseMessage()
{
    WarnOffMainThread();
    // Refused while a resume message is still pending, so a quick change back and forth does not
    // queue both. The queued flag then stays as it was.
    if (GetPlayerPause() != kPlayerFullyPaused && !IsResumeMessagePending())
    {
        s_PauseMessageQueued = true;
        RequestPauseMessage();
    }
}

void QueueResumeMessage()
{
    WarnOffMainThread();
    if (GetPlayerPause() == kPlayerFullyPaused && !IsPauseMessagePending())
    {
        s_PauseMessageQueued = true;
        RequestResumeMessage();
    }
}

void PlatformSetPlayerFocus(bool hasFocus)
{
    SetPlayerFocus(hasFocus);
}

void PlatformLowMemory()
{
    OnLowMemory();
}

void RequestPauseMessage()
{
    s_PauseMessagePending = true;
}

void RequestResumeMessage()
{
    s_ResumeMessagePending = true;
}

bool IsPauseMessagePending()
{
    return s_PauseMessagePending;
}

bool IsResumeMessagePending()
{
    return s_ResumeMessagePending;
}

void MarkDisplayListChanged()
{
    s_DisplayListChanged = true;
}

bool IsDisplayListChanged()
{
    return s_DisplayListChanged;
}

void DeliverPendingApplicationEvents()
{
    if (s_DisplayListChanged)
    {
        // Each flag is cleared before its handler runs; a request raised inside the handler is
        // therefore kept instead of being wiped afterwards.
        s_DisplayListChanged = false;
        FireDisplaysUpdated();
    }
    // If both messages were requested directly, scripts get true and then false, ending in the
    // resumed state.
    if (s_PauseMessagePending)
    {
        s_PauseMessagePending = false;
        SendApplicationPause(true);
    }
    if (s_ResumeMessagePending)
    {
        s_ResumeMessagePending = false;
        SendApplicationPause(false);
    }
}

void InstallPlatformPlayerLoopCalls()
{
    GetPlayerLoopSubsystemCalls().deliverApplicationEvents = &DeliverPendingApplicationEvents;
}

void ResetPlatformPauseEvents()
{
    s_PauseMessageQueued = false;
    s_PauseMessagePending = false;
    s_ResumeMessagePending = false;
    s_DisplayListChanged = false;
}
