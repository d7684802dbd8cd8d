// A game mode's pause page in the built game, through the real start-up and the player's frame: its end-mode button
// finishes the mode in progress (the guided first run), and the run resumed goes on without it; its restart button
// asks whether to start the mode again and, confirmed, ends the run into the menu with the mode queued from its start.
#include <gtest/gtest.h>

#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Tests/PageTexts.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/DialogBox.h"
#include "Kits/UIKit/EventCamera.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

class GameModePausePlayerTest : public PlayedGameTest
{
protected:
    // The name of the interface object a touch at the point (interface units from the screen's centre, up) reaches.
    static std::string NameAt(float x, float y)
    {
        FenraEngine::GameObject* hit = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f + x, 360.0f + y));
        return hit != nullptr ? hit->get_name()->ToUtf8() : "(nothing)";
    }
    // Rides the guided first run a little and pauses it.
    bool PauseTheGuidedRun(GameMode* firstRun)
    {
        RideTheFirstRun(120, [] { return false; });
        if (GameState() != State::kPlaying || !firstRun->inProgress)
            return false;
        Play("1 key down escape\n3 key up escape", 40);
        return GameState() == State::kModePaused;
    }
};

TEST_F(GameModePausePlayerTest, TheModesPauseEndsTheModeInProgressAndTheRunGoesOn)
{
    ASSERT_TRUE(StartToTheMenu());
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    ASSERT_NE(firstRun, nullptr);
    ASSERT_TRUE(PauseTheGuidedRun(firstRun)) << "a new player's run is the guided first run";
    EXPECT_EQ(NameAt(0.0f, 80.0f), "Mode Paused End Mode Button");
    Tap(0.0f, 80.0f);
    EXPECT_FALSE(firstRun->inProgress) << "the mode is finished";
    EXPECT_EQ(GameModeList::get_Instance()->GetInProgress(), nullptr);
    EXPECT_EQ(GameState(), State::kModePaused) << "still paused";
    Tap(0.0f, -160.0f);
    EXPECT_EQ(GameState(), State::kPlaying) << "resumed without the mode";
    m_Game.RunFrames(60);
    EXPECT_EQ(GameState(), State::kPlaying);
}

TEST_F(GameModePausePlayerTest, TheModesPauseRestartsTheModeInProgressOnceItsDialogIsConfirmed)
{
    ASSERT_TRUE(StartToTheMenu());
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    ASSERT_NE(firstRun, nullptr);
    ASSERT_TRUE(PauseTheGuidedRun(firstRun));
    RunRecord* before = RunStats::get_Instance()->run;
    ASSERT_GT(before->distance, 0);

    // Declined, the mode and the pause stay as they were.
    ASSERT_EQ(NameAt(0.0f, -40.0f), "Mode Paused Restart Mode Button");
    Tap(0.0f, -40.0f);
    m_Game.RunFrames(30);
    ASSERT_TRUE(DialogBox::get_Instance()->visible);
    EXPECT_EQ(TextOf("Dialog Title"), "Classic") << "the mode's title";
    EXPECT_EQ(TextOf("Dialog Message"), "Start this mode again from its first goal?");
    const std::vector<std::string> faults = page_texts::FaultsUnder(nullptr);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
    EXPECT_EQ(NameAt(150.0f, -90.0f), "Dialog No") << "the dialog takes the touches over the pause";
    Tap(150.0f, -90.0f);
    m_Game.RunFrames(30);
    EXPECT_FALSE(DialogBox::get_Instance()->visible);
    EXPECT_EQ(GameState(), State::kModePaused);
    EXPECT_TRUE(firstRun->inProgress);
    EXPECT_EQ(RunStats::get_Instance()->run, before);

    // Confirmed, the run ends into the menu with the mode queued from its start, and the next run plays it.
    Tap(0.0f, -40.0f);
    m_Game.RunFrames(30);
    ASSERT_TRUE(DialogBox::get_Instance()->visible);
    EXPECT_EQ(TextOf("Dialog Yes Label"), "Restart");
    Tap(-150.0f, -90.0f);
    ASSERT_TRUE(RunUntilState(State::kMenu, 900));
    EXPECT_FALSE(DialogBox::get_Instance()->visible);
    firstRun = GameModeList::get_Instance()->GetByKind(0);
    EXPECT_TRUE(firstRun->queued);
    RideTheFirstRun(60, [] { return false; });
    ASSERT_EQ(GameState(), State::kPlaying);
    EXPECT_TRUE(firstRun->inProgress) << "the guided run again";
    EXPECT_EQ(firstRun->levelIndex, 0);
    EXPECT_LT(RunStats::get_Instance()->run->distance, before->distance) << "a new run";
}
}
}
