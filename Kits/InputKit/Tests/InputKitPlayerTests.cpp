// The input kit through the managed API in the running player: a scene whose
// probe behaviour reads the kit every frame, input scripts fed through the
// host's controller and key feeds, the real start-up and application loop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Host/GameControllers.h"
#include "Kits/InputKit/Devices.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"
#include "Classes/InputScript.h"
#include "Tests/Support/LogCapture.h"

namespace input_kit_test
{
namespace
{
using FenraInput::Control;
using FenraInput::ControlType;
using FenraInput::Device;
using FenraInput::DeviceEvent;
using FenraInput::Devices;

// The order here is the order of the names within a probe line: a held DPadDown is written before
// a newly pressed DPadLeft. The expected logs depend on it.
const std::pair<ControlType, const char*> kControlNames[] = {
    {ControlType::Action1, "Action1"},         {ControlType::Action2, "Action2"},
    {ControlType::Action3, "Action3"},         {ControlType::Action4, "Action4"},
    {ControlType::DPadUp, "DPadUp"},           {ControlType::DPadDown, "DPadDown"},
    {ControlType::DPadLeft, "DPadLeft"},       {ControlType::DPadRight, "DPadRight"},
    {ControlType::LeftBumper, "LeftBumper"},   {ControlType::RightBumper, "RightBumper"},
    {ControlType::LeftTrigger, "LeftTrigger"}, {ControlType::RightTrigger, "RightTrigger"},
    {ControlType::Command, "Command"},
};

// What the probe saw: one line per frame and one per device event, each
// starting with the frame's number (frames count from 1 after the start).
std::vector<std::string> s_Log;
// The frame count of the start-up's own frame.
int s_StartFrame = 0;
// The held time of Action1 in each frame.
std::vector<float> s_HeldTimes;
// Filled together with s_HeldTimes, one entry per queried frame, so index n in both belongs to
// frame n + 1.
std::vector<float> s_UnscaledTimes;
// Read in OnEnable only, so a change takes effect at the next start of the scene; tests set it and
// then call Restart.
bool s_ThrowOnAttach = false;
// Off: the probe only listens to the device events.
bool s_QueryEachFrame = true;

// The prefix of each log line. With s_StartFrame at 10, a call in engine frame 13 gives "3 ".
std::string Frame()
{
    return std::to_string(FenraEngine::Time::get_frameCount() - s_StartFrame) + " ";
}

// Each frame: "<frame> <active device>" and, for each control of the active
// device that is not idle, its name with "+" (went down), "=" (held) or
// "-" (went up). The device events are logged as they come.
class KitProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Makes a delegate bound to this probe. The method is looked up by its name at run time, so
    // each name passed in needs its entry in kProbeMethods; the compiler does not check it.
    DeviceEvent* Handler(const char* method)
    {
        return static_cast<DeviceEvent*>(orrery::Delegate::Create(
            orrery::ClassOf<DeviceEvent>(), this, orrery_api_find_method(orrery::ClassOf<KitProbe>(), method, -1)));
    }
    void OnEnable()
    {
        // Subscribed ahead of the logging handler on purpose: if a failing handler ended the
        // raise, the "attached" line would be missing from the log.
        if (s_ThrowOnAttach)
            Devices::add_attached(Handler("Throw"));
        Devices::add_attached(Handler("Attached"));
        Devices::add_detached(Handler("Detached"));
        Devices::add_activeChanged(Handler("ActiveChanged"));
    }
    void Throw(Device*) { orrery::ThrowNew<orrery::InvalidOperationException>("the handler fails"); }
    void Attached(Device* device) { s_Log.push_back(Frame() + "attached " + device->get_name()->ToUtf8()); }
    void Detached(Device* device)
    {
        // By the time this event is raised the device must already report itself as not attached.
        // The suffix appears only when it does not, and no expected log contains it.
        s_Log.push_back(Frame() + "detached " + device->get_name()->ToUtf8() +
                        (device->get_isAttached() ? " (still listed)" : ""));
    }
    void ActiveChanged(Device* device) { s_Log.push_back(Frame() + "active " + device->get_name()->ToUtf8()); }

