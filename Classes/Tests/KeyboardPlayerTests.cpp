// The on-screen keyboard and the application events in the running player: a
// probe script opens the keyboard through the managed API and records what
// it reports each frame, while an input script types into it, and the typed
// line shows in the text-entry strip over the game's frame; in a window,
// the window system's typed and pasted text reaches it and a tap on the
// strip's Done or Cancel ends the editing without reaching the game; the
// application's resign and become-active events reach the probe's pause and
// focus messages.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/FenraAppController.h"
#include "Classes/UI/FenraView.h"

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Orrery/Registration.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"
#include "Tests/Support/SDLTestEvents.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/XvfbWindowing.h"

namespace keyboard_player_test
{
namespace
{
using FenraEngine::TouchScreenKeyboard;
using FenraEngine::TouchScreenKeyboardType;

// What the keyboard reported in one frame, in one line.
std::vector<std::string> s_Reports;
// Filled by the probe's pause and focus handlers in call order. A test about one event clears it
// just before sending that event.
std::vector<std::string> s_Messages;
// The engine creates the probe from the scene, so a test holds no pointer to it and passes its
// inputs through statics. This one is read in the probe's Start, so it has to be set before the
// game starts.
const char* s_InitialText = "hi";
bool s_Multiline = false;
// Both "game saw" flags are latches: Update only ORs into them, so one frame's key or touch stays
// visible to a check made many frames later.
bool s_GameSawTypedKey = false;
bool s_GameSawTouch = false;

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
        // Input is sampled before the null check below, so the latches also work in frames where
        // no keyboard has been opened.
        s_GameSawTypedKey |= FenraEngine::Input::GetKeyDown(orrery::String::New("k"));
        s_GameSawTouch |= FenraEngine::Input::get_touchCount() > 0;
        if (m_Keyboard == nullptr)
            return;
        // The line is the text, then " active" or " inactive", then " done" and " cancelled" where
        // they hold. A finished edit of "hiOk" reads "hiOk inactive done".
        std::string line = m_Keyboard->get_text()->ToUtf8();
        line += m_Keyboard->get_active() ? " active" : " inactive";
        line += m_Keyboard->get_done() ? " done" : "";
        line += m_Keyboard->get_wasCanceled() ? " cancelled" : "";
        // Only a change is stored, so expected lists don't depend on how many frames a state
        // lasts. A state that comes back later is stored again, as "hiOk active" is after a
        // backspace.
        if (s_Reports.empty() || s_Reports.back() != line)
            s_Reports.push_back(line);
    }
    void OnApplicationPause(bool paused) { s_Messages.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) { s_Messages.push_back(focused ? "focus" : "blur"); }

    // Null until Start has run; Update reports nothing while it is.
    TouchScreenKeyboard* m_Keyboard = nullptr;
};
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(KeyboardProbe, m_Keyboard)};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(KeyboardProbe, Start), ORRERY_METHOD(KeyboardProbe, Update),
                                                  ORRERY_METHOD(KeyboardProbe, OnApplicationPause),
                                                  ORRERY_METHOD(KeyboardProbe, OnApplicationFocus)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "KeyboardProbe", ORRERY_CLASS(KeyboardProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .fields = kProbeFields, .methods = kProbeMethods}};
// The scene's script name "KeyboardPlayerTests.dll:KeyboardProbe" is made of this assembly name
// and the class name in kClasses, so renaming either means changing the scenes below as well.
const orrery::AssemblyDefinition kAssembly{"KeyboardPlayerTests", kClasses};

