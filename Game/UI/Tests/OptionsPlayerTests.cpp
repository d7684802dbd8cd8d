// The option controls in a played scene with the kit's event camera: the
// frame-rate switch and an on/off preference on kit toggles (one tapped
// through the player's input, and still on after the player restarts), the
// segmented selector's layout, slider and cycle, the sliding switch's travel,
// snap, tap and thresholds, its visual's cross-fade, and the volume binding.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Tests/Support/GameTestScene.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/UI/OptionToggles.h"
#include "Game/UI/SwitchKnob.h"
#include "Game/UI/Tests/TapRig.h"
#include "Platform/Orrery/InternalCall.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/TemporaryFolder.h"

namespace options_test
{
namespace
{
using FenraEngine::Vector2;
using Game::SegmentedSelector;
using Game::SwitchKnob;

// The toggles' hit boxes are 100 high, so at 200 and -200 they lie well apart and a tap on one
// cannot land on the other.
constexpr float kFrameRateToggleY = 200.0f;
constexpr float kOptionToggleY = -200.0f;
constexpr const char* kOptionKey = "TestOption";
constexpr const char* kSegmentKey = "TestSegment";

// The last rate the game asked for, or -1 before the first request. It is a global because the
// internal call is a plain function with no context, and it keeps its value from one test to the
// next.
int32_t g_TargetFrameRate = -1;
// Takes the place of the engine's frame-rate call. It is registered through a cast to a plain
// pointer, so the compiler does not check that its parameter matches the registered signature.
void RecordTargetFrameRate(int32_t rate)
{
    g_TargetFrameRate = rate;
}

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// Script text for a component of the UI kit: Ui("Toggle") names "FenraUI.dll:FenraUI.Toggle". The
// game's own scripts are added without this prefix. The fields are the inside of a JSON object,
// without its braces.
std::string Ui(const std::string& kind, const std::string& fields = "")
{
    return SceneDocument::Script("FenraUI.dll:FenraUI." + kind, fields);
}

std::string At(int64_t parentTransform, float y)
{
    return R"({"m_Father": )" + Ref(parentTransform) + R"(, "m_LocalPosition": {"x": 0, "y": )" + std::to_string(y) +
           R"(, "z": 0}})";
}

// A UI camera with the event camera, a root of one unit per screen pixel (origin at the centre), two tappable
// toggles, a selector of four segments, a switch with its visual and a slider bound to the music volume.
SceneDocument OptionsScene()
{
    SceneDocument scene;
    const auto root = tap_rig::AddTapRig(scene);
    scene.AddGameObject("Volumes", {SceneDocument::Script("AudioVolumeSettings")});
    const std::string hitBox = Ui("HitBox", R"("size": {"x": 300, "y": 100, "z": 1})");
    scene.AddGameObject("Frame Rate", {Ui("Toggle"), hitBox, SceneDocument::Script("FrameRateToggle")},
                        At(root.transform, kFrameRateToggleY));
    // The default is 1, so this toggle starts on, while the frame-rate toggle starts off; between
    // them the tests tap in both directions.
    scene.AddGameObject("Option",
                        {Ui("Toggle"), hitBox,
                         SceneDocument::Script("PreferenceToggle", std::string(R"("preferenceKey": ")") + kOptionKey +
                                                                       R"(", "defaultValue": 1)")},
                        At(root.transform, kOptionToggleY));

    // The comma goes in front of each reference but the first, which keeps the list valid JSON.
    // The objects are made while the list is written, so entry i of the selector is "Segment i".
    std::string segments;
    for (int i = 0; i < 4; ++i)
        segments += (i > 0 ? ", " : "") + Ref(scene.AddGameObject("Segment " + std::to_string(i), {Ui("AtlasSprite")}).components[0]);
    const auto foreground = scene.AddGameObject("Slider Foreground", {Ui("AtlasSprite")});
    // The sprite is components[0] and the slider script components[1]; the selector below refers
    // to the script, so the order in this list matters.
    const auto slider = scene.AddGameObject("Slider", {Ui("AtlasSprite"), Ui("Slider", R"("foreground": )" + Ref(foreground.components[0]))});
    const auto thumb = scene.AddGameObject("Thumb", {Ui("AtlasSprite")});
    const auto track = scene.AddGameObject("Track", {Ui("AtlasSprite")});
    const auto frame = scene.AddGameObject("Frame", {Ui("AtlasSprite")});
    // The layout test's expected sizes follow from these numbers (width 200, height 40, padding 5,
    // margin 3) and the four segments, so they have to change together.
    const auto selector = scene.AddGameObject(
        "Selector", {SceneDocument::Script("SegmentedSelector", R"("segments": [)" + segments + R"(], "width": 200, "height": 40,
            "framePadding": 5, "thumbMargin": 3, "slider": )" + Ref(slider.components[1]) + R"(, "thumb": )" +
                                                                   Ref(thumb.components[0]) + R"(, "track": )" + Ref(track.components[0]) +
                                                                   R"(, "frame": )" + Ref(frame.components[0]) + R"(, "preferenceKey": ")" +
                                                                   kSegmentKey + "\"")});
    // The switch's release callback and its visual's on callback cycle the selector, so that the tests see them run.
    const std::string cycle = R"([{"target": )" + Ref(selector.components[0]) + R"(, "methodName": "Cycle"}])";
    // The knob travels along y from 0, the off end, to 100, the on end. With a tap threshold of 10
    // the tests' drag of 4 counts as a tap and their drag of 40 does not. It has no hit box, so
    // the tests call its handlers directly.
    const auto knob = scene.AddGameObject(
        "Knob", {SceneDocument::Script("SwitchKnob", R"("dragMovement": {"x": 0, "y": 1, "z": 0}, "range": 100, "easeKind": 1,
            "tapThreshold": 10, "notifyOnRelease": 1, "raiseTouchThresholds": 1, "onChanged": )" + cycle)},
        At(root.transform, 0.0f));
    const auto on = scene.AddGameObject("On", {Ui("AtlasSprite")});
    const auto off = scene.AddGameObject("Off", {Ui("AtlasSprite")});
    // Only the on events are filled in, so a click on the visual moves the selector when the
    // switch is on and leaves it alone when it is off.
    scene.AddGameObject("Switch Visual",
                        {SceneDocument::Script("SwitchVisual", R"("knob": )" + Ref(knob.components[0]) + R"(, "fadeDuration": 0.5,
                            "easeKind": 1, "onWidgetA": )" + Ref(on.components[0]) + R"(, "offWidgetA": )" + Ref(off.components[0]) +
                                                                   R"(, "onEvents": )" + cycle)});
    scene.AddGameObject("Volume Slider", {Ui("AtlasSprite"), Ui("Slider"), SceneDocument::Script("VolumeSliderBinding", R"("volume": 1)")});
    return scene;
}

// The name must be that of an object in the scene, since the result of Find is used without a
// check. Looking it up on each call also avoids keeping a pointer from a player that has since
// been restarted.
template<class T>
T* ComponentOn(const char* name)
{
    return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<T>();
}

// Tests call Play themselves instead of getting a running player from SetUp, because one of them
// starts the player twice over the same preferences. SetUp prepares what must be in place before a
// player exists: manual mixing, the preferences file and the frame-rate recorder.
class OptionsPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SoundMixer::SoundSystem::SetManualMixing(true);
        UsePlayerPrefsFile(PrefsPath().c_str());
        orrery::RegisterInternalCall("FenraEngine.Application::set_targetFrameRate(System.Int32)",
                                     reinterpret_cast<const void*>(&RecordTargetFrameRate));
    }
    void TearDown() override
    {
        // The game goes first, while the sound system and the preferences file it ran with are
        // still there. The preferences are then pointed away from this test's file.
        m_Game.reset();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
        UsePlayerPrefsFile((m_Prefs / "unused").c_str());
    }
    std::string PrefsPath() const { return m_Prefs / "PlayerPrefs"; }
    void Play()
    {
        // The new scene is constructed before the assignment destroys the old one, so a test that
        // restarts the player resets m_Game first to keep two from existing at once. The asserts
        // here leave Play only, not the calling test.
        m_Game = std::make_unique<GameTestScene>();
        ASSERT_TRUE(m_Game->Build(OptionsScene().Text()));
        ASSERT_TRUE(m_Game->Start());
        // One frame is run so that the tests find the scripts started, with their defaults stored
        // and the selector laid out.
        m_Game->RunFrames(1);
    }
    // A tap (began, then ended a frame later) at interface units from the centre, from the next frame.
    void TapAt(float y)
    {
        // x is fixed at the screen's centre, 640. Screen y runs downwards, so the toggle at 200 is
        // tapped at 160 and the one at -200 at 560.
        const std::string at = " 0 640 " + std::to_string(360.0f - y) + "\n";
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(std::to_string(m_Game->FrameCount() + 1) + " touch began" + at +
                                     std::to_string(m_Game->FrameCount() + 2) + " touch ended" + at,
                                 error))
            << error;
        // Two frames carry the touch's beginning and end; the third leaves a frame after the
        // release before the test looks at the result.
        m_Game->RunFrames(3, script);
    }
    // The fallback of -1 tells a missing key apart from a stored 0, which several tests rely on.
    static int32_t Stored(const char* key) { return FenraEngine::PlayerPrefs::GetInt(orrery::String::New(key), -1); }
    static SwitchKnob* Knob() { return ComponentOn<SwitchKnob>("Knob"); }
    static SegmentedSelector* Selector() { return ComponentOn<SegmentedSelector>("Selector"); }
    static float KnobY() { return Knob()->get_transform()->get_localPosition().y; }
    // A drag step of the knob followed by a frame (the knob is held inside its travel in its update).
    void Drag(float dy)
    {
        Knob()->OnDrag(Vector2(0.0f, dy));
        m_Game->RunFrames(1);
    }
    // Frames until the knob's snap ends; the unscaled seconds it took.
    float RunUntilSnapped()
    {
        const float start = FenraEngine::Time::get_unscaledTime();
        // The limit of 600 frames makes a snap that never ends fail the checks that follow instead
        // of hanging the run. If the knob is not animating yet, the loop ends at once and returns
        // 0.
        for (int frames = 0; Knob()->animating && frames < 600; ++frames)
            m_Game->RunFrames(1);
        return FenraEngine::Time::get_unscaledTime() - start;
    }

    // Lasts for the whole test, across several calls of Play, so a second player can read what the
    // first one stored.
    TemporaryFolder m_Prefs;
    std::unique_ptr<GameTestScene> m_Game;
};
}

