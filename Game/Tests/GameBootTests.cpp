// The game's own data folder, as the build writes it beside the player, booted
// by the real start-up on the virtual clock: the bootstrap scene loads the
// game scene, whose title (its text in the baked bitmap font, its hint
// localized) runs its transition and then enters the menu. A content field's
// value reaches the game's object, and a field the content leaves alone holds
// its declared default.
#include <gtest/gtest.h>

#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

#include "Game/Flow/ControllerBootstrap.h"
#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/TitleMenu.h"
#include "Game/UI/TitleMenuTexts.h"
#include "Kits/UIKit/EventCamera.h"
#include "Platform/Host/GameControllers.h"
#include "Kits/UIKit/Label.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Classes/InputScript.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;
// Further than the distance a player must have ridden for a press to skip the title.
constexpr int32_t kReturningPlayerDistance = 50;

GameObject* NamedObject(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// The game saves its progress: into preferences of the test's own, not the user's.
class GameBootThroughTheDevice : public OwnPreferencesPlayerTest
{
protected:

    // Boots the game's data until its title shows (after the splash screen); false when it never does. A player
    // who rode the given distance in all before.
    bool BootToTitle(int32_t totalDistance = 0)
    {
        if (!StartTheGame(m_Game))
            return false;
        // Set over the saved record the game reads in its first frames; the title's own first frame runs too.
        for (int frame = 0; frame < 300 && GameController::GetStatics().state != State::kTitle; ++frame)
        {
            RunStats::GetData()->totalDistance = totalDistance;
            m_Game.RunFrames(1);
        }
        RunStats::GetData()->totalDistance = totalDistance;
        m_Game.RunFrames(1);
        return GameController::GetStatics().state == State::kTitle;
    }
};

TEST_F(GameBootThroughTheDevice, TheBuiltGameLoadsItsSceneShowsTheTitleAndEntersTheMenuWhenTheTitleTransitionEnds)
{
    LogCapture log;
    ASSERT_TRUE(StartTheGame(m_Game));

    // The states in the order entered, and the game time the title began and ended.
    std::vector<int32_t> states = {GameController::GetStatics().state};
    float titleStart = -1.0f, menuStart = -1.0f;
    bool transitionRanInTitle = false;
    std::string hintText;
    FenraUI::Label* title = nullptr;
    for (int frame = 0; frame < 900 && states.back() != State::kMenu; ++frame)
    {
        m_Game.RunFrames(1);
        const int32_t state = GameController::GetStatics().state;
        if (state == State::kTitle)
            if (GameObject* holder = NamedObject(flow_texts::kScreenTransitionObject); holder != nullptr)
                transitionRanInTitle |= holder->GetComponent<ScreenTransition>()->running;
        // A new player's title goes on into the menu by itself: it asks for no tap.
        if (GameObject* hint = NamedObject("Title Hint"); state == State::kTitle && hint != nullptr)
            if (orrery::String* text = hint->GetComponent<FenraUI::Label>()->text; text != nullptr)
                hintText = text->ToUtf8();
        if (GameObject* titleObject = NamedObject("Title"); title == nullptr && titleObject != nullptr)
            title = titleObject->GetComponent<FenraUI::Label>();
        if (state == states.back())
            continue;
        states.push_back(state);
        (state == State::kTitle ? titleStart : menuStart) = FenraEngine::Time::get_time();
    }
    ASSERT_EQ(states, (std::vector<int32_t>{State::kNone, State::kTitle, State::kMenu}));
    EXPECT_TRUE(transitionRanInTitle);
    EXPECT_NEAR(menuStart - titleStart, 3.0f, 0.1f) << "the menu follows the title transition's end";
    EXPECT_EQ(GameController::GetStatics().previousState, State::kTitle);
    EXPECT_FALSE(NamedObject(flow_texts::kScreenTransitionObject)->GetComponent<ScreenTransition>()->running);

    // The bootstrap scene's kept objects live on beside the game scene.
    EXPECT_NE(FenraEngine::Object::FindObjectOfType<ControllerBootstrap>(), nullptr);
    // The title is drawn in a baked bitmap font that the labels' reference font points at.
    ASSERT_NE(title, nullptr);
    FenraUI::BitmapFont* font = title->font;
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->Resolve(), font);
    EXPECT_GT(font->Resolve()->glyphs->get_Count(), 0);
    EXPECT_EQ(hintText, "") << "the tap hint shows only to those whose tap skips the title";
    // The title's page fades out with the menu's coming and then switches itself off.
    for (int frame = 0; frame < 120 && NamedObject("Title Page") != nullptr; ++frame)
        m_Game.RunFrames(1);
    EXPECT_EQ(NamedObject("Title Page"), nullptr);
    // Only the menu's own buttons take touches: the pause page's resume button, under the play button's
    // lower half, is on a page not shown yet.
    GameObject* touched = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f, 360.0f - 120.0f));
    ASSERT_NE(touched, nullptr);
    EXPECT_EQ(touched->get_name()->ToUtf8(), "Play Button");

    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException &&
                    entry.logType != kLogTypeAssert)
            << entry.message;
}
}

