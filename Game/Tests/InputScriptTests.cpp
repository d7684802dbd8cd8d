// The player's input script: its lines refused with their number and reason,
// its file named by "-input-script", and a script played into a scene whose
// probe reads the engine's input each frame, on the direct and the threaded device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Host/GameControllers.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Classes/InputScript.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace input_test
{
namespace
{
std::vector<std::string> s_Seen;

// Writes "<touches> <space held>" each frame.
class InputProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        s_Seen.push_back(std::to_string(FenraEngine::Input::get_touchCount()) + " " +
                         (FenraEngine::Input::GetKey(orrery::String::New("space")) ? "space" : "-"));
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(InputProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "InputProbe", ORRERY_CLASS(InputProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"InputScriptTests", kClasses};

TEST(InputScriptTest, ALineThatIsNoEventIsRefusedWithItsNumberAndTheScriptStaysEmpty)
{
    const struct
    {
        const char* line;
        const char* reason;
    } cases[] = {
        {"0 touch began 0 1 1", "frame number of 1 or more"},
        {"2 swipe 0", "\"swipe\" is no event kind"},
        {"2 touch pressed 0 1 1", "phase"},
        {"2 touch began 0 1", "finger, x and y"},
        {"2 key down nokey", "\"nokey\" is no key name"},
        {"2 key held space", "down or up"},
        {"2 controller 0 z 1", "known element"},
        {"2 touch began 0 1 1 extra", "unexpected \"extra\""},
        {"2 touch began 0 1 1 force 2", "\"force\" takes two numbers"},
        {"2 touch began 0 1 1 radius", "\"radius\" takes two numbers"},
        {"99999999999 key down space", "frame 99999999999 is past the last frame a run reaches, 2147483647"},
        {"2 controller 100000000 a 1", "controller 100000000 is not one of the host's 16 (0 to 15)"},
        {"2 controller 16 a 1", "controller 16 is not one of the host's 16"},
        {"2 controller -1 a 1", "controller -1 is not one of the host's 16"},
        {"2 controller 99999999999999999999 a 1", "controller 99999999999999999999 is not one"},
        {"2 controller one a 1", "its index, a known element"},
    };
    for (const auto& test : cases)
    {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("# heading\n1 key down space\n\n") + test.line + "\n", error)) << test.line;
        EXPECT_NE(error.find("line 4:"), std::string::npos) << error;
        EXPECT_NE(error.find(test.reason), std::string::npos) << error;
        EXPECT_TRUE(script.Events().empty());
    }
    {
        // A control byte is named, not left to cut the message at a NUL.
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("1 key down spa\0ce\n", 18), error));
        EXPECT_NE(error.find("line 1: a control byte 0x00 at column 15 is no text"), std::string::npos) << error;
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 touch moved 1 5 6 radius 4 0.5 force 2 8\n3 key down left shift\n"
                             "5 controller 1 leftStickX -0.5\n",
                             error))
        << error;
    EXPECT_EQ(script.LastFrame(), 5);
    const InputScript::Event& touch = script.Events()[0];
    EXPECT_EQ(touch.force, 2.0);
    EXPECT_EQ(touch.maximumPossibleForce, 8.0);
    EXPECT_EQ(touch.majorRadius, 4.0);
    EXPECT_EQ(touch.majorRadiusTolerance, 0.5);
    script.FeedFrame(5, nullptr);
    ASSERT_EQ(PlatformHost::GetGameControllers().size(), 2u) << "connected up to its index";
    EXPECT_FLOAT_EQ(PlatformHost::GetGameControllers()[1].leftThumbstick.x, -0.5f);
    EXPECT_TRUE(PlatformHost::GetGameControllers()[1].leftThumbstick.left.pressed);
    PlatformHost::GetGameControllers().clear();
}

// A controller is read once a frame: an element pressed and released in one frame takes its release in the
// next, so that the press counts; other elements and later frames keep their own timing.
TEST(InputScriptTest, AControllerElementChangedTwiceInAFrameTakesItsSecondChangeInTheNext)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 controller 0 a 1\n2 controller 0 a 0\n2 controller 0 b 1\n3 controller 0 b 0\n", error))
        << error;
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 4; ++frame)
    {
        script.FeedFrame(frame, nullptr);
        const auto& controllers = PlatformHost::GetGameControllers();
        seen.push_back(controllers.empty() ? "-"
                                           : std::string(controllers[0].buttonA.pressed ? "a" : ".") +
                                                 (controllers[0].buttonB.pressed ? "b" : "."));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "ab", "..", ".."}));
    PlatformHost::GetGameControllers().clear();
}

