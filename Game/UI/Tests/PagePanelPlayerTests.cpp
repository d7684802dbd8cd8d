// Page panels as the player runs them: the fade of a panel's value (with its
// open-window listing), the blur request and the camera's menu offset that
// follow it, the named sequences of a page entry, and the tap toggle and
// hover close button that close panels.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/UI/CrashPanel.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/PanelClosers.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UITweenButton.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace page_panel_test
{
namespace
{
using FenraEngine::GameObject;
using Game::PagePanel;
using Game::StatePage;
using Game::UIPages;

// Also written into the scene as the default fade, so a wait of kFade + 0.05 s outlasts a fade
// started with a negative duration.
constexpr float kFade = 0.2f;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

class PagePanelPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Game/Blur.json"})");
        camera_test::RigOptions rig;
        // The effect starts disabled, so a test that finds it enabled knows that a blur request
        // switched it on.
        rig.cameraComponents = {SceneDocument::Script("BlurEffect", R"("m_Enabled": 0, "blurShader": )" + Ref(shader))};
        camera_test::AddCameraRig(scene, rig);
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages", R"("defaultFadeDuration": )" + std::to_string(kFade))});
        AddPage(scene, "Blurred A", R"("useBlur": 1, "isWindow": 1)");
        AddPage(scene, "Blurred B", R"("useBlur": 1)");
        AddPage(scene, "Offset", R"("driveCameraOffset": 1, "useCustomOffset": 1, "customOffset": {"x": 1, "y": 2, "z": 3})");
        // AddPage returns the id of the page's entry component, which the crash panel below needs
        // for its own reference.
        const int64_t crashEntry = AddPage(scene, "Crash Page", R"("useBlur": 1)");
        // This has to stay the last page added: AddPage overwrites m_KeptEntry on every call, and
        // the toggle below refers to whatever it holds by then.
        AddPage(scene, "Kept", R"("deactivateWhenHidden": 0)");
        // A page with a named sequence of two buttons, each fading its own object.
        const int64_t first = scene.AddGameObject("First", {SceneDocument::Script("UITweenButton", R"("duration": 0.1)")}).components[0];
        const int64_t second = scene.AddGameObject("Second", {SceneDocument::Script("UITweenButton", R"("duration": 0.1)")}).components[0];
        // The order of the references is the order of play: First is pressed and Second follows
        // it.
        scene.AddGameObject("Sequenced", {SceneDocument::Script("StatePage", R"("sequences": [{"name": "Intro", "buttons": [)" +
                                                                                 Ref(first) + ", " + Ref(second) + "]}]")});
        // A page that switches itself off at start, and the crash panel whose offer blurs through the first page's panel.
        scene.AddGameObject("Hidden Page", {SceneDocument::Script("StatePage", R"("stateId": 42, "deactivateOnStart": 1)")});
        scene.AddGameObject("Crash", {SceneDocument::Script("CrashPanel", R"("pageEntry": )" + Ref(crashEntry))});
        // A tap toggle opening the "Kept" page, with a hover close button under it.
        const int64_t toggle = scene.NextID();
        scene.AddGameObject("Toggle", {SceneDocument::Script("PanelTapToggle", R"("entry": )" + Ref(m_KeptEntry))});
        // A game object's id is followed by that of its transform, so toggle + 1 is the toggle's
        // transform. Having it as parent is what lets the close button find the toggle above it.
        scene.AddGameObject("Close", {SceneDocument::Script("FenraUI.dll:FenraUI.Button"), SceneDocument::Script("HoverCloseButton")},
                            R"({"m_Father": )" + Ref(toggle + 1) + "}");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        Game::CameraController* camera = Game::CameraController::get_Instance();
        ASSERT_NE(camera, nullptr);
        m_Blur = camera->get_gameObject()->GetComponent<Game::BlurEffect>();
        // Set by hand after the start, before a test shows a blurred page, since pages reach the
        // blur through the camera.
        camera->blurEffect = m_Blur;
    }
    void TearDown() override { m_Game.Stop(); }

    // A page: its panel, the page panel fading it (defaults plus the fields) and its entry.
    int64_t AddPage(SceneDocument& scene, const char* name, const std::string& fields)
    {
        // Ids are handed out in sequence, so the references can be worked out before the object
        // exists. If the next id is 10, the object is 10, its transform 11, the panel 12, the page
        // panel 13 and the entry 14. Another component in this list, or a different order, would
        // shift self + 3 and self + 4.
        const int64_t self = scene.NextID();
        scene.AddGameObject(name, {window_hud_test::PanelScript(0.0f),
                                   SceneDocument::Script("PagePanel", R"("target": )" + Ref(self) + ", " + fields),
                                   SceneDocument::Script("StatePage", R"("panel": )" + Ref(self + 3))});
        m_KeptEntry = self + 4;
        return self + 4;
    }
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static PagePanel* Panel(const char* name) { return Named(name)->GetComponent<PagePanel>(); }
    void RunForReal(float seconds)
    {
        // Measures real time instead of counting frames, so the wait does not depend on the frame
        // rate or on the time scale.
        const float end = FenraEngine::Time::get_realtimeSinceStartup() + seconds;
        while (FenraEngine::Time::get_realtimeSinceStartup() < end)
            m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    Game::BlurEffect* m_Blur = nullptr;
    int64_t m_KeptEntry = 0;
};

