#pragma once

// The touch table: 128 slots, one per finger, each with a finger id fixed for
// the slot. System touch events fold into it between frames; once per frame,
// before the player loop, its live slots are copied into the snapshot that
// the engine reads during the frame. A touch that begins and ends between two
// frames shows as began in one snapshot and as its end in the next; a finger
// that sends nothing in a frame is stationary; one that vanishes from the
// event's touches without an end is cancelled. Main thread only.

#include <cstdint>

#include "Platform/Host/HostTouch.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"

constexpr int kMaxTouchCount = 128;

// The engine view's handler of began, moved, ended and cancelled events alike.
void UpdateTouchTable(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches);
// Once a frame, from PreparePlayerFrameInput; then the mouse simulation and the game controllers.
void BuildTouchSnapshot();
// The frame's input step: nothing while the player is paused; the first such
// frame resets the touch input; then the motion sensors and the snapshot.
void PreparePlayerFrameInput(int contentOrientation);

// Frame number 1 and a reset table; installs the snapshot as the input manager's and the bindings' source.
void ResetTouchInput();
void ResetTouchTable();
// At the engine's shutdown: the table is reset, the sources uninstalled and the
// device-orientation notifications stopped.
void ShutdownTouchInput();

uint32_t GetTouchCount();
// True and the record copied for an index below the count; else false and nothing copied.
bool GetTouch(uint32_t index, TouchRecord& out);
// Snapshot touches with a touch object, not ended or cancelled, and not indirect.
uint32_t GetActiveTouchCount();
bool IsTouchPressureSupported();
bool IsMultiTouchEnabled();
inline bool IsMousePresent() { return false; }

enum ViewTouchHandling
{
    kViewTouchesIgnored = 0,
    kViewTouchesInMainView = 1,
};
// Takes the view out of both sets, then mode 1 measures its touches in the
// main engine view and mode 0 drops them; any other mode does neither.
void SetViewTouchHandling(const PlatformHost::HostView* view, int mode);
