// The pages of a run as a player meets them, read from their frames and their interface tree: the goal review's
// rows name the level's goals with their targets and progress over their backings, the run's goal panel lists
// them as the run starts and leaves after its seconds or at a pause, a game mode's popup without a text is not
// shown, the results stand on their panel with the rider, the run's coins, their buttons and where the progress is
// saved, the second chance's offer blurs the game behind it, and the pause's sections turn by Page Down and come to
// rest in its strip. The guided first run's hints show their texts in their box and no popup shows an empty one;
// the first hint's close queues the level's unlock popup, and the guided run's end restarts the run's distance
// under its goal panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Services/SaveManager.h"
#include "Game/Tests/PageTexts.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/CrashPanel.h"
#include "Game/UI/DistanceMarkers.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/ModeUnlockPopups.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/StoreCatalog.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Panel.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;
using page_texts::BoxOf;
using page_texts::InkIn;

class GameFilledPagesPlayerTest : public PlayedGameTest
{
protected:
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static FenraUI::Label* LabelOf(const char* name)
    {
        GameObject* object = Named(name);
        return object != nullptr ? object->GetComponent<FenraUI::Label>() : nullptr;
    }
    camera_test::CapturedFrame Frame()
    {
        TemporaryFolder folder;
        camera_test::CapturedFrame frame;
        EXPECT_TRUE(camera_test::CaptureOneFrame(m_Game, folder.Path(), frame));
        return frame;
    }
    // The named label's text is drawn in the frame: its letters light, their outline dark, over what is behind.
    static void ExpectDrawn(const camera_test::CapturedFrame& frame, const char* name)
    {
        FenraUI::Label* label = LabelOf(name);
        ASSERT_NE(label, nullptr) << name;
        const page_texts::Ink ink = InkIn(frame, page_texts::TextBoxOf(label));
        EXPECT_GT(ink.light, 0.04f) << name << ": its letters";
        EXPECT_GT(ink.dark, 0.02f) << name << ": their outline";
    }
    // Rides a run for the frames, crashes it and ends it at its game-over button: true once the results show.
    bool RideToTheResults(int frames)
    {
        if (!RideARun(frames) || !CrashTheRun() || WaitUnder(0.0f, 0.0f, "Game Over") != "Game Over")
            return false;
        Tap(0.0f, 0.0f);
        if (!RunUntilState(State::kRunOver, 300))
            return false;
        m_Game.RunFrames(60);
        return true;
    }
    static float GoalPanelAlpha() { return Named("Goal Panel")->GetComponent<FenraUI::Panel>()->get_alpha(); }
    bool WaitForTheContinueButton()
    {
        GoalReviewPage* review = GoalReviewPage::get_Instance();
        for (int i = 0; i < 600 && !review->continueButton->button->get_enabled(); ++i)
            RunFrame();
        m_Game.RunFrames(30);
        return review->continueButton->button->get_enabled();
    }
};

TEST_F(GameFilledPagesPlayerTest, TheGoalReviewNamesEachGoalWithItsTargetAndProgressOverItsRowUnderItsTitle)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->signInState = -1;
    ASSERT_TRUE(CrashARunWithGoalsDone(1));
    ASSERT_TRUE(WaitForTheContinueButton());
    EXPECT_EQ(TextOf("Goal Review Row 0 Text"), "Collect 50 coins") << "done: its title alone";
    EXPECT_TRUE(TextOf("Goal Review Row 1 Text").starts_with("Land 3 flips")) << TextOf("Goal Review Row 1 Text");
    const std::string distance = TextOf("Goal Review Row 2 Text");
    EXPECT_TRUE(distance.starts_with("Ride 500 m (") && distance.ends_with("%)")) << "ridden part of the way: " << distance;
    const camera_test::CapturedFrame frame = Frame();
    for (const char* name : {"Goal Review Title", "Goal Review Row 0 Text", "Goal Review Row 1 Text",
                             "Goal Review Row 2 Text", "Goal Review Continue"})
        ExpectDrawn(frame, name);
}

