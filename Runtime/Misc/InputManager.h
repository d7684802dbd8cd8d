#pragma once

// The input manager: the state of every key and button by key code
// (KeyNames.h), the mouse position and deltas, the joystick axes, the text
// typed during the frame, and the named virtual axes that scripts query.
//
// The platform layer feeds it as events arrive (SetKeyState,
// SetJoystickAxis) and, once per frame before the player loop, turns the
// touches into a mouse (SimulateMouseFromTouches). The player loop runs
// InputUpdate in its input phase and ClearFrameInput in its clean-up phase;
// after the frame the platform reads the stop and quit requests.
// Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/KeyNames.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/SerializeTraits.h"

class InputManager;
struct InputEvent;

enum InputAxisType : int32_t
{
    kInputAxisKeyOrButton = 0,
    kInputAxisMouseMovement = 1,
    kInputAxisJoystick = 2,
};

// One named virtual axis.
struct InputAxis
{
    static const char* GetTypeString() { return "InputAxis"; }

    InputAxis() = default;
    explicit InputAxis(const char* axisName) { SetName(axisName); }

    const core::string& GetName() const { return name; }
    uint32_t GetNameHash() const { return nameHash; }
    void SetName(const char* axisName);

    // Moves the value one frame on; dt is the frame's scaled delta time.
    void Update(const InputManager& input, float dt);

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string name;
    // 32-bit FNV-1a of the name's bytes.
    uint32_t nameHash = 0;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveKey = 0;
    int32_t negativeKey = 0;
    int32_t altPositiveKey = 0;
    int32_t altNegativeKey = 0;
    // 0: all joysticks; 1 to 16: one joystick.
    int32_t joystickNumber = 0;
    int32_t type = kInputAxisKeyOrButton;
    // In [-1, 1] for keys.
    float value = 0.0f;
    // -1, 0 or 1 for keys; the input itself otherwise.
    float rawValue = 0.0f;
    // Which mouse or joystick axis.
    int32_t axis = 0;
    // Speed back to 0, in units per second.
    float gravity = 0.0f;
    // Dead zone of joystick axes.
    float dead = 0.001f;
    // Speed towards the target for keys; scale for mouse and joystick.
    float sensitivity = 0.1f;
    // A key of the opposite direction first sets the value to 0.
    bool snap = false;
    bool invert = false;

private:
    void UpdateNameHash();
    template<typename TransferFunction>
    static void TransferKey(TransferFunction& transfer, int32_t& code, const char* fieldName);
};

// Keys are stored by name; a name not in the key table reads as no key.
template<typename TransferFunction>
void InputAxis::TransferKey(TransferFunction& transfer, int32_t& code, const char* fieldName)
{
    core::string keyName(GetKeyName(code), kMemTempAlloc);
    transfer.Transfer(keyName, fieldName);
    if constexpr (TransferFunction::IsReading())
        code = GetKeyCodeForName(keyName.c_str());
}

template<typename TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, negativeKey, "negativeButton");
    TransferKey(transfer, positiveKey, "positiveButton");
    TransferKey(transfer, altNegativeKey, "altNegativeButton");
    TransferKey(transfer, altPositiveKey, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert", kAlignBytesFlag);
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joystickNumber, "joyNum");
    if constexpr (TransferFunction::IsReading())
        UpdateNameHash();
}

// A stored axis takes at least its seven string lengths and its numbers.
template<>
struct SerializeTraits<InputAxis>
{
    static constexpr uint64_t kMinimumStoredSize = 56;

    template<typename TransferFunction>
    static void Transfer(InputAxis& axis, TransferFunction& transfer)
    {
        axis.Transfer(transfer);
    }
};

// One touch of the platform's frame snapshot, as far as the mouse simulation reads it.
struct InputTouch
{
    enum Phase : int32_t
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCanceled = 4,
    };
    enum Type : int32_t
    {
        kDirect = 0,
        kIndirect = 1,
        kStylus = 2,
    };

    // Screen pixels, y upwards.
    Vector2f position{0.0f, 0.0f};
    int32_t tapCount = 0;
    int32_t phase = kBegan;
    int32_t type = kDirect;
};

// What the input manager reads of the platform layer and the screen; the
// platform installs one with SetInputPlatformSource.
class InputPlatformSource
{
public:
    virtual ~InputPlatformSource() = default;
    // Touches of the platform's table that are live, not ended or cancelled, and not indirect.
    virtual int GetHeldDirectTouchCount() const = 0;
    // Touches in the frame's snapshot.
    virtual int GetTouchCount() const = 0;
    // False for an index past the snapshot.
    virtual bool GetTouch(int index, InputTouch& out) const = 0;
    // Screen height in pixels.
    virtual int GetScreenHeight() const = 0;
};

// The source in use (not owned; null: no touches and a screen of height 0).
void SetInputPlatformSource(const InputPlatformSource* source);

class InputManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kJoystickRowCount = 17;
    static constexpr int kJoystickAxisCount = 28;

    InputManager(MemLabelId label, ObjectCreationMode mode);

    // Resets the axes and the key state (ResetInputAxes).
    void CheckConsistency() override;
    // The default axes only; the composition string is emptied.
    void ResetToDefaults() override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Keys ------------------------------------------------------------------

    // Codes outside 0..669 are refused with an error.
    void SetKeyState(int code, bool down);
    // Held or pressed this frame.
    bool GetKey(int code) const;
    bool GetKeyDown(int code) const;
    bool GetKeyUp(int code) const;
    bool IsAnyKeyHeld() const;
    bool IsAnyKeyDown() const;

    // Axes ------------------------------------------------------------------

    // Of the axes with the name, the one of greatest magnitude (the first on
    // a tie): the raw value of key axes, the value of the others; 0 when none.
    float GetAxisRaw(const char* name) const;
    // Whether a key axis with the name had one of its keys pressed this frame.
    bool GetButtonDown(const char* name) const;
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }
    // "Submit", "Submit" and "Cancel", appended.
    void AddUIAxes();

    // Joysticks: row 0 merges all joysticks, rows 1 to 16 are joysticks 1 to 16.
    // Rows or axes outside the table are ignored and read as 0.
    void SetJoystickAxis(int row, int axis, float value);
    float GetJoystickAxis(int row, int axis) const;
    // One name per extra joystick this engine knows beside the platform's: none on this platform.
    static void GetJoystickNames(dynamic_array<core::string>& names);

    // Mouse -----------------------------------------------------------------

    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    // Where a platform without touches puts the pointer (tests, desktop windows).
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    const Vector2f& GetMouseScrollDelta() const { return m_ScrollDelta; }
    // Held touches press mouse buttons 0 to 2; on at start.
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    // Once per frame after the platform built its touch snapshot: moves the
    // mouse to the touches and queues the GUI mouse events.
    void SimulateMouseFromTouches(int display);

    // Text ------------------------------------------------------------------

    const core::string& GetInputString() const { return m_InputString; }
    void AppendInputString(const char* text) { m_InputString += text; }
    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPosition() const { return m_CompositionCursorPosition; }
    void SetCompositionCursorPosition(const Vector2f& position) { m_CompositionCursorPosition = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }

    // Frame -----------------------------------------------------------------

    // The player loop's input phase: merges the joysticks and updates every axis.
    void InputUpdate();
    // The player loop's clean-up phase: pressed and released keys, deltas and the input string.
    void ClearFrameInput();
    // Every axis, key and joystick value and both deltas to 0; the mouse position stays.
    void ResetInputAxes();

    // Set when the GUI's input must be reset at the end of the frame; the GUI clears it on repaint.
    bool GetResetGUIInput() const { return m_ResetGUIInput; }
    void SetResetGUIInput(bool reset) { m_ResetGUIInput = reset; }

    // After a frame: the platform shuts the engine down and stops drawing (stop) or ends the application (quit).
    bool GetStopRequest() const { return m_StopRequest; }
    void SetStopRequest(bool request) { m_StopRequest = request; }
    bool GetQuitRequest() const { return m_QuitRequest; }
    void SetQuitRequest(bool request) { m_QuitRequest = request; }

    static bool IsTouchSupported() { return true; }

private:
    static constexpr int kKeyWordCount = (kKeyCodeCount + 31) / 32;
    using KeySet = uint32_t[kKeyWordCount];

    template<typename TransferFunction>
    void TransferAxes(TransferFunction& transfer);
    void AddDefaultAxes();
    void MergeJoysticks();
    // A fresh mouse event of the display at the mouse position (y downwards).
    InputEvent InitMouseEvent(int display, int32_t type, int32_t button, int clickCount, int screenHeight);
    // Queues the GUI's key event of a keyboard key's change, at the last GUI mouse position.
    void QueueKeyEvent(int code, bool down);

    dynamic_array<InputAxis> m_Axes;
    KeySet m_CurrentKeyState = {};
    KeySet m_KeysDownThisFrame = {};
    KeySet m_KeysUpThisFrame = {};
    Vector2f m_MouseDelta{0.0f, 0.0f};
    Vector2f m_ScrollDelta{0.0f, 0.0f};
    // Screen position, y upwards.
    Vector2f m_MousePosition{0.0f, 0.0f};
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount] = {};
    core::string m_InputString;
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPosition{0.0f, 0.0f};
    bool m_ResetGUIInput = false;
    int32_t m_IMECompositionMode = 0;
    bool m_StopRequest = false;
    bool m_QuitRequest = false;
    bool m_SimulateMouseWithTouches = true;

    // The touch simulation's memory of the previous frame.
    int m_PreviousHeldTouchCount = 0;
    // Where the last GUI mouse event was (y downwards): key events are placed there.
    Vector2f m_LastGUIMousePosition{0.0f, 0.0f};
    bool m_PreviousTouchHeld[2] = {};
    Vector2f m_LastSimulatedPosition{0.0f, 0.0f};
};

// The manager of the table's slot, or null while none is loaded; inline, as
// every key and touch hook asks for it.
inline InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetGameManagerAt(kInputManagerSlot));
}
InputManager& GetInputManager();

// The cursor the player settings ask for; nothing on this platform draws it.
struct CursorState
{
    struct Cursor
    {
        int32_t mode = 0;
        int32_t textureInstanceID = 0;
        Vector2f hotSpot{0.0f, 0.0f};
    };
    Cursor defaultCursor;
    Cursor currentCursor;
    bool changed = false;
};

// Made on first use.
CursorState& GetCursorState();
// A texture (instance id, 0: none) and hot spot become the default and the
// current cursor; no texture only makes the state.
void SetDefaultCursor(int textureInstanceID, const Vector2f& hotSpot);