TEST_F(OptionsPlayerTest, TheFrameRateSwitchStoresZeroAtFirstAndSetsOneHundredTwentyOrSixtyWhenSwitched)
{
    Play();
    FenraUI::Toggle* toggle = ComponentOn<FenraUI::Toggle>("Frame Rate");
    EXPECT_EQ(Stored("HighFrameRate"), 0) << "a first start stores 0";
    EXPECT_FALSE(toggle->get_value());
    TapAt(kFrameRateToggleY);
    EXPECT_TRUE(toggle->get_value());
    EXPECT_EQ(Stored("HighFrameRate"), 1);
    EXPECT_EQ(g_TargetFrameRate, 120);
    // Switched back from code, not by a tap: a change of value alone must store the preference and
    // set the rate.
    toggle->set_value(false);
    EXPECT_EQ(Stored("HighFrameRate"), 0);
    EXPECT_EQ(g_TargetFrameRate, 60);
}

TEST_F(OptionsPlayerTest, AnOptionToggledThroughThePlayerIsStillOffAfterThePlayerRestarts)
{
    Play();
    FenraUI::Toggle* toggle = ComponentOn<FenraUI::Toggle>("Option");
    EXPECT_EQ(Stored(kOptionKey), 1) << "the default is stored under the missing key";
    EXPECT_TRUE(toggle->get_value());
    TapAt(kOptionToggleY);
    EXPECT_FALSE(toggle->get_value());
    EXPECT_EQ(Stored(kOptionKey), 0);
    // The player has to be gone before the file is changed, so that nothing of it is left running
    // on the newly read preferences.
    m_Game.reset();
    // Read the file again, as a new process does.
    UsePlayerPrefsFile((m_Prefs / "elsewhere").c_str());
    UsePlayerPrefsFile(PrefsPath().c_str());
    // Read straight from the platform's store, as no player is running here.
    EXPECT_EQ(::PlayerPrefs::GetInt(kOptionKey, -1), 0);

    Play();
    // The default is 1, so a toggle that is off here shows that the stored 0 wins over the
    // default.
    EXPECT_FALSE(ComponentOn<FenraUI::Toggle>("Option")->get_value());
    EXPECT_EQ(Stored(kOptionKey), 0);
    TapAt(kOptionToggleY);
    EXPECT_EQ(Stored(kOptionKey), 1);
}

