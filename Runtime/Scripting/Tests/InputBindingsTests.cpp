// The input manager's internal calls: key codes and names, mouse buttons,
// the mouse and text composition.
#include <gtest/gtest.h>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/KeyNames.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"

namespace scripting_test
{
namespace
{
using KeyByCode = ScriptingBool(int32_t);
using KeyByName = ScriptingBool(ScriptingStringPtr);

// Adds nothing to its base. Each test puts an InputManager of its own into the manager slot, and
// the internal calls read and write that one.
class InputBindingsTest : public ScriptingObjectTest
{
};

TEST_F(InputBindingsTest, KeyCodesOutsideTheTableAreRefused)
{
    ScopedManager<InputManager> input(kInputManagerSlot);
    // 669 is the last code the table takes; 670 and -1 below are its nearest neighbours outside.
    // 323 is the code behind mouse button 0, which GetMouseButton reads further down.
    input->SetKeyState(669, true);
    input->SetKeyState(323, true);
    // Code 0 is inside the table: it answers "not down" instead of raising.
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyInt", 0), 0);
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyInt", 669), 1);
    // A key that has just gone down counts as held and as pressed in this frame, but not as
    // released.
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyDownInt", 669), 1);
    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetKeyUpInt", 669), 0);
    for (int32_t code : {670, -1})
        EXPECT_EQ(RaisedMessage([code] { CallInternal<KeyByCode>("FenraEngine.Input::GetKeyInt", code); }),
                  "ArgumentException: Invalid KeyCode enum.")
            << code;

    EXPECT_EQ(CallInternal<KeyByCode>("FenraEngine.Input::GetMouseButton", 0), 1);
    // Button indices need a range check of their own: counted on from 323, index 7 would give 330,
    // which is still a valid key code.
    for (int32_t button : {7, -1})
        EXPECT_EQ(RaisedMessage([button] { CallInternal<KeyByCode>("FenraEngine.Input::GetMouseButton", button); }),
                  "ArgumentException: Invalid mouse button index.")
            << button;

    // The state is set by code and read by name, so both sides must map "space" to the same key. A
    // name without a key raises and is quoted in the message.
    input->SetKeyState(GetKeyCodeForName("space"), true);
    EXPECT_EQ(CallInternal<KeyByName>("FenraEngine.Input::GetKeyString", ScriptingStringNew("space")), 1);
    EXPECT_EQ(RaisedMessage([] {
                  CallInternal<KeyByName>("FenraEngine.Input::GetKeyDownString", ScriptingStringNew("warp drive"));
              }),
              "ArgumentException: Input Key named: warp drive is unknown");
    EXPECT_EQ(CallInternal<ScriptingBool()>("FenraEngine.Input::get_anyKeyDown"), 1);
}

TEST_F(InputBindingsTest, TheMouseAndCompositionComeFromTheManager)
{
    ScopedManager<InputManager> input(kInputManagerSlot);
    input->SetCompositionString("kana");
    input->AppendInputString("ab");
    // Vectors cross the call boundary by address, so the variable has to live until the call
    // returns.
    const Vector2f cursor(3.0f, 4.0f);
    CallInternal<void(const Vector2f*)>("FenraEngine.Input::INTERNAL_set_compositionCursorPos", &cursor);
    CallInternal<void(int32_t)>("FenraEngine.Input::set_imeCompositionMode", 2);
    EXPECT_EQ(input->GetCompositionCursorPosition().y, 4.0f);
    EXPECT_EQ(CallInternal<int32_t()>("FenraEngine.Input::get_imeCompositionMode"), 2);
    EXPECT_EQ(ScriptingStringToCoreString(CallInternal<ScriptingStringPtr()>("FenraEngine.Input::get_compositionString")),
              core::string("kana"));
    EXPECT_EQ(ScriptingStringToCoreString(CallInternal<ScriptingStringPtr()>("FenraEngine.Input::get_inputString")),
              core::string("ab"));
    // Filled with nines so that a z of 0 can only come from the call, which must write all of the
    // vector although a mouse position has just two coordinates.
    Vector3f position(9.0f, 9.0f, 9.0f);
    CallInternal<void(Vector3f*)>("FenraEngine.Input::INTERNAL_get_mousePosition", &position);
    EXPECT_EQ(position.z, 0.0f);
    // Asked twice, since the answers must not change from one call to the next.
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_EQ(CallInternal<ScriptingBool()>("FenraEngine.Input::get_mousePresent"), 0);
        EXPECT_EQ(CallInternal<ScriptingBool()>("FenraEngine.Input::get_touchSupported"), 1);
    }
}
}
}