    void Update()
    {
        if (!s_QueryEachFrame)
            return;
        // Asking for the active device brings the kit up to date if nothing has done so yet in
        // this frame. The events raised by that update are logged before the frame's own line,
        // which is the order the tests expect.
        Device* device = Devices::get_active();
        std::string line = Frame() + device->get_name()->ToUtf8();
        for (const auto& [type, name] : kControlNames)
        {
            Control* control = device->GetControl(type);
            // The order of the checks matters: in the frame of a press both WasPressed and
            // IsPressed hold, and the control has to be logged as "+" rather than "=".
            if (control->WasPressed())
                line += std::string(" ") + name + "+";
            else if (control->IsPressed())
                line += std::string(" ") + name + "=";
            else if (control->WasReleased())
                line += std::string(" ") + name + "-";
        }
        if (device->get_anyButton()->IsPressed())
            line += " any";
        // The line and both times are stored in the same pass, which keeps the three lists aligned
        // by frame.
        s_Log.push_back(line);
        s_HeldTimes.push_back(device->GetControl(ControlType::Action1)->HeldTime());
        s_UnscaledTimes.push_back(FenraEngine::Time::get_unscaledTime());
    }
};
// Handler is missing because only native code calls it. The event handlers have to be here, since
// Handler finds them by name.
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(KitProbe, OnEnable), ORRERY_METHOD(KitProbe, Update),   ORRERY_METHOD(KitProbe, Throw),
    ORRERY_METHOD(KitProbe, Attached), ORRERY_METHOD(KitProbe, Detached), ORRERY_METHOD(KitProbe, ActiveChanged)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "KitProbe", ORRERY_CLASS(KitProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"InputKitTests", kClasses};

// Runs each test in a player with a scene of one object that carries KitProbe. The flow is to feed
// input with Play, let the probe fill the global logs, and compare them with the expected text.
// The logs and switches are globals, so SetUp clears the former and TearDown resets the latter.
class InputKitPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the scene starts, because the probe's m_Script names a class of this
        // assembly.
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        scene.AddGameObject("Probe", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                          "m_Script": "InputKitTests.dll:KitProbe"}})"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Drops what the probe logged during the start, so that the first frame a test runs is
        // number 1.
        Clear();
    }
    void TearDown() override
    {
        // The switches outlive the fixture; left set, they would change the probe in the tests
        // that follow.
        s_ThrowOnAttach = false;
        s_QueryEachFrame = true;
    }

    static void Clear()
    {
        s_Log.clear();
        s_HeldTimes.clear();
        s_UnscaledTimes.clear();
        // Taken after the frames already run, so the next one counts as 1, the number that the
        // input scripts use for their first frame.
        s_StartFrame = FenraEngine::Time::get_frameCount();
    }
    // A new run of the scene, with the probe's switches as set.
    void Restart()
    {
        // Starting again runs the probe's OnEnable anew, which is where s_ThrowOnAttach is read.
        // Clear then restarts the frame numbers at 1.
        m_Game.Stop();
        ASSERT_TRUE(m_Game.Start());
        Clear();
    }

    // Runs the given number of frames while feeding the script, whose lines begin with the frame
    // they apply to. A parse error ends only this helper, as ASSERT_TRUE returns from the function
    // it stands in; the test then goes on and its log comparison fails as well.
    void Play(const std::string& text, int frames)
    {
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(text, error)) << error;
        m_Game.RunFrames(frames, script);
    }

    GameTestScene m_Game{{"InputKitTests.dll"}};
};

