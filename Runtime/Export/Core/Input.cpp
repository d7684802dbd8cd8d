/*
 * Forwards input, touch, on-screen keyboard and cursor requests to native functions found by
 * signature strings. A forwarding function keeps its InternalCall in a local static, built on that
 * function's first use and reused afterwards. Vectors, the quaternion and touches come back
 * through a pointer to a local, while numbers, flags and references are returned directly. Calls
 * on a keyboard object pass this as an extra first argument that the signature string doesn't
 * list. The state kept on this side is the shared gyroscope, stored in Input's static block, and
 * the keyboard's native pointer.
 */
#include "Runtime/Export/Core/Input.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/NativeHandle.h"

namespace FenraEngine
{
Quaternion Gyroscope::attitude_Internal(int32_t index)
{
    // The template's parameter list has to agree with the signature text in order and width:
    // System.Int32 is int32_t, and a trailing & is a pointer.
    static orrery::InternalCall<void(int32_t, Quaternion*)> s_Call(
        "FenraEngine.Gyroscope::INTERNAL_CALL_attitude_Internal(System.Int32,FenraEngine.Quaternion&)");
    Quaternion attitude;
    s_Call(index, &attitude);
    return attitude;
}

// Reached through the GetKey overload that takes a name; the KeyCode overload uses GetKeyInt
// instead.
bool Input::GetKeyString(orrery::String* name)
{
    static orrery::InternalCall<bool(orrery::String*)> s_Call("FenraEngine.Input::GetKeyString(System.String)");
    return s_Call(name);
}

bool Input::GetKeyDownString(orrery::String* name)
{
    static orrery::InternalCall<bool(orrery::String*)> s_Call("FenraEngine.Input::GetKeyDownString(System.String)");
    return s_Call(name);
}

float Input::GetAxisRaw(orrery::String* axisName)
{
    static orrery::InternalCall<float(orrery::String*)> s_Call("FenraEngine.Input::GetAxisRaw(System.String)");
    return s_Call(axisName);
}

bool Input::GetButtonDown(orrery::String* buttonName)
{
    static orrery::InternalCall<bool(orrery::String*)> s_Call("FenraEngine.Input::GetButtonDown(System.String)");
    return s_Call(buttonName);
}

orrery::ArrayOf<orrery::String*>* Input::GetJoystickNames()
{
    static orrery::InternalCall<orrery::Array*()> s_Call("FenraEngine.Input::GetJoystickNames()");
    // The internal call is declared as returning the untyped array, so the reference is converted
    // to a string array here for callers.
    return orrery::ReferenceAs<orrery::ArrayOf<orrery::String*>>(s_Call());
}

// The argument is a button index, not a KeyCode: button 1 here is the one KeyCode numbers as 324
// (Mouse1).
bool Input::GetMouseButton(int32_t button)
{
    static orrery::InternalCall<bool(int32_t)> s_Call("FenraEngine.Input::GetMouseButton(System.Int32)");
    return s_Call(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    static orrery::InternalCall<bool(int32_t)> s_Call("FenraEngine.Input::GetMouseButtonDown(System.Int32)");
    return s_Call(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    static orrery::InternalCall<bool(int32_t)> s_Call("FenraEngine.Input::GetMouseButtonUp(System.Int32)");
    return s_Call(button);
}

Vector3 Input::get_mousePosition()
{
    static orrery::InternalCall<void(Vector3*)> s_Call(
        "FenraEngine.Input::INTERNAL_get_mousePosition(FenraEngine.Vector3&)");
    Vector3 position;
    s_Call(&position);
    return position;
}

Vector2 Input::get_mouseScrollDelta()
{
    static orrery::InternalCall<void(Vector2*)> s_Call(
        "FenraEngine.Input::INTERNAL_get_mouseScrollDelta(FenraEngine.Vector2&)");
    Vector2 delta;
    s_Call(&delta);
    return delta;
}

bool Input::get_mousePresent()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.Input::get_mousePresent()");
    return s_Call();
}

bool Input::get_anyKey()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.Input::get_anyKey()");
    return s_Call();
}

bool Input::get_anyKeyDown()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.Input::get_anyKeyDown()");
    return s_Call();
}

orrery::String* Input::get_inputString()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Input::get_inputString()");
    return s_Call();
}

int32_t Input::get_touchCount()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.Input::get_touchCount()");
    return s_Call();
}