TEST_F(PagePanelPlayerTest, AnEntryRegistersWithTheGameFlowAndSwitchesOffAtStartWhenItSaysSo)
{
    // The entry is found by its state id although its object is already inactive, so registering
    // must not depend on the object staying on.
    StatePage* hidden = Game::GameController::FindStatePage(42);
    ASSERT_NE(hidden, nullptr) << "registered once it started";
    EXPECT_FALSE(hidden->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Named("Blurred A")->get_activeSelf()) << "entries stay active unless they say otherwise";
}

// The crash panel's offer blur is its page panel's request: switched off at the panel's start, written by the
// offer's fade and kept by the page once the fade is done.
TEST_F(PagePanelPlayerTest, TheCrashOfferBlursThroughItsPagePanel)
{
    Game::CrashPanel* crash = Game::CrashPanel::get_Instance();
    ASSERT_NE(crash, nullptr);
    PagePanel* panel = Panel("Crash Page");
    EXPECT_FALSE(panel->useBlur) << "the panel's start leaves the blur to the offer";
    // The panel has not been shown, so the test gives it a request by hand, taken for the panel's
    // own target. SetBlur then writes its strength through this entry.
    panel->blurEntry = m_Blur->GetRequest(panel->target);
    crash->SetBlur(0.4f);
    EXPECT_FLOAT_EQ(panel->blurEntry->strength, 0.4f);
    EXPECT_TRUE(m_Blur->get_enabled());
    // Hands the blur back to the page: from here the panel's own value drives the request again.
    crash->EnableBlur();
    EXPECT_TRUE(panel->useBlur);
}

TEST_F(PagePanelPlayerTest, ADurationOfZeroJumpsAndAHiddenTargetSwitchesOffOnlyWhenThePanelSaysSo)
{
    // The two pages differ in deactivateWhenHidden: "Blurred A" leaves it at its default, which
    // switches the target off, and "Kept" sets it to 0.
    struct Case
    {
        const char* page;
        bool activeWhenHidden;
    };
    for (const Case& c : {Case{"Blurred A", false}, Case{"Kept", true}})
    {
        SCOPED_TRACE(c.page);
        PagePanel* panel = Panel(c.page);
        GameObject* target = panel->target;
        // No frame runs between the calls and the checks, so a duration of 0 must do its whole
        // work inside Show and Hide.
        panel->Show(0.0f);
        EXPECT_FLOAT_EQ(panel->value, 1.0f);
        EXPECT_EQ(panel->tweenId, -1) << "no tween runs";
        // "Blurred A" is flagged as a window, so this covers the case where a fade would have put
        // it on the list.
        EXPECT_FALSE(UIPages::AnyOpen()) << "a jump lists no window";
        panel->Hide(0.0f);
        EXPECT_FLOAT_EQ(panel->value, 0.0f);
        EXPECT_EQ(target->get_activeSelf(), c.activeWhenHidden);
    }
}