TEST_F(InputKitPlayerTest, AControllerConnectedMidRunIsAttachedAndItsPressOfAIsSeenOnceAndHeldUntilReleased)
{
    // The first line that names controller 0 also connects it, even with the value 0. That
    // separates attaching in frame 3 from becoming active, which waits for the press in frame 5.
    Play("3 controller 0 a 0\n"
         "5 controller 0 a 1\n"
         "8 controller 0 a 0\n",
         9);
    EXPECT_EQ(s_Log, (std::vector<std::string>{
                         "1 None",
                         "2 None",
                         "3 attached Controller 1",
                         "3 None",
                         "4 None",
                         "5 active Controller 1",
                         "5 Controller 1 Action1+ any",
                         "6 Controller 1 Action1= any",
                         "7 Controller 1 Action1= any",
                         "8 Controller 1 Action1-",
                         "9 Controller 1",
                     }));
    // Held time: 0 in the frame of the press, then the unscaled time since it; 0 again once released.
    EXPECT_EQ(s_HeldTimes[4], 0.0f);
    // Indices run one behind the frames: [4] is frame 5, the press, and [6] is frame 7, so the
    // held time must equal the unscaled time passed between those two.
    EXPECT_FLOAT_EQ(s_HeldTimes[6], s_UnscaledTimes[6] - s_UnscaledTimes[4]);
    EXPECT_GT(s_HeldTimes[6], s_HeldTimes[5]);
    // Index 7 is frame 8, the frame of the release itself, so the time is back at 0 while
    // WasReleased still holds.
    EXPECT_EQ(s_HeldTimes[7], 0.0f);
}

TEST_F(InputKitPlayerTest, EachControllerElementDrivesItsControl)
{
    // One element at a time, pressed in a frame and released in the next; then the pad's
    // negative directions held together, and "pause", a press of one frame.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "Action1"},          {"b", "Action2"},           {"x", "Action3"},
        {"y", "Action4"},          {"dpadY", "DPadUp"},        {"dpadX", "DPadRight"},
        {"leftShoulder", "LeftBumper"}, {"rightShoulder", "RightBumper"},
        {"leftTrigger", "LeftTrigger"}, {"rightTrigger", "RightTrigger"},
    };
    // Connects the controller without pressing anything, so frame 2 is the first with a press.
    std::string script = "1 controller 0 a 0\n";
    int frame = 2;
    for (const auto& [element, control] : cases)
    {
        // Each element takes two frames, and the next press comes in the frame after the release,
        // so no line shows two controls.
        script += std::to_string(frame) + " controller 0 " + element + " 1\n";
        script += std::to_string(frame + 1) + " controller 0 " + element + " 0\n";
        frame += 2;
    }
    // The ten elements fill frames 2 to 21, so frame is 22 here: down in 22, left added in 23,
    // both released in 24, and "pause" in 25. Its value is 0, yet it counts as a press.
    script += std::to_string(frame) + " controller 0 dpadY -1\n" + std::to_string(frame + 1) +
              " controller 0 dpadX -1\n" + std::to_string(frame + 2) + " controller 0 dpadX 0\n" +
              std::to_string(frame + 2) + " controller 0 dpadY 0\n" + std::to_string(frame + 3) +
              " controller 0 pause 0\n";
    // Runs to frame 26, one past "pause", to see Command go up without any release in the script.
    Play(script, frame + 4);

    std::vector<std::string> expected = {"1 attached Controller 1", "1 None", "2 active Controller 1"};
    // The second loop walks the same frame numbers as the first, so it has to start from the same
    // value.
    frame = 2;
    for (const auto& [element, control] : cases)
    {
        expected.push_back(std::to_string(frame) + " Controller 1 " + control + "+ any");
        expected.push_back(std::to_string(frame + 1) + " Controller 1 " + control + "-");
        frame += 2;
    }
    expected.push_back(std::to_string(frame) + " Controller 1 DPadDown+ any");
    // The two axes are independent: pressing left leaves down held, and each direction is its own
    // control.
    expected.push_back(std::to_string(frame + 1) + " Controller 1 DPadDown= DPadLeft+ any");
    expected.push_back(std::to_string(frame + 2) + " Controller 1 DPadDown- DPadLeft-");
    expected.push_back(std::to_string(frame + 3) + " Controller 1 Command+ any");
    expected.push_back(std::to_string(frame + 4) + " Controller 1 Command-");
    EXPECT_EQ(s_Log, expected);
}

