/*
 * Drives the input manager without real devices: tests set keys, joystick values and touches by
 * hand, move a virtual clock and read back keys, axes, mouse state and queued GUI events. Key
 * changes can be read at once, InputUpdate turns them into axis values according to the length of
 * the frame, and ClearFrameInput then ends the presses and releases of that frame. The event queue
 * is shared by the whole process, so the fixture empties it before and after a test. Further tests
 * store the axes and read them back, and check the event queue and the cursor state by themselves.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Runtime/Misc/GUIEventQueue.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// An unknown name gives 0, a code that SetKeyState ignores without a report, so a misspelt name in
// a test shows up as a key that never goes down.
int Key(const char* name)
{
    return GetKeyCodeForName(name);
}

// The platform's touches and screen as a test sets them; every touch that is
// neither ended, cancelled nor indirect counts as held.
class FakeTouchScreen : public InputPlatformSource
{
public:
    // The object is the platform's input source for as long as it lives. The destructor has to
    // clear the pointer, or the manager would go on asking a destroyed object. Two of these must
    // not overlap, since the end of either one leaves no source set.
    FakeTouchScreen() { SetInputPlatformSource(this); }
    ~FakeTouchScreen() override { SetInputPlatformSource(nullptr); }

    int GetHeldDirectTouchCount() const override
    {
        int held = 0;
        for (const InputTouch& touch : touches)
        {
            if (touch.phase != InputTouch::kEnded && touch.phase != InputTouch::kCanceled &&
                touch.type != InputTouch::kIndirect)
                ++held;
        }
        return held;
    }
    int GetTouchCount() const override { return static_cast<int>(touches.size()); }
    bool GetTouch(int index, InputTouch& out) const override
    {
        // A refused index leaves the output untouched.
        if (index < 0 || index >= GetTouchCount())
            return false;
        out = touches[static_cast<size_t>(index)];
        return true;
    }
    int GetScreenHeight() const override { return screenHeight; }

    // The type stays at InputTouch's own default; a test that wants an indirect touch sets it
    // afterwards.
    static InputTouch Touch(float x, float y, int32_t phase = InputTouch::kMoved, int32_t tapCount = 1)
    {
        InputTouch touch;
        touch.position = Vector2f(x, y);
        touch.phase = phase;
        touch.tapCount = tapCount;
        return touch;
    }

    std::vector<InputTouch> touches;
    int screenHeight = 480;
};

class InputManagerTest : public testing::Test
{
protected:
    InputManagerTest()
    {
        // Past the held and the nominal frame: from here on frames measure real time.
        time->Update();
        PlatformHost::AdvanceVirtualClock(0.02);
        time->Update();
        GetGUIEventQueue().Clear();
    }
    ~InputManagerTest() override { GetGUIEventQueue().Clear(); }

    // One player-loop frame of the given real length, with its input phase and its clean-up.
    void Frame(double seconds = 1.0 / 60.0)
    {
        // The order matters: the clock moves first, the time manager measures that step, and
        // InputUpdate uses the measured length. The clean-up comes last, so GetKeyDown and
        // GetKeyUp are already false when this returns, and tests of a press or release must look
        // before calling it.
        PlatformHost::AdvanceVirtualClock(seconds);
        time->Update();
        input->InputUpdate();
        input->ClearFrameInput();
    }
    // The clean-up of a frame whose other phases the test leaves out.
    void NextFrame() { input->ClearFrameInput(); }

    // The reference points into the manager's array. It must not be kept across ResetToDefaults or
    // a read of stored axes, since both replace the contents.
    const InputAxis& Axis(size_t index) { return input->GetAxes()[index]; }

    // Empties the queue as it reads, so the next call returns only the events made in between.
    std::vector<InputEvent> TakeEvents()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetGUIEventQueue().PopFront(event))
            events.push_back(event);
        return events;
    }

    // The order of these members counts. The clock is virtual before the time manager exists, and
    // as members are destroyed in reverse, it is still there when both managers go.
    ScopedVirtualClock clock{100.0};
    ScopedManager<TimeManager> time{kTimeManagerSlot};
    ScopedManager<InputManager> input{kInputManagerSlot};
};

TEST(KeyNames, NamesFollowTheKeyTable)
{
    // The rows sit mostly at the ends of the ranges, with gaps and codes outside the table in
    // between. Joystick buttons start at 350 with 20 for each joystick: joystick 2 button 1 is 350
    // + 20 + 1 = 371, and joystick 16 button 19 is 350 + 15 * 20 + 19 = 669, the last code.
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {0, ""},
        {8, "backspace"},
        {13, "return"},
        {33, "!"},
        {37, ""},
        {64, "@"},
        {91, "["},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {127, "delete"},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {300, "numlock"},
        {313, "alt gr"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {371, "joystick 2 button 1"},
        {669, "joystick 16 button 19"},
        {670, ""},
        {-1, ""},
    };
    for (const auto& test : cases)
        EXPECT_STREQ(GetKeyName(test.code), test.name) << test.code;

    // Each named code must come back from its name, so two codes sharing a name would fail here.
    // Code 0 is left out because its name is empty and 0 is also the answer for an unknown name.
    for (int code = 1; code < kKeyCodeCount; ++code)
    {
        if (GetKeyName(code)[0] != '\0')
        {
            EXPECT_EQ(GetKeyCodeForName(GetKeyName(code)), code) << code;
        }
    }
    EXPECT_EQ(GetKeyCodeForName(""), 0);
    // The lookup respects case: "space" is a key and "Space" is not.
    EXPECT_EQ(GetKeyCodeForName("Space"), 0);
    EXPECT_EQ(GetKeyCodeForName("joystick 17 button 0"), 0);
}

TEST_F(InputManagerTest, DefaultAxesAreTheTabledOnes)
{
    // The order of the rows is part of the check. Other tests pick default axes by position: 0 is
    // the key axis "Horizontal", 6 and 7 are the mouse axes, 9 and 10 the joystick axes. Keys are
    // written by name and compared through GetKeyName, with an empty name for no key.
    const struct
    {
        const char* name;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
        float gravity, dead, sensitivity;
        bool snap, invert;
        int type, axis;
    } expected[] = {
        {"Horizontal", "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0, 0},
        {"Vertical", "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0, 0},
        {"Fire1", "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire2", "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire3", "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Jump", "space", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Mouse X", "", "", "", "", 0, 0, 0.1f, false, false, 1, 0},
        {"Mouse Y", "", "", "", "", 0, 0, 0.1f, false, false, 1, 1},
        {"Mouse ScrollWheel", "", "", "", "", 0, 0, 0.1f, false, false, 1, 2},
        {"Horizontal", "", "", "", "", 0, 0.19f, 1, false, false, 2, 0},
        {"Vertical", "", "", "", "", 0, 0.19f, 1, false, true, 2, 1},
        {"Fire1", "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire2", "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire3", "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Jump", "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Submit", "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Submit", "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Cancel", "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0, 0},
    };
    const dynamic_array<InputAxis>& axes = input->GetAxes();
    // Has to stop the test on a mismatch, because the loop uses the index of an axis to read the
    // expected rows.
    ASSERT_EQ(axes.size(), std::size(expected));
    for (size_t i = 0; i < axes.size(); ++i)
    {
        SCOPED_TRACE(i);
        const InputAxis& axis = axes[i];
        const auto& row = expected[i];
        EXPECT_EQ(axis.name, core::string(row.name));
        EXPECT_TRUE(axis.descriptiveName.empty() && axis.descriptiveNegativeName.empty());
        EXPECT_STREQ(GetKeyName(axis.positiveKey), row.positive);
        EXPECT_STREQ(GetKeyName(axis.negativeKey), row.negative);
        EXPECT_STREQ(GetKeyName(axis.altPositiveKey), row.altPositive);
        EXPECT_STREQ(GetKeyName(axis.altNegativeKey), row.altNegative);
        EXPECT_EQ(axis.gravity, row.gravity);
        EXPECT_EQ(axis.dead, row.dead);
        EXPECT_EQ(axis.sensitivity, row.sensitivity);
        EXPECT_EQ(axis.snap, row.snap);
        EXPECT_EQ(axis.invert, row.invert);
        EXPECT_EQ(axis.type, row.type);
        EXPECT_EQ(axis.axis, row.axis);
        // Joystick number 0 stands for the merged row of the joysticks, so a default joystick axis
        // follows whichever stick is moved.
        EXPECT_EQ(axis.joystickNumber, 0);
    }

    // Resetting to the defaults gives the same axes and drops the composition.
    input->SetCompositionString("ka");
    input->ResetToDefaults();
    EXPECT_EQ(input->GetAxes().size(), std::size(expected));
    EXPECT_TRUE(input->GetCompositionString().empty());
}

TEST_F(InputManagerTest, KeyStatesTrackPressesReleasesAndTheFrame)
{
    const int space = Key("space");
    EXPECT_FALSE(input->IsAnyKeyHeld());
    input->SetKeyState(space, true);
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetKeyDown(space));
    EXPECT_TRUE(input->IsAnyKeyDown());
    // The clean-up ends the press but not the hold: GetKeyDown turns false while GetKey stays true
    // until the release.
    NextFrame();
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_FALSE(input->GetKeyDown(space));
    EXPECT_TRUE(input->IsAnyKeyHeld());
    EXPECT_FALSE(input->IsAnyKeyDown());
    // A repeated down is no new press.
    input->SetKeyState(space, true);
    EXPECT_FALSE(input->GetKeyDown(space));
    input->SetKeyState(space, false);
    EXPECT_TRUE(input->GetKeyUp(space));
    EXPECT_FALSE(input->GetKey(space));
    NextFrame();
    EXPECT_FALSE(input->GetKeyUp(space));

    // Pressed and released within one frame still counts as held for the frame.
    input->SetKeyState(space, true);
    input->SetKeyState(space, false);
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetKeyUp(space));

    // The release above is still pending in this frame; the reset drops it together with the held
    // state, without waiting for the clean-up.
    input->ResetInputAxes();
    EXPECT_FALSE(input->IsAnyKeyHeld());
    EXPECT_FALSE(input->GetKeyUp(space));
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreRefused)
{
    LogCapture log;
    // 670 is the first code past the table, and the others lie further out on both sides.
    for (int code : {670, 671, 100000, -1, -100000})
    {
        // Cleared for each code, so that the single entry expected below belongs to this code
        // alone.
        log.Clear();
        input->SetKeyState(code, true);
        EXPECT_EQ(log.GetEntries().size(), 1u) << code;
        EXPECT_FALSE(input->GetKey(code));
    }
    EXPECT_FALSE(input->IsAnyKeyHeld());
    // Code 0 is no key: ignored without a report.
    log.Clear();
    input->SetKeyState(0, true);
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_FALSE(input->GetKey(0));
    // The last code is a key like the others.
    input->SetKeyState(669, true);
    EXPECT_TRUE(input->GetKeyDown(669));
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST_F(InputManagerTest, KeyAxesRiseSnapAndFallBack)
{
    const InputAxis& horizontal = Axis(0);
    input->SetKeyState(Key("right"), true);
    // With sensitivity 3 a frame of 1/60 second adds 3 / 60 = 0.05, so 20 frames lead from 0 to 1.
    // The raw value doesn't ramp: it is 1 from the first frame on.
    for (int frame = 1; frame <= 19; ++frame)
    {
        Frame();
        EXPECT_NEAR(horizontal.value, 0.05f * frame, 1e-5f) << frame;
        EXPECT_EQ(horizontal.rawValue, 1.0f);
    }
    Frame();
    EXPECT_NEAR(horizontal.value, 1.0f, 1e-5f);
    Frame();
    // Twenty float additions may end slightly off 1, hence the tolerance above. The 21st step
    // would go past 1 and is cut to exactly 1.
    EXPECT_EQ(horizontal.value, 1.0f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);

    // Only the opposite key: the value snaps to 0 first.
    input->SetKeyState(Key("right"), false);
    input->SetKeyState(Key("left"), true);
    Frame();
    // The snap takes up this whole frame. The move towards -1 starts with the next one, at -0.05.
    EXPECT_EQ(horizontal.value, 0.0f);
    EXPECT_EQ(horizontal.rawValue, -1.0f);
    Frame();
    EXPECT_NEAR(horizontal.value, -0.05f, 1e-5f);

    // Released: gravity 3 brings the value back to 0 and no further.
    input->SetKeyState(Key("left"), false);
    // One frame of 3 / 60 = 0.05 already covers the distance from -0.05; the other four would
    // reveal an overshoot past 0.
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(horizontal.value, 0.0f);
    EXPECT_EQ(horizontal.rawValue, 0.0f);
}

TEST_F(InputManagerTest, KeysOfBothDirectionsHoldTheValue)
{
    const InputAxis& horizontal = Axis(0);
    input->SetKeyState(Key("right"), true);
    input->SetKeyState(Key("d"), true);
    Frame();
    // Two keys of the same direction count as one: the step stays 0.05 and the raw value 1.
    EXPECT_NEAR(horizontal.value, 0.05f, 1e-5f);
    EXPECT_EQ(horizontal.rawValue, 1.0f);

    input->SetKeyState(Key("d"), false);
    input->SetKeyState(Key("left"), true);
    Frame();
    // Right and left cancel each other in the raw value, but keys are still held, so gravity does
    // not pull and the value keeps its 0.05.
    EXPECT_NEAR(horizontal.value, 0.05f, 1e-5f);
    EXPECT_EQ(horizontal.rawValue, 0.0f);
}

TEST_F(InputManagerTest, JoystickAxesApplyTheDeadZoneAndInversion)
{
    const InputAxis& horizontal = Axis(9);
    const InputAxis& vertical = Axis(10);
    // What lies beyond the dead zone of 0.19 is stretched over the full range: (0.595 - 0.19) / (1
    // - 0.19) = 0.405 / 0.81 = 0.5. A stick at 0.1 is inside the zone and gives 0, and -1.2 gives
    // about -1.25, which is cut to -1.
    const struct
    {
        float stick;
        float value;
    } cases[] = {{0.1f, 0.0f}, {-0.1f, 0.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {-1.2f, -1.0f}, {1.5f, 1.0f}};
    for (const auto& test : cases)
    {
        input->SetJoystickAxis(3, 0, test.stick);
        input->SetJoystickAxis(3, 1, test.stick);
        Frame();
        EXPECT_NEAR(horizontal.value, test.value, 1e-6f) << test.stick;
        // The raw value is the stick as it was set, with neither dead zone nor limit, so 1.5 stays
        // 1.5.
        EXPECT_EQ(horizontal.rawValue, test.stick);
        // The default joystick "Vertical" is inverted.
        EXPECT_NEAR(vertical.value, -test.value, 1e-6f) << test.stick;
        EXPECT_EQ(vertical.rawValue, -test.stick);
    }

    // Row 0 merges the joysticks by magnitude.
    input->SetJoystickAxis(3, 0, 0.0f);
    // Joystick 3 was set back to 0 first, as its 1.5 from the last case would outweigh the -0.7.
    // Of -0.7, 0.4 and 0 the first has the largest magnitude, and it keeps its sign.
    input->SetJoystickAxis(1, 0, -0.7f);
    input->SetJoystickAxis(2, 0, 0.4f);
    Frame();
    EXPECT_EQ(input->GetJoystickAxis(0, 0), -0.7f);

    // Outside the table: ignored, and read as 0.
    input->SetJoystickAxis(17, 0, 1.0f);
    input->SetJoystickAxis(0, 28, 1.0f);
    input->SetJoystickAxis(-1, 0, 1.0f);
    EXPECT_EQ(input->GetJoystickAxis(17, 0), 0.0f);
    EXPECT_EQ(input->GetJoystickAxis(0, 28), 0.0f);
    EXPECT_EQ(input->GetJoystickAxis(1, -1), 0.0f);
}

TEST_F(InputManagerTest, AxesSharingANameAnswerTogether)
{
    // "Fire1" is a key axis twice: left ctrl and joystick button 0.
    input->SetKeyState(Key("joystick button 0"), true);
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_FALSE(input->GetButtonDown("Fire2"));
    EXPECT_FALSE(input->GetButtonDown("Nothing"));
    NextFrame();
    EXPECT_FALSE(input->GetButtonDown("Fire1"));
    // Joystick button 0 is still held at this point, so a button that is already down through one
    // axis still reports a new press through another of the same name.
    input->SetKeyState(Key("left ctrl"), true);
    EXPECT_TRUE(input->GetButtonDown("Fire1"));

    // Key axis raw 1 against a joystick axis of -1: equal magnitudes, the first wins.
    input->SetKeyState(Key("right"), true);
    // Beyond the range on purpose: the axis is cut to -1, which makes the magnitudes exactly
    // equal.
    input->SetJoystickAxis(1, 0, -1.2f);
    Frame();
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
    input->SetKeyState(Key("right"), false);
    input->SetJoystickAxis(1, 0, -0.595f);
    Frame();
    // For a joystick axis GetAxisRaw gives the value after the dead zone, (0.595 - 0.19) / 0.81 =
    // 0.5 with the sign of the stick, and not the rawValue of -0.595. The key axis now has raw 0
    // and loses the comparison.
    EXPECT_NEAR(input->GetAxisRaw("Horizontal"), -0.5f, 1e-6f);
    EXPECT_EQ(input->GetAxisRaw("No such axis"), 0.0f);
}

TEST_F(InputManagerTest, TimeScaleZeroStopsKeyAxesOnly)
{
    time->SetTimeScale(0.0f);
    FakeTouchScreen screen;
    input->SetKeyState(Key("right"), true);
    input->SetJoystickAxis(1, 0, 0.595f);
    // The mouse starts at (0, 0), so this touch makes a delta of (30, 10). With sensitivity 0.1,
    // Mouse X becomes 3 and Mouse Y becomes 1.
    screen.touches = {FakeTouchScreen::Touch(30.0f, 10.0f)};
    input->SimulateMouseFromTouches(0);
    Frame();
    // A key axis steps by scaled time, which is 0 here, so its value stays put while the raw value
    // still follows the key. Joystick and mouse values are no ramps over time and come through in
    // full.
    EXPECT_EQ(Axis(0).value, 0.0f);
    EXPECT_EQ(Axis(0).rawValue, 1.0f);
    EXPECT_NEAR(Axis(9).value, 0.5f, 1e-6f);
    // Mouse X follows the mouse delta, scaled by its sensitivity.
    EXPECT_FLOAT_EQ(Axis(6).rawValue, 30.0f);
    EXPECT_FLOAT_EQ(Axis(6).value, 3.0f);
    EXPECT_FLOAT_EQ(Axis(7).value, 1.0f);
}

TEST_F(InputManagerTest, TwoTouchesHoldTwoMouseButtonsAtTheirMidpoint)
{
    FakeTouchScreen screen;
    screen.touches = {FakeTouchScreen::Touch(100.0f, 200.0f, InputTouch::kBegan, 2),
                      FakeTouchScreen::Touch(300.0f, 100.0f, InputTouch::kBegan, 1)};
    input->SimulateMouseFromTouches(0);
    // The number of held direct touches decides the buttons: two touches hold buttons 0 and 1 and
    // leave button 2 up.
    EXPECT_TRUE(input->GetKey(kFirstMouseButtonKeyCode));
    EXPECT_TRUE(input->GetKey(kFirstMouseButtonKeyCode + 1));
    EXPECT_FALSE(input->GetKey(kFirstMouseButtonKeyCode + 2));
    // The midpoint is ((100 + 300) / 2, (200 + 100) / 2) = (200, 150). The mouse was at (0, 0)
    // before, so the delta is the same.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(200.0f, 150.0f));
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(200.0f, 150.0f));

    std::vector<InputEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, kInputEventMouseMove);
    EXPECT_EQ(events[1].type, kInputEventMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[2].type, kInputEventMouseDown);
    EXPECT_EQ(events[2].button, 1);
    // On a screen 480 high the y of 150 becomes 480 - 150 = 330. The touches carry tap counts of 2
    // and 1, and the events of both buttons report 2.
    for (const InputEvent& event : events)
    {
        // GUI positions run downwards from the top of the screen.
        EXPECT_EQ(event.mousePosition, Vector2f(200.0f, 330.0f));
        EXPECT_EQ(event.pressure, 1.0f);
        EXPECT_EQ(event.clickCount, 2);
        EXPECT_EQ(event.displayIndex, 0);
    }

    // Both move: a drag of button 1.
    NextFrame();
    // Moving one touch by 10 moves the midpoint by 5, from 200 to (110 + 300) / 2 = 205, and that
    // is the delta of the drag.
    screen.touches[0].position = Vector2f(110.0f, 200.0f);
    screen.touches[0].phase = InputTouch::kMoved;
    screen.touches[1].phase = InputTouch::kStationary;
    input->SimulateMouseFromTouches(0);
    events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kInputEventMouseDrag);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].delta, Vector2f(5.0f, 0.0f));

    // Lifting the second touch releases button 1, then releases far away.
    NextFrame();
    screen.touches[1].phase = InputTouch::kEnded;
    input->SimulateMouseFromTouches(0);
    // Key state and events part ways here. Button 0 stays held for the touch that remains, yet the
    // queue also gets a mouse-up for button 0, placed at FLT_MAX and without delta, pressure or
    // clicks.
    EXPECT_TRUE(input->GetKey(kFirstMouseButtonKeyCode));
    EXPECT_TRUE(input->GetKeyUp(kFirstMouseButtonKeyCode + 1));
    events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kInputEventMouseUp);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[1].type, kInputEventMouseUp);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[1].mousePosition, Vector2f(FLT_MAX, FLT_MAX));
    EXPECT_EQ(events[1].delta, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(events[1].pressure, 0.0f);
    EXPECT_EQ(events[1].clickCount, 0);
}

TEST_F(InputManagerTest, TouchSnapshotsMoveTheMouseOnlyWhenTheyHoldTouches)
{
    FakeTouchScreen screen;
    // Indirect touches count in the mean's divisor but add no position.
    InputTouch indirect = FakeTouchScreen::Touch(1000.0f, 1000.0f);
    indirect.type = InputTouch::kIndirect;
    screen.touches = {FakeTouchScreen::Touch(40.0f, 20.0f), indirect};
    input->SimulateMouseFromTouches(0);
    // The divisor is 2 although a single touch adds its position: (40 / 2, 20 / 2) = (20, 10). The
    // buttons go by held direct touches, so one button is down and not two.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(20.0f, 10.0f));
    EXPECT_TRUE(input->GetKey(kFirstMouseButtonKeyCode));
    EXPECT_FALSE(input->GetKey(kFirstMouseButtonKeyCode + 1));

    // A cancelled touch sends the mouse far away.
    NextFrame();
    screen.touches = {FakeTouchScreen::Touch(40.0f, 20.0f, InputTouch::kCanceled), FakeTouchScreen::Touch(5.0f, 5.0f)};
    input->SimulateMouseFromTouches(0);
    // Half of FLT_MAX is the mean of two touches when one lies at FLT_MAX; the 5 of the other is
    // far too small to change a sum of that size.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(FLT_MAX / 2.0f, FLT_MAX / 2.0f));

    // No touches: the mouse stays, and the buttons held by touches are released.
    NextFrame();
    // Throws away the events of the steps before, so that a later look at the queue starts clean.
    TakeEvents();
    screen.touches.clear();
    input->SimulateMouseFromTouches(0);
    EXPECT_EQ(input->GetMousePosition(), Vector2f(FLT_MAX / 2.0f, FLT_MAX / 2.0f));
    EXPECT_FALSE(input->GetKey(kFirstMouseButtonKeyCode));
    EXPECT_TRUE(input->GetKeyUp(kFirstMouseButtonKeyCode));

    // Without the simulation the touches press no buttons, yet still make events.
    NextFrame();
    TakeEvents();
    input->SetSimulateMouseWithTouches(false);
    screen.touches = {FakeTouchScreen::Touch(1.0f, 1.0f, InputTouch::kBegan)};
    input->SimulateMouseFromTouches(0);
    EXPECT_FALSE(input->GetKey(kFirstMouseButtonKeyCode));
    EXPECT_FALSE(TakeEvents().empty());
}

TEST_F(InputManagerTest, ResetInputAxesKeepsTheMousePositionAndTheText)
{
    FakeTouchScreen screen;
    screen.touches = {FakeTouchScreen::Touch(8.0f, 6.0f)};
    input->SimulateMouseFromTouches(0);
    input->AppendInputString("ab");
    input->SetJoystickAxis(2, 5, 0.5f);
    input->SetKeyState(Key("right"), true);
    // Fills the axis values first, so the zeros below come from the reset and not from axes that
    // were never updated.
    input->InputUpdate();
    // This call brings about the reset: keys, joystick values, axis values and the mouse delta go,
    // while the mouse position and the typed text stay.
    input->CheckConsistency();
    EXPECT_EQ(Axis(0).value, 0.0f);
    EXPECT_EQ(Axis(6).rawValue, 0.0f);
    EXPECT_FALSE(input->IsAnyKeyHeld());
    EXPECT_EQ(input->GetJoystickAxis(2, 5), 0.0f);
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(input->GetMousePosition(), Vector2f(8.0f, 6.0f));
    EXPECT_EQ(input->GetInputString(), core::string("ab"));
    NextFrame();
    // The typed text belongs to the frame and goes with the clean-up, not with the reset.
    EXPECT_TRUE(input->GetInputString().empty());
}

// Input settings as stored data holds them: the axes only.
struct StoredAxes
{
    dynamic_array<InputAxis> m_Axes{kMemTest};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Name and alignment have to match what the manager itself transfers. The round-trip test
        // writes with this struct, reads with the manager and then compares the manager's own
        // output byte by byte.
        transfer.Transfer(m_Axes, "m_Axes", kAlignBytesFlag);
    }
};

StoredAxes TwoStoredAxes()
{
    StoredAxes stored;
    InputAxis& throttle = stored.m_Axes.emplace_back("Throttle");
    throttle.descriptiveName = "More";
    throttle.descriptiveNegativeName = "Less";
    throttle.positiveKey = Key("page up");
    throttle.negativeKey = Key("page down");
    throttle.altPositiveKey = Key("joystick 3 button 7");
    // Codes without a name are stored as empty names.
    throttle.altNegativeKey = 700;
    throttle.gravity = 2.5f;
    throttle.dead = 0.25f;
    throttle.sensitivity = 4.0f;
    throttle.snap = true;
    throttle.invert = true;
    // Adding an element may move the array, so the throttle reference must not be used from here
    // on.
    InputAxis& stick = stored.m_Axes.emplace_back("Stick");
    stick.type = kInputAxisJoystick;
    stick.axis = 5;
    stick.joystickNumber = 2;
    // Leaves 1 - 1 = 0 as the range beyond the dead zone, the divisor that the end of the
    // round-trip test puts to use.
    stick.dead = 1.0f;
    return stored;
}

TEST_F(InputManagerTest, AxesRoundTripThroughTheStreamWithKeysByName)
{
    StoredAxes source = TwoStoredAxes();
    StoredForm stored = StoreRecord(source, "InputManager");
    // The returned size shows that the read took up the whole record, with no bytes left over.
    EXPECT_EQ(StreamReadObject(stored, *input), stored.bytes.size());

    ASSERT_EQ(input->GetAxes().size(), 2u);
    const InputAxis& throttle = Axis(0);
    EXPECT_EQ(throttle.name, core::string("Throttle"));
    EXPECT_EQ(input->GetAxisRaw("Throttle"), 0.0f);
    EXPECT_EQ(throttle.descriptiveName, core::string("More"));
    EXPECT_EQ(throttle.descriptiveNegativeName, core::string("Less"));
    EXPECT_EQ(throttle.positiveKey, 280);
    EXPECT_EQ(throttle.negativeKey, 281);
    // Joystick 3 is two blocks of 20 past joystick 1, so its button 7 has the code 350 + 40 + 7 =
    // 397.
    EXPECT_EQ(throttle.altPositiveKey, 350 + 40 + 7);
    // 700 has no name, so it was stored as an empty one, and an empty name reads back as 0.
    EXPECT_EQ(throttle.altNegativeKey, 0);
    EXPECT_EQ(throttle.gravity, 2.5f);
    EXPECT_EQ(throttle.dead, 0.25f);
    EXPECT_EQ(throttle.sensitivity, 4.0f);
    EXPECT_TRUE(throttle.snap);
    EXPECT_TRUE(throttle.invert);
    EXPECT_EQ(Axis(1).type, kInputAxisJoystick);
    EXPECT_EQ(Axis(1).axis, 5);
    EXPECT_EQ(Axis(1).joystickNumber, 2);
    // The name hash is the one a lookup computes.
    input->SetKeyState(Key("page up"), true);
    EXPECT_TRUE(input->GetButtonDown("Throttle"));

    // The manager writes the same bytes again.
    StoredForm written = StoreObject(*input);
    // The bytes can agree although 700 has turned into 0, because both codes are written as an
    // empty name.
    ASSERT_EQ(written.bytes.size(), stored.bytes.size());
    EXPECT_EQ(std::memcmp(written.bytes.data(), stored.bytes.data(), stored.bytes.size()), 0);

    // A stored dead zone of the whole range gives 0 rather than a division by zero.
    input->SetJoystickAxis(2, 5, 1.0f);
    Frame();
    EXPECT_EQ(Axis(1).value, 0.0f);
    EXPECT_EQ(Axis(1).rawValue, 1.0f);
}

TEST_F(InputManagerTest, TheTypeTreeNamesTheAxisFieldsInOrder)
{
    StoredForm stored = StoreObject(*input);
    // The version that current data carries; the converting read below treats data of version 1
    // differently.
    EXPECT_EQ(stored.tree.Root().Node().version, 2);
    TypeTreeCursor axes = stored.tree.Root().FindByPath("m_Axes");
    ASSERT_FALSE(axes.IsEmpty());
    EXPECT_STREQ(axes.TypeName(), "vector");
    TypeTreeCursor element = axes.FindByPath("Array.data");
    ASSERT_FALSE(element.IsEmpty());
    EXPECT_STREQ(element.TypeName(), "InputAxis");
    // The order is checked as well as the names, since the loop walks the sibling nodes in step
    // with these rows. The four button fields are strings because keys are stored by name, and the
    // negative button of a pair comes before the positive one.
    const char* fields[][2] = {
        {"m_Name", "string"},          {"descriptiveName", "string"},  {"descriptiveNegativeName", "string"},
        {"negativeButton", "string"},  {"positiveButton", "string"},   {"altNegativeButton", "string"},
        {"altPositiveButton", "string"}, {"gravity", "float"},          {"dead", "float"},
        {"sensitivity", "float"},      {"snap", "bool"},               {"invert", "bool"},
        {"type", "int"},               {"axis", "int"},                {"joyNum", "int"},
    };
    TypeTreeCursor field = element.FirstChild();
    for (const auto& expected : fields)
    {
        // Stops before an empty cursor would be asked for its name, should the tree have too few
        // fields.
        ASSERT_FALSE(field.IsEmpty());
        EXPECT_STREQ(field.Name(), expected[0]);
        EXPECT_STREQ(field.TypeName(), expected[1]);
        field = field.NextSibling();
    }
    // Fails if the element has a field after the last expected one.
    EXPECT_TRUE(field.IsEmpty());
}

TEST_F(InputManagerTest, ConvertingReadAppendsTheUIAxesToVersionOneData)
{
    StoredAxes source = TwoStoredAxes();
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        // Stored afresh in each round, because the next line changes the tree that comes with it.
        StoredForm stored = StoreRecord(source, "InputManager");
        // The bytes are the same in both rounds. Only the version at the root of the tree differs,
        // so the extra axes can come from nothing else.
        stored.tree.GetNode(stored.tree.Root()).version = static_cast<int16_t>(version);
        ScopedManager<InputManager> loaded{kInputManagerSlot};
        ConvertingReadObject(stored, *loaded);
        const dynamic_array<InputAxis>& axes = loaded->GetAxes();
        // Version 1 data gets two "Submit" axes and one "Cancel" axis after its own two, 2 + 3 =
        // 5. Version 2 data is taken as it is.
        ASSERT_EQ(axes.size(), version == 1 ? 5u : 2u);
        EXPECT_EQ(axes[0].name, core::string("Throttle"));
        EXPECT_EQ(axes[0].altPositiveKey, 397);
        EXPECT_EQ(axes[1].joystickNumber, 2);
        if (version == 1)
        {
            EXPECT_EQ(axes[2].name, core::string("Submit"));
            EXPECT_EQ(axes[3].name, core::string("Submit"));
            EXPECT_EQ(axes[4].name, core::string("Cancel"));
        }
    }
}

TEST(GUIEventQueue, EventsAreTakenFromTheFrontAndFoundFromTheBack)
{
    GUIEventQueue queue;
    InputEvent none;
    EXPECT_FALSE(queue.PopFront(none));
    // A failed PopFront leaves the event as it was constructed.
    EXPECT_EQ(none.type, kInputEventIgnore);
    for (int i = 0; i < 4; ++i)
    {
        // The constructor argument is the display, so the events alternate between displays 0, 1,
        // 0, 1 while the button numbers 0 to 3 tell them apart.
        InputEvent event(i % 2);
        event.button = i;
        queue.PushBack(event);
    }
    // Display 0 has the events with buttons 0 and 2, and the search from the back meets 2 first. A
    // display without events gives null, as the check for display 2 shows.
    EXPECT_EQ(queue.FindLastEventOfDisplay(0)->button, 2);
    EXPECT_EQ(queue.FindLastEventOfDisplay(1)->button, 3);
    EXPECT_EQ(queue.FindLastEventOfDisplay(2), nullptr);
    queue.RemoveAt(1);
    // An index past the end removes nothing: the count goes from 4 to 3 through the first removal
    // alone, and buttons 0, 2 and 3 remain in order.
    queue.RemoveAt(17);
    ASSERT_EQ(queue.GetCount(), 3u);
    EXPECT_EQ(queue.GetAt(1).button, 2);
    InputEvent front;
    ASSERT_TRUE(queue.PopFront(front));
    EXPECT_EQ(front.button, 0);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(Cursor, TheDefaultCursorBecomesTheCurrentOne)
{
    SetDefaultCursor(0, Vector2f(1.0f, 1.0f));
    // A default cursor with texture ID 0 does not mark the state as changed, even though a hot
    // spot was given with it.
    EXPECT_FALSE(GetCursorState().changed);
    SetDefaultCursor(42, Vector2f(3.0f, 4.0f));
    const CursorState& state = GetCursorState();
    // Setting a default with a texture also replaces the current cursor, texture and hot spot
    // alike, and raises the changed flag.
    EXPECT_TRUE(state.changed);
    EXPECT_EQ(state.currentCursor.textureInstanceID, 42);
    EXPECT_EQ(state.currentCursor.hotSpot, Vector2f(3.0f, 4.0f));
    EXPECT_EQ(state.defaultCursor.textureInstanceID, 42);
}
}
