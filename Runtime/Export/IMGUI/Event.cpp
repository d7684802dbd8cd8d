/*
 * Wraps a native GUI event record in a managed object and answers questions about its type,
 * modifiers, key, mouse position or command. The accessors forward to engine internal calls
 * through function-local static handles, so the object keeps a native pointer and no copy of the
 * values. Two class statics steer the rest: a master event created on first demand, and the
 * current event, which falls back to the master. Making a non-null event current also hands its
 * native pointer to the engine, so both sides look at the same record. Equality, hashing and text
 * are computed here from the accessors.
 */
#include "Runtime/Export/IMGUI/Event.h"

#include <string>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraEngine
{
namespace
{
using orrery::InternalCall;

bool IsKeyType(EventType type)
{
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

// Works on raw codes because the mouse types are not contiguous: 0 to 3 are press, release, move
// and drag, 16 is ContextClick, 20 and 21 are window enter and leave. ScrollWheel (6) and the
// drag-and-drop types 9, 10 and 15 do not count as mouse events.
bool IsMouseType(EventType type)
{
    const int32_t code = static_cast<int32_t>(type);
    return (code >= 0 && code <= 3) || code == 16 || code == 20 || code == 21;
}

// Masked out when events are compared: Shift with caps lock is 33, and 33 & ~32 leaves 1, the same
// as Shift alone.
constexpr int32_t kLockModifier = static_cast<int32_t>(EventModifiers::CapsLock);
}

Event::Statics& Event::GetStatics()
{
    // The class's static storage is viewed as a Statics, so the order of that struct's fields has
    // to match the storage layout.
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Event>()));
}

void Event::Construct()
{
    Init(0);
}

void Event::Construct(int32_t displayIndex)
{
    Init(displayIndex);
}

void Event::Finalize()
{
    // Acts as a finally block: the base finalizer runs whether or not Cleanup throws, and a thrown
    // exception still travels on.
    try
    {
        Cleanup();
    }
    catch (...)
    {
        orrery::Object::Finalize();
        throw;
    }
    orrery::Object::Finalize();
}

void Event::Init(int32_t displayIndex)
{
    static InternalCall<void(Event*, int32_t)> s_Call("FenraEngine.Event::Init(System.Int32)");
    s_Call(this, displayIndex);
}

void Event::Cleanup()
{
    static InternalCall<void(Event*)> s_Call("FenraEngine.Event::Cleanup()");
    s_Call(this);
}

Vector2 Event::Internal_GetMousePosition()
{
    static InternalCall<void(Event*, Vector2*)> s_Call(
        "FenraEngine.Event::Internal_GetMousePosition(FenraEngine.Vector2&)");
    Vector2 position{0.0f, 0.0f};
    s_Call(this, &position);
    return position;
}

Vector2 Event::get_mousePosition()
{
    return Internal_GetMousePosition();
}

Vector2 Event::get_delta()
{
    static InternalCall<void(Event*, Vector2*)> s_Call("FenraEngine.Event::Internal_GetMouseDelta(FenraEngine.Vector2&)");
    Vector2 delta{0.0f, 0.0f};
    s_Call(this, &delta);
    return delta;
}

EventType Event::get_type()
{
    static InternalCall<int32_t(Event*)> s_Call("FenraEngine.Event::get_type()");
    return static_cast<EventType>(s_Call(this));
}

EventType Event::get_rawType()
{
    static InternalCall<int32_t(Event*)> s_Call("FenraEngine.Event::get_rawType()");
    return static_cast<EventType>(s_Call(this));
}

EventType Event::GetTypeForControl(int32_t controlID)
{
    static InternalCall<int32_t(Event*, int32_t)> s_Call("FenraEngine.Event::GetTypeForControl(System.Int32)");
    return static_cast<EventType>(s_Call(this, controlID));
}

EventModifiers Event::get_modifiers()
{
    static InternalCall<int32_t(Event*)> s_Call("FenraEngine.Event::get_modifiers()");
    return static_cast<EventModifiers>(s_Call(this));
}

char16_t Event::get_character()
{
    static InternalCall<char16_t(Event*)> s_Call("FenraEngine.Event::get_character()");
    return s_Call(this);
}

orrery::String* Event::get_commandName()
{
    static InternalCall<orrery::String*(Event*)> s_Call("FenraEngine.Event::get_commandName()");
    return s_Call(this);
}

int32_t Event::get_keyCode()
{
    static InternalCall<int32_t(Event*)> s_Call("FenraEngine.Event::get_keyCode()");
    return s_Call(this);
}

bool Event::get_shift()
{
    return (static_cast<int32_t>(get_modifiers()) & static_cast<int32_t>(EventModifiers::Shift)) != 0;
}

