// The small menu components in a played scene: their callback lists run a
// counter's method (a character list's refresh), pressed through the input
// script where the kit delivers the message, and the components' own frame
// work (hold timing, press anywhere, wind, a timed effect's indicator, the
// slow-motion slot, the label-fitted widget, the links).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/UI/MenuSection.h"
#include "Game/UI/SmallMenuComponents.h"
#include "Game/UI/UICharacterList.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/InterfaceAssets.h"
#include "Tests/Support/TemporaryFolder.h"

namespace small_menu_test
{
namespace
{
using FenraEngine::GameObject;

// Kept at namespace scope because the engine call is replaced by a plain function pointer, which
// has no object to store into. Tests clear it before use.
std::vector<std::string> g_OpenedUrls;
// Takes the place of the engine's call that opens an address, so a test can compare the addresses
// and no browser starts.
void RecordOpenUrl(orrery::String* url)
{
    g_OpenedUrls.push_back(Game::Utf8Of(url));
}

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// Adds the library and namespace in front of a kit class; the game's scripts are named without
// them.
std::string Kit(const std::string& kind, const std::string& fields = "")
{
    return SceneDocument::Script("FenraUI.dll:FenraUI." + kind, fields);
}

// One object is made for each name, and the tests look it up by the same name. An action that runs
// raises the count on its own object alone, so a wrong callback shows as a count in the wrong
// place.
const char* const kCounters[] = {"Tap", "Hold", "Left", "Right", "Up", "Down", "Anywhere", "First", "Second"};

// One scene holds all the small components, each on an object of its own, so every test starts
// from the same state and touches only the objects it names.
class SmallMenuPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The built-in resources are registered as an external first, since the font asset is
        // added against their index.
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
        // The camera looks from z -10 at the objects around the origin. Its event component passes
        // the input script's keys and mouse to the kit's objects.
        scene.AddGameObject("UI Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true, "orthographic size": 1}})",
                             Kit("EventCamera")},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        // Maps a counter's name to the JSON of a callback list with one entry, which calls Refresh
        // on that counter. The counters have to be added before the components below, whose fields
        // contain these lists.
        std::map<std::string, std::string> calls;
        for (const char* counter : kCounters)
            calls[counter] = R"([{"target": )" +
                             Ref(scene.AddGameObject(counter, {SceneDocument::Script("UICharacterList")}).components[0]) +
                             R"(, "methodName": "Refresh"}])";
        scene.AddGameObject("Holder", {SceneDocument::Script("HoldButton", R"("onTap": )" + calls["Tap"] + R"(, "onHold": )" +
                                                                                calls["Hold"])});
        scene.AddGameObject("Arrows", {SceneDocument::Script("ArrowKeyActions", R"("onLeft": )" + calls["Left"] + R"(, "onRight": )" +
                                                                                     calls["Right"] + R"(, "onUp": )" + calls["Up"] +
                                                                                     R"(, "onDown": )" + calls["Down"])});
        // The trigger starts switched off and the test turns it on. The box of 10 by 10 units is
        // far larger than the camera's view, which is 2 units high, so the mouse position does not
        // matter.
        scene.AddGameObject("Press Area", {Kit("HitBox", R"("size": {"x": 10, "y": 10, "z": 1})"),
                                         SceneDocument::Script("PressAnywhereTrigger", R"("active": 0, "actions": )" +
                                                                                           calls["Anywhere"])});
        // Both kinds sit on the same object, so a single activation or deactivation reaches both
        // and the two counters tell which of them answered.
        scene.AddGameObject("Values", {SceneDocument::Script("ValueTrigger", R"("kind": 0, "actions": )" + calls["First"]),
                                       SceneDocument::Script("ValueTrigger", R"("kind": 1, "actions": )" + calls["Second"])});
        // The rotation is (sin 15, cos 15) in z and w, which is 30 degrees around z.
        scene.AddGameObject("Sway", {SceneDocument::Script("WindSway")}, R"({"m_LocalRotation": {"x": 0, "y": 0, "z": 0.25882, "w": 0.96593}})");
        // The effect is found through the table by its object's name, which must equal the timer's
        // effectName below.
        const auto sparkle = scene.AddGameObject("Magnet", {SceneDocument::Script("EffectPlayer")});
        scene.AddGameObject("Effects", {SceneDocument::Script("EffectTable", R"("effects": [)" + Ref(sparkle.components[0]) + "]")});
        const auto bar = scene.AddGameObject("Bar", {Kit("ProgressBar")});
        const auto fade = scene.AddGameObject("Fade", {Kit("Widget", R"("width": 10, "height": 10)")});
        scene.AddGameObject("Timer", {SceneDocument::Script("EffectTimerIndicator", R"("effectName": "Magnet", "progressBar": )" +
                                                                                         Ref(bar.components[0]) + R"(, "fadeTarget": )" +
                                                                                         Ref(fade.gameObject))});
        const auto cover = scene.AddGameObject("Cover", {Kit("Widget", R"("width": 10, "height": 10)")});
        scene.AddGameObject("Backdrop", {SceneDocument::Script("SlowMotionBackdrop", R"("cover": )" + Ref(cover.gameObject))});
        const auto label = scene.AddGameObject(
            "Fitted Label", {Kit("Label", R"("font": )" + Ref(font) + R"(, "text": "FIT ME", "overflow": 2)")});
        // The widget starts at 1 by 1, so the size checked later can only come from the fit to the
        // label.
        scene.AddGameObject("Fitted", {Kit("Widget", R"("width": 1, "height": 1)"),
                                       SceneDocument::Script("LabelFitWidget", R"("label": )" + Ref(label.components[0]) +
                                                                                    R"(, "paddingX": 6, "paddingY": 3)")});
        scene.AddGameObject("Link", {SceneDocument::Script("LinkButton", R"("url": "https://fenra.example.org/rules")")});
        const auto forwardTarget = scene.AddGameObject("Forward Target", {});
        scene.AddGameObject("Forwarder", {SceneDocument::Script("ControllerSelectForwarder", R"("target": )" +
                                                                                                  Ref(forwardTarget.gameObject))});
        // Both objects start the wrong way round for a device without the earlier game: the first
        // inactive, the second active. The panel has to switch each of them for the test to pass.
        const auto notInstalled = scene.AddGameObject("Get The Earlier Game", {}, "{}", false);
        const auto installed = scene.AddGameObject("Earlier Game Installed", {});
        scene.AddGameObject("Links", {SceneDocument::Script("LinksPanel", R"("notInstalledObject": )" + Ref(notInstalled.gameObject) +
                                                                              R"(, "installedObject": )" + Ref(installed.gameObject))});
        // No application handles the earlier game's address: the data folders are empty ones.
        SaveVariable("XDG_DATA_HOME");
        // Both variables are saved before either is changed, so that TearDown can bring them back.
        SaveVariable("XDG_DATA_DIRS");
        // Set before the scene starts, because the links panel decides at its start. The first
        // points to a fresh folder, the second to a subfolder that is not created here, so no
        // handler from the machine that runs the tests is found.
        setenv("XDG_DATA_HOME", m_DataFolders.Path().c_str(), 1);
        setenv("XDG_DATA_DIRS", (m_DataFolders / "none").c_str(), 1);
        m_Game = std::make_unique<GameTestScene>();
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        m_Game->RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game->Start());
        m_Game->RunFrames(1);
    }
    // The wind strength is a static and the environment belongs to the process, so both would
    // carry over into the next test.
    void TearDown() override
    {
        Game::LightingManager::GetStatics().windStrength = 0.0f;
        // An empty saved value stands for a variable that was not set, and is therefore removed
        // rather than set to an empty text.
        for (const auto& [name, value] : m_SavedVariables)
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
    }
    // Copies the value into a string at once, since the pointer from getenv may no longer be valid
    // after a later setenv.
    void SaveVariable(const char* name)
    {
        const char* value = std::getenv(name);
        m_SavedVariables.emplace_back(name, value != nullptr ? value : "");
    }

    // Finds active objects only and returns null for the others. The links test uses that as its
    // check for visibility.
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    // Needs an active object of that name, because the result of the search is used without a
    // check.
    template<class T>
    static T* ComponentOf(const char* name)
    {
        return Named(name)->GetComponent<T>();
    }
    // Each Refresh of the character list raises this number, which makes the list a ready-made
    // counter for callbacks.
    static int32_t Count(const char* counter) { return ComponentOf<Game::UICharacterList>(counter)->refreshes; }
    // Turns frames counted from now into the script's absolute frames: at frame count 20, the pair
    // {1, "key down up"} becomes the line "21 key down up". The script must be built right before
    // it is run, or the frames no longer fit.
    InputScript At(const std::vector<std::pair<int, std::string>>& events) const
    {
        std::string text;
        for (const auto& [frame, event] : events)
            text += std::to_string(m_Game->FrameCount() + frame) + " " + event + "\n";
        InputScript script;
        std::string error;
        EXPECT_TRUE(script.Parse(text, error)) << error;
        return script;
    }
    // Frames until the game time has advanced by the seconds.
    void RunFor(float seconds)
    {
        // Ends on the first frame at or past the time, so up to one frame late. It follows the
        // scaled game time, which slows down with the time scale.
        const float end = FenraEngine::Time::get_time() + seconds;
        while (FenraEngine::Time::get_time() < end)
            m_Game->RunFrames(1);
    }

    std::unique_ptr<GameTestScene> m_Game;
    TemporaryFolder m_DataFolders;
    std::vector<std::pair<std::string, std::string>> m_SavedVariables;
};

TEST_F(SmallMenuPlayerTest, AHoldButtonTapsOnAShortPressAndHoldsEveryFrameAfterItsDelay)
{
    // Calls OnPress directly in place of the kit's message, so only the component's own timing is
    // under test.
    Game::HoldButton* button = ComponentOf<Game::HoldButton>("Holder");
    EXPECT_FLOAT_EQ(button->holdDelay, 0.5f);
    button->OnPress(true);
    // 0.3 s is shorter than the delay of 0.5 s, so the release counts as a tap.
    RunFor(0.3f);
    button->OnPress(false);
    EXPECT_EQ(Count("Tap"), 1);
    EXPECT_EQ(Count("Hold"), 0);

    // A second press starts the delay again from zero: after 0.45 s there is still no hold,
    // although the two presses together are longer than 0.5 s.
    button->OnPress(true);
    RunFor(0.45f);
    EXPECT_EQ(Count("Hold"), 0);
    int heldFrames = 0;
    // Counts its frames itself, because the number to expect depends on the frame time.
    for (const float end = FenraEngine::Time::get_time() + 0.5f; FenraEngine::Time::get_time() < end; ++heldFrames)
        m_Game->RunFrames(1);
    // The stretch begins about 0.05 s before the delay is over, so its first few frames do not
    // call the action; the four frames taken off allow for them. It cannot run more often than
    // once a frame.
    EXPECT_GE(Count("Hold"), heldFrames - 4) << "every frame from 0.5 s on";
    EXPECT_LE(Count("Hold"), heldFrames);
    // The release after a hold leaves the tap count at 1, from the first press.
    button->OnPress(false);
    EXPECT_EQ(Count("Tap"), 1) << "no tap after a hold";
}

TEST_F(SmallMenuPlayerTest, TheArrowKeysAndTheEnableMessagesRunTheirActions)
{
    // The kit sends key messages to the selected object, so without this the arrows component
    // would hear none of them.
    FenraUI::EventCamera::SetSelection(Named("Arrows"));
    // Each key goes up before the next goes down, so the two presses of left count as two. The
    // space key shows that a key other than the arrows is ignored.
    InputScript keys = At({{1, "key down up"}, {2, "key up up"}, {3, "key down left"}, {4, "key up left"},
                           {5, "key down left"}, {6, "key up left"}, {7, "key down space"}, {8, "key up space"}});
    m_Game->RunFrames(8, keys);
    EXPECT_EQ(Count("Up"), 1);
    EXPECT_EQ(Count("Left"), 2);
    EXPECT_EQ(Count("Right"), 0);
    EXPECT_EQ(Count("Down"), 0) << "other keys run nothing";
    Game::ArrowKeyActions* arrows = ComponentOf<Game::ArrowKeyActions>("Arrows");
    // Down and right are passed straight to the handler; the path through the input script has
    // been shown with the other two keys.
    arrows->OnKey(FenraEngine::KeyCode::DownArrow);
    arrows->OnKey(FenraEngine::KeyCode::RightArrow);
    EXPECT_EQ(Count("Down"), 1);
    EXPECT_EQ(Count("Right"), 1);

    GameObject* values = Named("Values");
    // The start of the scene has already enabled the object, so the count is compared with its
    // value here instead of with zero.
    const int32_t enabled = Count("First");
    EXPECT_EQ(Count("Second"), 0);
    values->SetActive(false);
    EXPECT_EQ(Count("First"), enabled);
    EXPECT_EQ(Count("Second"), 1) << "only the kind 1 trigger answers the disabling";
    values->SetActive(true);
    EXPECT_EQ(Count("First"), enabled + 1) << "only the kind 0 trigger answers the enabling";
    EXPECT_EQ(Count("Second"), 1);
}

TEST_F(SmallMenuPlayerTest, PressAnywhereRunsEveryFrameTheMouseIsHeldUnlessAWindowIsOpen)
{
    Game::PressAnywhereTrigger* trigger = ComponentOf<Game::PressAnywhereTrigger>("Press Area");
    // Switched off in the scene, so that no mouse input is counted before this point.
    trigger->active = true;
    InputScript held = At({{1, "key down mouse 0"}, {4, "key up mouse 0"}});
    m_Game->RunFrames(5, held);
    // The key goes down in frame 1 and up in frame 4. Frames 1, 2 and 3 count; the frame of the
    // release does not.
    EXPECT_EQ(Count("Anywhere"), 3) << "frames 1 to 3 held";

    // In this mode the same three held frames add one instead of three: 3 + 1 = 4.
    trigger->onPressDown = true;
    InputScript press = At({{1, "key down mouse 0"}, {4, "key up mouse 0"}});
    m_Game->RunFrames(5, press);
    EXPECT_EQ(Count("Anywhere"), 4) << "only the frame it went down";

    // Any entry in the list stands for an open window, so the trigger's own object will do. It is
    // taken out again below, since it is not a window that would close itself.
    Game::UIPages::get_Instance()->openWindows->Add(Named("Press Area"));
    InputScript blocked = At({{1, "key down mouse 0"}, {2, "key up mouse 0"}});
    m_Game->RunFrames(3, blocked);
    EXPECT_EQ(Count("Anywhere"), 4);
    Game::UIPages::get_Instance()->openWindows->Clear();
}

TEST_F(SmallMenuPlayerTest, SelectionIsForwardedOnlyUnderTheControllerSchemeAndTheLinksPanelShowsTheMissingGame)
{
    // The scheme is static in the kit and would otherwise stay changed for later tests, so it is
    // kept here and set back after the loop.
    const int32_t scheme = FenraUI::EventCamera::get_currentScheme();
    const struct
    {
        // Of the cases only the controller scheme together with a selection passes it on; each of
        // the other two fails one of these conditions.
        FenraUI::ControlScheme scheme;
        bool selected;
        bool forwarded;
    } cases[] = {{FenraUI::ControlScheme::Mouse, true, false},
                 {FenraUI::ControlScheme::Controller, false, false},
                 {FenraUI::ControlScheme::Controller, true, true}};
    for (const auto& c : cases)
    {
        // Cleared before each case, so that a selection forwarded earlier cannot be taken for a
        // new one.
        FenraUI::EventCamera::SetSelection(nullptr);
        FenraUI::EventCamera::set_currentScheme(static_cast<int32_t>(c.scheme));
        ComponentOf<Game::ControllerSelectForwarder>("Forwarder")->OnSelect(c.selected);
        // Compares two truth values: whether the target is selected and whether it should be. The
        // same line thus checks both outcomes.
        EXPECT_EQ(FenraUI::EventCamera::get_selectedObject() == Named("Forward Target"), c.forwarded)
            << static_cast<int>(c.scheme) << " " << c.selected;
    }
    FenraUI::EventCamera::set_currentScheme(scheme);
    FenraUI::EventCamera::SetSelection(nullptr);

    // A result that is not null means the object is active. The panel has turned on the first
    // object and turned off the second, the reverse of how the scene set them up.
    EXPECT_NE(Named("Get The Earlier Game"), nullptr);
    EXPECT_EQ(Named("Earlier Game Installed"), nullptr);
}

TEST_F(SmallMenuPlayerTest, WindSwaysAroundTheRestingRotationOnlyWithWind)
{
    FenraEngine::Transform* sway = Named("Sway")->get_transform();
    // The rest of 30 degrees also keeps the reading simple: a sway of up to 25 degrees stays
    // between 5 and 55 and does not wrap around at 0 and 360.
    const float rest = sway->get_localRotation().get_eulerAngles().z;
    EXPECT_NEAR(rest, 30.0f, 0.01f);
    m_Game->RunFrames(10);
    EXPECT_NEAR(sway->get_localRotation().get_eulerAngles().z, rest, 0.01f) << "no wind";
    Game::LightingManager::GetStatics().windStrength = 1.0f;
    float lowest = 360.0f, highest = 0.0f;
    // Follows many frames and keeps the extremes, since the angle in any single frame may be
    // anywhere in the sway. The checks then hold whatever the phase is.
    for (int i = 0; i < 400; ++i)
    {
        m_Game->RunFrames(1);
        const float z = sway->get_localRotation().get_eulerAngles().z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    // The extra 0.01 is for rounding in the turn from quaternion to Euler angles. The last check
    // keeps a component that stands still from passing.
    EXPECT_GE(lowest, rest - 25.01f);
    EXPECT_LE(highest, rest + 25.01f);
    EXPECT_GT(highest - lowest, 10.0f) << "it sways";
}

TEST_F(SmallMenuPlayerTest, ATimedEffectsIndicatorFadesInWhileTheEffectRunsAndShowsItsProgress)
{
    Game::EffectTimerIndicator* timer = ComponentOf<Game::EffectTimerIndicator>("Timer");
    Game::EffectPlayer* effect = ComponentOf<Game::EffectPlayer>("Magnet");
    // Shows that the timer found the effect by its name, which the rest of the test relies on.
    ASSERT_EQ(timer->effect, effect);
    EXPECT_FALSE(timer->shown);
    // The state is written straight into the effect, without playing it. The indicator reads both
    // fields in its own frame work, so one frame is enough for it to follow.
    effect->playing = true;
    effect->progress = 0.25f;
    m_Game->RunFrames(1);
    EXPECT_TRUE(timer->shown);
    EXPECT_FLOAT_EQ(timer->progressBar->get_value(), 0.25f);
    effect->playing = false;
    m_Game->RunFrames(1);
    EXPECT_FALSE(timer->shown);
}

// Shown, the backdrop slows the game through its own slot and clears its cover (clear from the start on); hidden,
// it speeds the game up again and, a moment later, brings the cover back.
TEST_F(SmallMenuPlayerTest, TheSlowMotionBackdropSlowsThroughItsOwnTimeScaleSlotAndBringsItsCoverBackAfter)
{
    Game::SlowMotionBackdrop* backdrop = ComponentOf<Game::SlowMotionBackdrop>("Backdrop");
    FenraUI::Widget* cover = ComponentOf<FenraUI::Widget>("Cover");
    // Gives the clearing that begins at the start time to finish, so the next checks begin from a
    // settled cover.
    m_Game->RunFrames(60);
    EXPECT_NEAR(cover->get_alpha(), Game::SlowMotionBackdrop::kClearAlpha, 1e-4f) << "cleared at start";
    backdrop->SetShown(true);
    Game::TimeScaleRequest* slot = backdrop->motion;
    ASSERT_NE(slot, nullptr);
    // Asks the controller for the backdrop's slot again and gets the same one: requests are kept
    // by owner, and a second call does not add another.
    EXPECT_EQ(slot, Game::TimeScaleController::get_Instance()->GetRequest(backdrop)) << "taken once";
    EXPECT_FLOAT_EQ(slot->target, 0.05f);
    EXPECT_FLOAT_EQ(slot->speed, 3.0f);
    // The time scale moves toward the slot's target over several frames, so the test asks for less
    // than 0.5 and not for 0.05 itself.
    m_Game->RunFrames(60);
    EXPECT_NEAR(cover->get_alpha(), Game::SlowMotionBackdrop::kClearAlpha, 1e-4f) << "clear over the slowed scene";
    EXPECT_LT(FenraEngine::Time::get_timeScale(), 0.5f) << "the game slows toward the slot's scale";
    backdrop->SetShown(false);
    // Hiding keeps the slot and sets its target to 1, so the game speeds up gradually and the next
    // showing can use the same slot.
    EXPECT_EQ(backdrop->motion, slot);
    EXPECT_FLOAT_EQ(slot->target, 1.0f);
    // Six frames fall within the wait before the cover returns; the 240 after them are enough for
    // the wait, the fade and the return to normal speed.
    m_Game->RunFrames(6);
    EXPECT_NEAR(cover->get_alpha(), Game::SlowMotionBackdrop::kClearAlpha, 1e-4f) << "the cover waits before it comes back";
    m_Game->RunFrames(240);
    EXPECT_FLOAT_EQ(cover->get_alpha(), 1.0f);
    EXPECT_GT(FenraEngine::Time::get_timeScale(), 0.95f) << "the game runs at its pace again";
}

TEST_F(SmallMenuPlayerTest, AFittedWidgetIsTheLabelsPrintedSizePlusItsPaddingAndLinksOpenTheirAddresses)
{
    FenraUI::Label* label = ComponentOf<FenraUI::Label>("Fitted Label");
    const FenraEngine::Vector2 printed = label->get_printedSize();
    // An empty print would still pass the size checks with the padding alone, so the label must
    // have a real width first.
    ASSERT_GT(printed.x, 0.0f);
    FenraUI::Widget* widget = ComponentOf<FenraUI::Widget>("Fitted");
    // The padding counts on both sides: 2 * 6 = 12 across and 2 * 3 = 6 down. The sum is cut to a
    // whole number, so a printed width of 80.7 gives 92.
    EXPECT_EQ(widget->get_width(), static_cast<int32_t>(printed.x + 12.0f));
    EXPECT_EQ(widget->get_height(), static_cast<int32_t>(printed.y + 6.0f));
    // A new text (a language switched while the game plays) refits it at the next frame.
    label->set_text(orrery::String::New("FIT ME IN ANOTHER LANGUAGE"));
    m_Game->RunFrames(1);
    const FenraEngine::Vector2 longer = label->get_printedSize();
    // The longer text must really print wider, or the widget could pass with its old size.
    ASSERT_GT(longer.x, printed.x);
    EXPECT_EQ(widget->get_width(), static_cast<int32_t>(longer.x + 12.0f));

    // Put in place before the first link is opened; from here on addresses go to the recorder.
    orrery::RegisterInternalCall("FenraEngine.Application::OpenURL(System.String)", reinterpret_cast<const void*>(&RecordOpenUrl));
    g_OpenedUrls.clear();
    ComponentOf<Game::LinkButton>("Link")->OpenUrl();
    // Opens two addresses from one id, the app's own scheme first and then the store's page. The
    // comparison below checks their order as well.
    Game::LinkButton::OpenAppOrStore(orrery::String::New("42"));
    const std::vector<std::string> expected = {"https://fenra.example.org/rules", "fenra-app://42",
                                               "https://apps.example.org/app/42"};
    EXPECT_EQ(g_OpenedUrls, expected);
}
}
}

namespace small_menu_test
{
namespace
{
// A menu section whose scroll view holds 1000 units of content in a 400-unit view, its auto-scroll (inactive
// until the test binds the section's view, as the menu does) following a curve that reaches only 0.5 at its end, and the input router's switch.
class SectionAutoScrollPlayerTest : public ::testing::Test
{
protected:
    // The section starts inactive below an active holder, so the test can bind its scroll view
    // before the auto-scroll is enabled. The router has its switch on, as the auto-scroll needs.
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Router", {SceneDocument::Script("GameInputRouter", R"("autoScroll": 1)")});
        const auto holder = scene.AddGameObject("Holder", {});
        // The slopes match the line between the two keys, so the curve is straight: at time t its
        // value is t / 2. That makes the offsets in the test easy to work out.
        const auto section = scene.AddGameObject(
            "Section", {SceneDocument::Script("MenuSection"),
                        SceneDocument::Script("SectionAutoScroll", R"("curve": {"m_Curve": [
                            {"time": 0, "value": 0, "inSlope": 0.5, "outSlope": 0.5},
                            {"time": 1, "value": 0.5, "inSlope": 0.5, "outSlope": 0.5}]})")},
            R"({"m_Father": )" + Ref(holder.transform) + "}", false);
        // A view 400 high with content 1000 high below it gives the section something to scroll.
        const auto scroll = scene.AddGameObject(
            "Scroll", {Kit("Panel", R"("clipping": 1, "baseClipRegion": {"x": 0, "y": 0, "z": 400, "w": 400})"), Kit("ScrollView")},
            R"({"m_Father": )" + Ref(section.transform) + "}");
        scene.AddGameObject("Content", {Kit("Widget", R"("width": 300, "height": 1000)")},
                            R"({"m_Father": )" + Ref(scroll.transform) + "}");
        m_Game = std::make_unique<GameTestScene>();
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        m_Game->RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game->Start());
        m_Game->RunFrames(1);
    }

