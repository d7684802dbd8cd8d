/*
 * Decides which event type a control gets to see, from the enabled flag, the clip state's
 * mouseInside and the hot control. It reads mouseInside as the last GUIClipState::Apply left it,
 * so the answer can change with each push or pop. The event itself is not modified.
 */
#include "Runtime/IMGUI/GUIEvents.h"

#include "Runtime/IMGUI/GUIState.h"

namespace
{
bool IsMouseType(int32_t type)
{
    return type == kInputEventMouseDown || type == kInputEventMouseUp || type == kInputEventMouseMove ||
           type == kInputEventMouseDrag || type == kInputEventMouseEnterWindow || type == kInputEventMouseLeaveWindow;
}
}

int32_t GetEventType(const GUIState& state, const InputEvent& event)
{
    const int32_t type = event.type;
    // A disabled GUI still lays out and repaints, but sees no input.
    if (state.enabled == 0)
        return type == kInputEventRepaint || type == kInputEventLayout || type == kInputEventUsed ? type
                                                                                                 : kInputEventIgnore;
    if (state.clipState.mouseInside)
        return type;
    // Outside the clip, presses, releases, drops and context clicks are hidden, while moves, drags
    // and keys pass.
    switch (type)
    {
        case kInputEventMouseDown:
        case kInputEventMouseUp:
        case kInputEventDragUpdated:
        case kInputEventDragPerform:
        case kInputEventContextClick: return kInputEventIgnore;
        default: return type;
    }
}

int32_t GetEventTypeForControl(const GUIState& state, const InputEvent& event, int32_t controlID)
{
    const int32_t hot = state.shared->hotControl;
    if (hot == 0)
        return GetEventType(state, event);
    const int32_t type = event.type;
    // Relies on the enum's numbering: types above this one pass even when the GUI is disabled.
    if (type > kInputEventMouseLeaveWindow)
        return type;
    const bool enabled = state.enabled != 0;
    const bool inside = state.clipState.mouseInside;
    // With control 5 hot and the mouse outside, 5 still receives the mouse up that ends its drag,
    // while control 6 gets ignore.
    if (IsMouseType(type))
        return enabled && (inside || controlID == hot) ? type : kInputEventIgnore;
    if (type == kInputEventKeyDown || type == kInputEventKeyUp || type == kInputEventScrollWheel)
        return enabled && (inside || controlID == hot || controlID == state.keyboardControl) ? type
                                                                                               : kInputEventIgnore;
    return type;
}

bool PopEvent(InputEvent& event)
{
    return GetGUIEventQueue().PopFront(event);
}