Touch Input::GetTouch(int32_t index)
{
    static orrery::InternalCall<void(int32_t, Touch*)> s_Call(
        "FenraEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,FenraEngine.Touch&)");
    // The braces zero the plain number fields before native code fills the record, so none starts
    // out indeterminate. Native code writes straight into this layout of 17 four-byte values, 68
    // bytes in all.
    Touch touch{};
    s_Call(index, &touch);
    return touch;
}

orrery::ArrayOf<Touch>* Input::get_touches()
{
    // The count is read once, so the array length and the loop bound agree. With 2 touches the
    // loop asks for indices 0 and 1, one internal call for each; with none, the array has length 0
    // and GetTouch is not called.
    const int32_t count = get_touchCount();
    auto* touches = orrery::ArrayOf<Touch>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

bool Input::get_touchSupported()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.Input::get_touchSupported()");
    return s_Call();
}

IMECompositionMode Input::get_imeCompositionMode()
{
    // The enum has int32_t as its underlying type, so the mode crosses the boundary as a plain
    // 32-bit number, and a value outside the named ones would be returned as it is.
    static orrery::InternalCall<IMECompositionMode()> s_Call("FenraEngine.Input::get_imeCompositionMode()");
    return s_Call();
}

void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    static orrery::InternalCall<void(IMECompositionMode)> s_Call(
        "FenraEngine.Input::set_imeCompositionMode(FenraEngine.IMECompositionMode)");
    s_Call(mode);
}

orrery::String* Input::get_compositionString()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Input::get_compositionString()");
    return s_Call();
}

Vector2 Input::get_compositionCursorPos()
{
    static orrery::InternalCall<void(Vector2*)> s_Call(
        "FenraEngine.Input::INTERNAL_get_compositionCursorPos(FenraEngine.Vector2&)");
    Vector2 position;
    s_Call(&position);
    return position;
}

void Input::set_compositionCursorPos(Vector2 position)
{
    static orrery::InternalCall<void(const Vector2*)> s_Call(
        "FenraEngine.Input::INTERNAL_set_compositionCursorPos(FenraEngine.Vector2&)");
    // Passes the address of this function's own copy, so the caller's vector can't be altered and
    // the pointer is good only during the call.
    s_Call(&position);
}

// Supplies the index that get_gyro stores in the gyroscope, which later hands it back to
// attitude_Internal on every attitude read.
int32_t Input::mainGyroIndex_Internal()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.Input::mainGyroIndex_Internal()");
    return s_Call();
}

Gyroscope* Input::get_gyro()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Input>()));
    // The index is fetched only when the object is made; later calls return the stored object
    // without asking native code again.
    if (statics->m_MainGyro == nullptr)
    {
        auto* gyro = orrery::New<Gyroscope>();
        gyro->Construct(mainGyroIndex_Internal());
        // Stored only after Construct has set the index, so the static field never refers to a
        // gyroscope whose index is still unset.
        statics->m_MainGyro = gyro;
    }
    return statics->m_MainGyro;
}

