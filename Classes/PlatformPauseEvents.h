#pragma once

// The platform layer's entry points into the engine's pause, focus and
// low-memory handling, and the one-shot application events that the next
// player-loop pass delivers. Main thread: other threads only get a warning.

// The player pause state is 2 (fully paused).
bool IsPlayerPaused();
// Pauses (non-zero) or resumes the player. Sends "OnApplicationPause" unless
// the message was already queued for the frame (QueuePauseMessage).
void FenraPause(int pause);
// Queues "OnApplicationPause" true for the next player-loop pass (when not
// paused and no resume message is pending), and false (when paused and no pause message is pending).
void QueuePauseMessage();
void QueueResumeMessage();
void PlatformSetPlayerFocus(bool hasFocus);
void PlatformLowMemory();

// The one-shot application events of the screen manager's group.
void RequestPauseMessage();
void RequestResumeMessage();
bool IsPauseMessagePending();
bool IsResumeMessagePending();
// The next pass announces the changed display list (FireDisplaysUpdated).
void MarkDisplayListChanged();
bool IsDisplayListChanged();
// The player-loop phase: the display-list change, then the pending pause, then resume message, each once.
void DeliverPendingApplicationEvents();

// Installs DeliverPendingApplicationEvents as the player loop's phase.
void InstallPlatformPlayerLoopCalls();
// Clears the flags (a new application controller starts from none).
void ResetPlatformPauseEvents();
