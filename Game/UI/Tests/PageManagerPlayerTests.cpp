/*
 * Runs the page manager in a started menu scene and checks it through object fields and through
 * what the frames draw. A test changes the state with a direct call, a simulated tap or a plain
 * field write, then lets frames pass so that routines and fades can act on it. Waits for fades and
 * page delays go by real or unscaled time, because those must go on while the game is paused.
 */
#include <gtest/gtest.h>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/UI/LanguageList.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/Tests/MenuScene.h"
#include "Game/UI/TitleMenu.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"

namespace menu_test
{
namespace
{
using Game::Live;
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Time;
using Game::GameController;
using Game::StatePage;
using Game::UIPages;

class PageManagerPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the scene and the controller without checking them again.
        ASSERT_TRUE(m_Scene.Start()) << m_Scene.Error();
        m_Scene.RunFrames(1);
        m_Controller = GameController::get_Instance();
        ASSERT_NE(m_Controller, nullptr);
    }
    // Returns a reference, so a test can also write the state directly and pass by SetState, as
    // the hide countdown test does.
    static int32_t& State() { return GameController::GetStatics().state; }
    // The lookup misses inactive objects; the menu test relies on this when it takes a null result
    // as proof that the page was switched off.
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }

    MenuScene m_Scene;
    GameController* m_Controller = nullptr;
};

// The main menu's play button, tapped through the event camera, starts a run; the menu's page fades out and the
// playing page fades in after its delay, as the presented frames show.
TEST_F(PageManagerPlayerTest, ThePlayButtonOfTheMainMenuEntersPlayingAndThePagesSwapWithTheState)
{
    // A negative duration picks the default fade, so the wait below lasts the fade time plus 0.1 s
    // to spare.
    m_Controller->SetState(GameController::kMenu, -1.0f);
    EXPECT_TRUE(UIPages::AnyOpen()) << "the menu's page is a window while it fades in";
    m_Scene.RunForReal(kFadeSeconds + 0.1f);
    EXPECT_FALSE(UIPages::AnyOpen());
    EXPECT_GT(m_Scene.LitInBand(kMenuLabelY), 50) << "MENU is drawn";
    EXPECT_EQ(m_Scene.LitInBand(kPlayingLabelY), 0);

    InputScript tap = m_Scene.TapAt(0.0f, kPlayButtonY);
    m_Scene.RunFrames(2, tap);
    ASSERT_EQ(State(), GameController::kPlaying);
    // The flag drops as soon as the page is told to hide, while its fade still runs; the object
    // itself goes inactive only when the fade is over.
    EXPECT_FALSE(MenuScene::Page("Menu Page")->shown);
    EXPECT_FALSE(MenuScene::Page("Playing Page")->shown) << "the playing page waits for its delay";

    m_Scene.RunForReal(kPlayingPageDelay + kFadeSeconds + 0.1f);
    EXPECT_TRUE(MenuScene::Page("Playing Page")->shown);
    EXPECT_EQ(Named("Menu Page"), nullptr) << "a page faded out is deactivated";
    EXPECT_EQ(m_Scene.LitInBand(kMenuLabelY), 0);
    EXPECT_GT(m_Scene.LitInBand(kPlayingLabelY), 50) << "GO is drawn";
}

