// A run's pages in the built game: the crash page's comment and its second chance for an owned revive, a second
// crash of the same run that ends it, the results, and the run's end reported to the local Game Center and
// analytics stand-ins' files.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Tests/PlayedGameTest.h"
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
    // Long-held jumps land badly until the run crashes.
    bool CrashTheRun()
    {
        for (int jump = 0; jump < 20 && GameState() == State::kPlaying; ++jump)
            Play(kLongHeldJump, 200);
        return GameState() == State::kCrashed;
    }
    // Runs frames until the interface object of the name is under the interface point (x, y); its name, or
    // what is under the point at the end.
    std::string WaitUnder(float x, float y, const std::string& name, int limit = 900)
    {
        GameObject* hit = nullptr;
        for (int i = 0; i < limit; ++i)
        {
            hit = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f + x, 360.0f + y));
            if (hit != nullptr && hit->get_name()->ToUtf8() == name)
                return name;
            RunFrame();
        }
        return hit != nullptr ? hit->get_name()->ToUtf8() : "(nothing)";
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

// The pause page's menu button ends the run and goes back to the main menu, from which a new run starts.
TEST_F(GamePagesPlayerTest, ThePausePagesMenuButtonEndsTheRunAndReturnsToTheMainMenu)
{
    ASSERT_TRUE(StartToTheMenu());
    GameModeList::get_Instance()->GetByKind(0)->queued = false;
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    m_Game.RunFrames(200);
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kPaused);
    ASSERT_EQ(WaitUnder(0.0f, -220.0f, "Paused Menu Button", 60), "Paused Menu Button");
    EXPECT_EQ(TextOf("Paused Menu Button"), "Menu");
    Tap(0.0f, -220.0f);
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
}
}