TEST_F(PagePanelPlayerTest, ABlurredPageFadesTheBlurWithItsValueAndASecondOneHoldsAFullBlurAtOne)
{
    PagePanel* first = Panel("Blurred A");
    // A negative duration takes the page manager's default, here kFade.
    first->Show(-1.0f);
    ASSERT_NE(first->blurEntry, nullptr);
    EXPECT_TRUE(m_Blur->get_enabled()) << "the blur is switched on as the page shows";
    EXPECT_TRUE(UIPages::AnyOpen()) << "a window-flagged page is listed while it fades";
    // Three frames are meant to land inside the 0.2 s fade, where the strength has left 0 but has
    // not reached 1.
    m_Game.RunFrames(3);
    EXPECT_GT(first->blurEntry->strength, 0.0f);
    EXPECT_LT(first->blurEntry->strength, 1.0f);
    // While no other page held a full blur, the strength is the panel's value itself, not a curve
    // of its own.
    EXPECT_FLOAT_EQ(first->blurEntry->strength, first->value);
    RunForReal(kFade + 0.05f);
    EXPECT_FLOAT_EQ(m_Blur->GetStrength(), 1.0f);
    EXPECT_FALSE(UIPages::AnyOpen()) << "taken off the list when the fade ends";

    PagePanel* second = Panel("Blurred B");
    // The first page still holds the blur at 1 when the second one opens. The second panel notes
    // this in blurWasFull and keeps its own request at 1 during the fade.
    second->Show(-1.0f);
    EXPECT_TRUE(second->blurWasFull);
    m_Game.RunFrames(3);
    // Shows that the fade is still under way, so the full strength below cannot come from a
    // finished fade.
    EXPECT_LT(second->value, 1.0f);
    EXPECT_FLOAT_EQ(second->blurEntry->strength, 1.0f) << "held at full instead of fading from 0";

    RunForReal(kFade + 0.05f);
    // Hiding clears the flag, and the request follows the falling value again. If the flag stayed
    // set, the request would stay at 1 through the hide.
    second->Hide(-1.0f);
    EXPECT_FALSE(second->blurWasFull);
    m_Game.RunFrames(3);
    EXPECT_LT(second->blurEntry->strength, 1.0f) << "a hide fades the blur down again";
    // Called in the middle of the fade and checked without another frame: the strength drops to 0
    // at once.
    second->ResetBlur();
    EXPECT_FLOAT_EQ(second->blurEntry->strength, 0.0f);
}

TEST_F(PagePanelPlayerTest, AnOffsetPanelDrivesTheCamerasMenuOffsetWithItsValue)
{
    Game::CameraController* camera = Game::CameraController::get_Instance();
    PagePanel* panel = Panel("Offset");
    // The value is set without a tween, so the camera must be updated within the call itself.
    panel->SetValue(0.25f);
    EXPECT_FLOAT_EQ(camera->pauseAmount, 0.25f);
    EXPECT_TRUE(camera->useAlternatePauseOffset);
    // Only y is compared; the 2 comes from the customOffset in the scene and shows that the
    // panel's own offset was handed over.
    EXPECT_FLOAT_EQ(camera->alternatePauseOffset.y, 2.0f);
    // The camera still holds 0.25 from the other panel, so a write from this one would show up as
    // 0.75.
    Panel("Kept")->SetValue(0.75f);
    EXPECT_FLOAT_EQ(camera->pauseAmount, 0.25f) << "a panel without the switch leaves the camera alone";
}

