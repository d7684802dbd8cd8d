// The immediate-mode GUI in the played player: OnGUI runs once per event
// (a layout pass before each), control ids stay the same from layout to
// repaint, groups nest and restore the clip, a button clicked by touches
// reports one press, a window's function runs through its delegate and the
// window moves when its title is dragged; on llvmpipe the default skin's box
// and button backgrounds land at their pixels and the clip hides what lies
// outside a group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUILayout.h"
#include "Runtime/Export/IMGUI/Tests/IMGUITestSupport.h"

namespace imgui_player_test
{
namespace
{
using FenraEngine::Event;
using FenraEngine::EventType;
using FenraEngine::GUI;
using FenraEngine::GUIClip;
using FenraEngine::GUIUtility;
using FenraEngine::Rect;
using FenraEngine::Vector2;

struct Call
{
    EventType type;
    int32_t firstID, secondID;
    Vector2 outerOrigin, innerOrigin, restoredOrigin;
    Vector2 mouse;
    Vector2 delta;
    int32_t keyboardControl;
};
std::vector<Call> s_Calls;
int s_Presses = 0;
int s_WindowCalls = 0;
Rect s_WindowRect(0.0f, 0.0f, 0.0f, 0.0f);

orrery::String* Text(const char* text)
{
    return orrery::String::New(text);
}

// Records every OnGUI call's event, two control ids and the clip origins of two nested groups.
class EventRecorder : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        Call call{};
        Event* current = Event::get_current();
        call.type = current->get_rawType();
        call.mouse = current->get_mousePosition();
        call.delta = current->get_delta();
        call.keyboardControl = GUIUtility::get_keyboardControl();
        call.firstID = GUIUtility::GetControlID(11, FenraEngine::FocusType::Passive);
        call.secondID = GUIUtility::GetControlID(12, FenraEngine::FocusType::Keyboard);
        GUI::BeginGroup(Rect(10.0f, 20.0f, 100.0f, 100.0f));
        call.outerOrigin = GUIClip::Unclip(Vector2(0.0f, 0.0f));
        GUI::BeginGroup(Rect(5.0f, 5.0f, 50.0f, 50.0f));
        call.innerOrigin = GUIClip::Unclip(Vector2(0.0f, 0.0f));
        GUI::EndGroup();
        call.restoredOrigin = GUIClip::Unclip(Vector2(0.0f, 0.0f));
        GUI::EndGroup();
        s_Calls.push_back(call);
    }
};

class ButtonProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (GUI::Button(Rect(100.0f, 100.0f, 200.0f, 50.0f), Text("Press")))
            ++s_Presses;
    }
};

class WindowProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (s_WindowRect.m_Width == 0.0f)
            s_WindowRect = Rect(50.0f, 200.0f, 200.0f, 150.0f);
        auto* function = static_cast<FenraEngine::WindowFunction*>(orrery::Delegate::Create(
            orrery::ClassOf<FenraEngine::WindowFunction>(), this,
            orrery_api_find_method(orrery::ClassOf<WindowProbe>(), "WindowBody", -1)));
        s_WindowRect = GUI::Window(1, s_WindowRect, function, FenraEngine::GUIContent::Temp(Text("Window")),
                                   GUI::get_skin()->get_window());
    }
    void WindowBody(int32_t)
    {
        ++s_WindowCalls;
        GUI::DragWindow();
    }
};

// The default skin's box and button, and a box cut by a group.
class SkinProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        GUI::Box(Rect(20.0f, 20.0f, 100.0f, 60.0f), Text(""));
        GUI::Button(Rect(200.0f, 20.0f, 100.0f, 40.0f), Text(""));
        GUI::Label(Rect(20.0f, 150.0f, 200.0f, 30.0f), Text("Hello"));
        GUI::BeginGroup(Rect(300.0f, 100.0f, 50.0f, 50.0f));
        GUI::Box(Rect(-20.0f, -20.0f, 200.0f, 200.0f), Text(""));
        GUI::EndGroup();
    }
};

int s_OutsideCallsRefused = 0;
int s_RepaintsAfterUnbalanced = 0;

