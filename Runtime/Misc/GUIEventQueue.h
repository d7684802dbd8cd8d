#pragma once

// The queue of input events waiting for the immediate-mode GUI: the input
// manager appends the mouse events it makes from touches and the key events
// of the keyboard, the GUI takes them from the front or removes those it
// used, and the player loop empties the queue at the end of every frame.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Vector2.h"

enum InputEventType : int32_t
{
    kInputEventMouseDown = 0,
    kInputEventMouseUp = 1,
    kInputEventMouseMove = 2,
    kInputEventMouseDrag = 3,
    kInputEventKeyDown = 4,
    kInputEventKeyUp = 5,
    kInputEventScrollWheel = 6,
    kInputEventRepaint = 7,
    kInputEventLayout = 8,
    kInputEventDragUpdated = 9,
    kInputEventDragPerform = 10,
    kInputEventIgnore = 11,
    kInputEventUsed = 12,
    kInputEventValidateCommand = 13,
    kInputEventExecuteCommand = 14,
    kInputEventDragExited = 15,
    kInputEventContextClick = 16,
    kInputEventMouseEnterWindow = 20,
    kInputEventMouseLeaveWindow = 21,
};

// Modifier bits of an event.
inline constexpr int32_t kInputEventShiftModifier = 1 << 0;
inline constexpr int32_t kInputEventControlModifier = 1 << 1;
inline constexpr int32_t kInputEventAltModifier = 1 << 2;
inline constexpr int32_t kInputEventCommandModifier = 1 << 3;

struct InputEvent
{
    // A fresh event of the display: type "ignore", everything else 0.
    explicit InputEvent(int32_t display = 0) : displayIndex(display) {}

    int32_t type = kInputEventIgnore;
    int32_t modifiers = 0;
    // y downwards.
    Vector2f mousePosition{0.0f, 0.0f};
    Vector2f delta{0.0f, 0.0f};
    int32_t button = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    int32_t displayIndex = 0;
    // Empty when the event carries no command.
    core::string commandName;
    // Kept for the input manager; copied with the record.
    uint8_t inputFlag = 0;
};

class GUIEventQueue
{
public:
    void PushBack(const InputEvent& event) { m_Events.push_back(event); }
    // Copies the front event out and removes it; false when the queue is empty.
    bool PopFront(InputEvent& out);
    size_t GetCount() const { return m_Events.size(); }
    // Index below GetCount().
    const InputEvent& GetAt(size_t index) const { return m_Events[index]; }
    // Nothing for an index past the end.
    void RemoveAt(size_t index);
    // The event queued last for the display, or null.
    const InputEvent* FindLastEventOfDisplay(int32_t display) const;
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent, stl_allocator<InputEvent, kMemInputId>> m_Events;
};

// The process's queue, made on first use and freed by the runtime cleanup.
GUIEventQueue& GetGUIEventQueue();
