// Every page a player meets, in each language of the localization tables: the menu and its pages, the paged menu's
// sections, a run's HUD, goal panel and the game modes' popups, the pause's sections, a game mode's pause with its
// restart question, the crash page with its second chance, the goal review with its cards and the results. Each
// text it draws is its language's text from the tables, drawn whole by its font, inside its box, its letters
// showing in the page's frame, and its numbers are grouped as the language groups them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Tests/PageTexts.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PopupManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

// The languages of the tables' columns.
constexpr int kLanguages = 6;
// A thousand coins in each language, as the store's balance writes them: a no-break space between the French and
// Russian groups.
constexpr const char* kThousandCoins[kLanguages] = {"1,000", "1\u00A0000", "1.000", "1.000", "1\u00A0000", "1,000"};

class GameLanguagesPlayerTest : public PlayedGameTest, public testing::WithParamInterface<int>
{
protected:
    // The faults of the page's texts, in its interface and in its frame, each line led by the page's name.
    void Check(const std::string& page)
    {
        for (const std::string& fault : page_texts::FaultsUnder(nullptr))
            m_Faults.push_back(page + ": " + fault);
        TemporaryFolder folder;
        camera_test::CapturedFrame frame;
        ASSERT_TRUE(camera_test::CaptureOneFrame(m_Game, folder.Path(), frame));
        for (const std::string& fault : page_texts::UndrawnTextsUnder(frame, nullptr))
            m_Faults.push_back(page + ": " + fault);
    }
    void Settle(int frames = 40) { m_Game.RunFrames(frames); }
    // Each section of the paged menu, turned to without its slide.
    void CheckSections(const std::string& page)
    {
        ForEachSection([&](int32_t section) { Check(page + " section " + std::to_string(section + 1)); });
    }

    std::vector<std::string> m_Faults;
};

TEST_P(GameLanguagesPlayerTest, EveryPageDrawsItsLanguagesTextsWholeInsideTheirBoxes)
{
    ASSERT_TRUE(StartToTheMenu());
    LanguageSelector* languages = LanguageSelector::get_Instance();
    ASSERT_EQ(languages->entries->GetLength(), kLanguages) << "a language for each column of the tables";
    ASSERT_EQ(Localization::GetStatics().languageNames->GetLength(), kLanguages);
    languages->SelectLanguage(GetParam(), true);
    PlayerData* data = RunStats::GetData();
    data->coins = 1000;
    data->*PlayerData::kGroundRevives = 1;
    data->signInState = -1;
    Settle();
    SCOPED_TRACE(languages->current->language->ToUtf8());

    Check("menu");
    ForEachMenuPage([&](int32_t state, const char* page) {
        Check(page);
        if (state == State::kStore)
        {
            EXPECT_NE(TextOf("Store Balance").find(kThousandCoins[GetParam()]), std::string::npos)
                << "the coins are grouped as the language groups them: " << TextOf("Store Balance");
        }
    });
    ForEachPagedMenuSection([&](int32_t section) { Check("paged menu section " + std::to_string(section + 1)); });

    // A run whose goals are done as it goes: its HUD with the goal panel, its pause, its crash with the second
    // chance (left to run out), then the goal review's steps and the results.
    ASSERT_TRUE(RideARun(60));
    Check("run");
    // Each popup a game mode shows, one at a time over the run.
    for (GameMode* mode : *GameModeList::get_Instance()->modes)
        for (PopupData* popup : {mode->startPopup, mode->fallPopup})
            if (popup != nullptr && popup->HasContent())
            {
                PopupPage* page = PopupManager::get_Instance()->Show(popup, false);
                ASSERT_NE(page, nullptr);
                Settle(30);
                Check("popup " + popup->titleKey->ToUtf8());
                page->Close(false);
            }
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPaused);
    CheckSections("pause");
    Play("1 key down escape\n3 key up escape", 40);
    // A game mode's pause, and the question of its restart button (declined).
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    firstRun->inProgress = true;
    Settle(120);  // past the resumed run's countdown
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kModePaused);
    Settle();
    Check("mode pause");
    Tap(0.0f, -40.0f);
    Settle(30);
    ASSERT_TRUE(DialogBox::get_Instance()->visible);
    Check("mode restart question");
    Tap(150.0f, -90.0f);
    Settle(30);
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPlaying);
    firstRun->inProgress = false;
    for (Goal* goal : *GoalManager::get_Instance()->GetCurrentLevel()->goals)
        goal->complete = true;
    ASSERT_TRUE(CrashTheRun());
    ASSERT_EQ(WaitUnder(0.0f, -170.0f, "Second Chance Button"), "Second Chance Button");
    Check("second chance");
    // Left to run out, the offer ends the run.
    ASSERT_TRUE(RunUntilState(State::kGoalReview, 900));
    GoalReviewPage* review = GoalReviewPage::get_Instance();
    for (int step = 0; step < 6 && GameState() == State::kGoalReview; ++step)
    {
        for (int i = 0; i < 600 && !review->continueButton->button->get_enabled(); ++i)
            RunFrame();
        Settle(30);
        Check("goal review step " + std::to_string(step + 1));
        Tap(0.0f, -200.0f);
        Settle(30);
    }
    ASSERT_TRUE(RunUntilState(State::kRunOver, 300));
    Settle(60);
    Check("results");

    EXPECT_TRUE(m_Faults.empty()) << testing::PrintToString(m_Faults);
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, GameLanguagesPlayerTest, testing::Range(0, kLanguages));
}
}