// Leaves a group open in every repaint, leaves the GUI on a key, throws on a
// mouse press, and tries a GUI call from its update.
class FaultyProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        try
        {
            GUI::Box(Rect(0.0f, 0.0f, 10.0f, 10.0f), Text(""));
        }
        catch (const orrery::ManagedException&)
        {
            ++s_OutsideCallsRefused;
        }
    }
    void OnGUI()
    {
        const EventType type = Event::get_current()->get_type();
        if (type == EventType::Repaint)
        {
            // The stack starts empty although the last repaint left a group open.
            if (GUIClip::Unclip(Vector2(0.0f, 0.0f)) == Vector2(0.0f, 0.0f))
                ++s_RepaintsAfterUnbalanced;
            GUI::BeginGroup(Rect(5.0f, 5.0f, 10.0f, 10.0f));
        }
        if (type == EventType::KeyDown)
            GUIUtility::ExitGUI();
        if (type == EventType::MouseDown)
            orrery::ThrowNew<orrery::InvalidOperationException>("probe failure");
    }
};

int s_OverPoppingPasses = 0;

// Every pass: ends of groups, areas, stacks and scroll views that were never begun, a window without a function
// and a window drag outside any window, each in its own try so that a refusal does not skip the next.
class OverPoppingProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        const auto attempt = [](void (*call)()) {
            try
            {
                call();
            }
            catch (const orrery::ManagedException&)
            {
            }
        };
        attempt([] { GUI::EndGroup(); });
        attempt([] { GUI::EndScrollView(true); });
        attempt([] { FenraEngine::GUILayout::EndVertical(); });
        attempt([] { FenraEngine::GUILayout::EndHorizontal(); });
        attempt([] { FenraEngine::GUILayout::EndArea(); });
        attempt([] { FenraEngine::GUILayout::EndScrollView(); });
        attempt([] { GUI::Window(7, Rect(10.0f, 10.0f, 50.0f, 50.0f), nullptr, nullptr, nullptr); });
        attempt([] { GUI::DragWindow(); });
        ++s_OverPoppingPasses;
    }
};

int s_TargetedCalls = 0;

// Its OnGUI runs on the second display only, which this platform does not have.
class TargetedProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI() { ++s_TargetedCalls; }
};
orrery::Object* SecondDisplayOnly()
{
    auto* target = orrery::New<FenraEngine::GUITargetAttribute>();
    target->displayMask = 2;
    return target;
}
const orrery::AttributeDefinition kSecondDisplay[] = {{&orrery::ClassOf<FenraEngine::GUITargetAttribute>, &SecondDisplayOnly}};

