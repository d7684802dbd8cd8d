// A run's pages in the built game: the crash page's comment and its second chance for an owned revive, a second
// crash of the same run that ends it, a press anywhere that ends it once its game over shows, the results, and the
// run's end reported to the local Game Center and analytics stand-ins' files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/Services/QuickActions.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/DistanceMarkers.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/HudIndicators.h"
#include "Game/UI/NamedEntryList.h"
#include "Game/UI/PopupPage.h"
#include "Game/World/EffectTable.h"
#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/Analytics/AnalyticsClient.h"
#include "Kits/UIKit/EventCamera.h"
#include "Platform/GameKit/GameKitStore.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

class GamePagesPlayerTest : public PlayedGameTest
{
protected:
    static float AlphaOf(const char* name)
    {
        GameObject* object = GameObject::Find(orrery::String::New(name));
        return object != nullptr ? object->GetComponent<FenraUI::AtlasSprite>()->get_color().a : -1.0f;
    }
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(GamePagesPlayerTest, ACrashOffersTheOwnedReviveTheNextEndsTheRunAndTheRunsEndIsReported)
{
    ASSERT_TRUE(StartToTheMenu());
    // A player past the guided run who owns one ground revive and has asked to sign in to Game Center.
    GameModeList::get_Instance()->GetByKind(0)->queued = false;
    PlayerData* data = RunStats::GetData();
    data->*PlayerData::kGroundRevives = 1;
    data->signInState = 1;
    AchievementManager::get_Instance()->AuthenticateIfRequested();
    m_Game.RunFrames(30);
    ASSERT_TRUE(AchievementManager::IsAuthenticated());

    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    m_Game.RunFrames(120);
    ASSERT_TRUE(CrashTheRun()) << "a bad landing ends the run";
    // The comment names the crash, one of the crash's texts.
    const std::set<std::string> quips = {"Ouch, \"wipeout\"!", "How does the snow taste?", "Gravity wins again.",
                                         "Ten out of ten for style."};
    EXPECT_EQ(quips.count(TextOf("Crash Comment")), 1u) << TextOf("Crash Comment");
    // The owned revive is offered, its count shown, and its button rides on.
    ASSERT_EQ(WaitUnder(0.0f, -170.0f, "Second Chance Button"), "Second Chance Button");
    EXPECT_EQ(TextOf("Second Chance Title"), "Second chance: ride on?");
    EXPECT_EQ(TextOf("Second Chance Owned"), "1");
    EXPECT_EQ(TextOf("Second Chance Left"), "0");
    GameObject* icon = GameObject::Find(orrery::String::New("Second Chance Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetComponent<FenraUI::AtlasSprite>()->get_spriteName()->ToUtf8(), "ReviveGround") << "the ground's revive";
    Tap(0.0f, -170.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 300)) << "the second chance resumes the run";
    EXPECT_EQ(data->*PlayerData::kGroundRevives, 0) << "the revive is spent";
    EXPECT_FALSE(PlayerController::get_Instance()->groundReviveAvailable);
    m_Game.RunFrames(120);

    // The next crash has no revive left: its own wait ends in the game-over controls, then the results.
    ASSERT_TRUE(CrashTheRun());
    EXPECT_EQ(quips.count(TextOf("Crash Comment")), 1u) << TextOf("Crash Comment");
    ASSERT_EQ(WaitUnder(0.0f, 0.0f, "Game Over"), "Game Over");
    EXPECT_EQ(GameObject::Find(orrery::String::New("Second Chance")), nullptr) << "no offer without a revive";
    Tap(0.0f, 0.0f);
    for (int tap = 0; tap < 30 && GameState() == State::kGoalReview; ++tap)
    {
        Tap(0.0f, -200.0f);
        m_Game.RunFrames(30);
    }
    ASSERT_EQ(GameState(), State::kRunOver) << "the results follow";
    m_Game.RunFrames(60);
    const int32_t total = RunStats::get_Instance()->run->ComputeTotal();
    EXPECT_EQ(TextOf("Result Line"), "Score " + std::to_string(total)) << "the results show the run's score";

    // The run's end is on the local Game Center's leaderboards and in the analytics events.
    GameKit::StoreData store;
    std::string error;
    ASSERT_TRUE(GameKit::ReadStoreText(FileText(GameKit::StoreFilePath()), store, error)) << error;
    std::set<std::string> boards;
    for (const GameKit::Score& score : store.scores)
        boards.insert(score.leaderboardIdentifier);
    EXPECT_EQ(boards.size(), 3u) << "the score, the distance and the combo";
    const std::string events = FileText(Analytics::EventsFilePath());
    EXPECT_NE(events.find("\"event\":\"design\""), std::string::npos) << events;
}

// A timed effect of the world's effect table shows its timer on the HUD while it plays: faded in, its bar filling
// as the effect runs, faded out once it ends.
// Once the crash page's game over shows, a press anywhere ends the run as its button does.
TEST_F(GamePagesPlayerTest, OnceTheGameOverShowsAPressAnywhereEndsTheRun)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARun(120));
    ASSERT_TRUE(CrashTheRun());
    ASSERT_EQ(WaitUnder(0.0f, 0.0f, "Game Over"), "Game Over");
    Tap(400.0f, 250.0f);
    EXPECT_TRUE(RunUntilState(State::kRunOver, 300)) << "a tap away from the game over's button ends the run";
}

