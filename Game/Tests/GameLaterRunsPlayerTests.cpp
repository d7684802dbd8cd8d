// A new player's session of runs one after another, played through the built game: hops every 1.1 to 1.4 s, long
// holds through flips and pauses in the air, as the guided first run taught; the pages between runs answered as a
// player answers them. The runs after the first ride past the first humps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreEvent.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/WingsuitController.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Player/RiderKinds.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/Localization.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupPage.h"
#include "Kits/UIKit/EventCamera.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

class GameLaterRunsPlayerTest : public PlayedGameTest
{
protected:
    // Frames of play without moving on after which a rider counts as stalled (5 s, pauses included).
    static constexpr int kStallFrames = 300;


    // One frame with the script's lines (frames counted from this one).
    void FrameWith(const char* lines)
    {
        InputScript script = ScriptFromTheNextFrame(lines);
        RunFrame(&script);
    }

    // The ways a player goes on from a page that waits, one for each run in turn: a tap away from the page's
    // controls, space, Return and a controller's A.
    void AnswerTheWaitingPage(size_t run)
    {
        switch (run % 4)
        {
        case 0: Tap(-450.0f, 250.0f); break;
        case 1: Play("1 key down space\n3 key up space", 4); break;
        case 2: Play("1 key down return\n3 key up return", 4); break;
        default: Play("1 controller 0 a 1\n3 controller 0 a 0", 4); break;
        }
    }

    // Plays the frames as the session's player and returns the distance of each run that ended on the way: in a
    // run, a hop every 1.1 to 1.4 s, every fifth press held through a flip and every seventh a pause in the air; on
    // the pages between runs, a tap or a key every 0.75 s (on the menu, a tap on its play button) and Return on a dialog's button.
    // A run whose rider stays within a unit of one spot for 5 s of play is counted in stalls.
    std::vector<int32_t> PlayASessionOfRuns(int frames, int& stalls, const std::function<bool()>& done = [] { return false; })
    {
        std::vector<int32_t> distances;
        int32_t lastState = GameState();
        int untilNextPress = 70, holdLeft = 0, presses = 0, waited = 0, stillFrames = 0;
        float stillX = 0.0f;
        stalls = 0;
        for (int frame = 0; frame < frames && !done(); ++frame)
        {
            const int32_t state = GameState();
            if (PlayerController* player = PlayerController::get_Instance(); state == State::kPlaying && player != nullptr)
            {
                const float x = player->get_transform()->get_position().x;
                if (std::fabs(x - stillX) > 1.0f)
                    stillX = x, stillFrames = 0;
                else if (++stillFrames == kStallFrames)
                    ++stalls;
            }
            else
                stillFrames = 0;
            if (state != lastState)
            {
                if (lastState == State::kPlaying && state == State::kCrashed)
                    distances.push_back(RunStats::get_Instance()->run->distance);
                lastState = state;
                waited = 0;
            }
            ++waited;
            DialogBox* dialog = DialogBox::get_Instance();
            if (dialog != nullptr && dialog->root->get_activeInHierarchy())
            {
                if (waited % 40 == 0)
                {
                    FenraUI::EventCamera::SetSelection(dialog->singleButton->get_activeInHierarchy()
                                                           ? dialog->singleButton
                                                           : dialog->pairButtonB);
                    Play("1 key down return\n2 key up return", 3);
                }
                else
                    RunFrame();
                continue;
            }
            if (state != State::kPlaying)
            {
                // A press held as the run ended is let go.
                if (holdLeft > 0)
                {
                    holdLeft = 0;
                    FrameWith("1 key up space");
                    continue;
                }
                if (waited % 45 != 0)
                    RunFrame();
                else if (state == State::kMenu)
                    Tap(0.0f, -150.0f);
                else
                    AnswerTheWaitingPage(distances.size());
                continue;
            }
            if (holdLeft > 0)
                --holdLeft == 0 ? FrameWith("1 key up space") : RunFrame();
            else if (--untilNextPress > 0)
                RunFrame();
            else
            {
                ++presses;
                untilNextPress = 66 + (presses * 7) % 19;
                if (presses % 7 == 0)
                {
                    Play("1 key down escape\n2 key up escape", 60);
                    Play("1 key down escape\n2 key up escape", 3);
                    continue;
                }
                holdLeft = presses % 5 == 0 ? 45 : 6;
                FrameWith("1 key down space");
            }
        }
        return distances;
    }
};