// `make run`'s input script, read as the player reads "-input-script FILE", played into the game of a new
// player: the title's tap, the menu's play button, then the run's first jumps; nothing logs an error (the
// first scenery switch finds its transition tile), and the clones that the biome list's awake and the pools
// make send their messages without the warning of a restricted phase.
// The board as the scene places it: the values the content gives its fields (the grind's boost distance, the pool's
// carry, the wall rides' curve), the declared defaults of the fields it leaves alone; the player's wall riding on.
TEST_F(GameBootThroughTheDevice, TheContentsFieldValuesAndTheDeclaredDefaultsReachThePlacedBoard)
{
    ASSERT_TRUE(BootToTitle());
    PlayerController* player = PlayerController::get_Instance();
    ASSERT_NE(player, nullptr);
    BoardController* board = player->board;
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->grindBoostDistance, 20.0f) << "the content's value, not the default 60";
    EXPECT_FLOAT_EQ(board->areaForce.y, 18.0f);
    EXPECT_NE(board->wallRidePushCurve, nullptr);
    EXPECT_EQ(board->maxBoostLevel, 12) << "declared default";
    EXPECT_FLOAT_EQ(board->stopDeceleration.value, 4.0f) << "declared default";
    EXPECT_TRUE(player->wallRideAlwaysOn);
}

TEST_F(GameBootThroughTheDevice, MakeRunsInputScriptTapsThroughTheTitleAndTheMenuIntoARun)
{
    const std::string path = std::string(FENRA_CONTENT_DIR) + "/Game/first-run.input";
    const char* const arguments[] = {"FenraPlayer", "-frames", "600", "-input-script", path.c_str()};
    InputScript script;
    ASSERT_TRUE(script.ReadFromArguments(5, arguments));
    ASSERT_GT(script.LastFrame(), 0);
    LogCapture log;
    ASSERT_TRUE(StartTheGame(m_Game));
    std::vector<int32_t> states = {GameController::GetStatics().state};
    for (int frame = 0; frame < script.LastFrame() + 30; ++frame)
    {
        m_Game.RunFrames(1, script);
        if (GameController::GetStatics().state != states.back())
            states.push_back(GameController::GetStatics().state);
    }
    ASSERT_EQ(states, (std::vector<int32_t>{State::kNone, State::kTitle, State::kMenu, State::kPlaying}));
    EXPECT_GT(RunStats::get_Instance()->run->distance, 30.0f);
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException &&
                    entry.logType != kLogTypeAssert)
            << entry.message;
        EXPECT_EQ(entry.message.find("SendMessage cannot be called"), std::string::npos) << entry.message;
    }
}

// After a run with a completed goal the goal review state shows its page: the review's title and continue
// button fade in, and taps on the continue button end the run.
TEST_F(GameBootThroughTheDevice, TheGoalReviewStateShowsItsPageAndTheContinuePressEndsTheRun)
{
    ASSERT_TRUE(BootToTitle());
    for (int frame = 0; frame < 900 && GameController::GetStatics().state != State::kMenu; ++frame)
        m_Game.RunFrames(1);
    ASSERT_EQ(GameController::GetStatics().state, State::kMenu);
    GoalManager* goals = GoalManager::get_Instance();
    ASSERT_NE(goals, nullptr);
    Goal* goal = (*goals->GetCurrentLevel()->goals)[0];
    goal->complete = true;
    GameController::get_Instance()->SetState(State::kGoalReview, -1.0f);
    ASSERT_EQ(GameController::GetStatics().state, State::kGoalReview);
    m_Game.RunFrames(30);
    GoalReviewPage* review = GoalReviewPage::get_Instance();
    ASSERT_NE(review, nullptr) << "the state's page shows the review";
    EXPECT_EQ(NamedObject("Goal Review Title")->GetComponent<FenraUI::Label>()->text->ToUtf8(), "Goals reached");
    m_Game.RunFrames(180);
    EXPECT_EQ(GameController::GetStatics().state, State::kGoalReview) << "waiting for the continue press";
    // A level done in the run presents its unlocks first, each waiting for its own tap on the continue
    // button (200 points under the screen's centre).
    for (int press = 0; press < 4 && GameController::GetStatics().state == State::kGoalReview; ++press)
    {
        const std::string frame = std::to_string(m_Game.FrameCount() + 1);
        const std::string next = std::to_string(m_Game.FrameCount() + 2);
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(frame + " touch began 0 640 560\n" + next + " touch ended 0 640 560\n", error)) << error;
        m_Game.RunFrames(120, script);
    }
    EXPECT_EQ(GameController::GetStatics().state, State::kRunOver);
}

