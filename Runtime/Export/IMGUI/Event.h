#pragma once

// FenraEngine.Event of "FenraEngine.IMGUIModule.dll": one GUI event (a mouse
// button, a key, a repaint, a layout pass), read from its native record
// through internal calls. The module makes the master event current for
// every event it sends through OnGUI.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
    MouseEnterWindow = 20,
    MouseLeaveWindow = 21,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

class Event : public orrery::Object
{
public:
    void* m_Ptr;

    void Construct();
    void Construct(int32_t displayIndex);
    void Finalize() override;

    Vector2 get_mousePosition();
    Vector2 get_delta();
    EventType get_type();
    EventType get_rawType();
    EventType GetTypeForControl(int32_t controlID);
    EventModifiers get_modifiers();
    char16_t get_character();
    orrery::String* get_commandName();
    int32_t get_keyCode();
    bool get_shift();
    void set_displayIndex(int32_t displayIndex);
    bool get_isKey();
    bool get_isMouse();
    void Use();
    // The oldest queued input event into this one; false when none is queued.
    static bool PopEvent(Event* outEvent);

    static Event* get_current();
    static void set_current(Event* value);
    // The engine's call before every GUI event of the display.
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);

    int32_t GetHashCode() override;
    bool Equals(orrery::Object* other) override;
    orrery::String* ToString() override;

    struct Statics
    {
        Event* s_Current;
        Event* s_MasterEvent;
    };

private:
    void Init(int32_t displayIndex);
    void Cleanup();
    Vector2 Internal_GetMousePosition();
    void Internal_Use();
    static void Internal_SetNativeEvent(void* pointer);
    static Statics& GetStatics();
};
}