TEST_F(OptionsPlayerTest, TheSelectorLaysOutItsSegmentsSelectsByTheSliderAndCyclesBackToTheFirst)
{
    Play();
    SegmentedSelector* selector = Selector();
    EXPECT_TRUE(selector->initialized);
    EXPECT_EQ(selector->index, 0) << "nothing stored yet";
    // Four segments share a width of 200, so each has 50 and the centres start at -100 + 25 = -75.
    const float xs[] = {-75.0f, -25.0f, 25.0f, 75.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        FenraUI::Widget* segment = (*selector->segments)[i];
        EXPECT_FLOAT_EQ(segment->get_transform()->get_localPosition().x, xs[i]);
        EXPECT_EQ(segment->get_width(), 30);
        EXPECT_EQ(segment->get_height(), 40);
    }
    EXPECT_EQ(selector->track->get_width(), 200);
    EXPECT_EQ(selector->slider->foreground->get_height(), 40) << "the slider sizes its foreground's width by its value";
    // The slider spans the distance between the outer segments' centres: 75 - (-75) = 150.
    EXPECT_EQ(selector->slider->GetComponent<FenraUI::Widget>()->get_width(), 150);
    // One segment's share plus the margin on both sides: 50 + 2 x 3 = 56 wide and 40 + 2 x 3 = 46
    // high. The frame adds its padding in the same way: 200 + 2 x 5 = 210 and 40 + 2 x 5 = 50.
    EXPECT_EQ(selector->thumb->get_width(), 56);
    EXPECT_EQ(selector->thumb->get_height(), 46);
    EXPECT_EQ(selector->frame->get_width(), 210);
    EXPECT_EQ(selector->frame->get_height(), 50);

    selector->slider->set_value(0.7f);
    EXPECT_EQ(selector->index, 2) << "3 x 0.7 = 2.1";
    EXPECT_EQ(Stored(kSegmentKey), 2);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*selector->segments)[i]->get_color().r, i == 2 ? 0.0f : 1.0f) << "the chosen segment is black";

    // Puts the selector on its last segment, so that the next Cycle has to wrap round.
    selector->slider->set_value(1.0f);
    EXPECT_EQ(selector->index, 3);
    selector->Cycle();
    EXPECT_EQ(selector->index, 0) << "after the last the first";
    EXPECT_FLOAT_EQ(selector->slider->get_value(), 0.0f);
    EXPECT_EQ(Stored(kSegmentKey), 0);
    selector->Cycle();
    EXPECT_EQ(selector->index, 1);
    // Four segments leave three steps on the slider, so index 1 sits at 1/3.
    EXPECT_FLOAT_EQ(selector->slider->get_value(), 1.0f / 3.0f);

    // Loaded again from the stored value; without a key nothing is stored.
    FenraEngine::PlayerPrefs::SetInt(orrery::String::New(kSegmentKey), 3);
    selector->Load();
    EXPECT_EQ(selector->index, 3);
    EXPECT_FLOAT_EQ(selector->slider->get_value(), 1.0f);
    selector->preferenceKey = orrery::String::New("");
    selector->OnSliderChanged(0.0f);
    EXPECT_EQ(selector->index, 0);
    // Still the 3 written by SetInt above, although the index has moved to 0.
    EXPECT_EQ(Stored(kSegmentKey), 3);

    // One segment has no slider position: the slider rests at 0 and every value selects the segment.
    FenraUI::Widget* only = (*selector->segments)[0];
    // The first segment is fetched before its array is replaced. The index is scaled by the number
    // of segments less one, which is 0 here, so this case needs its own handling.
    selector->segments = orrery::ArrayOf<FenraUI::Widget*>::New(1);
    (*selector->segments)[0] = only;
    selector->Cycle();
    EXPECT_EQ(selector->index, 0);
    EXPECT_FLOAT_EQ(selector->slider->get_value(), 0.0f);
    selector->OnSliderChanged(0.7f);
    EXPECT_EQ(selector->index, 0);
}

