// The on-screen keyboard and the application events in the running player: a
// probe script opens the keyboard through the managed API and records what
// it reports each frame, while an input script types into it, and the typed
// line shows in the text-entry strip over the game's frame; the
// application's resign and become-active events reach the probe's pause and
// focus messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Orrery/Registration.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace keyboard_player_test
{
namespace
{
using FenraEngine::TouchScreenKeyboard;
using FenraEngine::TouchScreenKeyboardType;

// What the keyboard reported in one frame, in one line.
std::vector<std::string> s_Reports;
std::vector<std::string> s_Messages;
const char* s_InitialText = "hi";
bool s_Multiline = false;
bool s_GameSawTypedKey = false;

class KeyboardProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        m_Keyboard = TouchScreenKeyboard::Open(orrery::String::New(s_InitialText), TouchScreenKeyboardType::Default,
                                               false, s_Multiline);
    }
    void Update()
    {
        s_GameSawTypedKey |= FenraEngine::Input::GetKeyDown(orrery::String::New("k"));
        if (m_Keyboard == nullptr)
            return;
        std::string line = m_Keyboard->get_text()->ToUtf8();
        line += m_Keyboard->get_active() ? " active" : " inactive";
        line += m_Keyboard->get_done() ? " done" : "";
        line += m_Keyboard->get_wasCanceled() ? " cancelled" : "";
        if (s_Reports.empty() || s_Reports.back() != line)
            s_Reports.push_back(line);
    }
    void OnApplicationPause(bool paused) { s_Messages.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) { s_Messages.push_back(focused ? "focus" : "blur"); }

    TouchScreenKeyboard* m_Keyboard = nullptr;
};
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(KeyboardProbe, m_Keyboard)};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(KeyboardProbe, Start), ORRERY_METHOD(KeyboardProbe, Update),
                                                  ORRERY_METHOD(KeyboardProbe, OnApplicationPause),
                                                  ORRERY_METHOD(KeyboardProbe, OnApplicationFocus)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "KeyboardProbe", ORRERY_CLASS(KeyboardProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .fields = kProbeFields, .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"KeyboardPlayerTests", kClasses};

class KeyboardPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Reports.clear();
        s_Messages.clear();
        s_InitialText = "hi";
        s_Multiline = false;
        s_GameSawTypedKey = false;
    }

    void Start()
    {
        SceneDocument scene;
        scene.AddGameObject("Probe", {SceneDocument::Script("KeyboardPlayerTests.dll:KeyboardProbe")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }

    void Play(const std::string& script, int frames)
    {
        InputScript input;
        std::string error;
        ASSERT_TRUE(input.Parse(script, error)) << error;
        m_Game.RunFrames(frames, input);
    }

    GameTestScene m_Game{{"KeyboardPlayerTests.dll"}};
};

TEST_F(KeyboardPlayerTest, TypedKeysEditTheTextAndReturnReportsDone)
{
    Start();
    Play("3 key down left shift\n"
         "3 key down o\n"
         "4 key up left shift\n"
         "4 key up o\n"
         "5 key down k\n"
         "6 key down x\n"
         "7 key down backspace\n"
         "9 key down return\n",
         12);
    const std::vector<std::string> expected = {"hi active", "hiO active", "hiOk active", "hiOkx active",
                                               "hiOk active", "hiOk inactive done"};
    EXPECT_EQ(s_Reports, expected);
    // The keys typed into the keyboard do not reach the game.
    EXPECT_FALSE(s_GameSawTypedKey);
    // Once the keyboard is closed, keys are the game's again.
    Play(std::to_string(m_Game.FrameCount() + 1) + " key down k\n", 2);
    EXPECT_TRUE(s_GameSawTypedKey);
}

TEST_F(KeyboardPlayerTest, EscapeCancelsAndTheTextIsTheOneGivenAtOpening)
{
    s_InitialText = "start";
    s_Multiline = true;
    Start();
    Play("2 key down a\n"
         "3 key down return\n"
         "4 key down escape\n",
         8);
    const std::vector<std::string> expected = {"start active", "starta active", "starta\n active",
                                               "start inactive done cancelled"};
    EXPECT_EQ(s_Reports, expected);
}

TEST_F(KeyboardPlayerTest, ResignAndBecomeActiveSendPauseAndFocusAndTheLanguageIsCopiedAtLaunch)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string savedLanguage = saved != nullptr ? saved : "";
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    Start();
    if (saved != nullptr)
        setenv("LC_ALL", savedLanguage.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_STREQ(PlayerPrefs::GetString("language", "").c_str(), "fr-FR");
    m_Game.RunFrames(2);
    s_Messages.clear();
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillResignActive);
    m_Game.RunFrames(3);
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidBecomeActive);
    m_Game.RunFrames(3);
    const std::vector<std::string> expected = {"blur", "pause", "focus", "resume"};
    EXPECT_EQ(s_Messages, expected);
}
// Pixels of the band's rows lit by text, left of the buttons (the typed line) and on them (their labels),
// and pixels above the band that are not the game's blue.
struct OverlayPixels
{
    int lit = 0;
    int litButtons = 0;
    int darkBand = 0;
    int notBlueAbove = 0;
};

