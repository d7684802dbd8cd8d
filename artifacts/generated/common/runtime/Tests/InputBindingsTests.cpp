// The input manager's internal calls: key codes and names, mouse buttons,
// the mouse, text composition, joystick names and touches; the gyroscope and
// the touch-screen keyboard.
#include <gtest/gtest.h>

#include "Platform/Host/GameControllers.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"
#include "PlatformDependent/iPhonePlayer/TouchSnapshotService.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/KeyNames.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"

namespace scripting_test
{
namespace
{
using KeyByCode = ScriptingBool(int32_t);
using KeyByName = ScriptingBool(ScriptingStringPtr);

// Adds nothing to ScriptingObjectTest. It gives these tests their suite name and serves as the
// base of the keyboard fixture further down.
class InputBindingsTest : public ScriptingObjectTest
{
};

TEST_F(InputBindingsTest, KeyCodesOutsideTheTableAreRefused)
{
    // The bindings are reached by name alone and receive no manager, so one has to sit in its slot
    // before the first call.
    ScopedManager<InputManager> input(kInputManagerSlot);
    // 669 is the last code the key calls accept, since 670 raises below. Code 323 is what
    // GetMouseButton reads for button 0, so setting it here makes that later call return 1.
    input->SetKeyState(669, true);
    input->SetKeyState(323, true);
    // Code 0 is inside the table but not held, so the answer is a plain 0 and nothing is raised.
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyInt", 0), 0);
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyInt", 669), 1);
    // No frame passes between SetKeyState and the calls, so the key counts as held and as newly
    // pressed at once, while the released state stays 0.
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyDownInt", 669), 1);
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyUpInt", 669), 0);
    // One code past the upper end and one below the lower end. A negative code must be refused as
    // well, not used as an index.
    for (int32_t code : {670, -1})
        EXPECT_EQ(RaisedMessage([code] { CallInternal<KeyByCode>("FenraEngine.Input::GetKeyInt", code); }),
                  "ArgumentException: Invalid KeyCode enum.")
            << code;

    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetMouseButton", 0), 1);
    // Mouse buttons have a range check and a message of their own, so a bad button is not reported
    // as a bad KeyCode.
    for (int32_t button : {7, -1})
        EXPECT_EQ(RaisedMessage([button] { CallInternal<KeyByCode>("FenraEngine.Input::GetMouseButton", button); }),
                  "ArgumentException: Invalid mouse button index.")
            << button;

    // The code is looked up by name, so the test holds even if the number behind "space" changes.
    input->SetKeyState(GetKeyCodeForName("space"), true);
    EXPECT_EQ(CallInternal<KeyByName>("FenraEngine.Input::GetKeyString", ScriptingStringNew("space")), 1);
    // An unknown name raises instead of answering 0, and the message repeats the name so that a
    // script author can find the typo.
    EXPECT_EQ(RaisedMessage([] {
                  CallInternal<KeyByName>("FenraEngine.Input::GetKeyDownString", ScriptingStringNew("warp drive"));
              }),
              "ArgumentException: Input Key named: warp drive is unknown");
    // Still the same frame as the SetKeyState calls above, so their presses count as new.
    EXPECT_EQ(CallInternal<ScriptingBool()>("FenraEngine.Input::get_anyKeyDown"), 1);
}

TEST_F(InputBindingsTest, TheMouseAndCompositionComeFromTheManager)
{
    ScopedManager<InputManager> input(kInputManagerSlot);
    input->SetCompositionString("kana");
    input->AppendInputString("ab");
    // x and y differ so that a swap of the two would show in the check of y below. The struct
    // crosses the call by address, as in the other INTERNAL_ calls here.
    const Vector2f cursor(3.0f, 4.0f);
    CallInternal<void(const Vector2f*)>("FenraEngine.Input::INTERNAL_set_compositionCursorPos", &cursor);
    // The mode is written and read through the bindings alone, so 2 has to survive the round trip.
    CallInternal<void(int32_t)>("FenraEngine.Input::set_imeCompositionMode", 2);
    EXPECT_EQ(input->GetCompositionCursorPosition().y, 4.0f);
    EXPECT_EQ(CallInternal<int32_t()>("FenraEngine.Input::get_imeCompositionMode"), 2);
    EXPECT_EQ(ScriptingStringToCoreString(CallInternal<ScriptingStringPtr()>("FenraEngine.Input::get_compositionString")),
              core::string("kana"));
    EXPECT_EQ(ScriptingStringToCoreString(CallInternal<ScriptingStringPtr()>("FenraEngine.Input::get_inputString")),
              core::string("ab"));
    // Filled with nines beforehand: z can only read 0 afterwards if the call wrote it, even though
    // a mouse has no depth.
    Vector3f position(9.0f, 9.0f, 9.0f);
    CallInternal<void(Vector3f*)>("FenraEngine.Input::INTERNAL_get_mousePosition", &position);
    EXPECT_EQ(position.z, 0.0f);
    // Asked twice, because the second answer must equal the first.
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_EQ(CallInternal<ScriptingBool()>("FenraEngine.Input::get_mousePresent"), 0);
        EXPECT_EQ(CallInternal<ScriptingBool()>("FenraEngine.Input::get_touchSupported"), 1);
    }
}

TEST_F(InputBindingsTest, JoystickNamesAreTheConnectedControllers)
{
    // Only two fields are set. The "wireless" in the name expected below therefore comes from the
    // defaults of GameController, "extended" from the gamepad kind, and the number 1 from the
    // first place in the list.
    PlatformHost::GameController pad;
    pad.gamepad = PlatformHost::ControllerGamepad::kExtended;
    pad.vendorName = "Acme";
    PlatformHost::GetGameControllers().push_back(pad);
    ScriptingArrayPtr names = CallInternal<ScriptingArrayPtr()>("FenraEngine.Input::GetJoystickNames");
    // The list is shared by the whole process. It is emptied before the ASSERT, which leaves the
    // test on failure and would otherwise hand this pad to later tests. The names array has
    // already been built.
    PlatformHost::GetGameControllers().clear();
    ASSERT_EQ(ScriptingArrayLength(names), 1);
    // The element address is that of a reference slot, so it is dereferenced once to get the
    // string itself.
    auto* first = reinterpret_cast<ScriptingStringPtr>(*ScriptingArrayRefElementAddress(names, 0));
    EXPECT_EQ(ScriptingStringToCoreString(first), core::string("[extended,wireless] joystick 1 by Acme"));
    EXPECT_EQ(ScriptingArrayLength(CallInternal<ScriptingArrayPtr()>("FenraEngine.Input::GetJoystickNames")), 0);
}

TEST_F(InputBindingsTest, GyroscopeAnswersTheStoredAttitudeForAnyIndex)
{
    // A unit quaternion, as 0.6 * 0.6 + 0.8 * 0.8 = 1. Index 5 in the call below has no gyroscope
    // of its own and still gets this attitude.
    SetGyroAttitude(0.0f, 0.6f, 0.0f, 0.8f);
    Quaternionf attitude;
    CallInternal<void(int32_t, Quaternionf*)>("FenraEngine.Gyroscope::INTERNAL_CALL_attitude_Internal", 5, &attitude);
    // Puts the stored attitude back to identity for later tests. The checks below read the copy
    // the call has already filled.
    SetGyroAttitude(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(attitude.y, 0.6f);
    EXPECT_EQ(attitude.w, 0.8f);
}

// A snapshot of one touch; the refusing one also denies indices in range.
class OneTouch final : public TouchSnapshotService
{
public:
    uint32_t TouchCount() override { return 1; }
    bool Touch(uint32_t index, TouchRecord& out) override
    {
        // The refusal comes before the write, so out stays untouched whenever the answer is false.
        if (refuse || index != 0)
            return false;
        // Clears the whole record first, so fields not set here are zero whatever the caller
        // passed in.
        out = TouchRecord{};
        out.fingerId = 5;
        out.phase = 1;
        out.azimuthAngle = 0.75f;
        return true;
    }

    // Switched on in mid-test. TouchCount still answers 1 then, which gives the case of an index
    // in range whose touch cannot be read.
    bool refuse = false;
};

TEST_F(InputBindingsTest, TouchesComeFromTheSnapshotWithinItsCount)
{
    using GetTouchCall = void(int32_t, TouchRecord*);
    // With no snapshot service installed the count is 0 rather than an error.
    EXPECT_EQ(CallInternal<int32_t()>("FenraEngine.Input::get_touchCount"), 0);

    OneTouch snapshot;
    // The registry is given a local object, so the Uninstall below has to run before this test
    // returns.
    ServiceRegistry::Install<TouchSnapshotService>(snapshot);
    EXPECT_EQ(CallInternal<int32_t()>("FenraEngine.Input::get_touchCount"), 1);
    TouchRecord touch{};
    CallInternal<GetTouchCall>("FenraEngine.Input::INTERNAL_CALL_GetTouch", 0, &touch);
    EXPECT_EQ(touch.fingerId, 5);
    EXPECT_EQ(touch.azimuthAngle, 0.75f);
    // OneTouch would refuse index 1 too, but that leads to "Internal error." as seen below.
    // Getting the bounds message instead shows that the index is compared with the count before
    // the snapshot is asked.
    for (int32_t index : {1, -1})
        EXPECT_EQ(RaisedMessage([index, &touch] {
                      CallInternal<GetTouchCall>("FenraEngine.Input::INTERNAL_CALL_GetTouch", index, &touch);
                  }),
                  "ArgumentException: Index out of bounds.")
            << index;
    snapshot.refuse = true;
    // The message is kept in a local so that the service can be removed before the result is
    // judged.
    const std::string refused = RaisedMessage(
        [&touch] { CallInternal<GetTouchCall>("FenraEngine.Input::INTERNAL_CALL_GetTouch", 0, &touch); });
    ServiceRegistry::Uninstall<TouchSnapshotService>(snapshot);
    EXPECT_NE(refused.find("Internal error."), std::string::npos) << refused;
}

// Handed to the constructor helper by address, so the order and the 32-bit width of the fields are
// part of the call. The flags are integers, not bools, and any non-zero value counts as true.
struct KeyboardArguments
{
    int32_t keyboardType, autocorrection, multiline, secure, alert;
};

// Adds helpers that go through the bindings, so that even reading a text or a flag exercises an
// internal call.
class TouchScreenKeyboardBindingsTest : public InputBindingsTest
{
protected:
    void TearDown() override
    {
        // Hiding the input belongs to no single keyboard and would stay on for the next test, so
        // it is undone here, before the base class tears down.
        KeyboardSetInputHidden(false);
        InputBindingsTest::TearDown();
    }
    // Creates a bare wrapper and lets the constructor helper attach a keyboard to it, as a script
    // constructor would. A keyboard opened this way stays attached until Destroy is called with
    // the wrapper.
    ScriptingObjectPtr Open(const char* text, const KeyboardArguments& arguments)
    {
        ScriptingObjectPtr wrapper = ScriptingObjectNew(orrery::ClassOf<EngineTouchScreenKeyboard>());
        CallInternal<void(ScriptingObjectPtr, const KeyboardArguments*, ScriptingStringPtr, ScriptingStringPtr)>(
            "FenraEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", wrapper, &arguments,
            ScriptingStringNew(text), ScriptingStringNew("hint"));
        return wrapper;
    }
    static core::string Text(ScriptingObjectPtr wrapper)
    {
        return ScriptingStringToCoreString(
            CallInternal<ScriptingStringPtr(ScriptingObjectPtr)>("FenraEngine.TouchScreenKeyboard::get_text", wrapper));
    }
    // The boolean getters share one signature, so the full binding name is enough to choose
    // between them.
    static ScriptingBool Flag(const char* name, ScriptingObjectPtr wrapper)
    {
        return CallInternal<ScriptingBool(ScriptingObjectPtr)>(name, wrapper);
    }
};

TEST_F(TouchScreenKeyboardBindingsTest, TheWrapperOpensAndDrivesItsKeyboard)
{
    // multiline is 7 rather than 1 to show that the flag is tested against zero and not against
    // one.
    ScriptingObjectPtr keyboard = Open("name", {.keyboardType = 0, .autocorrection = 0, .multiline = 7, .secure = 1, .alert = 0});
    const KeyboardInput& input = KeyboardDelegate::Instance().ActiveInput();
    EXPECT_TRUE(input.secure);
    // The flag is translated, not copied: 0 on the script side becomes type 1 here.
    EXPECT_EQ(input.autocorrectionType, 1) << "no autocorrection";
    // Compares addresses: the active input has to be the edit view object itself, which is the one
    // used for multi-line text.
    EXPECT_EQ(&input, &KeyboardDelegate::Instance().EditView()) << "any non-zero value is true: multi-line";
    EXPECT_EQ(Text(keyboard), core::string("name"));
    EXPECT_EQ(Flag("FenraEngine.TouchScreenKeyboard::get_active", keyboard), 1);

    CallInternal<void(ScriptingObjectPtr, ScriptingStringPtr)>("FenraEngine.TouchScreenKeyboard::set_text", keyboard,
                                                               ScriptingStringNew("typed"));
    EXPECT_EQ(Text(keyboard), core::string("typed"));
    // Deactivating counts as finishing the input, so done turns 1 while wasCanceled stays 0. The
    // two must not be confused.
    CallInternal<void(ScriptingObjectPtr, ScriptingBool)>("FenraEngine.TouchScreenKeyboard::set_active", keyboard, 0);
    EXPECT_EQ(Flag("FenraEngine.TouchScreenKeyboard::get_done", keyboard), 1) << "ending the input is done";
    EXPECT_EQ(Flag("FenraEngine.TouchScreenKeyboard::get_wasCanceled", keyboard), 0);

    EXPECT_EQ(CallInternal<ScriptingBool()>("FenraEngine.TouchScreenKeyboard::get_canGetSelection"), 1);
    // Starts at -1 so that untouched outputs would show. "typed" has 5 characters, so the caret
    // sits at 5, behind the last one, with nothing selected.
    int32_t start = -1, length = -1;
    CallInternal<void(int32_t*, int32_t*)>("FenraEngine.TouchScreenKeyboard::GetSelectionInternal", &start, &length);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 0);
    // Takes no wrapper, as the setting is common to all keyboards. UpdateInputHidden is called by
    // hand before the state is read.
    CallInternal<void(ScriptingBool)>("FenraEngine.TouchScreenKeyboard::set_hideInput", 1);
    KeyboardDelegate::Instance().UpdateInputHidden();
    EXPECT_TRUE(KeyboardDelegate::Instance().IsInputHidden());
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.TouchScreenKeyboard::Destroy", keyboard);
}

TEST_F(TouchScreenKeyboardBindingsTest, WithoutAKeyboardTheCallsAnswerNeutrallyAndRaiseNothing)
{
    // Empty braces make all five arguments zero.
    ScriptingObjectPtr keyboard = Open("kept", {});
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.TouchScreenKeyboard::Destroy", keyboard);
    // Two ways of having no keyboard: a wrapper whose keyboard was destroyed, and no wrapper at
    // all. Both must behave alike.
    for (ScriptingObjectPtr wrapper : {keyboard, static_cast<ScriptingObjectPtr>(nullptr)})
    {
        // RaisedMessage gives "none" when nothing was raised. The inner checks are EXPECTs, so one
        // failing does not stop the calls after it.
        EXPECT_EQ(RaisedMessage([wrapper] {
                      EXPECT_EQ(Text(wrapper), core::string(""));
                      EXPECT_EQ(Flag("FenraEngine.TouchScreenKeyboard::get_active", wrapper), 0);
                      EXPECT_EQ(Flag("FenraEngine.TouchScreenKeyboard::get_done", wrapper), 0);
                      EXPECT_EQ(Flag("FenraEngine.TouchScreenKeyboard::get_wasCanceled", wrapper), 0);
                      CallInternal<void(ScriptingObjectPtr, ScriptingStringPtr)>(
                          "FenraEngine.TouchScreenKeyboard::set_text", wrapper, ScriptingStringNew("lost"));
                      CallInternal<void(ScriptingObjectPtr, ScriptingBool)>(
                          "FenraEngine.TouchScreenKeyboard::set_active", wrapper, 1);
                      // For the first wrapper this is a second Destroy, which has to be harmless.
                      CallInternal<void(ScriptingObjectPtr)>("FenraEngine.TouchScreenKeyboard::Destroy", wrapper);
                  }),
                  "none");
    }
    // Reads the platform side directly. The text given at opening is still there, so "lost" was
    // dropped and not sent on.
    EXPECT_EQ(KeyboardGetText(), "kept") << "the calls did not reach the platform keyboard";
}
}
}