class KeyboardPlayerTest : public testing::Test
{
protected:
    // The statics outlive a test, so what one test left in them is reset here. The assembly is
    // registered before a scene that names its script is built.
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Reports.clear();
        s_Messages.clear();
        s_InitialText = "hi";
        s_Multiline = false;
        s_GameSawTypedKey = false;
        s_GameSawTouch = false;
    }

    // Kept apart from SetUp so that a test can first choose s_InitialText and s_Multiline. It
    // returns void because ASSERT_ macros leave the function with a plain return.
    void Start()
    {
        SceneDocument scene;
        scene.AddGameObject("Probe", {SceneDocument::Script("KeyboardPlayerTests.dll:KeyboardProbe")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }

    // Frame numbers in a script count from the game's start, not from this call, so a second Play
    // builds its numbers from FrameCount().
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
    // Shift alone changes nothing and gives no line; o under shift gives "hiO", then k and x are
    // added, backspace takes the x away, and Return closes the keyboard with the text kept.
    const std::vector<std::string> expected = {"hi active", "hiO active", "hiOk active", "hiOkx active",
                                               "hiOk active", "hiOk inactive done"};
    EXPECT_EQ(s_Reports, expected);
    // The keys typed into the keyboard do not reach the game.
    EXPECT_FALSE(s_GameSawTypedKey);
    // Once the keyboard is closed, keys are the game's again.
    Play(std::to_string(m_Game.FrameCount() + 1) + " key down k\n", 2);
    // The latch was still false just above, so only the k of the second script can have set it.
    EXPECT_TRUE(s_GameSawTypedKey);
}

TEST_F(KeyboardPlayerTest, EscapeCancelsAndTheTextIsTheOneGivenAtOpening)
{
    s_InitialText = "start";
    // In a multi-line keyboard Return adds a line break instead of ending the editing, which is
    // why the third report below holds "\n" and is still active.
    s_Multiline = true;
    Start();
    Play("2 key down a\n"
         "3 key down return\n"
         "4 key down escape\n",
         8);
    // Cancelling drops both the "a" and the line break and goes back to "start". It reports done
    // as well as cancelled, so done alone does not mean that the text was accepted.
    const std::vector<std::string> expected = {"start active", "starta active", "starta\n active",
                                               "start inactive done cancelled"};
    EXPECT_EQ(s_Reports, expected);
}

// The centre of a strip button (counted from the screen's right edge, in pixels) as a point of the engine view.
struct ViewPoint
{
    // In view units, which are pixels divided by the content scale factor; mouse events need them
    // multiplied back.
    double x, y;
};
// The view is dereferenced at once, so the player must already be running. With a view 1000 pixels
// wide and a scale of 2, 100 pixels from the right gives x = (1000 - 100) / 2 = 450; y is the
// middle of the strip at the view's bottom.
ViewPoint StripButtonPoint(int pixelsFromRight)
{
    const FenraView* view = GetMainFenraView();
    const double scale = view->contentScaleFactor();
    return {(view->pixelWidth() - pixelsFromRight) / scale, (view->pixelHeight() - kKeyboardOverlayHeight / 2) / scale};
}
// Cancel is the rightmost button and Done stands next to it, so their centres lie half a width and
// one and a half widths from the edge. The multiplication comes first because 3 / 2 on its own
// would be 1 in integers.
constexpr int kDoneFromRight = kKeyboardOverlayButtonWidth * 3 / 2;
constexpr int kCancelFromRight = kKeyboardOverlayButtonWidth / 2;

TEST_F(KeyboardPlayerTest, ATapOnTheStripsCancelCancelsAndNoTouchOfTheStripReachesTheGame)
{
    s_InitialText = "start";
    Start();
    const ViewPoint cancel = StripButtonPoint(kCancelFromRight);
    const ViewPoint done = StripButtonPoint(kDoneFromRight);
    // These pieces start with a space and end with a line break, so that each completes a script
    // line such as "3 touch began 0".
    const std::string at = " " + std::to_string(cancel.x) + " " + std::to_string(cancel.y) + "\n";
    // The same height as the buttons but at x = 20, so the point is inside the strip and away from
    // both buttons.
    const std::string band = " 20 " + std::to_string(cancel.y) + "\n";
    const std::string onDone = " " + std::to_string(done.x) + " " + std::to_string(done.y) + "\n";
    // A touch that leaves Done before it ends presses nothing; one on the band left of the buttons neither.
    Play("2 key down a\n"
         "3 touch began 0" + onDone + "4 touch ended 0" + band +
         "5 touch began 1" + band + "6 touch ended 1" + band,
         8);
    // Still active, so neither touch pressed a button, while the "a" typed in frame 2 shows that
    // the keyboard was taking input.
    EXPECT_EQ(s_Reports.back(), "starta active");
    // Both frame numbers are worked out before Play runs. With 8 frames played, the touch begins
    // in frame 9 and ends in frame 10, and two more frames let the result reach the probe.
    Play(std::to_string(m_Game.FrameCount() + 1) + " touch began 0" + at + std::to_string(m_Game.FrameCount() + 2) +
             " touch ended 0" + at,
         4);
    EXPECT_EQ(s_Reports.back(), "start inactive done cancelled");
    EXPECT_FALSE(s_GameSawTouch) << "the strip's touches are the keyboard's";
    // With the keyboard closed the same place is the game's.
    Play(std::to_string(m_Game.FrameCount() + 1) + " touch began 0" + at, 2);
    // The same point now sets the latch, which shows that the check above held because of the open
    // keyboard and not because the touch missed.
    EXPECT_TRUE(s_GameSawTouch);
}

// In an SDL2 window: text as the window system's input methods deliver it, a paste and a tap on Done.
class KeyboardWindowUnderXvfb : public KeyboardPlayerTest
{
protected:
    // The base part resets the statics first. Windowing has to be up before the test calls Start,
    // since the player opens its window then.
    void SetUp() override
    {
        KeyboardPlayerTest::SetUp();
        StartWindowingOnXvfb(m_Xvfb);
    }
    // The game stops before the windowing its window lives in. Environment variables outlast a
    // fixture, so DISPLAY is removed to keep it from later tests in the process.
    void TearDown() override
    {
        m_Game.Stop();
        PlatformHost::StopHostWindowing();
        unsetenv("DISPLAY");
    }
    // Taken by value because the timestamp is filled in here. SDL_PushEvent returns 0 when an
    // event filter drops the event and a negative number on an error, so only 1 counts as queued.
    void Push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushText(const char* utf8) { Push(TextInputEvent(m_WindowID, utf8)); }
    // The event type and the key state have to agree, so both come from down. Fields not set here,
    // the window id among them, stay zero.
    void PushKey(SDL_Keycode key, bool down, Uint16 modifiers = KMOD_NONE)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        Push(event);
    }
    // Turns the view point back into window pixels, undoing the division in StripButtonPoint.
    void PushMouseButton(bool down, const ViewPoint& point)
    {
        const double scale = GetMainFenraView()->contentScaleFactor();
        Push(LeftMouseButtonEvent(m_WindowID, down, int(point.x * scale), int(point.y * scale)));
    }

    ScopedXvfb m_Xvfb;
    // Zero until a test has started the player and asked for its window. Text, composition and
    // mouse events carry it, so they are pushed only after that.
    uint32_t m_WindowID = 0;
};

