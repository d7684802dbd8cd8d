#pragma once

// FenraEngine.Input, Touch, Gyroscope, TouchScreenKeyboard and Cursor: the
// managed view of the input manager's frame state, the platform's touch
// snapshot, the device attitude, the on-screen keyboard and the cursor.
// Nearly every member is an internal call; the managed rules are the lazily
// made gyroscope, the touch array, the keyboard's argument record and its
// platform test.

#include <cstdint>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// 1 to 669 name keys, 0 no key; the mouse buttons 0 to 6 are 323 to 329;
// button b (0 to 19) of joystick j (1 to 16) is Joystick1Button0 + 20 (j - 1) + b.
enum class KeyCode : int32_t
{
    None = 0,
    Backspace = 8,
    Return = 13,
    Escape = 27,
    Space = 32,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    PageUp = 280,
    PageDown = 281,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
    Joystick1Button0 = 350,
};

enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

enum class TouchType : int32_t
{
    Direct = 0,
    Indirect = 1,
    Stylus = 2,
};

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

enum class CursorLockMode : int32_t
{
    None = 0,
    Locked = 1,
    Confined = 2,
};

// One touch as the platform layer copies it in: the field order and widths are
// shared with native code, nothing between the fields.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    TouchPhase m_Phase;
    TouchType m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    int32_t get_tapCount() const { return m_TapCount; }
    TouchPhase get_phase() const { return m_Phase; }
    float get_pressure() const { return m_Pressure; }
    float get_maximumPossiblePressure() const { return m_maximumPossiblePressure; }
    TouchType get_type() const { return m_Type; }
    float get_altitudeAngle() const { return m_AltitudeAngle; }
    float get_azimuthAngle() const { return m_AzimuthAngle; }
    float get_radius() const { return m_Radius; }
    float get_radiusVariance() const { return m_RadiusVariance; }
};
static_assert(sizeof(Touch) == 68);

class Gyroscope : public orrery::Object
{
public:
    void Construct(int32_t index) { m_GyroIndex = index; }
    // The device's current attitude; the same for every index.
    Quaternion get_attitude() { return attitude_Internal(m_GyroIndex); }

    int32_t m_GyroIndex;

private:
    static Quaternion attitude_Internal(int32_t index);
};

class Input : public orrery::Object
{
public:
    // ArgumentException "Invalid KeyCode enum." outside 0..669; KeyCode.None answers false.
    static bool GetKey(KeyCode key) { return GetKeyInt(static_cast<int32_t>(key)); }
    // ArgumentException "Input Key named: <name> is unknown" for a name that is no key.
    static bool GetKey(orrery::String* name) { return GetKeyString(name); }
    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
    static bool GetKeyDown(orrery::String* name) { return GetKeyDownString(name); }
    static bool GetKeyUp(KeyCode key) { return GetKeyUpInt(static_cast<int32_t>(key)); }

    static float GetAxisRaw(orrery::String* axisName);
    static bool GetButtonDown(orrery::String* buttonName);
    // The platform's controller names, then the input manager's.
    static orrery::ArrayOf<orrery::String*>* GetJoystickNames();

    // ArgumentException "Invalid mouse button index." outside 0..6.
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);

    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static bool get_anyKey();
    static bool get_anyKeyDown();
    static orrery::String* get_inputString();

    static int32_t get_touchCount();
    // ArgumentException "Index out of bounds." outside the frame's touches.
    static Touch GetTouch(int32_t index);
    // A new array of copies of the frame's touches.
    static orrery::ArrayOf<Touch>* get_touches();
    static bool get_touchSupported();

    static IMECompositionMode get_imeCompositionMode();
    static void set_imeCompositionMode(IMECompositionMode mode);
    static orrery::String* get_compositionString();
    static Vector2 get_compositionCursorPos();
    static void set_compositionCursorPos(Vector2 position);

    // Made on first use, then the same object.
    static Gyroscope* get_gyro();

    struct Statics
    {
        Gyroscope* m_MainGyro;
    };

private:
    // Inline: the key tests are read many times a frame.
    static bool GetKeyInt(int32_t key)
    {
        static orrery::InternalCall<bool(int32_t)> s_Call("FenraEngine.Input::GetKeyInt(System.Int32)");
        return s_Call(key);
    }
    static bool GetKeyDownInt(int32_t key)
    {
        static orrery::InternalCall<bool(int32_t)> s_Call("FenraEngine.Input::GetKeyDownInt(System.Int32)");
        return s_Call(key);
    }
    static bool GetKeyUpInt(int32_t key)
    {
        static orrery::InternalCall<bool(int32_t)> s_Call("FenraEngine.Input::GetKeyUpInt(System.Int32)");
        return s_Call(key);
    }
    static bool GetKeyString(orrery::String* name);
    static bool GetKeyDownString(orrery::String* name);
    static int32_t mainGyroIndex_Internal();
};

// Keyboard types: 0 default, 1 ASCII-capable, 2 numbers and punctuation, 3 URL,
// 4 number pad, 5 phone pad, 6 name and phone pad, 7 e-mail address, 8 default,
// 9 social network, 10 web search.
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    AlternateDefault = 8,
    Social = 9,
    Search = 10,
};

// The constructor's settings as native code reads them; the flags are 0 or 1.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 20);

// Owns its native keyboard from construction to Destroy or finalization;
// without one the text reads "" and every flag false.
class TouchScreenKeyboard : public orrery::Object
{
public:
    // Shows the system keyboard with these settings.
    void Construct(orrery::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                   bool secure, bool alert, orrery::String* textPlaceholder);
    void Finalize() override;
    // Frees the native keyboard; nothing when there is none.
    void Destroy();

    static TouchScreenKeyboard* Open(orrery::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure, bool alert, orrery::String* textPlaceholder);
    static TouchScreenKeyboard* Open(orrery::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure);
    static TouchScreenKeyboard* Open(orrery::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline);

    // True on the platforms that have an on-screen keyboard.
    static bool get_isSupported();

    orrery::String* get_text();
    void set_text(orrery::String* text);
    static void set_hideInput(bool hidden);
    bool get_active();
    void set_active(bool active);
    bool get_done();
    bool get_wasCanceled();
    static bool get_canGetSelection();
    static RangeInt get_selection();

    void* m_Ptr;
};

// The screen manager's cursor visibility and lock state.
class Cursor : public orrery::Object
{
public:
    static void set_visible(bool visible);
    static CursorLockMode get_lockState();
    static void set_lockState(CursorLockMode mode);
};
}
