// The built game played from its menu through a run to its crash, by touches and keys through the real
// start-up and the player's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/InputScript.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using State = GameController::GameState;

int32_t GameState() { return GameController::GetStatics().state; }

class GamePlaythrough : public ManualMixingPlayerTest
{
protected:
    // Runs frames until the game is in the state (at most limit frames); the states entered are recorded.
    bool RunUntilState(int32_t state, int limit)
    {
        for (int i = 0; i < limit && GameState() != state; ++i)
            RunFrame();
        return GameState() == state;
    }
    void RunFrame(InputScript* script = nullptr)
    {
        script != nullptr ? m_Game.RunFrames(1, *script) : m_Game.RunFrames(1);
        if (m_States.empty() || m_States.back() != GameState())
            m_States.push_back(GameState());
    }
    // Plays the script's lines, frames counted from the next one.
    void Play(const std::string& lines, int frames)
    {
        std::string text, error;
        const int base = m_Game.FrameCount();
        size_t at = 0;
        while (at < lines.size())
        {
            const size_t end = lines.find('\n', at);
            const std::string line = lines.substr(at, end - at);
            at = end == std::string::npos ? lines.size() : end + 1;
            const size_t space = line.find(' ');
            text += std::to_string(base + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
        }
        InputScript script;
        ASSERT_TRUE(script.Parse(text, error)) << error;
        for (int i = 0; i < frames; ++i)
            RunFrame(&script);
    }
    // A tap at interface point (x, y): one unit a screen point from the centre of the 1280 x 720 screen.
    void Tap(float x, float y)
    {
        const std::string at = " 0 " + std::to_string(640.0f + x) + " " + std::to_string(360.0f - y);
        Play("1 touch began" + at + "\n2 touch ended" + at, 3);
    }

    std::vector<int32_t> m_States;
};

// The game as a player meets it: the menu's play button, a run with jumps to a crash on a landing
// with the board far over and the game-over controls.
TEST_F(GamePlaythrough, FromTheMenuThroughARunWithJumpsToItsCrash)
{
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    LogCapture log;
    ASSERT_TRUE(m_Game.Start());
    ASSERT_TRUE(RunUntilState(State::kMenu, 900));
    // A returning player: the guided first run (a run in which the rider cannot crash) is done.
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    ASSERT_NE(firstRun, nullptr);
    firstRun->SetUnlocked(1);
    firstRun->queued = false;
    m_Game.RunFrames(30);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";

    // The intro glides the rider in and lands it; a push off, then short jumps along the slope.
    PlayerController* player = PlayerController::get_Instance();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 600 && player->state != BoardState::Stopped && player->state != BoardState::Riding; ++i)
        RunFrame();
    for (int jump = 0; jump < 4 && GameState() == State::kPlaying; ++jump)
        Play("1 key down space\n3 key up space", 90);
    EXPECT_EQ(GameState(), State::kPlaying) << "short jumps land well";
    const float rodeTo = player->get_transform()->get_position().x;
    // A jump held into a flip that lands with the board far over crashes the run.
    for (int i = 0; i < 20 && GameState() == State::kPlaying; ++i)
        Play("1 key down space\n3 key up space\n12 key down space\n" + std::to_string(40 + 4 * i) + " key up space", 150);
    ASSERT_EQ(GameState(), State::kCrashed);
    RunStats* stats = RunStats::get_Instance();
    ASSERT_NE(stats, nullptr);
    EXPECT_GT(stats->run->distance, 20) << "the rider rode on from the start";
    EXPECT_GT(rodeTo, 30.0f);

    // The game-over controls show once the rider has come to rest; pressing them ends the run.
    GameObject* gameOver = nullptr;
    for (int i = 0; i < 600 && (gameOver = GameObject::Find(orrery::String::New("Game Over"))) == nullptr; ++i)
        RunFrame();
    ASSERT_NE(gameOver, nullptr);
    EXPECT_EQ(m_States, (std::vector<int32_t>{State::kNone, State::kTitle, State::kMenu, State::kPlaying, State::kCrashed}));
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException && entry.logType != kLogTypeAssert)
            << entry.message;
}
}
}
