// Internal calls of FenraEngine.Input that the input manager answers: keys,
// mouse buttons, axes, the mouse, typed text, text composition and joystick
// names; the touches come from the platform's frame snapshot. Without an
// input manager the getters answer neutral values and the setters do nothing. Also the gyroscope's attitude and the touch-screen
// keyboard, whose wrapper owns a NativeKeyboard; a keyboard call on a missing
// wrapper or keyboard raises nothing. The cursor goes to the screen manager.

#include "PlatformDependent/iPhonePlayer/GameControllers.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/NativeKeyboard.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"
#include "PlatformDependent/iPhonePlayer/TouchSnapshotService.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/KeyNames.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Mouse buttons are read as keys: button b has key code 323 + b, so button 0 is 323 and button 2
// is 325.
constexpr int kMouseButtonKeyCode = 323;
// Highest index accepted, inclusive, so buttons 0 to 6 map to codes 323 to 329. Those codes also
// pass the range check in ReadKeyCode, so a script can read the same button through the key calls.
constexpr int kMaxMouseButton = 6;

// Chooses which of the input manager's three key queries ReadKey makes, so that reads by code, by
// name and by mouse button share one path.
enum class KeyRead
{
    kHeld,
    kDown,
    kUp,
};

// Does no range check of its own: the three callers below validate the code or button first and
// pass on only what they accept.
bool ReadKey(int code, KeyRead read)
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return false;
    switch (read)
    {
        case KeyRead::kHeld:
            return input->GetKey(code);
        case KeyRead::kDown:
            return input->GetKeyDown(code);
        case KeyRead::kUp:
            return input->GetKeyUp(code);
    }
    // Reached only when read holds none of the three enumerators; the switch has no default.
    return false;
}

ScriptingBool ReadKeyCode(int32_t code, KeyRead read)
{
    // Code 0 is answered with false instead of an exception. This test must stay ahead of the
    // range check, where 0 - 1 would turn into 4294967295 and raise.
    if (code == 0)
        return false;
    // One unsigned comparison bounds the code on both sides. 669 gives 668 and passes, 670 gives
    // 669 and raises, and a negative code such as -5 becomes a huge value and raises. The check
    // comes before the manager lookup, so a bad code raises even without an input manager.
    if (static_cast<uint32_t>(code - 1) > 668u)
        RaiseArgumentException("Invalid KeyCode enum.");
    return ReadKey(code, read);
}

ScriptingBool ReadKeyName(ScriptingStringPtr name, KeyRead read)
{
    // Kept in a local because the character pointer is used twice, for the lookup and for the
    // error message.
    const core::string text = ScriptingStringToCoreString(name);
    const int code = GetKeyCodeForName(text.c_str());
    // A name that resolves to 0 raises, whereas ReadKeyCode quietly answers false for a numeric 0.
    if (code == 0)
        RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return ReadKey(code, read);
}

ScriptingBool ReadMouseButton(int32_t button, KeyRead read)
{
    // The cast makes a negative index large, so -1 becomes 4294967295 and fails the same test that
    // rejects 7.
    if (static_cast<uint32_t>(button) > static_cast<uint32_t>(kMaxMouseButton))
        RaiseArgumentException("Invalid mouse button index.");
    return ReadKey(kMouseButtonKeyCode + button, read);
}

// These wrappers only fix the kind of read. Each function is named after the class and member
// given to FENRA_INTERNAL_CALL at the end, so a rename has to be made in both places.
ScriptingBool Input_GetKeyInt(int32_t key) { return ReadKeyCode(key, KeyRead::kHeld); }
ScriptingBool Input_GetKeyDownInt(int32_t key) { return ReadKeyCode(key, KeyRead::kDown); }
ScriptingBool Input_GetKeyUpInt(int32_t key) { return ReadKeyCode(key, KeyRead::kUp); }
ScriptingBool Input_GetKeyString(ScriptingStringPtr name) { return ReadKeyName(name, KeyRead::kHeld); }
ScriptingBool Input_GetKeyDownString(ScriptingStringPtr name) { return ReadKeyName(name, KeyRead::kDown); }
ScriptingBool Input_GetMouseButton(int32_t button) { return ReadMouseButton(button, KeyRead::kHeld); }
ScriptingBool Input_GetMouseButtonDown(int32_t button) { return ReadMouseButton(button, KeyRead::kDown); }
ScriptingBool Input_GetMouseButtonUp(int32_t button) { return ReadMouseButton(button, KeyRead::kUp); }