const orrery::MethodDefinition kRecorderMethods[] = {ORRERY_METHOD(EventRecorder, OnGUI)};
const orrery::MethodDefinition kButtonMethods[] = {ORRERY_METHOD(ButtonProbe, OnGUI)};
const orrery::MethodDefinition kWindowMethods[] = {ORRERY_METHOD(WindowProbe, OnGUI), ORRERY_METHOD(WindowProbe, WindowBody)};
const orrery::MethodDefinition kSkinMethods[] = {ORRERY_METHOD(SkinProbe, OnGUI)};
constexpr orrery::MethodDefinition TargetedOnGUI()
{
    orrery::MethodDefinition method = ORRERY_METHOD(TargetedProbe, OnGUI);
    method.attributes = kSecondDisplay;
    return method;
}
const orrery::MethodDefinition kTargetedMethods[] = {TargetedOnGUI()};
const orrery::MethodDefinition kFaultyMethods[] = {ORRERY_METHOD(FaultyProbe, Update), ORRERY_METHOD(FaultyProbe, OnGUI)};
const orrery::MethodDefinition kOverPoppingMethods[] = {ORRERY_METHOD(OverPoppingProbe, OnGUI)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "OverPoppingProbe", ORRERY_CLASS(OverPoppingProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kOverPoppingMethods},
    {.namespaceName = "", .name = "EventRecorder", ORRERY_CLASS(EventRecorder),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kRecorderMethods},
    {.namespaceName = "", .name = "ButtonProbe", ORRERY_CLASS(ButtonProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kButtonMethods},
    {.namespaceName = "", .name = "WindowProbe", ORRERY_CLASS(WindowProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kWindowMethods},
    {.namespaceName = "", .name = "SkinProbe", ORRERY_CLASS(SkinProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kSkinMethods},
    {.namespaceName = "", .name = "TargetedProbe", ORRERY_CLASS(TargetedProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kTargetedMethods},
    {.namespaceName = "", .name = "FaultyProbe", ORRERY_CLASS(FaultyProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kFaultyMethods}};
const orrery::AssemblyDefinition kAssembly{"IMGUIPlayerTests", kClasses};

using imgui_test_support::ExpectNoErrors;
using imgui_test_support::PixelAt;
using imgui_test_support::Script;

std::string ProbeScene(const char* probe, const char* secondProbe = nullptr)
{
    return imgui_test_support::ProbeScene("IMGUIPlayerTests", probe, secondProbe);
}




class IMGUIPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Calls.clear();
        s_Presses = 0;
        s_WindowCalls = 0;
        s_WindowRect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
};

TEST_F(IMGUIPlayerTest, OnGUIRunsOncePerEventWithStableIdsAndNestedClips)
{
    s_TargetedCalls = 0;
    GameTestScene game{{"IMGUIPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("EventRecorder", "TargetedProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    InputScript script = Script("2 touch began 0 60 70\n3 touch moved 0 60 90\n4 touch ended 0 60 90\n"
                                "5 key down tab\n6 key up tab\n");
    game.RunFrames(7, script);
    game.Stop();

    ASSERT_FALSE(s_Calls.empty());
    std::vector<EventType> types;
    for (const Call& call : s_Calls)
        types.push_back(call.type);
    // Every event but a layout pass comes right after its layout pass.
    for (size_t i = 0; i < types.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (types[i] != EventType::Layout)
        {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(types[i - 1], EventType::Layout);
        }
        else
        {
            ASSERT_LT(i + 1, types.size());
            EXPECT_NE(types[i + 1], EventType::Layout);
        }
        EXPECT_NE(types[i], EventType::MouseMove);
    }
    const auto count = [&](EventType type) { return std::count(types.begin(), types.end(), type); };
    EXPECT_GE(count(EventType::Repaint), 7);
    EXPECT_GE(count(EventType::MouseDown), 1);
    EXPECT_GE(count(EventType::MouseUp), 1);
    EXPECT_EQ(count(EventType::MouseDrag), 1);
    EXPECT_EQ(count(EventType::KeyDown), 1);
    EXPECT_EQ(count(EventType::KeyUp), 1);

    const Call& first = s_Calls.front();
    EXPECT_NE(first.firstID, first.secondID);
    // Tab gives the keyboard control to the one focusable control; it keeps it afterwards.
    EXPECT_EQ(first.keyboardControl, 0);
    EXPECT_EQ(s_Calls.back().keyboardControl, first.secondID);
    for (const Call& call : s_Calls)
    {
        EXPECT_EQ(call.firstID, first.firstID);
        EXPECT_EQ(call.secondID, first.secondID);
        EXPECT_EQ(call.outerOrigin, Vector2(10.0f, 20.0f));
        EXPECT_EQ(call.innerOrigin, Vector2(15.0f, 25.0f));
        EXPECT_EQ(call.restoredOrigin, Vector2(10.0f, 20.0f));
        if (call.type == EventType::MouseDown)
        {
            EXPECT_EQ(call.mouse, Vector2(60.0f, 70.0f));
        }
        // Dragging down moves the mouse down in GUI coordinates.
        if (call.type == EventType::MouseDrag)
        {
            EXPECT_EQ(call.mouse, Vector2(60.0f, 90.0f));
            EXPECT_EQ(call.delta, Vector2(0.0f, 20.0f));
        }
    }
    // A behaviour whose OnGUI targets another display never sees this one's events.
    EXPECT_EQ(s_TargetedCalls, 0);
    ExpectNoErrors(log);
}

TEST_F(IMGUIPlayerTest, AButtonPressedAndReleasedOverItReportsOnePress)
{
    GameTestScene game{{"IMGUIPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("ButtonProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // A click on the button, then a press on it released outside it.
    InputScript script = Script("2 touch began 0 150 120\n3 touch ended 0 150 120\n"
                                "5 touch began 0 150 120\n6 touch moved 0 500 400\n7 touch ended 0 500 400\n");
    game.RunFrames(9, script);
    game.Stop();
    EXPECT_EQ(s_Presses, 1);
    ExpectNoErrors(log);
}

TEST_F(IMGUIPlayerTest, AWindowCallsItsFunctionAndMovesWhenItsTitleIsDragged)
{
    GameTestScene game{{"IMGUIPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("WindowProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    EXPECT_GT(s_WindowCalls, 0);
    EXPECT_EQ(s_WindowRect.m_XMin, 50.0f);
    // Grab the title bar 10 points down, drag by (40, 30).
    InputScript script = Script("2 touch began 0 100 210\n3 touch moved 0 120 225\n4 touch moved 0 140 240\n"
                                "5 touch ended 0 140 240\n");
    game.RunFrames(6, script);
    game.Stop();
    // Touch points reach the GUI through the screen's y-up pixels: equal to a few ulps.
    EXPECT_NEAR(s_WindowRect.m_XMin, 90.0f, 1e-3f);
    EXPECT_NEAR(s_WindowRect.m_YMin, 230.0f, 1e-3f);
    EXPECT_EQ(s_WindowRect.m_Width, 200.0f);
    ExpectNoErrors(log);
}

TEST_F(IMGUIPlayerTest, FaultsInGUICodeAreReportedAndTheNextEventStartsClean)
{
    s_OutsideCallsRefused = 0;
    s_RepaintsAfterUnbalanced = 0;
    GameTestScene game{{"IMGUIPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("FaultyProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    InputScript script = Script("2 key down tab\n3 key up tab\n4 touch began 0 10 10\n5 touch ended 0 10 10\n");
    game.RunFrames(6, script);
    game.Stop();
    EXPECT_GE(s_OutsideCallsRefused, 6);
    EXPECT_GE(s_RepaintsAfterUnbalanced, 6);
    size_t unbalanced = 0, thrown = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        unbalanced += entry.message.find("You are pushing more GUIClips than you are popping") != std::string::npos;
        thrown += entry.message.find("probe failure") != std::string::npos;
        // Leaving the GUI on purpose is not a failure.
        EXPECT_EQ(entry.message.find("ExitGUIException"), std::string::npos) << entry.message;
    }
    EXPECT_GE(unbalanced, 6u);
    EXPECT_EQ(thrown, 1u);
}

// Ends without beginnings are refused or ignored pass after pass, the layout's with an error; the GUI and the
// player run on.
TEST_F(IMGUIPlayerTest, EndsWithoutBeginningsNeitherCrashNorStopTheGUI)
{
    s_OverPoppingPasses = 0;
    GameTestScene game{{"IMGUIPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("OverPoppingProbe")));
    LogCapture unmatched("GUILayout: an End call without a matching Begin call is ignored.");
    ASSERT_TRUE(game.Start());
    InputScript script = Script("2 touch began 0 20 20\n3 touch moved 0 40 40\n4 touch ended 0 40 40\n");
    game.RunFrames(6, script);
    game.Stop();
    EXPECT_GE(s_OverPoppingPasses, 12) << "a layout and a repaint pass each frame";
    EXPECT_EQ(unmatched.GetEntries().size(), 4u * size_t(s_OverPoppingPasses)) << "the four layout ends of each pass";
}

using imgui_test_support::ExpectColour;

TEST(IMGUIPlayerThroughTheDevice, TheDefaultSkinDrawsBoxButtonAndLabelAtTheirPixelsInsideTheClip)
{
    orrery::RegisterAssembly(kAssembly);
    GameTestScene game{{"IMGUIPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(ProbeScene("SkinProbe")));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 3);
    game.Stop();
    ASSERT_FALSE(frame.rgba.empty());

    // The box's interior (40, 40, 40) at alpha 200 over the blue clear colour.
    const float a = 200.0f / 255.0f;
    const int blended = int(40.0f * a + 0.5f);
    ExpectColour(PixelAt(frame, 70, 50), blended, blended, int(40.0f * a + 255.0f * (1.0f - a) + 0.5f));
    // The button's opaque interior and its one-pixel frame on its left edge.
    ExpectColour(PixelAt(frame, 250, 40), 70, 70, 70);
    ExpectColour(PixelAt(frame, 200, 40), 140, 140, 140);
    // Nothing between them.
    ExpectColour(PixelAt(frame, 160, 50), 0, 0, 255);
    // The grouped box shows inside the group and nowhere outside it.
    ExpectColour(PixelAt(frame, 320, 120), blended, blended, int(40.0f * a + 255.0f * (1.0f - a) + 0.5f));
    ExpectColour(PixelAt(frame, 360, 120), 0, 0, 255);
    ExpectColour(PixelAt(frame, 320, 160), 0, 0, 255);
    // The label's text lights pixels inside its rectangle.
    int lit = 0;
    for (int y = 150; y < 180; ++y)
        for (int x = 20; x < 220; ++x)
            lit += PixelAt(frame, x, y)[0] > 128 ? 1 : 0;
    EXPECT_GT(lit, 20);
    ExpectNoErrors(log);
}
}
}