TEST_F(PageManagerPlayerTest, APageRoutineWaitsItsDelayInRealTimeAlsoWhileTheGameIsPaused)
{
    UIPages* pages = m_Scene.Pages();
    StatePage* page = MenuScene::Page("Playing Page");
    // The last two arguments are the duration and then the delay. With both at 0 the page is shown
    // and its value is at the end before the call returns, so no frame is needed here.
    pages->StartPageRoutine(page, true, 0.0f, 0.0f);
    EXPECT_TRUE(page->shown) << "no delay: the panel is called at once";
    EXPECT_FLOAT_EQ(page->panel->value, 1.0f) << "duration 0 jumps to the end";

    m_Controller->SetPaused(true);
    m_Scene.RunFrames(1);
    // Makes sure the game really stands still; otherwise the wait below would not show that the
    // delay ignores the time scale.
    ASSERT_EQ(Time::get_timeScale(), 0.0f);
    const float started = Time::get_unscaledTime();
    pages->StartPageRoutine(page, false, 0.0f, 0.3f);
    // The check comes before the frame, so the page must still be shown at every time below 0.3 s.
    // The loop ends after the first frame that reaches 0.3 s, and the page has to be hidden in
    // that same frame.
    while (Time::get_unscaledTime() < started + 0.3f)
    {
        EXPECT_TRUE(page->shown);
        m_Scene.RunFrames(1);
    }
    EXPECT_FALSE(page->shown) << "the first frame at least 0.3 s later";
    EXPECT_LT(Time::get_unscaledTime(), started + 0.34f);
}

TEST_F(PageManagerPlayerTest, ShowPageActivatesTheOverlayBeforeItsRoutineHidesIt)
{
    UIPages* pages = m_Scene.Pages();
    GameObject* overlay = pages->overlayPage->get_gameObject();
    // Starting from an inactive overlay shows that ShowPage itself switches it on, even though it
    // is asked to hide the page.
    overlay->SetActive(false);

    pages->ShowPage(false, 0.0f, 0.2f);
    EXPECT_TRUE(overlay->get_activeSelf());
    m_Scene.RunForReal(0.25f);
    EXPECT_FALSE(overlay->get_activeSelf());
    EXPECT_FALSE(pages->overlayPage->shown);
}

TEST_F(PageManagerPlayerTest, TheFirstInstanceBuildsThePrefabsAndALaterCopyDestroysItself)
{
    UIPages* pages = m_Scene.Pages();
    ASSERT_TRUE(UIPages::GetStatics().instanceCreated);
    GameObject* badge = pages->uiRoot->get_transform()->Find(orrery::String::New("Badge"))->get_gameObject();
    ASSERT_NE(badge, nullptr) << "the builder made its prefab under the root";
    orrery::ArrayOf<FenraUI::KeyNavigation*>* navigable = UIPages::GetStatics().navigableWidgets;
    ASSERT_EQ(navigable->GetLength(), 1) << "the inactive widget under the page manager";

    GameObject* copy = Object::Instantiate<GameObject>(pages->get_gameObject());
    m_Scene.RunFrames(1);
    // The local pointer keeps its value after the object is destroyed, so a null check would tell
    // nothing; Live is asked instead.
    EXPECT_FALSE(Live(copy)) << "the copy destroyed itself";
    EXPECT_EQ(UIPages::get_Instance(), pages);
    EXPECT_TRUE(UIPages::GetStatics().instanceCreated);
    // Comparing the array pointers shows that the copy did not collect the widgets into a new
    // array before it went.
    EXPECT_EQ(UIPages::GetStatics().navigableWidgets, navigable);
    EXPECT_EQ(pages->uiRoot->get_transform()->get_childCount(), badge->get_transform()->get_parent()->get_childCount())
        << "no second badge";
}

TEST_F(PageManagerPlayerTest, WhileAWindowIsOpenGameplayInputIsSwitchedOffEveryFrame)
{
    UIPages* pages = m_Scene.Pages();
    // Long enough for pages that fade in at the start to leave the window list, as the next check
    // demands.
    m_Scene.RunForReal(3.5f);
    ASSERT_FALSE(UIPages::AnyOpen());
    FenraEngine::Behaviour* input = pages->gameplayInput;
    EXPECT_TRUE(input->get_enabled());
    // What counts is being listed: this object is put on the list by hand and no page is opened.
    pages->openWindows->Add(Named("Flow"));
    for (int frame = 0; frame < 2; ++frame)
    {
        // Switched on again in each pass, so the second pass fails if the manager acts only when
        // the list changes.
        input->set_enabled(true);
        m_Scene.RunFrames(1);
        EXPECT_FALSE(input->get_enabled());
    }
    pages->openWindows->Remove(Named("Flow"));
    m_Scene.RunFrames(1);
    EXPECT_TRUE(input->get_enabled());
}