TEST_F(GamePagesPlayerTest, ATimedEffectShowsItsTimerOnTheHudWhileItPlays)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARun(120));
    GameObject* timer = GameObject::Find(orrery::String::New("Boost Flash Timer"));
    ASSERT_NE(timer, nullptr);
    FenraUI::Panel* panel = timer->GetComponent<FenraUI::Panel>();
    EXPECT_FLOAT_EQ(panel->get_alpha(), 0.0f) << "hidden while the effect rests";
    EffectTable::get_Instance()->FindByName(orrery::String::New("Boost Flash"))->Play();
    float brightest = 0.0f, filled = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        RunFrame();
        brightest = std::max(brightest, panel->get_alpha());
        filled = std::max(filled, timer->GetComponent<FenraUI::ProgressBar>()->get_value());
    }
    EXPECT_GT(brightest, 0.5f) << "shown while it plays";
    EXPECT_GT(filled, 0.5f) << "its bar fills as it runs";
    m_Game.RunFrames(90);
    EXPECT_FLOAT_EQ(panel->get_alpha(), 0.0f) << "hidden once it has ended";
}

// The pause page's menu button ends the run and goes back to the main menu, from which a new run starts.
TEST_F(GamePagesPlayerTest, ThePausePagesMenuButtonEndsTheRunAndReturnsToTheMainMenu)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARun(200));
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPaused);
    // The pause shows the paged menu's sections beside its own controls.
    ASSERT_EQ(WaitUnder(-427.0f, -140.0f, "Paused Menu Button", 60), "Paused Menu Button");
    EXPECT_EQ(TextOf("Paused Menu Button Label"), "Menu");
    EXPECT_NE(GameObject::Find(orrery::String::New("4 Options")), nullptr) << "the options are at hand";
    Tap(-427.0f, -140.0f);
    for (int tap = 0; tap < 30 && GameState() == State::kGoalReview; ++tap)
    {
        Tap(0.0f, -200.0f);
        m_Game.RunFrames(30);
    }
    ASSERT_TRUE(RunUntilState(State::kMenu, 600)) << "the run ends in the main menu";
    m_Game.RunFrames(60);
    Tap(0.0f, -150.0f);
    EXPECT_TRUE(RunUntilState(State::kPlaying, 60)) << "a new run starts";
}

// Paused, the options show the service's check button in place of its rows (the game comes from a run); with no
// service behind it the check is refused, which the handler's log records after its request.
TEST_F(GamePagesPlayerTest, ThePausedOptionsOfferTheServiceCheckWhichTheAbsentServiceRefuses)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(RideARun(200));
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPaused);
    for (int page = 0; page < 3; ++page)
        Play("1 key down page down\n2 key up page down", 20);
    for (const char* row : {"Service Link Row", "Service Sign In Row", "Service Sync Row", "Service Alerts Row"})
        EXPECT_EQ(GameObject::Find(orrery::String::New(row)), nullptr) << row << " waits for the menus";
    // The compact strip's centre stands a sixth of the screen right of the screen's.
    ASSERT_EQ(WaitUnder(213.0f, -215.0f, "Service Check Button", 60), "Service Check Button");
    EXPECT_EQ(TextOf("Service Check Button Label"), "Check service");
    PluginEventHandler* handler = PluginEventHandler::get_Instance();
    ASSERT_NE(handler, nullptr);
    handler->log->Clear();
    Tap(213.0f, -215.0f);
    EXPECT_EQ(handler->GetLog()->ToUtf8(), "Request 06\nRequest 06 refused; refreshing the lighting again\n");
    EXPECT_EQ(GameState(), State::kPaused) << "the pause stays";
}