TEST_F(GameFilledPagesPlayerTest, TheRunsGoalPanelListsTheGoalsAsTheRunStartsAndLeavesAfterItsSeconds)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(600);
    ASSERT_TRUE(RideARun(30));
    EXPECT_GT(GoalPanelAlpha(), 0.9f) << "shown as the run starts, not as the scene did under the menu";
    EXPECT_EQ(TextOf("Goal Panel Row 0 Text"), "Collect 50 coins");
    EXPECT_EQ(TextOf("Goal Panel Row 1 Text"), "Land 3 flips");
    EXPECT_EQ(TextOf("Goal Panel Row 2 Text"), "Ride 500 m");
    const camera_test::CapturedFrame frame = Frame();
    for (const char* name : {"Goal Panel Row 0 Text", "Goal Panel Row 1 Text", "Goal Panel Row 2 Text"})
        ExpectDrawn(frame, name);
    m_Game.RunFrames(420);
    EXPECT_LT(GoalPanelAlpha(), 0.05f) << "gone after its seconds";
}

TEST_F(GameFilledPagesPlayerTest, AGoalPanelShowingAsThePlayerPausesLeavesAndDoesNotComeBack)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARun(30));
    ASSERT_GT(GoalPanelAlpha(), 0.9f);
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPaused);
    EXPECT_LT(GoalPanelAlpha(), 0.05f) << "not over the pause";
    Play("1 key down escape\n3 key up escape", 40);
    for (int frame = 0; frame < 420; ++frame)
    {
        RunFrame();
        ASSERT_LT(GoalPanelAlpha(), 0.05f) << "frame " << frame << " of the resumed run";
    }
}

// The wingsuit's mode leaves its start popup unset: starting it shows no empty popup.
TEST_F(GameFilledPagesPlayerTest, AModesStartPopupWithoutATextIsNotShown)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARun(30));
    GameModeList* modes = GameModeList::get_Instance();
    GameMode* wingsuit = modes->GetByKind(2);
    ASSERT_NE(wingsuit, nullptr);
    ASSERT_FALSE(wingsuit->startPopup != nullptr && wingsuit->startPopup->HasContent()) << "the content leaves it unset";
    wingsuit->inProgress = true;
    modes->ShowCurrentPopup();
    m_Game.RunFrames(30);
    EXPECT_EQ(modes->currentPopup, nullptr);
    EXPECT_FALSE(PopupManager::get_Instance()->IsPopupOpen());
    for (PopupPage* page : *PopupManager::get_Instance()->pages)
        EXPECT_FALSE(page->get_gameObject()->get_activeSelf()) << "no popup page shows";
}

TEST_F(GameFilledPagesPlayerTest, TheResultsShowTheirPanelTheRiderTheRunsCoinsAndTheReplayAndStoreButtons)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->signInState = -1;
    ASSERT_TRUE(RideToTheResults(120));
    RunRecord* run = RunStats::get_Instance()->run;
    EXPECT_EQ(TextOf("Result Line"), "Score " + std::to_string(run->ComputeTotal()));
    EXPECT_EQ(TextOf("Run Distance"), std::to_string(run->distance) + " M");
    EXPECT_EQ(TextOf("Run Coins"), std::to_string(run->coins) + " coins collected");
    EXPECT_EQ(TextOf("Replay Button"), "Ride again");
    EXPECT_EQ(TextOf("Results Store Button"), "Store");
    EXPECT_EQ(Named("Results Rider")->GetComponent<FenraUI::AtlasSprite>()->get_spriteName()->ToUtf8(), "rider");
    const int32_t newArticles = StoreCatalog::get_Instance()->CountNewItems();
    ASSERT_GT(newArticles, 0) << "a new player has not seen the store";
    EXPECT_EQ(TextOf("Results New Articles Count"), std::to_string(newArticles)) << "the store's badge";
    EXPECT_EQ(TextOf("Results Cloud On"), "Your progress is saved in the cloud.") << "a new player's cloud saves are on";
    EXPECT_EQ(TextOf("Results Cloud Off"), "(hidden)");

    const camera_test::CapturedFrame frame = Frame();
    for (const char* name :
         {"Result Line", "Run Distance", "Run Coins", "Replay Button", "Results Store Button", "Results Cloud On"})
        ExpectDrawn(frame, name);
    const std::vector<std::string> faults = page_texts::FaultsUnder(nullptr);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
    const page_texts::Ink panel = InkIn(frame, {330.0f, -250.0f, 430.0f, -200.0f});
    EXPECT_GT(panel.dark, 0.9f) << "the results' panel is drawn behind them";
    const page_texts::Ink rider = InkIn(frame, BoxOf(Named("Results Rider")->GetComponent<FenraUI::AtlasSprite>()));
    EXPECT_GT(rider.dark + rider.light, 0.05f) << "the rider's picture";

    Tap(0.0f, -140.0f);
    m_Game.RunFrames(30);
    EXPECT_EQ(GameState(), State::kStore) << "the store button opens the store";
}