// The screen is 1280 x 720 pixels; a root of flexible height gives one unit per pixel, one of a fixed height
// of 1080 one and a half.
TEST_F(PageManagerPlayerTest, TheMetricsFollowTheRootAndAChangedScreenRelaysOutTheMenusOnTheNextFrame)
{
    UIPages* pages = m_Scene.Pages();
    EXPECT_FLOAT_EQ(pages->screenWidth, 1280.0f);
    EXPECT_FLOAT_EQ(pages->uiScale, 1.0f);
    EXPECT_FLOAT_EQ(pages->virtualHeight, 720.0f);
    EXPECT_NEAR(pages->aspect, 16.0f / 9.0f, 1e-5f);
    EXPECT_TRUE(pages->IsWholeMultipleHeight());

    // With the fixed height the scale is 1080 / 720 = 1.5, which makes the virtual width 1280 x
    // 1.5 = 1920.
    pages->uiRoot->scalingStyle = 1;
    pages->uiRoot->set_manualHeight(1080);
    pages->UpdateScreenMetrics();
    EXPECT_FLOAT_EQ(pages->uiScale, 1.5f);
    EXPECT_FLOAT_EQ(pages->virtualWidth, 1920.0f);
    EXPECT_FLOAT_EQ(pages->virtualHeight, 1080.0f);
    EXPECT_FALSE(pages->IsWholeMultipleHeight()) << "720 is no whole multiple of 1080";

    Game::TitleMenu* title = Game::TitleMenu::get_Instance();
    Game::QualityTier* tier = Game::QualityTier::get_Instance();
    // The size 1 x 1 and the tier 0 are marks that a layout would overwrite, so finding the 1
    // again after two frames shows that none ran.
    title->homeBackdrop->SetDimensions(1, 1);
    tier->screenTier = 0;
    m_Scene.RunFrames(2);
    EXPECT_EQ(title->homeBackdrop->get_width(), 1) << "an unchanged screen lays nothing out";
    // Only the stored height is changed. It no longer matches the real 720, which the next frame
    // takes for a changed screen and measures again.
    pages->screenHeight = 1280.0f;  // as measured before a rotation
    m_Scene.RunFrames(1);
    EXPECT_EQ(title->homeBackdrop->get_width(), 1920) << "the title menu laid out at the measured size";
    EXPECT_EQ(title->homeBackdrop->get_height(), 1080);
    EXPECT_NE(tier->screenTier, 0) << "the quality tier measured the screen again";
    EXPECT_FLOAT_EQ(pages->screenHeight, 720.0f);
}

TEST_F(PageManagerPlayerTest, WhenHidingWhilePlayingTheInterfaceSwitchesOffAfterFiveSecondsOfPlay)
{
    UIPages* pages = m_Scene.Pages();
    pages->hideWhilePlaying = true;
    State() = GameController::kPlaying;
    m_Controller->SetPaused(true);
    m_Scene.RunFrames(2);
    // The countdown's remainder is read after the pause, and the later checks are placed 0.1 s
    // before and after it instead of at a fixed time.
    const float left = pages->hideCountdown;
    m_Scene.RunForReal(1.0f);
    EXPECT_FLOAT_EQ(pages->hideCountdown, left) << "a paused game stops the countdown";
    m_Controller->SetPaused(false);
    // Game time is used here because the countdown stops with the game.
    const float started = Time::get_time();
    while (Time::get_time() < started + left - 0.1f)
        m_Scene.RunFrames(1);
    EXPECT_TRUE(pages->get_gameObject()->get_activeSelf());
    while (Time::get_time() < started + left + 0.1f)
        m_Scene.RunFrames(1);
    EXPECT_FALSE(pages->get_gameObject()->get_activeSelf());
}
}
}