TEST_F(PagePanelPlayerTest, ANamedSequencePlaysItsChainAndAnUnknownNameDoesNothing)
{
    StatePage* page = Named("Sequenced")->GetComponent<StatePage>();
    Game::UITweenButton* first = Named("First")->GetComponent<Game::UITweenButton>();
    Game::UITweenButton* second = Named("Second")->GetComponent<Game::UITweenButton>();
    EXPECT_EQ(page->FindSequence(orrery::String::New("Missing")), nullptr);
    // Playing a missing sequence must neither press a button nor link the chain, which the next
    // two checks look at separately.
    page->PlaySequence(orrery::String::New("Missing"));
    EXPECT_EQ(first->tweenId, -1);
    // The scene lists the buttons but does not link them; the link is made when a sequence is
    // played.
    EXPECT_EQ(first->next, nullptr);

    ASSERT_NE(page->FindSequence(orrery::String::New("Intro")), nullptr);
    page->PlaySequence(orrery::String::New("Intro"));
    EXPECT_EQ(first->next, second) << "linked to the next button";
    EXPECT_NE(first->tweenId, -1) << "the first is pressed";
    EXPECT_EQ(second->tweenId, -1);
    // The wait lies between the ends of the two tweens: the first takes 0.1 s, so at 0.15 s the
    // second has begun and, lasting another 0.1 s, still has its tween id.
    RunForReal(0.15f);
    EXPECT_NE(second->tweenId, -1) << "the second follows the first";
}

TEST_F(PagePanelPlayerTest, TheTapToggleClosesOnATapUnlessAWindowIsOpenAndTheCloseButtonClosesIt)
{
    Game::PanelTapToggle* toggle = Named("Toggle")->GetComponent<Game::PanelTapToggle>();
    PagePanel* panel = Panel("Kept");
    toggle->Open();
    EXPECT_TRUE(toggle->isOpen);
    // Lets the opening fade finish, so the panel is at rest when the taps come.
    RunForReal(kFade + 0.05f);
    EXPECT_FLOAT_EQ(panel->value, 1.0f);

    // While a window is open the tap is ignored.
    UIPages::get_Instance()->openWindows->Add(Named("Time"));
    InputScript tap;
    std::string error;
    // The script's frame numbers count from the start of the game, so they are built from the
    // current count. At frame 50 the finger goes down in frame 51 and up in frame 52, and the
    // third frame run leaves room for the reaction.
    const int frame = m_Game.FrameCount();
    ASSERT_TRUE(tap.Parse(std::to_string(frame + 1) + " touch began 0 100 100\n" + std::to_string(frame + 2) +
                              " touch ended 0 100 100\n",
                          error))
        << error;
    m_Game.RunFrames(3, tap);
    EXPECT_TRUE(toggle->isOpen);
    // The list has to be empty again, or the second tap would be ignored like the first.
    UIPages::get_Instance()->openWindows->Clear();

    // A new script is needed because the frames named in the first one have passed.
    InputScript again;
    const int later = m_Game.FrameCount();
    ASSERT_TRUE(again.Parse(std::to_string(later + 1) + " touch began 0 100 100\n" + std::to_string(later + 2) +
                                " touch ended 0 100 100\n",
                            error));
    m_Game.RunFrames(3, again);
    EXPECT_FALSE(toggle->isOpen) << "a tap anywhere closes it";
    RunForReal(kFade + 0.05f);
    EXPECT_FLOAT_EQ(panel->value, 0.0f);

    // The tap closed the toggle, so it is opened again to give the close button something to
    // close.
    toggle->Open();
    RunForReal(kFade + 0.05f);
    Game::HoverCloseButton* close = Named("Close")->GetComponent<Game::HoverCloseButton>();
    // The handlers are called directly, so this part does not depend on where the button lies on
    // the screen.
    close->OnHover(true);
    EXPECT_EQ(close->button->get_state(), 1) << "hovered";
    close->OnClick();
    EXPECT_FALSE(toggle->isOpen) << "the click closes the toggle above the button";
}
}
}
