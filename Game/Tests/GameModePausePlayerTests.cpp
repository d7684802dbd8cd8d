// A game mode's pause page in the built game, through the real start-up and the player's frame: its end-mode button
// finishes the mode in progress (the guided first run), and the run resumed goes on without it.
#include <gtest/gtest.h>

#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Kits/UIKit/EventCamera.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

class GameModePausePlayerTest : public PlayedGameTest
{
};

TEST_F(GameModePausePlayerTest, TheModesPauseEndsTheModeInProgressAndTheRunGoesOn)
{
    ASSERT_TRUE(StartToTheMenu());
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    ASSERT_NE(firstRun, nullptr);
    RideTheFirstRun(120, [] { return false; });
    ASSERT_EQ(GameState(), State::kPlaying);
    ASSERT_TRUE(firstRun->inProgress) << "a new player's run is the guided first run";
    Play("1 key down escape\n3 key up escape", 40);
    ASSERT_EQ(GameState(), State::kModePaused);
    FenraEngine::GameObject* hit = FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f, 380.0f));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->get_name()->ToUtf8(), "Mode Paused End Mode Button");
    Tap(0.0f, 20.0f);
    EXPECT_FALSE(firstRun->inProgress) << "the mode is finished";
    EXPECT_EQ(GameModeList::get_Instance()->GetInProgress(), nullptr);
    EXPECT_EQ(GameState(), State::kModePaused) << "still paused";
    Tap(0.0f, -100.0f);
    EXPECT_EQ(GameState(), State::kPlaying) << "resumed without the mode";
    m_Game.RunFrames(60);
    EXPECT_EQ(GameState(), State::kPlaying);
}
}
}
