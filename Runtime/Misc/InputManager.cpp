/*
 * Turns key, touch and joystick state into named axis values and feeds mouse and key events to the
 * GUI queue. SetKeyState, SetJoystickAxis and SimulateMouseFromTouches record the state,
 * InputUpdate steps the axes from it, and ClearFrameInput drops what counts for a single frame.
 * State therefore has to be recorded before InputUpdate and cleared after its last reader. The
 * axes are also the manager's serialized data, and older data gains the UI axes on load.
 */
#include "Runtime/Misc/InputManager.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/GUIEventQueue.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord InputManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<InputManager>,
                                                          .className = "InputManager",
                                                          .persistentTypeID = 13,
                                                          .size = sizeof(InputManager)};

void RegisterClass_InputManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&InputManager::s_ClassTypeRecord});
}

// For callers that know the manager exists: the pointer is dereferenced without a test.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}

namespace
{
constexpr int kInputManagerVersion = 2;
// The stored data of this version and older lack the UI axes.
constexpr int kVersionWithoutUIAxes = 1;
// Compared with a squared length, so it stands for a movement of 0.001.
constexpr float kMouseMoveThreshold = 0.000001f;
// The mouse position of a touch simulation that met a cancelled touch, and of the release event after a lift.
constexpr float kFarAway = FLT_MAX;

constinit const InputPlatformSource* s_PlatformSource = nullptr;
RuntimeStatic<CursorState> s_CursorState(kMemInput, "Input", "CursorState", kRuntimeStaticCreateOnFirstUse);

// 32-bit FNV-1a over the name's bytes. Two names can share a hash, so the lookups use it only to
// skip mismatches quickly and confirm a hit with strcmp.
uint32_t HashAxisName(const char* name)
{
    uint32_t hash = 2166136261u;
    for (; *name != '\0'; ++name)
        hash = (hash ^ static_cast<uint8_t>(*name)) * 16777619u;
    return hash;
}

// One row of the built-in axes, with keys by name; AppendAxes turns the names into codes. The
// tables fill the fields by position, so their order must match the rows.
struct DefaultAxis
{
    const char* name;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    int32_t type;
    int32_t axis;
};

// A name may occur twice, once for the keyboard and once for a joystick: GetAxisRaw then answers
// the stronger axis and GetButtonDown tests both. Gravity and sensitivity of 1000 make an axis act
// as a switch: a frame of 0.016 s moves the value by 16, which the limit cuts to 1.
constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", "right", "left", "d", "a", 3, 0.001f, 3, true, false, kInputAxisKeyOrButton, 0},
    {"Vertical", "up", "down", "w", "s", 3, 0.001f, 3, true, false, kInputAxisKeyOrButton, 0},
    {"Fire1", "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Fire2", "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Fire3", "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Jump", "space", "", "", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Mouse X", "", "", "", "", 0, 0, 0.1f, false, false, kInputAxisMouseMovement, 0},
    {"Mouse Y", "", "", "", "", 0, 0, 0.1f, false, false, kInputAxisMouseMovement, 1},
    {"Mouse ScrollWheel", "", "", "", "", 0, 0, 0.1f, false, false, kInputAxisMouseMovement, 2},
    {"Horizontal", "", "", "", "", 0, 0.19f, 1, false, false, kInputAxisJoystick, 0},
    {"Vertical", "", "", "", "", 0, 0.19f, 1, false, true, kInputAxisJoystick, 1},
    {"Fire1", "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Fire2", "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Fire3", "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Jump", "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
};

// Kept apart from the table above because TransferConvertingRead adds these rows alone to older
// data.
constexpr DefaultAxis kUIAxes[] = {
    {"Submit", "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Submit", "enter", "", "space", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
    {"Cancel", "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, kInputAxisKeyOrButton, 0},
};

// Appends one axis per row without looking for axes already there, so calling it twice with a
// table doubles its axes.
template<size_t Count>
void AppendAxes(dynamic_array<InputAxis>& axes, const DefaultAxis (&table)[Count])
{
    for (const DefaultAxis& row : table)
    {
        InputAxis& axis = axes.emplace_back(row.name);
        axis.positiveKey = GetKeyCodeForName(row.positive);
        axis.negativeKey = GetKeyCodeForName(row.negative);
        axis.altPositiveKey = GetKeyCodeForName(row.altPositive);
        axis.altNegativeKey = GetKeyCodeForName(row.altNegative);
        axis.gravity = row.gravity;
        axis.dead = row.dead;
        axis.sensitivity = row.sensitivity;
        axis.snap = row.snap;
        axis.invert = row.invert;
        axis.type = row.type;
        axis.axis = row.axis;
    }
}

// Codes 1 to 669 name keys; 0 is no key and never held.
bool IsKeyCode(int code)
{
    return code > 0 && code < kKeyCodeCount;
}

// Code 303 lies in word 9, bit 15: 303 >> 5 is 9 and 303 & 31 is 15. The range is not checked
// here; callers test IsKeyCode first or pass a fixed code.
bool TestBit(const uint32_t* bits, int code)
{
    return (bits[code >> 5] & (1u << (code & 31))) != 0;
}

void SetBit(uint32_t* bits, int code, bool value)
{
    const uint32_t mask = 1u << (code & 31);
    if (value)
        bits[code >> 5] |= mask;
    else
        bits[code >> 5] &= ~mask;
}

template<size_t WordCount>
bool AnyBitSet(const uint32_t (&bits)[WordCount])
{
    for (uint32_t word : bits)
    {
        if (word != 0)
            return true;
    }
    return false;
}
}

void SetInputPlatformSource(const InputPlatformSource* source)
{
    // Only the pointer is kept, so the source must outlive its use here. With null, the touch
    // simulation sees no touches and a screen height of 0.
    s_PlatformSource = source;
}

// InputAxis -------------------------------------------------------------------

void InputAxis::SetName(const char* axisName)
{
    name = axisName;
    UpdateNameHash();
}

// Has to run after each change of the name: the lookups compare the hash before the text, so an
// axis with an outdated hash is not found.
void InputAxis::UpdateNameHash()
{
    nameHash = HashAxisName(name.c_str());
}

// Steps the axis by dt seconds. A key axis keeps its value between calls and moves it towards the
// held side, while mouse and joystick axes compute theirs anew each time.
void InputAxis::Update(const InputManager& input, float dt)
{
    // Without this test, a stored type that is none of the three would be handled as a joystick
    // axis.
    if (type != kInputAxisKeyOrButton && type != kInputAxisMouseMovement && type != kInputAxisJoystick)
        return;
    // The update works on the un-inverted value.
    if (invert)
        value = -value;

    if (type == kInputAxisKeyOrButton)
    {
        const bool positiveHeld = input.GetKey(positiveKey) || input.GetKey(altPositiveKey);
        const bool negativeHeld = input.GetKey(negativeKey) || input.GetKey(altNegativeKey);
        rawValue = 0.0f;
        // With both sides held the value stays where it is, neither growing nor falling back, and
        // rawValue is 0.
        if (positiveHeld && negativeHeld)
        {
        }
        else if (positiveHeld)
        {
            // With snap, a press against the current direction spends this update on the jump to
            // 0; growth starts with the next one.
            if (snap && value < 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                // Gravity helps only while the value is still on the wrong side. From -0.5 with
                // sensitivity 3, gravity 3 and dt 0.1, the first step gives -0.2 and the second
                // 0.1.
                value += dt * sensitivity;
                if (value < 0.0f)
                    value += dt * gravity;
            }
            value = std::fmin(value, 1.0f);
            rawValue = 1.0f;
        }
        else if (negativeHeld)
        {
            // Mirror image of the positive side, with -1 as the limit.
            if (snap && value > 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                value -= dt * sensitivity;
                if (value > 0.0f)
                    value -= dt * gravity;
            }
            value = std::fmax(value, -1.0f);
            rawValue = -1.0f;
        }
        else if (gravity != 0.0f)
        {
            // With no key held the value falls back and stops at 0 instead of swinging past it:
            // 0.2 less 0.1 * 3 would be -0.1 and becomes 0. With gravity 0 the value stays.
            if (value > 0.0f)
                value = std::fmax(value - dt * gravity, 0.0f);
            else if (value < 0.0f)
                value = std::fmin(value + dt * gravity, 0.0f);
        }
    }
    else if (type == kInputAxisMouseMovement)
    {
        const Vector2f& delta = input.GetMouseDelta();
        const Vector2f& scroll = input.GetMouseScrollDelta();
        // Axis 3 is the horizontal scroll. Numbers other than 0, 1 and 3 read the vertical scroll,
        // as "Mouse ScrollWheel" does with 2.
        const float movement = axis == 0 ? delta.x : axis == 1 ? delta.y : axis == 3 ? scroll.x : scroll.y;
        rawValue = movement;
        // Not multiplied by dt, since the delta is a distance and not a speed, and not limited to
        // the range -1 to 1.
        value = movement * sensitivity;
    }
    else
    {
        // Joystick number 0 reads the row that MergeJoysticks builds from the other rows. A number
        // or axis out of range reads 0.
        rawValue = input.GetJoystickAxis(joystickNumber, axis);
        // What lies beyond the dead zone is stretched to the full range, so the value does not
        // jump at the edge. With dead 0.19 and sensitivity 1, a reading of 0.19 gives 0, 0.595
        // gives 0.5 and 1 gives 1.
        const float scaled = rawValue * sensitivity;
        if (scaled > 1.0f)
            value = 1.0f;
        else if (scaled < -1.0f)
            value = -1.0f;
        // A dead zone of the whole range (stored data) leaves nothing to rescale.
        else if ((-dead < scaled && scaled < dead) || !(dead < 1.0f))
            value = 0.0f;
        else if (scaled > 0.0f)
            value = (scaled - dead) / (1.0f - dead);
        else
            value = -((-scaled - dead) / (1.0f - dead));
    }

    // value was flipped on entry and is now flipped back; rawValue was set afresh above and needs
    // just this one flip.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

// InputManager ----------------------------------------------------------------

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Axes(kMemInput)
{
    AddDefaultAxes();
}

void InputManager::AddDefaultAxes()
{
    AppendAxes(m_Axes, kDefaultAxes);
    AddUIAxes();
}

void InputManager::AddUIAxes()
{
    AppendAxes(m_Axes, kUIAxes);
}

void InputManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ResetInputAxes();
}

void InputManager::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    // AddDefaultAxes only appends, so without clearing first the constructor's axes would stay and
    // the list would double.
    m_Axes.clear();
    m_CompositionString.clear();
    AddDefaultAxes();
}

// Records a change of a key or mouse button. The down and up bits are set only when the state
// really changes, so repeated reports of a held key are no new presses. A press and release within
// one frame leave both bits set.
void InputManager::SetKeyState(int code, bool down)
{
    if (code == 0)
        return;
    if (!IsKeyCode(code))
    {
        ErrorString(FormatString("Key code %d is out of range: key codes are 1 to %d.", code, kKeyCodeCount - 1));
        return;
    }
    // Read before the bit is overwritten below, because the down and up bits and the queued event
    // depend on the former state.
    const bool held = TestBit(m_CurrentKeyState, code);
    if (down && !held)
        SetBit(m_KeysDownThisFrame, code, true);
    else if (!down && held)
        SetBit(m_KeysUpThisFrame, code, true);
    // Has to come before QueueKeyEvent, which takes the modifiers from this state: the press of a
    // shift key queues an event that already carries the shift modifier.
    SetBit(m_CurrentKeyState, code, down);
    // Codes from kFirstMouseButtonKeyCode on make no key event; the touch simulation queues mouse
    // events for its buttons itself.
    if (down != held && code < kFirstMouseButtonKeyCode)
        QueueKeyEvent(code, down);
}

void InputManager::QueueKeyEvent(int code, bool down)
{
    // Each modifier with its right and left keys' codes.
    constexpr struct
    {
        int32_t modifier;
        int rightKey, leftKey;
    } kModifierKeys[] = {{kInputEventShiftModifier, 303, 304},
                         {kInputEventControlModifier, 305, 306},
                         {kInputEventAltModifier, 307, 308},
                         {kInputEventCommandModifier, 309, 310}};
    InputEvent event(0);
    event.type = down ? kInputEventKeyDown : kInputEventKeyUp;
    // A key press has no position of its own, so it carries the one InitMouseEvent stored last.
    event.mousePosition = m_LastGUIMousePosition;
    event.keyCode = static_cast<uint16_t>(code);
    // Printable keys type their own character.
    event.character = code >= 32 && code < 127 ? static_cast<uint16_t>(code) : 0;
    for (const auto& keys : kModifierKeys)
        if (TestBit(m_CurrentKeyState, keys.rightKey) || TestBit(m_CurrentKeyState, keys.leftKey))
            event.modifiers |= keys.modifier;
    GetGUIEventQueue().PushBack(event);
}

// The down bits are included so that a key pressed and released within one frame still counts as
// held in it; otherwise the axes would miss a short tap.
bool InputManager::GetKey(int code) const
{
    return IsKeyCode(code) && (TestBit(m_CurrentKeyState, code) || TestBit(m_KeysDownThisFrame, code));
}

bool InputManager::GetKeyDown(int code) const
{
    return IsKeyCode(code) && TestBit(m_KeysDownThisFrame, code);
}

bool InputManager::GetKeyUp(int code) const
{
    return IsKeyCode(code) && TestBit(m_KeysUpThisFrame, code);
}

// Mouse buttons count too, since they share the bit arrays with the keys.
bool InputManager::IsAnyKeyHeld() const
{
    return AnyBitSet(m_CurrentKeyState) || AnyBitSet(m_KeysDownThisFrame);
}

bool InputManager::IsAnyKeyDown() const
{
    return AnyBitSet(m_KeysDownThisFrame);
}

// Answers the value furthest from 0 among the axes of this name, with its sign, or 0 when there is
// none. On a tie the earlier axis wins: 1 from the first and -1 from the second give 1.
float InputManager::GetAxisRaw(const char* name) const
{
    const uint32_t hash = HashAxisName(name);
    float answer = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.nameHash != hash || std::strcmp(axis.name.c_str(), name) != 0)
            continue;
        // Only key axes answer their raw value; for the other types the result includes
        // sensitivity and, for joysticks, the dead zone.
        const float candidate = axis.type == kInputAxisKeyOrButton ? axis.rawValue : axis.value;
        if (std::fabs(candidate) > std::fabs(answer))
            answer = candidate;
    }
    return answer;
}