// Events play by frame, each frame's in the order of their lines; the touch table's 128 fingers may be down
// together, not one more, however many lines a frame holds.
TEST(InputScriptTest, EventsPlayByFrameAndTheFingersDownAtOnceStayWithinTheTouchTable)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("5 key down space\n2 key down a\n5 key up space\n2 key up a\n", error)) << error;
    std::vector<int> lines;
    for (const InputScript::Event& event : script.Events())
        lines.push_back(event.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(script.LastFrame(), 5);

    std::string held, replaced;
    for (int finger = 0; finger < 128; ++finger)
        held += "3 touch began " + std::to_string(finger) + " 1 1\n";
    for (int repeat = 0; repeat < 1000; ++repeat)
        replaced += "3 touch began 0 1 1\n3 touch ended 0 1 1\n";
    EXPECT_TRUE(script.Parse(held + replaced, error)) << error;
    EXPECT_FALSE(script.Parse(held + "3 touch began 128 1 1\n", error));
    EXPECT_NE(error.find("line 129: finger 128 goes down while 128 fingers are down; the touch table holds 128"),
              std::string::npos)
        << error;
    EXPECT_TRUE(script.Events().empty());
    // Finger 500's end at frame 1 comes before its start at frame 2: it is still down at frame 3.
    EXPECT_FALSE(script.Parse(held + "2 touch began 500 1 1\n1 touch ended 500 1 1\n", error));
    EXPECT_NE(error.find("line 128: finger 127 goes down"), std::string::npos) << error;
}

// "-input-script FILE": the file's events; without the argument an empty script; a missing name, a file
// that cannot be read or a bad line refuse the arguments with the reason on the error stream.
TEST(InputScriptTest, TheArgumentReadsTheNamedFileAndRefusesWhatItCannotPlay)
{
    TemporaryFolder folder;
    const std::string good = folder.Path() + "/good.input", bad = folder.Path() + "/bad.input",
                      missing = folder.Path() + "/missing.input";
    std::ofstream(good) << "# taps\n3 touch began 0 10 20\n4 touch ended 0 10 20\n";
    std::ofstream(bad) << "3 touch began 0 10 20\n4 swipe\n";
    const struct
    {
        std::vector<const char*> arguments;
        bool accepted;
        size_t events;
        const char* reason;
    } cases[] = {
        {{"player", "-frames", "5"}, true, 0, ""},
        {{"player", "-input-script", good.c_str(), "-frames", "5"}, true, 2, ""},
        {{"player", "-input-script"}, false, 0, "-input-script needs the file"},
        {{"player", "-input-script", "-frames", "5"}, false, 0, "-input-script needs the file"},
        {{"player", "-input-script", missing.c_str()}, false, 0, "cannot read"},
        {{"player", "-input-script", folder.Path().c_str()}, false, 0, "cannot read"},
        {{"player", "-input-script", bad.c_str()}, false, 0, "line 2: \"swipe\" is no event kind"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.arguments.back());
        InputScript script;
        testing::internal::CaptureStderr();
        EXPECT_EQ(script.ReadFromArguments(int(test.arguments.size()), test.arguments.data()), test.accepted);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(script.Events().size(), test.events);
        EXPECT_NE(output.find(test.reason), std::string::npos) << output;
    }
}

TEST(InputScriptThroughTheDevice, TouchesAndKeysOfAScriptReachTheEngineInTheFramesTheyName)
{
    orrery::RegisterAssembly(kAssembly);
    s_Seen.clear();
    GameTestScene game({"InputScriptTests.dll"});
    SceneDocument scene;
    scene.AddGameObject("Probe", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                      "m_Script": "InputScriptTests.dll:InputProbe"}})"});
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    s_Seen.clear();

    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 touch began 0 100 200\n"
                             "3 touch moved 0 110 200\n"
                             "4 touch ended 0 110 200\n"
                             "5 key down space\n"
                             "6 key up space\n",
                             error))
        << error;
    game.RunFrames(7, script);
    EXPECT_EQ(s_Seen, (std::vector<std::string>{"0 -", "1 -", "1 -", "1 -", "0 space", "0 -", "0 -"}));
}
}
}