TEST_F(KeyboardWindowUnderXvfb, TypedTextOfAnyScriptAndAPasteArriveWholeEmojiIsRefusedAndDoneEndsTheEditing)
{
    s_InitialText = "";
    Start();
    m_WindowID = PlatformHost::GetHostWindowID(GetMainFenraView()->hostWindow());
    ASSERT_NE(m_WindowID, 0u) << "the player opened no window";
    // The probe opens the keyboard from its own Start, so frames have to run before the text input
    // can be on.
    m_Game.RunFrames(2);
    ASSERT_TRUE(PlatformHost::IsHostTextInputOn()) << "the edited input turned the window's text input on";
    ASSERT_TRUE(SDL_IsTextInputActive());

    // A printable key comes with its text: the letter is typed once.
    PushKey(SDLK_a, true);
    // SDL reports one press of a printable key as a key event and a text event. The expected text
    // has a single "a", so the two must not both insert it.
    PushText("a");
    PushKey(SDLK_a, false);
    // An SDL2 text event holds at most 32 bytes with its terminator, so longer text has to be
    // split. This piece takes 13 bytes, a space and six letters of two bytes.
    PushText(" \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");  // Привет
    PushText(" \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");            // مرحبا
    PushText(" \xC3\xA9");                                              // é
    PushText("\xF0\x9F\x98\x80");                                        // an emoji
    m_Game.RunFrames(2);
    // The pushed pieces joined in order with nothing at the end, since the refused emoji leaves no
    // replacement character behind.
    const std::string typed = "a \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xC3\xA9";
    EXPECT_EQ(s_Reports.back(), typed + " active");

    ASSERT_EQ(SDL_SetClipboardText(" pasted\nline"), 0) << SDL_GetError();
    PushKey(SDLK_LCTRL, true, KMOD_LCTRL);
    PushKey(SDLK_v, true, KMOD_LCTRL);
    PushKey(SDLK_v, false, KMOD_LCTRL);
    PushKey(SDLK_LCTRL, false);
    m_Game.RunFrames(2);
    EXPECT_EQ(s_Reports.back(), typed + " pasted line active") << "the single-line field takes the line break as a space";
    // This emoji takes three bytes in UTF-8 where the typed one takes four, so a test for
    // characters above U+FFFF alone would let it in.
    ASSERT_EQ(SDL_SetClipboardText("\xE2\x98\x80"), 0);
    PushKey(SDLK_v, true, KMOD_RCTRL);
    m_Game.RunFrames(2);
    EXPECT_EQ(s_Reports.back(), typed + " pasted line active") << "a pasted emoji is refused";

    const ViewPoint done = StripButtonPoint(kDoneFromRight);
    // Press and release are pushed in different frames, so the tap begins in one frame and ends in
    // a later one.
    PushMouseButton(true, done);
    m_Game.RunFrames(1);
    PushMouseButton(false, done);
    m_Game.RunFrames(3);
    EXPECT_EQ(s_Reports.back(), typed + " pasted line inactive done");
    EXPECT_FALSE(s_GameSawTouch) << "the tap on Done is the keyboard's";
    EXPECT_FALSE(PlatformHost::IsHostTextInputOn()) << "the editing's end turned the text input off";
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// Pixels of the strip's rows lit left of its buttons: all of them, and those of the underline's rows.
struct StripLine
{
    int lit = 0;
    int underline = 0;
};
// Row 0 is the frame's bottom row, where the strip lies. Text counts as lit when red and green
// both exceed 160, which neither the dark band nor a pure blue game pixel reaches.
StripLine LitStripLine(const PresentedFrame& frame)
{
    StripLine line;
    // For a strip 64 rows high this would be (64 - 24) / 2 - 2 = 18, and rows 18 and 19 would be
    // counted. It follows the strip's layout and has to change with it.
    const int underlineBottom = (kKeyboardOverlayHeight - 24) / 2 - 2;
    for (int y = 0; y < kKeyboardOverlayHeight; ++y)
        for (int x = 0; x < frame.width - 2 * kKeyboardOverlayButtonWidth; ++x)
            if (frame.At(x, y)[0] > 160 && frame.At(x, y)[1] > 160)
            {
                ++line.lit;
                line.underline += y >= underlineBottom && y < underlineBottom + 2 ? 1 : 0;
            }
    return line;
}

TEST_F(KeyboardWindowUnderXvfb, AnInputMethodsComposedTextShowsUnderlinedAtTheCaretUntilItIsTyped)
{
    s_InitialText = "ab";
    Start();
    m_WindowID = PlatformHost::GetHostWindowID(GetMainFenraView()->hostWindow());
    ASSERT_NE(m_WindowID, 0u) << "the player opened no window";
    // The baseline for the comparison below. Its zero also shows that the letters of "ab" light
    // nothing in the underline's rows by themselves.
    const StripLine plain = LitStripLine(RunFramesCapturingTheLast(m_Game, 2));
    EXPECT_EQ(plain.underline, 0);

    Push(TextEditingEvent(m_WindowID, "kana", 2));
    const StripLine composing = LitStripLine(RunFramesCapturingTheLast(m_Game, 2));
    EXPECT_EQ(s_Reports.back(), "ab active") << "composed text is not typed yet";
    const KeyboardDelegate::Composition& composition = KeyboardDelegate::InstancePtr()->GetComposition();
    // One unit for each letter of "kana"; the cursor of 2 lies between "ka" and "na".
    EXPECT_EQ(composition.units.size(), 4u);
    EXPECT_EQ(composition.cursor, 2);
    // The lit count takes in the underline's rows too, so the growth is that of the letters and
    // the line under them together.
    EXPECT_GT(composing.lit, plain.lit + 40) << "the composed letters are drawn in the line";
    EXPECT_GT(composing.underline, 2 * 20) << "under a line two pixels high";

    // The method types its text and ends the composition.
    PushText("KANA");
    // An editing event with empty text ends the composition. Without it the delegate would not be
    // told that "kana" has been replaced by the typed text.
    Push(TextEditingEvent(m_WindowID, "", 0));
    const StripLine typed = LitStripLine(RunFramesCapturingTheLast(m_Game, 2));
    EXPECT_EQ(s_Reports.back(), "abKANA active");
    EXPECT_TRUE(KeyboardDelegate::InstancePtr()->GetComposition().units.empty());
    EXPECT_EQ(typed.underline, 0);

    // A composition still open when the editing ends is given up.
    Push(TextEditingEvent(m_WindowID, "x", 1));
    // Return arrives while "x" is still being composed, so the final text is "abKANA" without it.
    PushKey(SDLK_RETURN, true);
    m_Game.RunFrames(2);
    EXPECT_EQ(s_Reports.back(), "abKANA inactive done");
    EXPECT_TRUE(KeyboardDelegate::InstancePtr()->GetComposition().units.empty());
}

TEST_F(KeyboardPlayerTest, ResignAndBecomeActiveSendPauseAndFocusAndTheLanguageIsCopiedAtLaunch)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied because a later setenv may invalidate the pointer that getenv returned. After this,
    // saved serves only to tell an unset variable from an empty one.
    const std::string savedLanguage = saved != nullptr ? saved : "";
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    Start();
    if (saved != nullptr)
        setenv("LC_ALL", savedLanguage.c_str(), 1);
    else
        unsetenv("LC_ALL");
    // The launch turns the locale "fr_FR.UTF-8" into a language tag: the encoding after the dot
    // goes and the underscore becomes a hyphen. The variable is already restored here, so the
    // value must have been stored during Start.
    EXPECT_STREQ(PlayerPrefs::GetString("language", "").c_str(), "fr-FR");
    m_Game.RunFrames(2);
    // Drops messages sent while the game was starting, so that the list holds only the answers to
    // the two events.
    s_Messages.clear();
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillResignActive);
    m_Game.RunFrames(3);
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidBecomeActive);
    m_Game.RunFrames(3);
    // The order matters as well as the content: focus is lost before the pause, and comes back
    // before the resume.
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

