/*
 * Connects made-up controllers to the host's list, polls them and reads the result back from the
 * input manager. The fixture owns the input manager and empties the shared list after each test. A
 * test sets the fields of a controller, calls Poll, which stands for one frame, and then checks
 * keys by name or axes by joystick and axis number. List positions start at 0 while joystick
 * numbers start at 1. The last test checks the rotation helper on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Host/GameControllers.h"
#include "PlatformDependent/iPhonePlayer/GameControllers.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/KeyNames.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
using PlatformHost::ControllerGamepad;
using PlatformHost::GameController;

class GameControllersTest : public testing::Test
{
protected:
    // The controller list outlives the fixture, so leftovers would shift the joystick numbers of
    // the next test.
    ~GameControllersTest() override { PlatformHost::GetGameControllers().clear(); }

    // Returns the stored element, not the local copy, so that a test can go on changing it. Finish
    // with the reference before connecting another controller, because adding to the list may move
    // its elements.
    GameController& Connect(ControllerGamepad gamepad, const char* vendor = "Maker")
    {
        GameController controller;
        controller.gamepad = gamepad;
        controller.vendorName = vendor;
        PlatformHost::GetGameControllers().push_back(controller);
        return PlatformHost::GetGameControllers().back();
    }
    // One frame's poll, after the last frame's key presses are cleared.
    void Poll()
    {
        input->ClearFrameInput();
        PollGameControllers();
    }
    bool Key(const char* name) const { return input->GetKey(GetKeyCodeForName(name)); }

    ScopedManager<InputManager> input{kInputManagerSlot};
};

TEST_F(GameControllersTest, ButtonsReachTheirJoystickAndTheAggregatedKeys)
{
    // An idle first controller makes the pressed one joystick 2. This shows that the press does
    // not spill over to joystick 1 but does reach the key without a number.
    Connect(ControllerGamepad::kExtended);
    Connect(ControllerGamepad::kBasic).buttonA = {0.75f, true};
    Poll();
    EXPECT_TRUE(Key("joystick 2 button 14"));
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_FALSE(Key("joystick button 13"));
    // The analog value of the button is published too, on the axis with the button's number.
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(2, 14), 0.75f);

    PlatformHost::GetGameControllers()[1].buttonA = {};
    Poll();
    EXPECT_FALSE(Key("joystick button 14"));
}

// A stick pushed to +1 in y arrives as -1. The basic profile is fed from its directional pad
// instead, and follows the same rule: -1 arrives as +1.
TEST_F(GameControllersTest, SticksGiveAxesWithYNegated)
{
    GameController& extended = Connect(ControllerGamepad::kExtended);
    extended.leftThumbstick.y = 1.0f;
    extended.rightThumbstick.x = 0.5f;
    GameController& basic = Connect(ControllerGamepad::kBasic);
    basic.dpad.y = -1.0f;
    Poll();
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 1), -1.0f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 2), 0.5f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(2, 1), 1.0f);
}

TEST_F(GameControllersTest, APausePressHoldsButtonZeroForOneFrameAndTwoCancel)
{
    Connect(ControllerGamepad::kExtended);
    Poll();  // installs the pause handler
    // Takes the list position, so 0 is joystick 1. The press is kept until the next poll, which
    // publishes it.
    PlatformHost::PressControllerPause(0);
    Poll();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    // Nothing has changed on the controller; the poll alone lets go of the button.
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));

    // Two presses between polls cancel out, so the next poll reports no press at all.
    PlatformHost::PressControllerPause(0);
    PlatformHost::PressControllerPause(0);
    Poll();
    EXPECT_FALSE(Key("joystick button 0"));
}

TEST_F(GameControllersTest, NamesTellProfileConnectionNumberAndVendor)
{
    Connect(ControllerGamepad::kExtended, "Acme");
    Connect(ControllerGamepad::kBasic, "Pads").attachedToDevice = true;
    Connect(ControllerGamepad::kExtended, "Forwarded Pad").attachedToDevice = true;
    dynamic_array<core::string> names;
    // An old entry shows that the list is replaced, not appended to.
    names.push_back(core::string("stale"));
    GetPlatformJoystickNames(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names[0].c_str(), "[extended,wireless] joystick 1 by Acme");
    // Being attached does not settle the label by itself: this controller is "wired", while the
    // attached one below is "unknown".
    EXPECT_STREQ(names[1].c_str(), "[basic,wired] joystick 2 by Pads");
    EXPECT_STREQ(names[2].c_str(), "[extended,unknown] joystick 3 by Forwarded Pad");

    // Eight bytes hold seven characters and the terminator, so the name is cut after "[extend".
    // Position 3 lies past the three controllers and gives "unknown", which just fits.
    char small[8];
    GetJoystickName(0, small, sizeof(small));
    EXPECT_STREQ(small, "[extend");
    GetJoystickName(3, small, sizeof(small));
    EXPECT_STREQ(small, "unknown");
}

TEST_F(GameControllersTest, MotionWithoutAttitudeIsEstimatedFromGravity)
{
    // A controller without a gamepad profile still takes a joystick number, so its motion appears
    // on joystick 1.
    GameController& controller = Connect(ControllerGamepad::kNone);
    controller.hasMotion = true;
    // The controller can answer the question, and the answer is no; this leads to the estimate
    // from gravity.
    controller.motion.answersHasAttitudeAndRotationRate = true;
    controller.motion.hasAttitudeAndRotationRate = false;
    controller.motion.gravity = {0.0, 0.0, -1.0};
    controller.motion.userAcceleration = {0.1, 0.2, 0.3};
    Poll();
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 15), 0.0f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 17), -1.0f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 20), 0.3f);
    // With gravity along -z the estimate is the identity: z on axis 26 is 0 and w on axis 27 is 1.
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 26), 0.0f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 27), 1.0f);

    PlatformHost::GetGameControllers()[0].motion.gravity = {0.0, 0.0, 1.0};
    Poll();
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 26), 1.0f);
    EXPECT_FLOAT_EQ(input->GetJoystickAxis(1, 27), 0.0f);
}

TEST_F(GameControllersTest, WithoutControllersTheAggregatedKeysArePublishedReleased)
{
    // Leaves a key held as if its controller had gone away. A poll that finds no controllers must
    // still release it.
    input->SetKeyState(GetKeyCodeForName("joystick button 3"), true);
    Poll();
    EXPECT_FALSE(Key("joystick button 3"));
    EXPECT_EQ(GetJoystickCount(), 0);
}

TEST(QuaternionFromToTest, GivesTheShortestRotation)
{
    struct Case
    {
        Vector3f from, to;
        // A zero vector gives the identity, and length does not matter: (0, 0, 2) counts as (0, 0,
        // 1). From x to y is a quarter turn, whose half angle of 45 degrees gives 0.7071 for both
        // z and w.
        Quaternionf expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 2}, {0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 1}, {0, 0, -1}, {0, 0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 0.70710677f, 0.70710677f}},
    };
    for (const Case& c : cases)
    {
        Quaternionf q = QuaternionFromTo(c.from, c.to);
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(q.w, c.expected.w, 1e-6f);
    }
}
}