// Thirty thousand frames (eight minutes of play) of runs one after another: at least five runs end, and those after
// the guided first run ride past the first humps, ramps and drops (a median of 200 m or more, where a hop off the
// first hump used to end every run at 68 m);
// the pages after each run go on at each way of answering; the flips landed complete the first level's goals.
TEST_F(GameLaterRunsPlayerTest, RunsAfterTheFirstRidePastTheFirstHumps)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    int stalls = 0;
    std::vector<int32_t> distances = PlayASessionOfRuns(30000, stalls);
    std::string list;
    for (const int32_t distance : distances)
        list += std::to_string(distance) + " ";
    ASSERT_GE(distances.size(), 5u) << list;
    EXPECT_EQ(stalls, 0) << "every run ends on the crash page, none with its rider standing still in play";
    EXPECT_GT(GoalManager::get_Instance()->currentLevel, 0) << "the first level's goals, flips landed among them, are done";
    std::vector<int32_t> later(distances.begin() + 1, distances.end());
    std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
    EXPECT_GE(later[later.size() / 2], 200) << list;
}

// In the guided first run a crash stops the rider and a hint says what to do; a player who taps the hint away,
// pushes off and holds through a flip crashes again before riding on: that stop shows the hint again.
TEST_F(GameLaterRunsPlayerTest, AStopOfTheGuidedRunStraightAfterThePushShowsItsHintAgain)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    PlayerController* player = PlayerController::get_Instance();
    auto crashUntilTheHint = [&] {
        for (int jump = 0; jump < 20 && OpenPopup() == nullptr; ++jump)
        {
            for (int i = 0; i < 300 && (OpenPopup() != nullptr || player->state != BoardState::Riding); ++i)
                RunFrame();
            Play(kLongHeldJump, 72);
            for (int i = 0; i < 240 && OpenPopup() == nullptr; ++i)
                RunFrame();
        }
        return OpenPopup() != nullptr;
    };
    // The first run's start hint, then a stop's hint; presses held through a flip take the hint away and push
    // off into a crash before the rider rides (a player who rides on in between tries again).
    for (int i = 0; i < 600 && (OpenPopup() != nullptr || player->state != BoardState::Riding); ++i)
        RunFrame();
    bool crashedAfterThePush = false;
    for (int attempt = 0; attempt < 6 && !crashedAfterThePush; ++attempt)
    {
        ASSERT_TRUE(crashUntilTheHint()) << "a stop shows its hint";
        bool rode = false, pushed = false;
        for (int press = 0; press < 4 && !rode && !(pushed && player->state == BoardState::Stopped); ++press)
        {
            FrameWith("1 key down space");
            for (int i = 0; i < 80; ++i, RunFrame())
                pushed = pushed || (OpenPopup() == nullptr && player->state != BoardState::Stopped);
            FrameWith("1 key up space");
            for (int i = 0; i < 120 && player->state != BoardState::Stopped; ++i, RunFrame())
                rode = rode || player->state == BoardState::Riding;
        }
        crashedAfterThePush = pushed && !rode && player->state == BoardState::Stopped;
    }
    ASSERT_TRUE(crashedAfterThePush) << "stopped again before riding";
    for (int i = 0; i < 300 && OpenPopup() == nullptr; ++i)
        RunFrame();
    EXPECT_NE(OpenPopup(), nullptr) << "the second stop shows the hint too";
}

// The guided first run's hint says what the controls do, and they do it: a tap jumps, a press held in the air turns
// the rider over, and letting go ends the turn.
TEST_F(GameLaterRunsPlayerTest, TheFirstRunsHintTeachesTheControlsAsTheyAct)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    Tap(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    PopupPage* hint = OpenPopup();
    for (int i = 0; i < 30 && hint == nullptr; ++i, hint = OpenPopup())
        RunFrame();
    ASSERT_NE(hint, nullptr) << "the first run's hint shows";
    EXPECT_EQ(hint->title->get_text()->ToUtf8(), "Tap to jump");
    EXPECT_EQ(hint->body->get_text()->ToUtf8(), "Hold in the air to turn over; let go to land.");
    PlayerController* player = PlayerController::get_Instance();
    for (int i = 0; i < 900 && (OpenPopup() != nullptr || player->state != BoardState::Riding); ++i)
        RunFrame();
    ASSERT_EQ(player->state, BoardState::Riding);

    Play("1 key down space\n3 key up space", 12);
    EXPECT_EQ(player->state, BoardState::Airborne) << "a tap jumps";
    FrameWith("1 key down space");
    const float before = player->boardAngle;
    Play("", 12);
    EXPECT_EQ(player->state, BoardState::Flipping) << "held in the air, the rider turns over";
    EXPECT_GT(std::abs(FenraEngine::Mathf::DeltaAngle(before, player->boardAngle)), 45.0f);
    FrameWith("1 key up space");
    RunFrame();
    EXPECT_EQ(player->state, BoardState::Airborne) << "let go, the turn ends";
}