TEST_F(InputKitPlayerTest, TheKeyboardPlaysTheSameControlsAndBecomesActiveWhenUsed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"space", "Action1"},       {"return", "Action1"},       {"backspace", "Action2"},
        {"escape", "Command"},      {"up", "DPadUp"},            {"down", "DPadDown"},
        {"left", "DPadLeft"},       {"right", "DPadRight"},      {"page up", "LeftBumper"},
        {"page down", "RightBumper"},
    };
    std::string script;
    int frame = 1;
    // Ten keys at two frames each fill frames 1 to 20, which leaves frame 21 for the unmapped key.
    // Space and return drive the same control, so Action1 must be pressed afresh in frame 3 after
    // its release in frame 2.
    for (const auto& [key, control] : cases)
    {
        script += std::to_string(frame) + " key down " + key + "\n";
        script += std::to_string(frame + 1) + " key up " + key + "\n";
        frame += 2;
    }
    // A key the kit does not map presses nothing.
    script += std::to_string(frame) + " key down q\n";
    Play(script, frame);

    // Appears once only: later keys come from the device that is already active, and activeChanged
    // is raised for a change, not for each press.
    std::vector<std::string> expected = {"1 active Keyboard"};
    frame = 1;
    for (const auto& [key, control] : cases)
    {
        expected.push_back(std::to_string(frame) + " Keyboard " + control + "+ any");
        expected.push_back(std::to_string(frame + 1) + " Keyboard " + control + "-");
        frame += 2;
    }
    // No "any" either: an unmapped key must not reach the combined button.
    expected.push_back(std::to_string(frame) + " Keyboard");
    EXPECT_EQ(s_Log, expected);
    // The keyboard has no triggers, and no fourth button: the null control answers for them.
    Device* keyboard = Devices::get_keyboard();
    EXPECT_EQ(keyboard->get_kind(), FenraInput::DeviceKind::Keyboard);
    // Compared by address: missing controls are answered by the one shared object, never by null,
    // so callers can query the result directly.
    EXPECT_EQ(keyboard->GetControl(ControlType::LeftTrigger), Devices::NullControl());
    EXPECT_EQ(keyboard->GetControl(ControlType::Action4), Devices::NullControl());
}