TEST_F(OptionsPlayerTest, TheKnobStaysAtTheTopUntilADragBeyondItHasComeBackAndSnapsToTheNearerEnd)
{
    Play();
    Knob()->SnapOn();
    RunUntilSnapped();
    ASSERT_FLOAT_EQ(KnobY(), 100.0f);
    Knob()->OnPress(true);
    // Movement past an end is kept in overshoot and has to be undone before the knob moves again.
    // 30 above the top gives -30; the next drag of -20 leaves -10 and the knob at 100.
    Drag(30.0f);
    EXPECT_FLOAT_EQ(KnobY(), 100.0f);
    EXPECT_FLOAT_EQ(Knob()->overshoot, -30.0f);
    Drag(-20.0f);
    EXPECT_FLOAT_EQ(KnobY(), 100.0f) << "back 0.2 of the 0.3 beyond";
    // The first 10 use up what is left of the overshoot and the other 10 move the knob from 100 to
    // 90.
    Drag(-20.0f);
    EXPECT_FLOAT_EQ(KnobY(), 90.0f) << "the last 0.1 moves it";
    // 90 of the 120 bring the knob to the bottom and the remaining 30 become overshoot, now
    // positive because it lies below.
    Drag(-120.0f);
    EXPECT_FLOAT_EQ(KnobY(), 0.0f);
    EXPECT_NEAR(Knob()->overshoot, 30.0f, 1e-3f);
    // 30 of the 79 cancel the overshoot, which leaves the knob at 49, just under the middle of its
    // travel.
    Drag(79.0f);
    EXPECT_NEAR(KnobY(), 49.0f, 1e-3f);

    const int32_t cycles = Selector()->index;
    Knob()->OnPress(false);
    m_Game->RunFrames(1);
    EXPECT_TRUE(Knob()->animating);
    EXPECT_FLOAT_EQ(Knob()->toY, 0.0f) << "released at 0.49: the off end";
    EXPECT_EQ(Selector()->index, cycles) << "not before it has come to the other end";
    const float seconds = RunUntilSnapped();
    EXPECT_FLOAT_EQ(KnobY(), 0.0f);
    // The scene gives the knob no snap time, so half a second is the component's own. The
    // tolerance also covers the frame run before the timing began.
    EXPECT_NEAR(seconds, 0.5f, 0.05f);
    EXPECT_FALSE(Knob()->IsOn());
    EXPECT_EQ(Selector()->index, (cycles + 1) % 4) << "a drag that snaps it over notifies";
    m_Game->RunFrames(5);
    EXPECT_FLOAT_EQ(KnobY(), 0.0f) << "nothing glides it on";

    // A long drag let go on the side it started from snaps back and notifies nothing.
    Knob()->OnPress(true);
    // 40 is too long for a tap and short of the middle at 50, so the knob returns to the off end
    // where this press began.
    Drag(40.0f);
    Knob()->OnPress(false);
    m_Game->RunFrames(1);
    RunUntilSnapped();
    EXPECT_FLOAT_EQ(KnobY(), 0.0f);
    EXPECT_EQ(Selector()->index, (cycles + 1) % 4);
}