void Event::set_displayIndex(int32_t displayIndex)
{
    static InternalCall<void(Event*, int32_t)> s_Call("FenraEngine.Event::set_displayIndex(System.Int32)");
    s_Call(this, displayIndex);
}

bool Event::get_isKey()
{
    return IsKeyType(get_type());
}

bool Event::get_isMouse()
{
    return IsMouseType(get_type());
}

void Event::Internal_Use()
{
    static InternalCall<void(Event*)> s_Call("FenraEngine.Event::Internal_Use()");
    s_Call(this);
}

void Event::Use()
{
    const EventType type = get_type();
    // These two types only earn a warning; the event is still passed to Internal_Use below.
    if (type == EventType::Repaint || type == EventType::Layout)
    {
        const char* name = type == EventType::Repaint ? "Repaint" : "Layout";
        Debug::LogWarning(orrery::String::New((std::string("Event.Use() should not be called for events of type ") +
                                               name)
                                                  .c_str()));
    }
    Internal_Use();
}

bool Event::PopEvent(Event* outEvent)
{
    static InternalCall<int32_t(Event*)> s_Call("FenraEngine.Event::PopEvent(FenraEngine.Event)");
    return s_Call(outEvent) != 0;
}

void Event::Internal_SetNativeEvent(void* pointer)
{
    static InternalCall<void(void*)> s_Call("FenraEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
    s_Call(pointer);
}

Event* Event::get_current()
{
    return GetStatics().s_Current;
}

void Event::set_current(Event* value)
{
    Statics& statics = GetStatics();
    // Null selects the master event instead of clearing the current one. Before a master exists
    // the result is still null, and the engine's native event is then left as it was.
    statics.s_Current = value != nullptr ? value : statics.s_MasterEvent;
    if (statics.s_Current != nullptr)
        Internal_SetNativeEvent(statics.s_Current->m_Ptr);
}

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    Statics& statics = GetStatics();
    // The master is built on the first call and reused afterwards, so its identity stays the same
    // from one GUI event to the next.
    if (statics.s_MasterEvent == nullptr)
    {
        Event* master = orrery::New<Event>();
        master->Construct(displayIndex);
        statics.s_MasterEvent = master;
    }
    // A reused master may still carry the display of the previous call, so the index is set each
    // time.
    statics.s_MasterEvent->set_displayIndex(displayIndex);
    statics.s_Current = statics.s_MasterEvent;
    Internal_SetNativeEvent(statics.s_MasterEvent->m_Ptr);
}

int32_t Event::GetHashCode()
{
    // Key events hash by key code, mouse events by position, and the remaining types start from 1.
    // A key code of 97 with Control (2) gives 97 * 37 = 3589, and 3589 | 2 = 3591.
    int32_t hash = 1;
    if (get_isKey())
        hash = get_keyCode();
    if (get_isMouse())
        hash = get_mousePosition().GetHashCode();
    return (hash * 37) | static_cast<int32_t>(get_modifiers());
}

bool Event::Equals(orrery::Object* other)
{
    if (other == nullptr)
        return false;
    // The identity test has to come before the type tests: a Repaint event equals itself here,
    // although two separate Repaint events end at the final false.
    if (other == this)
        return true;
    if (other->GetClass() != GetClass())
        return false;
    Event* event = static_cast<Event*>(other);
    if (get_type() != event->get_type() ||
        (static_cast<int32_t>(get_modifiers()) & ~kLockModifier) !=
            (static_cast<int32_t>(event->get_modifiers()) & ~kLockModifier))
        return false;
    // From here both events have the same type, so testing this one's kind covers both.
    if (get_isKey())
        return get_keyCode() == event->get_keyCode();
    if (get_isMouse())
        return get_mousePosition() == event->get_mousePosition();
    return false;
}

orrery::String* Event::ToString()
{
    const EventType type = get_type();
    std::string text = "Event:" + std::to_string(static_cast<int32_t>(type));
    if (get_isKey())
    {
        // A key event without a character omits that part, so the text reads for example "Event:4
        // Modifiers:0 KeyCode:97".
        if (get_character() != 0)
            text += " Character:" + std::to_string(static_cast<int32_t>(get_character()));
        text += " Modifiers:" + std::to_string(static_cast<int32_t>(get_modifiers())) +
                " KeyCode:" + std::to_string(get_keyCode());
    }
    else if (get_isMouse())
    {
        const Vector2 position = get_mousePosition();
        text += " Position:(" + std::to_string(position.x) + ", " + std::to_string(position.y) +
                ") Modifiers:" + std::to_string(static_cast<int32_t>(get_modifiers()));
    }
    else if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
    {
        text += " Command:" + get_commandName()->ToUtf8();
    }
    return orrery::String::New(text.c_str());
}
}
