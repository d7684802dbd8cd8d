#pragma once

// The event type a control sees: filtered by the GUI's enabled flag, by
// whether the mouse is inside what can be seen of the innermost clip, and by
// the hot and keyboard controls; and the record operations of GUI events.

#include <cstdint>

#include "Runtime/Misc/GUIEventQueue.h"

struct GUIState;

// The type of controls that do not name themselves.
int32_t GetEventType(const GUIState& state, const InputEvent& event);
// The type the control with the id sees.
int32_t GetEventTypeForControl(const GUIState& state, const InputEvent& event, int32_t controlID);
inline void UseEvent(InputEvent& event)
{
    event.type = kInputEventUsed;
}
// The oldest queued event into the record and out of the queue; false (the record unchanged) when empty.
bool PopEvent(InputEvent& event);