TEST_F(InputKitPlayerTest, TheActiveDeviceFollowsTheDeviceLastUsedAndFallsBackToNoneWhenItGoesAway)
{
    // Naming controller 1 first connects controllers 0 and 1 together. In frame 3 one device is
    // pressed while the other is released, and in frame 5 the inactive controller is released;
    // only presses may move the active device.
    Play("1 controller 1 a 0\n"
         "2 key down space\n"
         "3 controller 1 b 1\n"
         "3 key up space\n"
         "4 controller 0 a 1\n"
         "5 controller 1 b 0\n",
         5);
    EXPECT_EQ(s_Log, (std::vector<std::string>{
                         "1 attached Controller 1",
                         "1 attached Controller 2",
                         "1 None",
                         "2 active Keyboard",
                         "2 Keyboard Action1+ any",
                         "3 active Controller 2",
                         "3 Controller 2 Action2+ any",
                         "4 active Controller 1",
                         "4 Controller 1 Action1+ any",
                         "5 Controller 1 Action1= any",
                     }));
    // The keyboard at index 0 and two controllers after it, so 3 is the first index outside the
    // list.
    ASSERT_EQ(Devices::get_count(), 3);
    EXPECT_EQ(Devices::Get(0), Devices::get_keyboard());
    EXPECT_EQ(Devices::Get(2)->get_kind(), FenraInput::DeviceKind::Gamepad);
    EXPECT_EQ(Devices::Get(3), nullptr);

    // The first controller, in use, goes away: the second, a basic gamepad, becomes joystick 1.
    s_Log.clear();
    // This is the host's own list, held by reference: the changes below are what the kit finds at
    // its next update.
    std::vector<PlatformHost::GameController>& controllers = PlatformHost::GetGameControllers();
    controllers.erase(controllers.begin());
    controllers[0].vendorName = "Pad Maker";
    controllers[0].gamepad = PlatformHost::ControllerGamepad::kBasic;
    m_Game.RunFrames(2);
    // The remaining controller moved to joystick 1 with a new name and kind, so the kit drops its
    // old entry and attaches a new device. The fall back to None comes right after the active
    // device's own detaching, before the second device is handled.
    EXPECT_EQ(s_Log, (std::vector<std::string>{
                         "6 detached Controller 1",
                         "6 active None",
                         "6 detached Controller 2",
                         "6 attached Pad Maker",
                         "6 None",
                         "7 None",
                     }));
    ASSERT_EQ(Devices::get_count(), 2);
    // Joysticks are numbered from 1, which here matches the list index because the keyboard takes
    // index 0.
    EXPECT_EQ(Devices::Get(1)->get_meta()->ToUtf8(), "[basic,wireless] joystick 1 by Pad Maker");
    EXPECT_EQ(Devices::Get(1)->get_kind(), FenraInput::DeviceKind::BasicGamepad);
}

TEST_F(InputKitPlayerTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun)
{
    s_ThrowOnAttach = true;
    // The probe subscribed without the throwing handler in SetUp; only a new run adds it.
    Restart();
    LogCapture log("the handler fails");
    Play("1 controller 0 a 0\n", 1);
    EXPECT_TRUE(log.HasMessage("InvalidOperationException: the handler fails"));
    // The first line shows that the handler after the failing one ran, the second that the
    // exception did not escape into the probe's Update.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"1 attached Controller 1", "1 None"}));
}

TEST_F(InputKitPlayerTest, WithoutQueriesTheRunnerStillRaisesTheDeviceEventsEachFrame)
{
    // With this off, the probe's only calls into the kit are the subscriptions in OnEnable, so the
    // updates of later frames have to come from DeviceRunner.
    s_QueryEachFrame = false;
    Restart();
    Play("2 controller 0 a 0\n"
         "4 controller 0 a 1\n",
         4);
    // Emptied between two runs of frames, so the loss is noticed in frame 5. The active controller
    // goes, hence both a detached and an active line.
    PlatformHost::GetGameControllers().clear();
    m_Game.RunFrames(1);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"2 attached Controller 1", "4 active Controller 1",
                                               "5 detached Controller 1", "5 active None"}));
}

TEST_F(InputKitPlayerTest, ADeviceAScriptMakesAnswersEveryControlThroughTheNullControl)
{
    // Allocation and construction are two steps from native code. The device never enters the
    // kit's list, so it stays unattached and gets no controls.
    auto* device = orrery::New<Device>();
    device->Construct(orrery::String::New("Touch"));
    Play("1 key down space\n", 1);
    EXPECT_EQ(device->get_name()->ToUtf8(), "Touch");
    EXPECT_FALSE(device->get_isAttached());
    EXPECT_EQ(device->get_kind(), FenraInput::DeviceKind::Unknown);
    for (const auto& [type, name] : kControlNames)
        EXPECT_EQ(device->GetControl(type), Devices::NullControl()) << name;
    EXPECT_FALSE(device->get_anyButton()->IsPressed());
    EXPECT_FALSE(Devices::NullControl()->WasPressed());
    // The counter-check: a real control is pressed in this same frame, so the unpressed answers
    // above are not just the result of a frame without input.
    EXPECT_TRUE(Devices::get_keyboard()->GetControl(ControlType::Action1)->IsPressed());
}
}
}