bool InputManager::GetButtonDown(const char* name) const
{
    const uint32_t hash = HashAxisName(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != kInputAxisKeyOrButton || axis.nameHash != hash || std::strcmp(axis.name.c_str(), name) != 0)
            continue;
        // The negative keys count as well. The key bits are read directly, so the answer does not
        // depend on InputUpdate having run.
        if (GetKeyDown(axis.positiveKey) || GetKeyDown(axis.negativeKey) || GetKeyDown(axis.altPositiveKey) ||
            GetKeyDown(axis.altNegativeKey))
            return true;
    }
    return false;
}

// A value written to row 0 lasts only until the next MergeJoysticks, which rebuilds that row from
// the others. Positions out of range are ignored.
void InputManager::SetJoystickAxis(int row, int axis, float value)
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[row][axis] = value;
}

float InputManager::GetJoystickAxis(int row, int axis) const
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[row][axis];
}

void InputManager::GetJoystickNames(dynamic_array<core::string>& names)
{
    names.clear();
}

void InputManager::MergeJoysticks()
{
    float* merged = m_JoystickAxes[0];
    // Without this reset a stick that returned to the centre would leave its old reading in row 0.
    for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        merged[axis] = 0.0f;
    for (int row = 1; row < kJoystickRowCount; ++row)
    {
        for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        {
            // The reading furthest from 0 wins and keeps its sign: 0.3 and -0.8 give -0.8. On a
            // tie the lower row stays.
            const float value = m_JoystickAxes[row][axis];
            if (std::fabs(value) > std::fabs(merged[axis]))
                merged[axis] = value;
        }
    }
}