// The row is tested first, so pixels above the band never count as text. Inside it a (200, 200,
// 200) pixel is lit, a (20, 20, 20) one is dark band, and the game's (0, 0, 255) is neither, so a
// frame without a band gives zeros.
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

// A blue game whose probe opens a single-line keyboard on "hi".
void StartKeyboardOverlayGame(GameTestScene& game)
{
    // These tests use no fixture, so the assembly and the statics they read are set up here.
    orrery::RegisterAssembly(kAssembly);
    s_Reports.clear();
    s_InitialText = "hi";
    s_Multiline = false;
    SceneDocument scene;
    scene.AddBlueMainCamera();
    scene.AddGameObject("Probe", {SceneDocument::Script("KeyboardPlayerTests.dll:KeyboardProbe")});
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
}

TEST(KeyboardOverlayPlayerThroughTheDevice, TheTypedLineShowsInADarkBandOverTheGameUntilTheKeyboardCloses)
{
    GameTestScene game{{"KeyboardPlayerTests.dll"}};
    ASSERT_NO_FATAL_FAILURE(StartKeyboardOverlayGame(game));
    InputScript input;
    std::string error;
    ASSERT_TRUE(input.Parse("6 key down a\n7 key down b\n8 key down c\n9 key down d\n10 key down e\n"
                            "14 key down return\n",
                            error))
        << error;

    // Captures frame 4, before the first key. The later calls continue with the same script and
    // capture frames 12 and 16, after the letters of frames 6 to 10 and after the Return of frame
    // 14.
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

// The column of the caret's bar: the first whose band rows are lit over nearly the font's height (-1: none).
int CaretColumn(const PresentedFrame& frame)
{
    // Lit pixels are counted per column, so letters and button labels are passed over only as long
    // as their columns stay below 22 lit rows.
    for (int x = 0; x < frame.width; ++x)
    {
        int lit = 0;
        for (int y = 0; y < kKeyboardOverlayHeight; ++y)
            lit += frame.At(x, y)[0] > 160 && frame.At(x, y)[1] > 160 ? 1 : 0;
        if (lit >= 22)
            return x;
    }
    return -1;
}

TEST(KeyboardOverlayPlayerThroughTheDevice, TheCaretStandsInTheTypedLineWhereTheCaretKeysPutIt)
{
    GameTestScene game{{"KeyboardPlayerTests.dll"}};
    ASSERT_NO_FATAL_FAILURE(StartKeyboardOverlayGame(game));
    InputScript input;
    std::string error;
    // Each capture a few frames after its key: a render thread presents a frame later.
    ASSERT_TRUE(input.Parse("8 key down home\n16 key down right\n24 key down end\n", error)) << error;
    // The captures fall on frames 6, 14, 22 and 30, and the keys on 8, 16 and 24. The first
    // therefore shows the caret where opening put it, and the others show it six frames after a
    // key.
    const int atEnd = CaretColumn(RunFramesCapturingTheLast(game, 6, input));
    const int atStart = CaretColumn(RunFramesCapturingTheLast(game, 8, input));
    const int afterH = CaretColumn(RunFramesCapturingTheLast(game, 8, input));
    const int atEndAgain = CaretColumn(RunFramesCapturingTheLast(game, 8, input));
    EXPECT_EQ(atStart, 12) << "at the band's margin, before the line";
    EXPECT_GT(afterH, atStart + 8) << "one letter on";
    // The margin is smaller than the one above because only the narrow "i" lies between the two
    // caret positions.
    EXPECT_GT(atEnd, afterH + 2) << "after the line";
    EXPECT_EQ(atEndAgain, atEnd);
    EXPECT_EQ(s_Reports.back(), "hi active") << "the caret keys type nothing";
}
}
}