// A run that does the whole goal level: the review lists the level's goals and ticks each off with its medal, the
// level goes up and the store's article that the new level unlocks is presented on its card, then the teaser of
// the next rider; the review ends in the results.
TEST_F(GamePagesPlayerTest, TheGoalReviewTicksOffTheLevelsGoalsAndPresentsWhatTheNewLevelUnlocks)
{
    ASSERT_TRUE(StartToTheMenu());
    RunStats::GetData()->signInState = -1;
    ASSERT_TRUE(CrashARunWithGoalsDone(3));
    EXPECT_EQ(TextOf("Goal Review Row 0 Text"), "Collect 50 coins");
    EXPECT_EQ(TextOf("Goal Review Row 2 Text"), "Ride 500 m");
    for (int i = 0; i < 300 && AlphaOf("Goal Review Pip 2 Medal") < 1.0f; ++i)
        RunFrame();
    for (const char* medal : {"Goal Review Row 0 Medal", "Goal Review Row 2 Medal", "Goal Review Pip 2 Medal"})
        EXPECT_FLOAT_EQ(AlphaOf(medal), 1.0f) << medal << " is ticked off";
    // Each row holds the named sub-elements that the list writes as it fills the row.
    for (const char* row : {"Goal Review Row 0", "Goal Review Row 2"})
    {
        auto* entries = FenraEngine::GameObject::Find(orrery::String::New(row))->GetComponent<NamedEntryList>();
        ASSERT_NE(entries, nullptr) << row;
        EXPECT_NE(NamedEntryList::Find(entries, orrery::String::New("Done")), nullptr) << row;
        EXPECT_NE(NamedEntryList::Find(entries, orrery::String::New("Offset")), nullptr) << row;
    }

    ASSERT_TRUE(Continue()) << "the card of the new level's article waits for its continue";
    EXPECT_EQ(GoalManager::get_Instance()->currentLevel, 1) << "the level went up";
    EXPECT_EQ(TextOf("Feature Card Name"), "Special look");
    EXPECT_EQ(TextOf("Feature Card About"), "A new look for your rider.");
    ASSERT_TRUE(Continue());
    for (int i = 0; i < 120 && TextOf("Next Unlock Text").empty(); ++i)
        RunFrame();
    EXPECT_EQ(TextOf("Next Unlock Text"), "One more level to the next rider");
    ASSERT_TRUE(Continue());
    EXPECT_TRUE(RunUntilState(State::kRunOver, 120)) << "no replay was asked for: the results follow";
}

// A run that did a goal, but not the whole level, ends in the results after its review: their replay asks the new
// player to sign in and goes back to the menu (the review has nothing left to show).
TEST_F(GamePagesPlayerTest, AfterTheReviewOfAGoalTheResultsReplayAsksANewPlayerToSignInAndReturnsToTheMenu)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(CrashARunWithGoalsDone(1));
    ASSERT_TRUE(Continue());
    ASSERT_TRUE(RunUntilState(State::kRunOver, 300));
    m_Game.RunFrames(60);
    EXPECT_EQ(TextOf("New Best"), "New best!") << "a new player's first total is its best";
    Tap(0.0f, 0.0f);
    DeclineTheSignInQuestion();
    EXPECT_TRUE(RunUntilState(State::kMenu, 600)) << "then back to the menu";
}

// A replay that goes through the goal review (its replay asked for, as the results' replay button does while the
// review has goals to show) asks a new player to sign in as a replay from the results does.
TEST_F(GamePagesPlayerTest, AReplayThroughTheGoalReviewAsksANewPlayerToSignIn)
{
    ASSERT_TRUE(StartToTheMenu());
    ASSERT_TRUE(CrashARunWithGoalsDone(1));
    GoalReviewPage::get_Instance()->replayRequested = true;
    ASSERT_TRUE(Continue());
    DeclineTheSignInQuestion();
    EXPECT_TRUE(RunUntilState(State::kMenu, 600)) << "then back to the menu";
}

// The started game has installed the launcher's two quick actions; during a run the label setter's key shows on
// the HUD's banner in the player's language.
TEST_F(GamePagesPlayerTest, TheQuickActionsAreInstalledAndTheLabelSetterShowsItsTextOnTheBanner)
{
    ASSERT_TRUE(StartToTheMenu());
    QuickActionHandler* quickActions = QuickActionHandler::get_Instance();
    ASSERT_NE(quickActions, nullptr);
    EXPECT_TRUE(quickActions->shortcutsInstalled);
    EXPECT_EQ(QuickActionsBridge::LoadStoredShortcuts()->items->get_Count(), 2);

    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    m_Game.RunFrames(60);
    UILabelSetter* labels = UILabelSetter::get_Instance();
    ASSERT_NE(labels, nullptr);
    labels->SetText(orrery::String::New("lemur_bounce"));
    m_Game.RunFrames(30);
    EXPECT_EQ(TextOf("Banner Text"), "Lemur bounce!");
}

// A run of a player with a best distance shows the best distance's marker on the terrain there, its popup above
// it naming the distance; the run's end takes it away.
TEST_F(GamePagesPlayerTest, ARunShowsTheBestDistancesMarkerWithItsPopup)
{
    ASSERT_TRUE(StartToTheMenu());
    GameModeList::get_Instance()->GetByKind(0)->queued = false;
    // A player past the guided run, which unlocks the classic mode.
    RunStats::GetData()->modeUnlocked0 = 1;
    RunStats::GetData()->bestDistance = 80;
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    m_Game.RunFrames(30);
    DistanceMarkerEntry* best = DistanceMarkers::get_Instance()->bestMarker;
    ASSERT_NE(best, nullptr) << "the best distance is marked";
    EXPECT_TRUE(best->marker->get_activeInHierarchy());
    ASSERT_NE(best->page, nullptr);
    EXPECT_EQ(best->page->title->get_text()->ToUtf8(), "Your best");
    EXPECT_EQ(best->page->body->get_text()->ToUtf8(), "80 m");
    ASSERT_TRUE(CrashTheRun());
    EXPECT_FALSE(best->marker->get_activeInHierarchy()) << "cleared as the run crashes";
}
}
}