    std::unique_ptr<GameTestScene> m_Game;
};

TEST_F(SectionAutoScrollPlayerTest, TheSectionScrollsAlongTheCurveAndStopsAfterItsDuration)
{
    // Goes through the holder, because an inactive section is not found by name.
    GameObject* sectionObject = GameObject::Find(orrery::String::New("Holder"))->get_transform()->GetChild(0)->get_gameObject();
    Game::MenuSection* section = sectionObject->GetComponent<Game::MenuSection>();
    FenraEngine::Transform* scrollTransform = sectionObject->get_transform()->GetChild(0);
    // Bound before the section is activated, since the auto-scroll takes the view over from the
    // section when it starts.
    section->scrollView = scrollTransform->GetComponent<FenraUI::ScrollView>();
    Game::SectionAutoScroll* autoScroll = sectionObject->GetComponent<Game::SectionAutoScroll>();
    EXPECT_FLOAT_EQ(autoScroll->duration, 10.0f);
    sectionObject->SetActive(true);
    m_Game->RunFrames(1);
    ASSERT_NE(Game::GameInputRouter::get_Instance(), nullptr);
    EXPECT_EQ(Game::GameInputRouter::get_Instance()->autoScroll, 1);
    // A start time above zero shows that the auto-scroll has begun; the waits below are measured
    // from it.
    EXPECT_GT(autoScroll->startTime, 0.0f);
    ASSERT_EQ(autoScroll->scrollView, section->scrollView);
    // The distance is the content's height less three quarters of the view: 1000 - 300 = 700.
    EXPECT_NEAR(autoScroll->distance, 1000.0f - 0.75f * 400.0f, 1.0f);

    const float start = autoScroll->startTime;
    float endOffset = 0.0f;
    // Uses the unscaled time, the clock in which the start time is given. The loop stops just
    // before the end of the ten seconds and keeps the last offset seen.
    while (FenraEngine::Time::get_unscaledTime() < start + 9.9f)
    {
        m_Game->RunFrames(1);
        endOffset = autoScroll->lastOffset;
    }
    // At 9.9 of 10 s the curve gives 0.495, so the offset is about 346 of 700; the limit of 0.45,
    // or 315, leaves room for the frame time.
    EXPECT_GT(endOffset, 0.45f * autoScroll->distance) << "the curve's value by then";
    // Taken 0.1 s before the end, to be compared with the place two seconds after it.
    const float y = scrollTransform->get_localPosition().y;
    while (FenraEngine::Time::get_unscaledTime() < start + 12.0f)
        m_Game->RunFrames(1);
    // The curve ends at 0.5, so the offset stays within 350 even after the duration has passed.
    EXPECT_LE(autoScroll->lastOffset, 0.5f * autoScroll->distance + 0.01f);
    // The last 0.1 s moves the view by about 3.5 units, and the tolerance is 350 * 0.02 = 7. A
    // scroll that went on to 12 s at the same pace would move about 70.
    EXPECT_NEAR(scrollTransform->get_localPosition().y, y, 0.5f * autoScroll->distance * 0.02f)
        << "still below the curve's end, yet it stops at 10 s";

    Game::GameInputRouter::get_Instance()->autoScroll = 0;
}
}
}