OverlayPixels CountOverlay(const PresentedFrame& frame)
{
    OverlayPixels counts;
    const int buttonsLeft = frame.width - 2 * kKeyboardOverlayButtonWidth;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const uint8_t* pixel = frame.At(x, y);
            if (y >= kKeyboardOverlayHeight)
                counts.notBlueAbove += pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 255 ? 1 : 0;
            else if (pixel[0] > 160 && pixel[1] > 160)
                ++(x < buttonsLeft ? counts.lit : counts.litButtons);
            else if (pixel[2] < 100)
                ++counts.darkBand;
        }
    return counts;
}

TEST(KeyboardOverlayPlayerThroughTheDevice, TheTypedLineShowsInADarkBandOverTheGameUntilTheKeyboardCloses)
{
    orrery::RegisterAssembly(kAssembly);
    s_Reports.clear();
    s_InitialText = "hi";
    s_Multiline = false;
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    scene.AddGameObject("Probe", {SceneDocument::Script("KeyboardPlayerTests.dll:KeyboardProbe")});
    GameTestScene game{{"KeyboardPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    InputScript input;
    std::string error;
    ASSERT_TRUE(input.Parse("6 key down a\n7 key down b\n8 key down c\n9 key down d\n10 key down e\n"
                            "14 key down return\n",
                            error))
        << error;

    const OverlayPixels opened = CountOverlay(RunFramesCapturingTheLast(game, 4, input));
    EXPECT_GT(opened.lit, 20) << "\"hi\" is drawn in the band";
    EXPECT_GT(opened.litButtons, 40) << "the Done and Cancel labels are drawn at its right end";
    EXPECT_GT(opened.darkBand, 1000) << "the band covers the bottom of the frame";
    EXPECT_EQ(opened.notBlueAbove, 0) << "the game's frame above the band is untouched";

    const OverlayPixels typed = CountOverlay(RunFramesCapturingTheLast(game, 8, input));
    EXPECT_GT(typed.lit, opened.lit * 2) << "five typed letters widen the line";
    EXPECT_EQ(typed.notBlueAbove, 0);
    EXPECT_EQ(s_Reports.back(), "hiabcde active");

    const OverlayPixels closed = CountOverlay(RunFramesCapturingTheLast(game, 4, input));
    EXPECT_EQ(s_Reports.back(), "hiabcde inactive done");
    EXPECT_EQ(closed.lit + closed.litButtons + closed.darkBand, 0) << "a closed keyboard draws nothing";
    EXPECT_EQ(closed.notBlueAbove, 0);
}
}
}