float Input_GetAxisRaw(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManagerPtr();
    // The name is converted only when there is a manager. The temporary string lives until the
    // full expression ends, so its character pointer stays valid during the call.
    return input != nullptr ? input->GetAxisRaw(ScriptingStringToCoreString(name).c_str()) : 0.0f;
}

ScriptingBool Input_GetButtonDown(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonDown(ScriptingStringToCoreString(name).c_str());
}

// The connected controllers' names, then the input manager's own.
ScriptingArrayPtr Input_GetJoystickNames()
{
    dynamic_array<core::string> names(kMemTempAlloc);
    GetPlatformJoystickNames(names);
    dynamic_array<core::string> managerNames(kMemTempAlloc);
    // Called on the class and not on an instance, so the names are gathered without the null check
    // the other reads make.
    InputManager::GetJoystickNames(managerNames);
    // Appending shifts the manager's names: with two controllers connected, its first name lands
    // at index 2. Names present in both lists are not merged.
    names.insert(names.end(), managerNames.begin(), managerNames.end());
    return ScriptingStringArrayFromStrings(names);
}

// Widens the two-dimensional position to three components with z fixed at 0. The result goes
// through the pointer unchecked, so the caller must supply valid storage.
void Input_INTERNAL_get_mousePosition(Vector3f* value)
{
    const InputManager* input = GetInputManagerPtr();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    *value = Vector3f(position.x, position.y, 0.0f);
}

void Input_INTERNAL_get_mouseScrollDelta(Vector2f* value)
{
    const InputManager* input = GetInputManagerPtr();
    *value = input != nullptr ? input->GetMouseScrollDelta() : Vector2f(0.0f, 0.0f);
}

// A constant that does not consult the input manager; the mouse position, scroll and button calls
// still do.
ScriptingBool Input_get_mousePresent() { return false; }

ScriptingBool Input_get_anyKey()
{
    const InputManager* input = GetInputManagerPtr();
    // Held and down are both asked, so a key reported as down counts even if it is not reported as
    // held.
    return input != nullptr && (input->IsAnyKeyHeld() || input->IsAnyKeyDown());
}

ScriptingBool Input_get_anyKeyDown()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->IsAnyKeyDown();
}

ScriptingStringPtr Input_get_inputString()
{
    const InputManager* input = GetInputManagerPtr();
    return ScriptingStringNew(input != nullptr ? input->GetInputString().c_str() : "");
}

// Out of range raises before the snapshot is asked; a snapshot that refuses an index in range is an internal error.
void Input_INTERNAL_CALL_GetTouch(int32_t index, TouchRecord* value)
{
    TouchSnapshotService& snapshot = ServiceRegistry::Get<TouchSnapshotService>();
    // With two touches, indices 0 and 1 pass and 2 raises; with none, every index raises. The
    // negative test comes first so that the cast sees only values it keeps unchanged.
    if (index < 0 || static_cast<uint32_t>(index) >= snapshot.TouchCount())
        RaiseArgumentException("Index out of bounds.");
    // Filled locally and copied out only after the snapshot has accepted the index, so a refused
    // read leaves the caller's record as it was.
    TouchRecord touch{};
    if (!snapshot.Touch(static_cast<uint32_t>(index), touch))
        RaiseEngineException("Internal error.");
    *value = touch;
}

int32_t Input_get_touchCount()
{
    // The same count bounds the index in the touch read above, so valid indices run from 0 to this
    // value minus one.
    return static_cast<int32_t>(ServiceRegistry::Get<TouchSnapshotService>().TouchCount());
}
ScriptingBool Input_get_touchSupported() { return true; }
// Always index 0, which fits the attitude call below, where the index is ignored.
int32_t Input_mainGyroIndex_Internal() { return 0; }

int32_t Input_get_imeCompositionMode()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetIMECompositionMode() : 0;
}