TEST_F(OptionsPlayerTest, ATapWhileSnappingDoesNothingAndAShortDragNotifiesOnRelease)
{
    Play();
    Knob()->Toggle();
    EXPECT_TRUE(Knob()->animating);
    EXPECT_FLOAT_EQ(Knob()->toY, 100.0f);
    // Two frames bring the knob into the middle of its snap, where the second Toggle must be
    // ignored.
    m_Game->RunFrames(2);
    Knob()->Toggle();
    EXPECT_FLOAT_EQ(Knob()->toY, 100.0f) << "still snapping on";
    RunUntilSnapped();
    EXPECT_TRUE(Knob()->IsOn());
    Knob()->Toggle();
    EXPECT_FLOAT_EQ(Knob()->toY, 0.0f);
    RunUntilSnapped();

    FenraUI::EventCamera* events = FenraUI::EventCamera::get_eventHandler();
    // Noted before the press, because OnPress raises both thresholds on the event camera, which
    // the whole scene shares, and the release must put these values back.
    const float drag = events->touchDragThreshold, click = events->touchClickThreshold;
    const int32_t cycles = Selector()->index;
    Knob()->OnPress(true);
    EXPECT_FLOAT_EQ(events->touchDragThreshold, 40.0f);
    EXPECT_FLOAT_EQ(events->touchClickThreshold, 40.0f);
    // 4 is below the tap threshold of 10. Unlike the long drag that returns to its own side, a tap
    // notifies on release even though the knob ends where it began.
    Drag(4.0f);
    Knob()->OnPress(false);
    EXPECT_FLOAT_EQ(events->touchDragThreshold, drag);
    EXPECT_FLOAT_EQ(events->touchClickThreshold, click);
    m_Game->RunFrames(1);
    EXPECT_EQ(Selector()->index, (cycles + 1) % 4) << "the release callbacks ran";
    EXPECT_TRUE(Knob()->isTap);
    EXPECT_FLOAT_EQ(Knob()->toY, 0.0f);
}

