// The game's own data folder, as the build writes it beside the player, booted
// by the real start-up on the virtual clock: the bootstrap scene loads the
// game scene, whose title (its text in the baked bitmap font, its hint
// localized) runs its transition and then enters the menu.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Flow/ControllerBootstrap.h"
#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/LanguageSelector.h"
#include "Platform/UIKit/Label.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

GameObject* NamedObject(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

class GameBootThroughTheDevice : public ManualMixingPlayerTest
{
protected:
    // The game saves its progress: into preferences of the test's own, not the user's.
    void SetUp() override
    {
        ManualMixingPlayerTest::SetUp();
        UsePlayerPrefsFile((m_Preferences / "PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        ManualMixingPlayerTest::TearDown();
        UsePlayerPrefsFile((m_Preferences / "unused").c_str());
    }

    // Boots the game's data until its title shows; false when it never does.
    bool BootToTitle()
    {
        if (!m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER) || !m_Game.Start())
            return false;
        for (int frame = 0; frame < 120 && GameController::GetStatics().state != State::kTitle; ++frame)
            m_Game.RunFrames(1);
        return GameController::GetStatics().state == State::kTitle;
    }

    TemporaryFolder m_Preferences;
};

TEST_F(GameBootThroughTheDevice, TheBuiltGameLoadsItsSceneShowsTheTitleAndEntersTheMenuWhenTheTitleTransitionEnds)
{
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    LogCapture log;
    ASSERT_TRUE(m_Game.Start());

    // The states in the order entered, and the game time the title began and ended.
    std::vector<int32_t> states = {GameController::GetStatics().state};
    float titleStart = -1.0f, menuStart = -1.0f;
    bool transitionRanInTitle = false;
    for (int frame = 0; frame < 900 && states.back() != State::kMenu; ++frame)
    {
        m_Game.RunFrames(1);
        const int32_t state = GameController::GetStatics().state;
        if (state == State::kTitle)
            if (GameObject* holder = NamedObject(flow_texts::kScreenTransitionObject); holder != nullptr)
                transitionRanInTitle |= holder->GetComponent<ScreenTransition>()->running;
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
    GameObject* title = NamedObject("Title");
    ASSERT_NE(title, nullptr);
    FenraUI::BitmapFont* font = title->GetComponent<FenraUI::Label>()->font;
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->Resolve(), font);
    EXPECT_GT(font->Resolve()->glyphs->get_Count(), 0);
    // The hint's text is the localization table's for the input in use.
    GameObject* hint = NamedObject("Title Hint");
    ASSERT_NE(hint, nullptr);
    orrery::String* hintText = hint->GetComponent<FenraUI::Label>()->text;
    ASSERT_NE(hintText, nullptr);
    EXPECT_EQ(hintText->ToUtf8(), "Tap to continue");

    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException &&
                    entry.logType != kLogTypeAssert)
            << entry.message;
}
}

// After a run with a completed goal the goal review state shows its page: the review's title and continue
// button fade in, and the continue press ends the run.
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
    // A level done in the run presents its unlocks first, each waiting for its own press.
    for (int press = 0; press < 4 && GameController::GetStatics().state == State::kGoalReview; ++press)
    {
        review->OnContinue();
        m_Game.RunFrames(120);
    }
    EXPECT_EQ(GameController::GetStatics().state, State::kRunOver);
}

// The languages the content offers: each choice gives the title's hint its
// column of the table and the font that covers the language's script.
TEST_F(GameBootThroughTheDevice, EachOfferedLanguageGivesTheTitleHintItsTextAndTheFontOfItsScript)
{
    ASSERT_TRUE(BootToTitle());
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
}