void Input_set_imeCompositionMode(int32_t mode)
{
    // Without a manager the mode is dropped and not remembered, so a following read still answers
    // 0.
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

ScriptingStringPtr Input_get_compositionString()
{
    const InputManager* input = GetInputManagerPtr();
    return ScriptingStringNew(input != nullptr ? input->GetCompositionString().c_str() : "");
}

void Input_INTERNAL_get_compositionCursorPos(Vector2f* value)
{
    const InputManager* input = GetInputManagerPtr();
    *value = input != nullptr ? input->GetCompositionCursorPosition() : Vector2f(0.0f, 0.0f);
}

void Input_INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    // The pointer is dereferenced only when there is a manager to receive the position.
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPosition(*value);
}
}

namespace
{
// The gyroscope index is not used: there is one attitude.
void Gyroscope_INTERNAL_CALL_attitude_Internal(int32_t, Quaternionf* value)
{
    *value = GetGyroAttitude();
}

// The constructor's argument record: five 32-bit values, a flag true when non-zero.
struct TouchScreenKeyboardArguments
{
    // Field order and width are a contract with the script side that fills this record. The type
    // is handed to the keyboard as a number, while the four fields after it are reduced to true or
    // false.
    int32_t keyboardType;
    int32_t autocorrection;
    int32_t multiline;
    int32_t secure;
    int32_t alert;
};
// Five fields of four bytes make 20. This catches an added or resized field, but not two fields
// that trade places.
static_assert(sizeof(TouchScreenKeyboardArguments) == 20);

// The wrapper's cached pointer is where its keyboard is kept. It is null once the keyboard has
// been freed, which is why every caller tests the result.
NativeKeyboard* KeyboardOf(ScriptingObjectPtr self)
{
    return static_cast<NativeKeyboard*>(ScriptingObjectGetCachedPtr(self));
}

// Shared by Destroy and the constructor helper. Clearing the pointer after the delete makes a
// repeated call harmless; left in place, it would lead to a second delete of the same keyboard.
void FreeKeyboard(ScriptingObjectPtr self)
{
    if (NativeKeyboard* keyboard = KeyboardOf(self))
    {
        // The label must match the kMemDefault used by FENRA_NEW in the constructor helper.
        FENRA_DELETE(keyboard, kMemDefault);
        ScriptingObjectSetCachedPtr(self, nullptr);
    }
}

// A second construction frees the keyboard the wrapper held.
void TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self,
                                                                       const TouchScreenKeyboardArguments* arguments,
                                                                       ScriptingStringPtr text,
                                                                       ScriptingStringPtr placeholder)
{
    // Returns before anything is freed, so a null argument record leaves an existing keyboard in
    // place.
    if (self == nullptr || arguments == nullptr)
        return;
    // Has to run before the new pointer is stored, since storing overwrites the old one and the
    // earlier keyboard could no longer be freed.
    FreeKeyboard(self);
    // Both strings are locals, so the character pointers given to the NativeKeyboard constructor
    // are valid only until this function returns.
    const core::string initialText = ScriptingStringToCoreString(text);
    const core::string placeholderText = ScriptingStringToCoreString(placeholder);
    auto* keyboard = FENRA_NEW(NativeKeyboard, kMemDefault)(
        initialText.c_str(), arguments->keyboardType, arguments->autocorrection != 0, arguments->multiline != 0,
        arguments->secure != 0, arguments->alert != 0, placeholderText.c_str());
    // From here the wrapper owns the keyboard, until Destroy or another construction frees it.
    ScriptingObjectSetCachedPtr(self, keyboard);
}

void TouchScreenKeyboard_Destroy(ScriptingObjectPtr self) { FreeKeyboard(self); }

ScriptingStringPtr TouchScreenKeyboard_get_text(ScriptingObjectPtr self)
{
    const NativeKeyboard* keyboard = KeyboardOf(self);
    return ScriptingStringNew(keyboard != nullptr ? keyboard->GetText().c_str() : "");
}

void TouchScreenKeyboard_set_text(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    if (NativeKeyboard* keyboard = KeyboardOf(self))
        keyboard->SetText(ScriptingStringToCoreString(text));
}

ScriptingBool TouchScreenKeyboard_get_active(ScriptingObjectPtr self)
{
    const NativeKeyboard* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->IsActive();
}

void TouchScreenKeyboard_set_active(ScriptingObjectPtr self, ScriptingBool active)
{
    if (NativeKeyboard* keyboard = KeyboardOf(self))
        keyboard->SetActive(active != 0);
}

ScriptingBool TouchScreenKeyboard_get_done(ScriptingObjectPtr self)
{
    const NativeKeyboard* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->IsDone();
}