void InputManager::InputUpdate()
{
    // Comes before the axes, which may read the merged row in their update.
    MergeJoysticks();
    const TimeManager* time = GetTimeManagerPtr();
    // With dt 0 key axes stand still except for the snap to 0, while mouse and joystick axes,
    // which do not use dt, still follow their devices.
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

// Ends the frame's input; held keys, joystick readings and axis values stay. If a call were left
// out, a press would count as new again in the next frame and the old mouse delta would be applied
// twice.
void InputManager::ClearFrameInput()
{
    for (uint32_t& word : m_KeysDownThisFrame)
        word = 0;
    for (uint32_t& word : m_KeysUpThisFrame)
        word = 0;
    m_MouseDelta = Vector2f::zero;
    m_ScrollDelta = Vector2f::zero;
    m_InputString.clear();
}

// Forgets held keys along with the axis values and sets no up bits. A key still down physically
// counts as released until it is reported again, and that report is then a new press.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    for (int word = 0; word < kKeyWordCount; ++word)
    {
        m_CurrentKeyState[word] = 0;
        m_KeysDownThisFrame[word] = 0;
        m_KeysUpThisFrame[word] = 0;
    }
    for (auto& row : m_JoystickAxes)
    {
        for (float& value : row)
            value = 0.0f;
    }
    m_MouseDelta = Vector2f::zero;
    m_ScrollDelta = Vector2f::zero;
}