void TouchScreenKeyboard::Construct(orrery::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                    bool multiline, bool secure, bool alert, orrery::String* textPlaceholder)
{
    // An instance call: this is passed first, though the signature text starts at the arguments
    // record. The two strings travel beside the record, text before placeholder.
    static orrery::InternalCall<void(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*,
                                     orrery::String*, orrery::String*)>
        s_Call("FenraEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
               "FenraEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
    // The initialisers follow the record's field order, and since all five fields are uint32_t,
    // swapping two flags would still compile. A URL keyboard with only multiline on becomes {3, 0,
    // 1, 0, 0}. The record lives on the stack, so it is valid only for the duration of the call.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{
        static_cast<uint32_t>(keyboardType), autocorrection ? 1u : 0u, multiline ? 1u : 0u, secure ? 1u : 0u,
        alert ? 1u : 0u};
    s_Call(this, &arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Destroy()
{
    static orrery::InternalCall<void(TouchScreenKeyboard*)> s_Call("FenraEngine.TouchScreenKeyboard::Destroy()");
    s_Call(this);
}

void TouchScreenKeyboard::Finalize()
{
    // The native release is handed over as a callback to Destroy, so finalization and an explicit
    // Destroy free the keyboard by the same internal call.
    ReleaseThenFinalize(*this, m_Ptr, [this] { Destroy(); });
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(orrery::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               orrery::String* textPlaceholder)
{
    // Allocation alone does not show a keyboard; Construct makes the native call, and the object
    // is returned only after it has run.
    auto* keyboard = orrery::New<TouchScreenKeyboard>();
    keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    return keyboard;
}

// Leaves out the last two settings: alert is off, and a placeholder string object is supplied
// rather than null.
TouchScreenKeyboard* TouchScreenKeyboard::Open(orrery::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false, orrery::String::New(""));
}

// Also turns secure off. It calls the seven-argument form directly, not the overload above, so a
// change to the shared defaults has to be made in both.
TouchScreenKeyboard* TouchScreenKeyboard::Open(orrery::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline)
{
    return Open(text, keyboardType, autocorrection, multiline, false, false, orrery::String::New(""));
}

// The platform numbers with an on-screen keyboard; this player's is 8.
bool TouchScreenKeyboard::get_isSupported()
{
    constexpr int32_t kKeyboardPlatforms[] = {8, 11, 23, 26, 30, 31, 32};
    const int32_t platform = static_cast<int32_t>(Application::get_platform());
    // Compares the platform's number with the list and stops at the first match: 8 matches the
    // first entry, while 9 passes all seven and gives false.
    for (int32_t candidate : kKeyboardPlatforms)
        if (candidate == platform)
            return true;
    return false;
}

orrery::String* TouchScreenKeyboard::get_text()
{
    static orrery::InternalCall<orrery::String*(TouchScreenKeyboard*)> s_Call("FenraEngine.TouchScreenKeyboard::get_text()");
    return s_Call(this);
}

void TouchScreenKeyboard::set_text(orrery::String* text)
{
    static orrery::InternalCall<void(TouchScreenKeyboard*, orrery::String*)> s_Call(
        "FenraEngine.TouchScreenKeyboard::set_text(System.String)");
    s_Call(this, text);
}

// Static, with no keyboard passed to native code, so the setting is not tied to one
// TouchScreenKeyboard object.
void TouchScreenKeyboard::set_hideInput(bool hidden)
{
    static orrery::InternalCall<void(bool)> s_Call("FenraEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
    s_Call(hidden);
}

bool TouchScreenKeyboard::get_active()
{
    static orrery::InternalCall<bool(TouchScreenKeyboard*)> s_Call("FenraEngine.TouchScreenKeyboard::get_active()");
    return s_Call(this);
}

// Acts on this keyboard object, which goes first in the call; it neither creates nor frees the
// native keyboard, which is left to Construct and Destroy.
void TouchScreenKeyboard::set_active(bool active)
{
    static orrery::InternalCall<void(TouchScreenKeyboard*, bool)> s_Call(
        "FenraEngine.TouchScreenKeyboard::set_active(System.Boolean)");
    s_Call(this, active);
}

bool TouchScreenKeyboard::get_done()
{
    static orrery::InternalCall<bool(TouchScreenKeyboard*)> s_Call("FenraEngine.TouchScreenKeyboard::get_done()");
    return s_Call(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    static orrery::InternalCall<bool(TouchScreenKeyboard*)> s_Call("FenraEngine.TouchScreenKeyboard::get_wasCanceled()");
    return s_Call(this);
}

bool TouchScreenKeyboard::get_canGetSelection()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.TouchScreenKeyboard::get_canGetSelection()");
    return s_Call();
}

// The native function is registered as GetSelectionInternal and writes start and length through
// two separate pointers, not into one RangeInt. A start of 2 and a length of 3 give get_end() 5.
RangeInt TouchScreenKeyboard::get_selection()
{
    static orrery::InternalCall<void(int32_t*, int32_t*)> s_Call(
        "FenraEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)");
    // Begins as an empty range at 0, so both numbers are defined before native code writes them.
    RangeInt selection{0, 0};
    s_Call(&selection.start, &selection.length);
    return selection;
}

// The cursor functions are static and keep no copy of the state, so get_lockState reports what
// native code answers, not the last mode set here.
void Cursor::set_visible(bool visible)
{
    static orrery::InternalCall<void(bool)> s_Call("FenraEngine.Cursor::set_visible(System.Boolean)");
    s_Call(visible);
}

CursorLockMode Cursor::get_lockState()
{
    static orrery::InternalCall<CursorLockMode()> s_Call("FenraEngine.Cursor::get_lockState()");
    return s_Call();
}

void Cursor::set_lockState(CursorLockMode mode)
{
    static orrery::InternalCall<void(CursorLockMode)> s_Call(
        "FenraEngine.Cursor::set_lockState(FenraEngine.CursorLockMode)");
    s_Call(mode);
}
}