ScriptingBool TouchScreenKeyboard_get_wasCanceled(ScriptingObjectPtr self)
{
    const NativeKeyboard* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->WasCanceled();
}

// This call and the two selection calls below take no wrapper; they go to free functions and not
// to a particular NativeKeyboard.
void TouchScreenKeyboard_set_hideInput(ScriptingBool hidden) { KeyboardSetInputHidden(hidden != 0); }
ScriptingBool TouchScreenKeyboard_get_canGetSelection() { return KeyboardCanGetSelection(); }

void TouchScreenKeyboard_GetSelectionInternal(int32_t* start, int32_t* length)
{
    // Starting from zero gives the script 0 and 0 if the call leaves its arguments unwritten.
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
    KeyboardGetSelection(selectionStart, selectionLength);
    *start = selectionStart;
    *length = selectionLength;
}
}

namespace
{
// The screen manager's cursor; without one the cursor is never locked.
void Cursor_set_visible(ScriptingBool visible)
{
    if (ScreenManager* screen = GetScreenManager())
        screen->SetShowCursor(visible != 0);
}

int32_t Cursor_get_lockState()
{
    const ScreenManager* screen = GetScreenManager();
    // 0 stands for an unlocked cursor and is also the answer when there is no screen manager.
    return screen != nullptr ? screen->GetLockCursor() : 0;
}

void Cursor_set_lockState(int32_t mode)
{
    if (ScreenManager* screen = GetScreenManager())
        screen->SetLockCursor(mode);
}
}

// Each line pairs a function above with its registration entry, and InternalCallList.h names the
// same entries, so adding or removing a call means changing both. The lines stand outside the
// unnamed namespaces, whose contents other units cannot link to.
FENRA_INTERNAL_CALL(Input, GetKeyInt)
FENRA_INTERNAL_CALL(Input, GetKeyDownInt)
FENRA_INTERNAL_CALL(Input, GetKeyUpInt)
FENRA_INTERNAL_CALL(Input, GetKeyString)
FENRA_INTERNAL_CALL(Input, GetKeyDownString)
FENRA_INTERNAL_CALL(Input, GetMouseButton)
FENRA_INTERNAL_CALL(Input, GetMouseButtonDown)
FENRA_INTERNAL_CALL(Input, GetMouseButtonUp)
FENRA_INTERNAL_CALL(Input, GetAxisRaw)
FENRA_INTERNAL_CALL(Input, GetButtonDown)
FENRA_INTERNAL_CALL(Input, GetJoystickNames)
FENRA_INTERNAL_CALL(Input, INTERNAL_get_mousePosition)
FENRA_INTERNAL_CALL(Input, INTERNAL_get_mouseScrollDelta)
FENRA_INTERNAL_CALL(Input, get_mousePresent)
FENRA_INTERNAL_CALL(Input, get_anyKey)
FENRA_INTERNAL_CALL(Input, get_anyKeyDown)
FENRA_INTERNAL_CALL(Input, get_inputString)
FENRA_INTERNAL_CALL(Input, INTERNAL_CALL_GetTouch)
FENRA_INTERNAL_CALL(Input, get_touchCount)
FENRA_INTERNAL_CALL(Input, get_touchSupported)
FENRA_INTERNAL_CALL(Input, mainGyroIndex_Internal)
FENRA_INTERNAL_CALL(Input, get_imeCompositionMode)
FENRA_INTERNAL_CALL(Input, set_imeCompositionMode)
FENRA_INTERNAL_CALL(Input, get_compositionString)
FENRA_INTERNAL_CALL(Input, INTERNAL_get_compositionCursorPos)
FENRA_INTERNAL_CALL(Input, INTERNAL_set_compositionCursorPos)
FENRA_INTERNAL_CALL(Gyroscope, INTERNAL_CALL_attitude_Internal)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, TouchScreenKeyboard_InternalConstructorHelper)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, Destroy)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, get_text)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, set_text)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, get_active)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, set_active)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, get_done)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, get_wasCanceled)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, set_hideInput)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, get_canGetSelection)
FENRA_INTERNAL_CALL(TouchScreenKeyboard, GetSelectionInternal)
FENRA_INTERNAL_CALL(Cursor, set_visible)
FENRA_INTERNAL_CALL(Cursor, get_lockState)
FENRA_INTERNAL_CALL(Cursor, set_lockState)