// Makes mouse buttons, a mouse position and GUI mouse events from the touches by comparing them
// with what the previous call saw. m_SimulateMouseWithTouches governs only the buttons; position
// and events are made either way.
void InputManager::SimulateMouseFromTouches(int display)
{
    const InputPlatformSource* source = s_PlatformSource;

    // Held touches press mouse buttons 0 to 2.
    const int heldCount = source != nullptr ? source->GetHeldDirectTouchCount() : 0;
    bool held[3];
    for (int button = 0; button < 3; ++button)
    {
        // Filled even when the buttons are not simulated, because the GUI events below need it.
        held[button] = button < heldCount;
        if (!m_SimulateMouseWithTouches)
            continue;
        // A button is let go only if a touch held it in the previous call, so one pressed by
        // another source stays down. Going from two touches to one releases button 1 alone.
        if (held[button])
            SetKeyState(kFirstMouseButtonKeyCode + button, true);
        else if (button < m_PreviousHeldTouchCount)
            SetKeyState(kFirstMouseButtonKeyCode + button, false);
    }
    m_PreviousHeldTouchCount = heldCount;

    // The mouse sits at the mean of the snapshot's direct touches.
    const int touchCount = source != nullptr ? source->GetTouchCount() : 0;
    Vector2f sum = Vector2f::zero;
    for (int i = 0; i < touchCount; ++i)
    {
        InputTouch touch;
        if (!source->GetTouch(i, touch))
            break;
        if (touch.type == InputTouch::kIndirect)
            continue;
        if (touch.phase == InputTouch::kCanceled)
        {
            sum = Vector2f(kFarAway, kFarAway);
            break;
        }
        sum += touch.position;
    }
    // The events count the most taps among the first held touches.
    int clickCount = 1;
    for (int i = 0; i < heldCount && i < touchCount; ++i)
    {
        InputTouch touch;
        if (source->GetTouch(i, touch) && touch.tapCount > clickCount)
            clickCount = touch.tapCount;
    }
    // Without touches the mouse fields keep their contents, so movement recorded by another source
    // can still make a GUI event below.
    if (touchCount > 0)
    {
        m_MousePosition = sum / static_cast<float>(touchCount);
        // The last simulated position is kept apart from m_MousePosition, so touch positions are
        // compared only with each other.
        m_MouseDelta = m_MousePosition - m_LastSimulatedPosition;
        m_ScrollDelta = Vector2f::zero;
        m_LastSimulatedPosition = m_MousePosition;
    }

    const int screenHeight = source != nullptr ? source->GetScreenHeight() : 0;
    // Movement and scrolling are summed, so scrolling alone also queues an event.
    const float moved = m_MouseDelta.x * m_MouseDelta.x + m_MouseDelta.y * m_MouseDelta.y +
                        m_ScrollDelta.x * m_ScrollDelta.x + m_ScrollDelta.y * m_ScrollDelta.y;
    if (moved > kMouseMoveThreshold)
    {
        int32_t type = kInputEventMouseMove;
        int32_t button = 0;
        // A drag needs the touch to have been down in the previous call too; in the call where it
        // lands, the movement is still a plain move. When both buttons qualify, button 1 wins.
        if (held[0] && m_PreviousTouchHeld[0])
            type = kInputEventMouseDrag;
        if (held[1] && m_PreviousTouchHeld[1])
        {
            type = kInputEventMouseDrag;
            button = 1;
        }
        GetGUIEventQueue().PushBack(InitMouseEvent(display, type, button, clickCount, screenHeight));
    }
    // Queued after the move, so the GUI knows the new position before the press or release
    // arrives. A third touch presses its button but makes no event here.
    for (int button = 0; button < 2; ++button)
    {
        if (held[button] == m_PreviousTouchHeld[button])
            continue;
        GetGUIEventQueue().PushBack(InitMouseEvent(display, held[button] ? kInputEventMouseDown : kInputEventMouseUp,
                                                   button, clickCount, screenHeight));
        if (!held[button])
        {
            // A release far away, so that nothing stays hovered after the lift.
            InputEvent release(display);
            // InitMouseEvent is not used for this event, so m_LastGUIMousePosition keeps the real
            // position for later key events.
            release.type = kInputEventMouseUp;
            release.mousePosition = Vector2f(kFarAway, kFarAway);
            GetGUIEventQueue().PushBack(release);
        }
        m_PreviousTouchHeld[button] = held[button];
    }
}