// The built rider names each of its tricks: a low first flip, the second, third and fourth flips of a jump and a
// kicker each score an event of their own, with a label of their own; the wingsuit scores and counts its low flying
// and the objects it catches.
TEST_F(GameLaterRunsPlayerTest, TheRidersTricksEachScoreAnEventOfTheirOwn)
{
    ASSERT_TRUE(StartToTheMenu());
    PlayerController* player = PlayerController::get_Instance();
    BoardController* board = player->board;
    std::set<std::string> labels;
    for (ScoreEvent* event : {board->lowRotationEvent, board->rotationEvent, board->doubleRotationEvent,
                              board->tripleRotationEvent, board->quadRotationEvent, board->kickerEvent})
    {
        ASSERT_NE(event, nullptr);
        const std::string label = Localization::Localize(event->labelKey)->ToUtf8();
        EXPECT_FALSE(label.empty());
        EXPECT_NE(label, event->labelKey->ToUtf8()) << "the label is localized";
        labels.insert(label);
    }
    EXPECT_EQ(labels.size(), 6u) << "six tricks, six labels";
    WingsuitController* suit = player->get_gameObject()->GetComponent<WingsuitController>();
    ASSERT_NE(suit, nullptr);
    EXPECT_NE(suit->collectEvent, nullptr);
    EXPECT_NE(suit->lowFlyEvent, nullptr);
    ASSERT_NE(suit->lowFlyCounter, nullptr);
    ASSERT_NE(suit->collectCounter, nullptr);
    EXPECT_NE(suit->lowFlyCounter->kind, suit->collectCounter->kind);
    EXPECT_NE(suit->lowFlyCounter->kind, suit->distanceCounter->kind);
}

// A player who bought the wingsuit and hops and holds as the first run taught charges it within the first runs: the
// boost gauge's glow shows the charge left and the gauge takes presses only while the suit is charged; Backspace
// opens the suit, a glide held in pulses goes on, and a tap on the gauge opens the suit too.
TEST_F(GameLaterRunsPlayerTest, ABoughtWingsuitChargesInTheFirstRunsShowsItsChargeAndOpensByItsKeyAndTheGauge)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    RunStats::GetData()->wingsuitUnlocked = 1;
    auto chargedOnTheBoard = [] {
        PlayerController* player = PlayerController::get_Instance();
        return GameState() == State::kPlaying && player != nullptr && player->wingsuitCharged &&
               player->mode == PlayerController::kRiding && player->state == BoardState::Riding;
    };
    int stalls = 0;
    const std::vector<int32_t> ended = PlayASessionOfRuns(9000, stalls, chargedOnTheBoard);
    ASSERT_TRUE(chargedOnTheBoard()) << ended.size() << " runs ended uncharged";
    EXPECT_LE(ended.size(), 3u) << "charged within the first runs";
    PlayerController* player = PlayerController::get_Instance();
    GameHUD* hud = GameHUD::get_Instance();
    ASSERT_NE(hud->boostButtonCollider, nullptr);
    ASSERT_NE(hud->boostMeter, nullptr);
    m_Game.RunFrames(10);
    EXPECT_TRUE(hud->boostButtonCollider->get_enabled()) << "the charged gauge takes the press";
    const float charge = player->GetWingsuitCharge();
    EXPECT_GT(charge, 0.0f);
    EXPECT_NEAR(hud->boostMeter->get_alpha(), hud->boostMeterScale * charge, 0.05f) << "the glow shows the charge";

    Play("1 key down backspace\n3 key up backspace", 30);
    EXPECT_EQ(player->mode, PlayerController::kWingsuit) << "Backspace opens the charged suit";
    EXPECT_EQ(player->state, BoardState::Gliding);
    // Held in pulses (the hold turns the flight upward), the glide goes on; space stays the rider's, pressing no HUD
    // control (the charged gauge would close the suit).
    int glide = 30;
    for (; glide < 900 && player->mode == PlayerController::kWingsuit; glide += 24)
        Play("1 key down space\n13 key up space", 24);
    EXPECT_GE(glide, 120) << "frames of a held glide";
    for (int i = 0; i < 900 && player->mode == PlayerController::kWingsuit; ++i)
        RunFrame();
    ASSERT_EQ(player->mode, PlayerController::kRiding) << "the glide ends on the board";

    for (int i = 0; i < 900 && GameState() == State::kPlaying && !chargedOnTheBoard(); ++i)
        RunFrame();
    ASSERT_TRUE(chargedOnTheBoard());
    ASSERT_EQ(WaitUnder(-476.0f, -318.0f, "Boost Frame", 1), "Boost Frame");
    Tap(-476.0f, -318.0f);
    for (int i = 0; i < 30 && player->mode == PlayerController::kRiding; ++i)
        RunFrame();
    EXPECT_EQ(player->mode, PlayerController::kWingsuit) << "a tap on the charged gauge opens the suit";

    // Uncharged, the gauge takes no press: a tap there is the rider's jump.
    player->wingsuitCharged = false;
    player->wingsuitUnlocked = false;
    RunFrame();
    EXPECT_FALSE(hud->boostButtonCollider->get_enabled());
}
}
}
