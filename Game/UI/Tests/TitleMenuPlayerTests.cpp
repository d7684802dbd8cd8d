// The title menu as the player runs it: the content's offset drives the menu
// states, the half-way crossings, the cross-fades and the layout; idle time
// fades the menu and the title; the play button first shows the intro, then
// starts a run; the store badge shows the new-article count.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerSpawner.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Game/UI/TitleMenu.h"
#include "Game/UI/TitleMenuTexts.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/InterfaceAssets.h"

namespace title_menu_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::GameController;
using Game::TitleMenu;
using window_hud_test::LabelScript;
using window_hud_test::PanelScript;

// The view width the layout is checked against; the camera's orthographic size of 360 covers 2 x
// 360 = 720 units of height, which is the other figure the layout test expects.
constexpr float kScreenWidth = 1280.0f;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// Each test gets its own scene, built from text and played frame by frame. An ASSERT that fails in
// SetUp keeps the test body from running, so the bodies use m_Menu without a null check.
class TitleMenuPlayerTest : public testing::Test
{
protected:
    // The objects are added bottom-up: a field can name another object only by the id its Add call
    // returned, so whatever the menu refers to must exist before the menu itself.
    void SetUp() override
    {
        SceneDocument scene;
        const int32_t resources = scene.AddExternal("Library/fenra default resources");
        const int64_t font = test_support::AddInterfaceAsset(scene, resources, "font", "UI/DefaultFont.json", "BitmapFont");
        scene.AddGameObject("Flow", {SceneDocument::Script("GameController"), SceneDocument::Script("RunStats"),
                                     SceneDocument::Script("TimeScaleController")});
        scene.AddGameObject("Spawner", {SceneDocument::Script("PlayerSpawner")});
        scene.AddGameObject("Input", {SceneDocument::Script("GameInputRouter")});
        scene.AddGameObject("UI Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 3, "orthographic": true, "orthographic size": 360}})",
                             SceneDocument::Script("FenraUI.dll:FenraUI.EventCamera")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages", R"("defaultFadeDuration": 0.2)")});
        // The menu gets no reference to this object in its fields. It looks the title up by name,
        // so the name must come from the same constant.
        scene.AddGameObject(Game::title_texts::kTitleObject, {PanelScript(1.0f)});
        // This one object plays two parts for the menu: its panel, components[0], is the
        // clipPanel, and its transform is the content that the scrolling moves.
        const auto clip = scene.AddGameObject("Clip", {PanelScript(1.0f), SceneDocument::Script("FenraUI.dll:FenraUI.ScrollView")});
        // The widgets are children of the clip's transform, so they travel with the content. The
        // id returned is the label component's, because the menu's fields refer to widgets and not
        // to objects.
        auto widget = [&](const char* name) {
            return scene.AddGameObject(name, {LabelScript(font, "")}, R"({"m_Father": )" + Ref(clip.transform) + "}").components[0];
        };
        const int64_t home = widget("Home Backdrop"), play = widget("Play Backdrop"), second = widget("Second Backdrop");
        const int64_t intro = widget("Intro");
        // The whole result is kept, since the menu needs the object, to switch it on and off, as
        // well as the label on it.
        const auto badge = scene.AddGameObject("Badge", {LabelScript(font, "")});
        auto button = [&](const char* name) {
            return Ref(scene.AddGameObject(name, {SceneDocument::Script("FenraUI.dll:FenraUI.KeyNavigation")}).gameObject);
        };
        // The text starts with a comma because it is appended behind other fields; the last button
        // gets no trailing comma, as the idle delays that follow bring their own.
        const std::string buttons = R"(, "defaultButton": )" + button("Play Button") + R"(, "extraButton": )" +
                                    button("Extra Button") + R"(, "charactersButton": )" + button("Characters Button");
        // The delays of 1 and 2 seconds keep the idle test short, and lie far enough apart for it
        // to see the menu faded while the title is not.
        scene.AddGameObject(
            "Menu", {PanelScript(1.0f),
                     SceneDocument::Script("TitleMenu", R"("clipPanel": )" + Ref(clip.components[0]) + R"(, "content": )" +
                                                            Ref(clip.transform) + R"(, "homeBackdrop": )" + Ref(home) +
                                                            R"(, "playBackdrop": )" + Ref(play) + R"(, "secondBackdrop": )" +
                                                            Ref(second) + R"(, "introWidget": )" + Ref(intro) +
                                                            R"(, "newBadge": )" + Ref(badge.gameObject) +
                                                            R"(, "newBadgeLabel": )" + Ref(badge.components[0]) +
                                                            buttons + R"(, "idleFadeDelay": 1, "idleTitleDelay": 2)")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Menu = TitleMenu::get_Instance();
        ASSERT_NE(m_Menu, nullptr);
    }
    // The scheme is set through a static call and the bumper test leaves it on the controller, so
    // it is put back to the mouse before the next test builds its scene. This also runs when SetUp
    // has failed.
    void TearDown() override
    {
        // Reset while the kit's classes live.
        FenraUI::EventCamera::set_currentScheme(static_cast<int32_t>(FenraUI::ControlScheme::Mouse));
        m_Game.Stop();
    }

    // Puts the content at the scroll amount and runs the frame that reads it.
    void ScrollTo(float amount)
    {
        // A positive amount moves the content left, towards the play view, and a negative one
        // right, towards the second view. With a scrollFraction of 0.5, for example, amount 0.6
        // gives -0.6 x 1280 x 0.5 = -384.
        m_Menu->content->set_localPosition(Vector3(-amount * kScreenWidth * m_Menu->scrollFraction, 0.0f, 0.0f));
        m_Game.RunFrames(1);
    }
    // Whole frames are run until the real-time clock passes the end, so the wait may overshoot by
    // up to a frame. The checks after it need that much slack.
    void RunForReal(float seconds)
    {
        const float end = FenraEngine::Time::get_realtimeSinceStartup() + seconds;
        while (FenraEngine::Time::get_realtimeSinceStartup() < end)
            m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    // Borrowed from the running scene: not to be used once the game is stopped, and never deleted
    // here.
    TitleMenu* m_Menu = nullptr;
};

TEST_F(TitleMenuPlayerTest, TheLayoutSpansTheScreenAndAnEmptyStoreHidesTheBadge)
{
    EXPECT_EQ(m_Menu->clipPanel->get_baseClipRegion().z, kScreenWidth);
    EXPECT_EQ(m_Menu->homeBackdrop->get_width(), int32_t(kScreenWidth));
    EXPECT_EQ(m_Menu->homeBackdrop->get_height(), 720);
    // The play backdrop sits half a screen to the right, at 640, and the second one at -0.85 x
    // 1280 = -1088 on the other side.
    EXPECT_FLOAT_EQ(m_Menu->playBackdrop->get_transform()->get_localPosition().x, kScreenWidth * 0.5f);
    EXPECT_FLOAT_EQ(m_Menu->secondBackdrop->get_transform()->get_localPosition().x, -0.85f * kScreenWidth);
    EXPECT_FALSE(m_Menu->newBadge->get_activeSelf()) << "no new articles";
    EXPECT_TRUE(m_Menu->menuActive) << "no mode runs and there is no main menu";
    EXPECT_NE(m_Menu->titlePanel, nullptr) << "found by the title object's name";
}

// The buttons shown follow the progress (the extra button needs the flag after the coin balance; the characters
// button the second character's goal set, out of reach here) and controller navigation links the shown ones.
TEST_F(TitleMenuPlayerTest, TheShownButtonsAreLinkedForControllerNavigation)
{
    FenraUI::KeyNavigation* home = m_Menu->defaultButton->GetComponent<FenraUI::KeyNavigation>();
    EXPECT_FALSE(m_Menu->extraButton->get_activeSelf());
    EXPECT_FALSE(m_Menu->charactersButton->get_activeSelf());
    EXPECT_EQ(home->onDown, nullptr) << "the play button alone has no down target";

    // Setting the flag alone changes nothing on the screen; Start is called again by hand because
    // it decides which buttons are shown and links them.
    Game::RunStats::GetData()->wingsuitUnlocked = 1;
    m_Menu->Start();
    EXPECT_TRUE(m_Menu->extraButton->get_activeSelf());
    EXPECT_EQ(home->onDown, m_Menu->extraButton);
    // The links differ by direction: down leads from the play button to the extra one, and right
    // leads back.
    EXPECT_EQ(m_Menu->extraButton->GetComponent<FenraUI::KeyNavigation>()->onRight, m_Menu->defaultButton);
    // The data is reached through a static call and not through the fixture, so the flag is
    // cleared again for the tests that follow. The checks above are EXPECTs, which do not return
    // early, so this line is reached.
    Game::RunStats::GetData()->wingsuitUnlocked = 0;
}

// Dragging right to the play view and back, then left to the second view and back: each step's state, and the
// player's alternate look shown while coming back from the play side.
TEST_F(TitleMenuPlayerTest, TheScrollAmountStepsTheMenuThroughItsStates)
{
    struct Step
    {
        float amount;
        int32_t state;
    };
    // The order of the rows matters, because the state depends on where the scroll came from.
    // Amount -0.985 is still leaving home before -1 was reached, but coming back afterwards; 0.5
    // and 0.6 count as coming back only because the play side was reached first. The rows also
    // bracket the limits: 0.04 is home and 0.06 is not, 0.98 is not yet the play side and 0.995
    // is.
    const Step steps[] = {{0.0f, TitleMenu::kHome},          {0.04f, TitleMenu::kHome},
                          {0.06f, TitleMenu::kLeavingHome},  {0.98f, TitleMenu::kLeavingHome},
                          {0.995f, TitleMenu::kPlaySide},    {0.5f, TitleMenu::kComingBack},
                          {1.0f, TitleMenu::kPlaySide},     {0.6f, TitleMenu::kComingBack},
                          {0.05f, TitleMenu::kHome},         {-0.04f, TitleMenu::kHome},
                          {-0.06f, TitleMenu::kLeavingToSecond}, {-0.985f, TitleMenu::kLeavingToSecond},
                          {-1.0f, TitleMenu::kSecondView},   {-0.985f, TitleMenu::kBackFromSecond},
                          {-1.0f, TitleMenu::kSecondView},   {-0.5f, TitleMenu::kBackFromSecond},
                          {0.0f, TitleMenu::kHome}};
    Game::PlayerSpawner* spawner = Game::PlayerSpawner::get_Instance();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.amount);
        ScrollTo(step.amount);
        EXPECT_EQ(m_Menu->state, step.state);
        // The look is compared in these two states only: it must be on while coming back and off
        // again at the play side. The other steps make no claim about it.
        if (step.state == TitleMenu::kComingBack || step.state == TitleMenu::kPlaySide)
        {
            EXPECT_EQ(spawner->alternateLookShown, step.state == TitleMenu::kComingBack);
        }
        EXPECT_EQ(m_Menu->idleFadeEnabled, step.state != TitleMenu::kSecondView);
    }
}

TEST_F(TitleMenuPlayerTest, CrossingHalfWaySetsThePlayViewOncePerCrossingAndTheWidgetsCrossFade)
{
    GameController* controller = GameController::get_Instance();
    ScrollTo(0.2f);
    EXPECT_FALSE(controller->zenMode);
    EXPECT_FLOAT_EQ(m_Menu->homeBackdrop->get_alpha(), 0.5f) << "1 - 0.2 x 2.5";
    EXPECT_FLOAT_EQ(m_Menu->playBackdrop->get_alpha(), 0.5f);
    EXPECT_FLOAT_EQ(m_Menu->titlePanel->get_transform()->get_localPosition().x, -0.2f * 40.0f * 0.5f) << "parallax";

    ScrollTo(0.6f);
    EXPECT_TRUE(controller->zenMode);
    // The flag serves as a probe here: it is cleared by hand, so if the menu wrote it again at 0.8
    // the next check would find it set.
    controller->zenMode = false;  // a second reading past half way does not cross again
    ScrollTo(0.8f);
    EXPECT_FALSE(controller->zenMode);
    EXPECT_TRUE(m_Menu->pastHalf);
    // Raised by hand for the opposite reason: only then can the crossing back at 0.4 be seen to
    // clear it.
    controller->zenMode = true;
    ScrollTo(0.4f);
    EXPECT_FALSE(controller->zenMode) << "crossing back clears the flag";
    EXPECT_FALSE(m_Menu->pastHalf);
}

TEST_F(TitleMenuPlayerTest, IdleTimeFadesTheMenuThenTheTitleAndAnyInputBringsThemBack)
{
    FenraUI::Element* menu = m_Menu->get_gameObject()->GetComponent<FenraUI::Element>();
    // 1.1 seconds lie past the menu's delay of 1 and short of the title's delay of 2; the next
    // wait brings the total to 2.1, past both.
    RunForReal(1.1f);
    EXPECT_TRUE(m_Menu->menuFaded);
    EXPECT_FALSE(m_Menu->titleFaded);
    RunForReal(1.0f);
    EXPECT_TRUE(m_Menu->titleFaded);
    // The menu began to fade after about one second and needs four, so a little over a second into
    // the fade its alpha must lie strictly between 0 and 1.
    EXPECT_LT(menu->get_alpha(), 1.0f) << "the menu fades out over four seconds";
    EXPECT_GT(menu->get_alpha(), 0.0f);
    RunForReal(0.5f);
    EXPECT_LT(m_Menu->titleAlpha, 1.0f);

    InputScript press;
    std::string error;
    const int frame = m_Game.FrameCount();
    // The script's frame numbers are absolute, hence the count read just before. The press falls
    // on the next frame and the release on the one after, and the two frames run below cover both.
    ASSERT_TRUE(press.Parse(std::to_string(frame + 1) + " key down space\n" + std::to_string(frame + 2) + " key up space\n", error));
    m_Game.RunFrames(2, press);
    EXPECT_FALSE(m_Menu->menuFaded);
    EXPECT_FALSE(m_Menu->titleFaded);
    EXPECT_LT(m_Menu->idleTime, 0.1f);
    // Long enough for the tenth of a second and the half second of fading in, 0.6 in all, yet
    // shorter than the idle delay of 1, so the menu does not start to fade again before the
    // checks.
    RunForReal(0.7f);
    EXPECT_FLOAT_EQ(menu->get_alpha(), 1.0f) << "back in half a second after a tenth";
    EXPECT_FLOAT_EQ(m_Menu->titleAlpha, 1.0f);
}

TEST_F(TitleMenuPlayerTest, TheFirstPlayShowsTheIntroAndTheSecondStartsTheRun)
{
    // The menu state is set first, so that the change to playing can only come from the second
    // press. The intro is made transparent for a like reason: its alpha of 1 must then be the work
    // of Play.
    GameController::get_Instance()->SetState(GameController::kMenu, 0.0f);
    m_Menu->introWidget->set_alpha(0.0f);
    m_Menu->Play();
    EXPECT_TRUE(m_Menu->introShown);
    EXPECT_FLOAT_EQ(m_Menu->introWidget->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(m_Menu->content->get_localPosition().x, -kScreenWidth * 0.5f) << "the content jumps to the play side";
    EXPECT_EQ(GameController::GetStatics().state, GameController::kMenu);

    // The same call as before, with no frame run in between: what the first call left behind is
    // enough to turn the second into a start.
    m_Menu->Play();
    EXPECT_EQ(GameController::GetStatics().state, GameController::kPlaying);
}

// Under controller input the right bumper springs the content to the play view and the left one back home.
TEST_F(TitleMenuPlayerTest, UnderControllerInputTheBumpersSpringTheContentBetweenHomeAndThePlayView)
{
    // A first press makes the controller the active device.
    InputScript activate;
    std::string error;
    const int start = m_Game.FrameCount();
    ASSERT_TRUE(activate.Parse(std::to_string(start + 1) + " controller 0 a 1\n" + std::to_string(start + 2) + " controller 0 a 0\n",
                               error));
    m_Game.RunFrames(3, activate);
    struct Press
    {
        const char* key;
        float x;
    };
    // The right bumper comes first, so the left one has a play view to return from. The play
    // view's target is -1280 x 0.5 = -640 and home is 0.
    for (const Press& press : {Press{"rightShoulder", -kScreenWidth * 0.5f}, Press{"leftShoulder", 0.0f}})
    {
        SCOPED_TRACE(press.key);
        InputScript script;
        // Read again for each press, because the script's frame numbers are absolute and frames
        // have passed since the last one.
        const int frame = m_Game.FrameCount();
        ASSERT_TRUE(script.Parse(std::to_string(frame + 1) + " controller 0 " + press.key + " 1\n" + std::to_string(frame + 2) +
                                     " controller 0 " + press.key + " 0\n",
                                 error))
            << error;
        m_Game.RunFrames(2, script);
        ASSERT_EQ(FenraUI::EventCamera::get_currentScheme(), static_cast<int32_t>(FenraUI::ControlScheme::Controller));
        FenraUI::SpringPanel* spring = m_Menu->clipPanel->get_gameObject()->GetComponent<FenraUI::SpringPanel>();
        ASSERT_NE(spring, nullptr);
        // The spring's target is compared and not the content's position, so the test need not
        // wait for the movement to settle.
        EXPECT_FLOAT_EQ(spring->target.x, press.x);
        EXPECT_FLOAT_EQ(spring->strength, m_Menu->springStrength);
    }
}
}
}