// The languages the content offers: each choice gives the title's hint its
// column of the table and the font that covers the language's script.
TEST_F(GameBootThroughTheDevice, EachOfferedLanguageGivesTheTitleHintItsTextAndTheFontOfItsScript)
{
    ASSERT_TRUE(BootToTitle(kReturningPlayerDistance));
    LanguageSelector* languages = LanguageSelector::get_Instance();
    ASSERT_NE(languages, nullptr);
    FenraUI::Label* hint = NamedObject("Title Hint")->GetComponent<FenraUI::Label>();
    struct Case
    {
        int32_t entry;
        const char* text;  // empty: shaped, so only its presence is checked
        const char* font;
    };
    const Case cases[] = {
        {4, "\u041a\u043e\u0441\u043d\u0438\u0442\u0435\u0441\u044c, \u0447\u0442\u043e\u0431\u044b "
            "\u043f\u0440\u043e\u0434\u043e\u043b\u0436\u0438\u0442\u044c", "Latin_2"},
        {5, "", "Arabic_2"},
        {0, "Tap to continue", "Latin_2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        languages->SelectLanguage(c.entry, false);
        m_Game.RunFrames(2);
        ASSERT_NE(hint->text, nullptr);
        if (*c.text != '\0')
            EXPECT_EQ(hint->text->ToUtf8(), c.text);
        else
            EXPECT_GT(hint->text->GetLength(), 0);
        FenraUI::BitmapFont* font = hint->font->Resolve();
        EXPECT_EQ(font->get_gameObject()->get_name()->ToUtf8(), c.font);
    }
}

// The title state's page shows the title that the title menu fades with its scroll: it shows at start, and a
// returning player's key press or tap skips the title's transition into the menu, where the title's page fades out.
struct TitlePress
{
    const char* name;
    const char* down;
    const char* up;
};

class TitleSkipThroughTheDevice : public GameBootThroughTheDevice, public testing::WithParamInterface<TitlePress>
{
};

TEST_P(TitleSkipThroughTheDevice, TheTitleMenuShowsAtStartAndAPressSkipsItIntoTheMenu)
{
    ASSERT_TRUE(BootToTitle(kReturningPlayerDistance));
    TitleMenu* menu = TitleMenu::get_Instance();
    ASSERT_NE(menu, nullptr);
    StatePage* page = GameController::GetCurrentStatePage();
    ASSERT_NE(page, nullptr) << "the title state has its page";
    EXPECT_EQ(page->get_gameObject()->get_name()->ToUtf8(), title_texts::kTitleObject);
    EXPECT_TRUE(page->shown);
    EXPECT_EQ(menu->titlePanel, page->get_gameObject()->GetComponent<FenraUI::Panel>()) << "found by its name";
    EXPECT_TRUE(menu->menuActive) << "the paged menu's strip is hidden: the title menu scrolls";

    // A returning player's title asks for the tap that skips it.
    GameObject* hint = NamedObject("Title Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetComponent<FenraUI::Label>()->text->ToUtf8(), "Tap to continue");

    // Once the title has faded in (the skip's two seconds since start-up passed under the splash screen).
    RunStats::GetData()->totalDistance = kReturningPlayerDistance;
    const float titleShown = FenraEngine::Time::get_realtimeSinceStartup();
    while (FenraEngine::Time::get_realtimeSinceStartup() < std::max(2.0f, titleShown + 1.0f))
        m_Game.RunFrames(1);
    EXPECT_EQ(GameController::GetStatics().state, State::kTitle);
    EXPECT_NEAR(page->panel->value, 1.0f, 1e-4f) << "the page faded in";
    const int frame = m_Game.FrameCount();
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(std::to_string(frame + 1) + " " + GetParam().down + "\n" + std::to_string(frame + 2) + " " +
                                 GetParam().up + "\n",
                             error))
        << error;
    m_Game.RunFrames(3, script);
    EXPECT_TRUE(GameController::get_Instance()->titleSkipped);
    for (int i = 0; i < 300 && GameController::GetStatics().state == State::kTitle; ++i)
        m_Game.RunFrames(1);
    EXPECT_EQ(GameController::GetStatics().state, State::kMenu);
    EXPECT_FALSE(page->shown);
}

INSTANTIATE_TEST_SUITE_P(Presses, TitleSkipThroughTheDevice,
                         testing::Values(TitlePress{"Key", "key down space", "key up space"},
                                         TitlePress{"Tap", "touch began 0 640 360", "touch ended 0 640 360"}),
                         [](const testing::TestParamInfo<TitlePress>& info) { return std::string(info.param.name); });
}