TEST_F(GameFilledPagesPlayerTest, WithTheCloudSavesOffTheResultsSayTheProgressIsSavedOnTheDevice)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->signInState = -1;
    SaveManager::get_Instance()->SetCloudEnabled(false);
    ASSERT_TRUE(RideToTheResults(60));
    EXPECT_EQ(TextOf("Results Cloud Off"), "Your progress is saved on this device.");
    EXPECT_EQ(TextOf("Results Cloud On"), "(hidden)");
}

TEST_F(GameFilledPagesPlayerTest, TheSecondChancesOfferBlursTheGameBehindIt)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->*PlayerData::kGroundRevives = 1;
    ASSERT_TRUE(RideARun(120));
    ASSERT_TRUE(CrashTheRun());
    ASSERT_EQ(WaitUnder(0.0f, -170.0f, "Second Chance Button"), "Second Chance Button");
    m_Game.RunFrames(60);
    CameraController* camera = CameraController::get_Instance();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->blurEffect->get_enabled());
    PagePanel* page = CrashPanel::get_Instance()->pageEntry->panel;
    ASSERT_NE(page->blurEntry, nullptr) << "the crash page's panel asks for the blur";
    EXPECT_GT(page->blurEntry->strength, 0.9f);
}

TEST_F(GameFilledPagesPlayerTest, PageDownTurnsThePausesSectionsEachComingToRestWholeInTheStrip)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARun(120));
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPaused);
    MenuPages* pages = MenuPages::get_Instance();
    for (int32_t section = 1; section < pages->sections->get_Count(); ++section)
    {
        Play("1 key down page down\n2 key up page down", 120);
        ASSERT_EQ(pages->GetCurrentPage(), section);
        const std::vector<std::string> faults = page_texts::FaultsUnder(nullptr);
        EXPECT_TRUE(faults.empty()) << "section " << section << ": " << testing::PrintToString(faults);
    }
}

// A popup page on the screen is an open one, laid out around its texts: `make run`'s guided first run shows its
// hint's title and body inside the hint's box, drawn in the frames, and no empty box at any frame of the ride.
TEST_F(GameFilledPagesPlayerTest, TheScriptedFirstRunDrawsItsHintsTextsInsideItsBoxAndNoEmptyBox)
{
    const std::string path = std::string(FENRA_CONTENT_DIR) + "/Game/first-run.input";
    const char* const arguments[] = {"FenraPlayer", "-frames", "600", "-input-script", path.c_str()};
    InputScript script;
    ASSERT_TRUE(script.ReadFromArguments(5, arguments));
    ASSERT_TRUE(StartTheGame(m_Game));
    int hintFramesRead = 0;
    for (int frame = 1; frame <= script.LastFrame(); ++frame)
    {
        RunFrame(&script);
        PopupManager* popups = PopupManager::get_Instance();
        if (popups == nullptr)
            continue;
        for (PopupPage* page : *popups->pages)
        {
            if (!page->get_gameObject()->get_activeInHierarchy() || page->get_transform()->get_localScale().x <= 0.0f)
                continue;
            ASSERT_TRUE(page->isOpen) << "frame " << frame << ": a popup's box shows without its texts";
            if (frame % 20 != 0 || page->isAnimating)
                continue;
            ++hintFramesRead;
            const std::string title = page->title->get_text()->ToUtf8();
            EXPECT_TRUE(title == "Tap to jump" || title == "Land on your board") << "a hint of the guided run: " << title;
            const std::vector<std::string> faults = page_texts::FaultsUnder(page->get_gameObject());
            EXPECT_TRUE(faults.empty()) << "frame " << frame << ": " << testing::PrintToString(faults);
            const camera_test::CapturedFrame shot = Frame();
            EXPECT_GT(InkIn(shot, page_texts::TextBoxOf(page->title)).light, 0.04f) << "frame " << frame << ": its title";
            EXPECT_GT(InkIn(shot, BoxOf(page->background)).dark, 0.5f) << "frame " << frame << ": its box, over the rest";
        }
    }
    EXPECT_GT(hintFramesRead, 3) << "the hint shows for its seconds";
}