TEST_F(OptionsPlayerTest, TheVisualCrossFadesWithTheKnobsSideAndRunsTheEventsOfIt)
{
    Play();
    Game::SwitchVisual* visual = ComponentOn<Game::SwitchVisual>("Switch Visual");
    FenraUI::Widget* on = visual->onWidgetA;
    FenraUI::Widget* off = visual->offWidgetA;
    int32_t cycles = Selector()->index;
    visual->OnClick();
    EXPECT_EQ(Selector()->index, cycles) << "off: the off events (none)";
    Knob()->SnapOn();
    RunUntilSnapped();
    // Read again after the snap, because the knob's own callback cycles the same selector and may
    // have moved it.
    cycles = Selector()->index;
    const float start = FenraEngine::Time::get_unscaledTime();
    // The fade is set to 0.5 seconds; the limit of 2 ends the loop if it never completes, and the
    // alpha checks then fail. The two alphas must add up to 1 in every frame on the way, not just
    // at the end.
    while (visual->value < 1.0f && FenraEngine::Time::get_unscaledTime() - start < 2.0f)
    {
        m_Game->RunFrames(1);
        EXPECT_NEAR(on->get_alpha() + off->get_alpha(), 1.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(on->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(off->get_alpha(), 0.0f);
    visual->OnClick();
    EXPECT_EQ(Selector()->index, (cycles + 1) % 4) << "on: the on events";
}

TEST_F(OptionsPlayerTest, TheVolumeBindingHandsTheSliderToItsVolume)
{
    Play();
    Game::AudioVolumeSettings* volumes = Game::AudioVolumeSettings::get_Instance();
    // The scene sets the binding's volume to 1, which is the primary volume; the secondary one
    // keeps its starting value of 1.
    ComponentOn<FenraUI::Slider>("Volume Slider")->set_value(0.3f);
    EXPECT_FLOAT_EQ(volumes->primaryVolume, 0.3f);
    EXPECT_FLOAT_EQ(volumes->secondaryVolume, 1.0f);
    // The binding looks at this field when the slider changes, so the same slider now drives the
    // secondary volume and the primary keeps its 0.3. Each step sets a new slider value, so there
    // is a real change to pass on.
    ComponentOn<Game::VolumeSliderBinding>("Volume Slider")->volume = 0;
    ComponentOn<FenraUI::Slider>("Volume Slider")->set_value(0.6f);
    EXPECT_FLOAT_EQ(volumes->secondaryVolume, 0.6f);
    EXPECT_FLOAT_EQ(volumes->primaryVolume, 0.3f);
    ComponentOn<Game::VolumeSliderBinding>("Volume Slider")->volume = 7;
    ComponentOn<FenraUI::Slider>("Volume Slider")->set_value(0.1f);
    EXPECT_FLOAT_EQ(volumes->secondaryVolume, 0.6f) << "another value binds nothing";
    EXPECT_FLOAT_EQ(volumes->primaryVolume, 0.3f);
}
}