namespace small_menu_test
{
namespace
{
// Plays the same objects in two scenes, one with and one without the marker that stands for the
// no-save mode, and looks at which are still active after the first frame.
TEST(ConditionalActivePlayerTest, AnObjectStaysActiveWhenAvailableUnlessHiddenInNoSaveMode)
{
    for (const bool noSaveMode : {false, true})
    {
        SCOPED_TRACE(noSaveMode ? "no-save mode" : "saving");
        SceneDocument scene;
        // The mode is set by the presence of this object in the scene, so it has to be in the
        // document before the scene is built.
        if (noSaveMode)
            scene.AddGameObject("No Save", {SceneDocument::Script("NoSaveModeMarker")});
        // Plain stays active in both modes, Hideable only while the game can save, and Unavailable
        // in neither.
        const struct
        {
            const char* name;
            bool available, hidden;
        } cases[] = {{"Plain", true, false}, {"Hideable", true, true}, {"Unavailable", false, false}};
        // The first piece is made a std::string because two character pointers cannot be joined
        // with a plus sign.
        for (const auto& c : cases)
            scene.AddGameObject(c.name, {SceneDocument::Script("ConditionalActive", std::string(R"("available": )") +
                                                                                        (c.available ? "1" : "0") +
                                                                                        R"(, "hiddenInNoSaveMode": )" +
                                                                                        (c.hidden ? "1" : "0"))});
        scene.AddGameObject("Pooled", {SceneDocument::Script("PoolReturn")});
        // Created inside the loop, so the first scene is gone before the second one is built and
        // their objects of the same name do not meet.
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        // The search returns null for an inactive object, so a comparison with null tells whether
        // the component switched its object off.
        for (const auto& c : cases)
            EXPECT_EQ(GameObject::Find(orrery::String::New(c.name)) != nullptr, c.available && !(c.hidden && noSaveMode))
                << c.name;
        // Sends by name the message that a particle system gives when it stops, so the return to
        // the pool is tested without any particles playing.
        GameObject::Find(orrery::String::New("Pooled"))->SendMessage(orrery::String::New("OnParticleSystemStopped"));
        EXPECT_EQ(GameObject::Find(orrery::String::New("Pooled")), nullptr) << "back in the pool: inactive";
    }
}
}
}