// Fills an event from the current mouse state and turns y over: with a screen height of 1080, a
// mouse y of 100 becomes 980. It also stores the position that later key events carry.
InputEvent InputManager::InitMouseEvent(int display, int32_t type, int32_t button, int clickCount,
                                        int screenHeight)
{
    InputEvent event(display);
    event.type = type;
    event.button = button;
    event.mousePosition = Vector2f(m_MousePosition.x, static_cast<float>(screenHeight) - m_MousePosition.y);
    // y downwards, as the position.
    event.delta = Vector2f(m_MouseDelta.x, -m_MouseDelta.y);
    event.pressure = 1.0f;
    event.clickCount = clickCount;
    m_LastGUIMousePosition = event.mousePosition;
    return event;
}

// Shared by the four transfers below, so writing, reading and the type tree agree on name, order
// and alignment.
template<typename TransferFunction>
void InputManager::TransferAxes(TransferFunction& transfer)
{
    transfer.Transfer(m_Axes, "m_Axes", kAlignBytesFlag);
}

void InputManager::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferStreamWrite(transfer);
    TransferAxes(transfer);
}

void InputManager::TransferStreamRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferStreamRead(transfer);
    TransferAxes(transfer);
}

void InputManager::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.SetVersion(kInputManagerVersion);
    TransferAxes(transfer);
}

void InputManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    transfer.SetVersion(kInputManagerVersion);
    TransferAxes(transfer);
    // Added after the stored axes are read, so they join them at the end. Data of version 2
    // already has them and would otherwise hold them twice.
    if (transfer.IsVersionAtMost(kVersionWithoutUIAxes))
        AddUIAxes();
}

// Cursor ------------------------------------------------------------------------

CursorState& GetCursorState()
{
    return s_CursorState.Get();
}

void SetDefaultCursor(int textureInstanceID, const Vector2f& hotSpot)
{
    CursorState& state = GetCursorState();
    // Instance ID 0 means no texture and leaves both cursors as they are.
    if (textureInstanceID == 0)
        return;
    state.defaultCursor.textureInstanceID = textureInstanceID;
    state.defaultCursor.hotSpot = hotSpot;
    // The new default takes effect at once, replacing the cursor that was current.
    state.currentCursor = state.defaultCursor;
    state.changed = true;
}