// The best distance's marker lies beyond the ground laid so far: its popup waits for the marker to reach the
// ground before it opens, and shows nothing until then.
TEST_F(GameFilledPagesPlayerTest, AMarkersPopupWaitingForTheGroundShowsNoBoxUntilItOpens)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->modeUnlocked0 = 1;
    RunStats::GetData()->bestDistance = 5000;
    ASSERT_TRUE(RideARun(30));
    DistanceMarkerEntry* best = DistanceMarkers::get_Instance()->bestMarker;
    ASSERT_NE(best, nullptr);
    ASSERT_NE(best->page, nullptr);
    ASSERT_FALSE(best->page->isOpen) << "the ground there is not laid yet";
    EXPECT_TRUE(best->page->get_gameObject()->get_activeSelf()) << "the page is taken for the marker";
    EXPECT_EQ(best->page->get_transform()->get_localScale().x, 0.0f) << "out of sight until it opens";
    // Opened as the snap opens it once the marker is placed: past its open tween it stands whole.
    best->page->Open();
    for (int frame = 0; frame < 60 && best->page->isAnimating; ++frame)
        RunFrame();
    ASSERT_EQ(best->page->data != nullptr, true) << "the run went on with the marker";
    EXPECT_EQ(best->page->get_transform()->get_localScale().x, 1.0f);
    const std::vector<std::string> faults = page_texts::FaultsUnder(best->page->get_gameObject());
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

// As the guided run's first hint closes, the unlock item of the run's level is queued and its popup shows: what
// finishing the guided run opens.
TEST_F(GameFilledPagesPlayerTest, TheFirstHintsCloseShowsTheUnlockPopupOfTheGuidedRunsLevel)
{
    ASSERT_TRUE(StartToTheMenu());
    GameModeLevel* level = GameModeList::get_Instance()->GetByKind(0)->levels->get_Item(0);
    GameModeItem* unlock = nullptr;
    for (GameModeItem* item : *level->items)
        if (item->kind == GameModeItem::kUnlockPopupItem && unlock == nullptr)
            unlock = item;
    ASSERT_NE(unlock, nullptr) << "the guided run's level holds an unlock item";
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    PopupPage* hint = nullptr;
    for (int i = 0; i < 30 && hint == nullptr; ++i, hint = OpenPopup())
        RunFrame();
    ASSERT_NE(hint, nullptr);
    ModeUnlockPopups* unlocks = ModeUnlockPopups::get_Instance();
    EXPECT_FALSE(unlock->shown) << "not while the hint shows";
    for (int i = 0; i < 600 && unlocks->currentData == nullptr; ++i)
        RunFrame();
    ASSERT_NE(unlocks->currentData, nullptr) << "once the hint has closed by itself";
    EXPECT_TRUE(unlock->shown);
    EXPECT_EQ(unlocks->currentData, unlocks->entries->get_Item(0)->lockedPopup);
    EXPECT_TRUE(unlocks->current->isOpen);
    EXPECT_EQ(PopupManager::get_Instance()->queuedItems->get_Count(), 0);
}

// Once the guided run is done the run goes on as a run of its own: its distance counts from there, and its goal
// panel shows.
TEST_F(GameFilledPagesPlayerTest, TheGuidedRunsEndRestartsTheRunsDistanceUnderItsGoalPanel)
{
    ASSERT_TRUE(StartToTheMenu());
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    RunRecord* run = RunStats::get_Instance()->run;
    int32_t ridden = 0;
    RideTheFirstRun(6000, [&] {
        ridden = std::max(ridden, run->distance);
        return !firstRun->inProgress;
    });
    ASSERT_FALSE(firstRun->inProgress) << "the guided run ends";
    ASSERT_GT(ridden, 100);
    EXPECT_LT(run->distance, 5) << "counted from the guided run's end";
    m_Game.RunFrames(30);
    EXPECT_GT(GoalPanelAlpha(), 0.5f);
}
}
}