namespace Game
{
namespace
{
// Input lines played once the menu shows, each with its frame as "+N" (N frames after the first).
struct MenuInput
{
    const char* name;
    const char* lines;
};

class MenuInputThroughTheDevice : public GameBootThroughTheDevice, public testing::WithParamInterface<MenuInput>
{
protected:
    void TearDown() override
    {
        PlatformHost::GetGameControllers().clear();
        GameBootThroughTheDevice::TearDown();
    }

    // Boots into the menu and settles it; the script of the parameter's lines from the next frame on.
    bool StartInTheMenu(InputScript& script)
    {
        if (!BootToTitle())
            return false;
        for (int frame = 0; frame < 600 && GameController::GetStatics().state != State::kMenu; ++frame)
            m_Game.RunFrames(1);
        m_Game.RunFrames(30);
        const int first = m_Game.FrameCount() + 1;
        std::string text;
        std::istringstream lines(GetParam().lines);
        for (std::string line; std::getline(lines, line);)
        {
            const size_t space = line.find(' ');
            text += std::to_string(first + std::stoi(line.substr(1, space))) + line.substr(space) + "\n";
        }
        std::string error;
        EXPECT_TRUE(script.Parse(text, error)) << error;
        return GameController::GetStatics().state == State::kMenu && error.empty();
    }

    // Plays the script on until the menu passes into a run, at most 60 frames; whether it did.
    bool PlaysIntoARun(InputScript& script)
    {
        for (int frame = 0; frame < 60 && GameController::GetStatics().state == State::kMenu; ++frame)
            m_Game.RunFrames(1, script);
        return GameController::GetStatics().state == State::kPlaying;
    }
};

std::string MenuInputName(const testing::TestParamInfo<MenuInput>& info)
{
    return info.param.name;
}

using MenuPressThroughTheDevice = MenuInputThroughTheDevice;
using MenuNavigationThroughTheDevice = MenuInputThroughTheDevice;

// However short, a press of the menu's play button starts a run: a tap or a click within one frame, Return,
// keypad Enter, space or a controller's A on the selected button, held over frames or pressed and released
// between two frames.
TEST_P(MenuPressThroughTheDevice, APressOfThePlayButtonStartsARun)
{
    InputScript script;
    ASSERT_TRUE(StartInTheMenu(script));
    EXPECT_TRUE(PlaysIntoARun(script));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MenuPressThroughTheDevice,
    testing::Values(MenuInput{"Tap", "+0 touch began 0 640 510\n+2 touch ended 0 640 510"},
                    MenuInput{"TapWithinAFrame", "+0 touch began 0 640 510\n+0 touch ended 0 640 510"},
                    MenuInput{"Return", "+0 key down return\n+2 key up return"},
                    MenuInput{"ReturnWithinAFrame", "+0 key down return\n+0 key up return"},
                    MenuInput{"KeypadEnter", "+0 key down enter\n+1 key up enter"},
                    MenuInput{"Space", "+0 key down space\n+1 key up space"},
                    MenuInput{"ControllerA", "+0 controller 0 a 1\n+2 controller 0 a 0"},
                    MenuInput{"ControllerAWithinAFrame", "+0 controller 0 a 1\n+0 controller 0 a 0"}),
    MenuInputName);

// An arrow key or the d-pad selects the menu's play button (nothing is selected before), which the
// keyboard's or the controller's press then presses.
TEST_P(MenuNavigationThroughTheDevice, TheArrowKeysAndTheDPadSelectThePlayButtonForThePress)
{
    InputScript script;
    ASSERT_TRUE(StartInTheMenu(script));
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), nullptr);
    m_Game.RunFrames(3, script);
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), NamedObject("Play Button"));
    EXPECT_TRUE(PlaysIntoARun(script));
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, MenuNavigationThroughTheDevice,
    testing::Values(MenuInput{"ArrowKey", "+0 key down down\n+1 key up down\n+5 key down return\n+6 key up return"},
                    MenuInput{"DPad", "+0 controller 0 dpadY -1\n+1 controller 0 dpadY 0\n+5 controller 0 a 1\n"
                                      "+6 controller 0 a 0"}),
    MenuInputName);
}
}
