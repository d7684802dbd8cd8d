// The end of a run as the player plays it: the crash panel's comment, its
// wait for the rider to settle, the game-over screen or the second-chance
// offer with its countdown, accepting it, and the results panel that the
// run's end shows with the run's score and distance.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/UI/CrashPanel.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/UI/Tests/RunEndPages.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Kits/UIKit/Panel.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/LogCapture.h"

namespace window_hud_test
{
namespace
{
using FenraEngine::GameObject;
using Game::CrashPanel;
using Game::GameController;
using Game::PlayerController;
using run_end_test::AddCrashPanel;
using run_end_test::AddResults;
using run_end_test::kResultDistanceY;
using run_end_test::kResultLineY;

// Each test builds a scene with Play, sets the player's data, brings the run to its end with
// Crash, and then advances frames while reading the panel, the game state and the labels found by
// name.
class CrashResultsPlayerTest : public testing::Test
{
protected:
    void SetUp() override { SoundMixer::SoundSystem::SetManualMixing(true); }
    void TearDown() override
    {
        if (m_Scene == nullptr)
            return;
        // The state and the time scale are global and outlive the scene, so a crashed state left
        // here would carry over into the next case.
        GameController::GetStatics().state = 0;
        GameController::GetStatics().previousState = 0;
        FenraEngine::Time::set_timeScale(1.0f);
        m_Scene.reset();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // A new scene each time: a table's cases each play their own.
    bool Play()
    {
        // SetUp has to follow TearDown here, because TearDown switches manual mixing off again and
        // the next scene needs it on.
        if (m_Scene != nullptr)
        {
            TearDown();
            SetUp();
        }
        m_Scene = std::make_unique<WindowHudScene>();
        const bool started = m_Scene->Start("", [](SceneDocument& scene, int64_t root, int64_t font) {
            // The board stays switched off (and out of the input's way in the other movement mode): only its rest
            // flag is read.
            const int64_t board = scene.NextID() + 2;
            scene.AddGameObject("Player", {R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BoardController", "m_Enabled": 0}})",
                                           SceneDocument::Script("PlayerController", R"("mode": 1, "board": )" + SceneDocument::Reference(board))});
            scene.AddGameObject("Dialog", {SceneDocument::Script("DialogBox")});
            AddResults(scene, root, font);
            AddCrashPanel(scene, root, font);
            return std::string();
        });
        // The scene's error is recorded here, and the false result lets the caller's ASSERT_TRUE
        // stop the test before it uses a missing player.
        if (!started)
        {
            ADD_FAILURE() << m_Scene->Error();
            return false;
        }
        m_Scene->RunFrames(2);
        m_Player = PlayerController::get_Instance();
        return m_Player != nullptr;
    }
    // A crash during play with the rider's second chances and its place.
    void Crash(bool groundRevive, bool gapRevive, bool overGap, float speed = 0.0f)
    {
        // The chances, the place and the speed are set before the state changes, so whatever the
        // crash sets off already sees them.
        m_Player->groundReviveAvailable = groundRevive;
        m_Player->gapReviveAvailable = gapRevive;
        m_Player->overGap = overGap;
        m_Player->speed = speed;
        // Written directly rather than through SetState, so that the crash below is a change out
        // of play whatever the state was before.
        GameController::GetStatics().state = GameController::kPlaying;
        GameController::get_Instance()->SetState(GameController::kCrashed, -1.0f);
        m_Scene->RunFrames(1);
    }
    // The tests read a null result as "not shown". TextOf goes straight through the pointer, so it
    // may be used only for objects that are present.
    static GameObject* Find(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static CrashPanel* Panel() { return CrashPanel::get_Instance(); }
    static std::string TextOf(const char* name) { return Utf8(Find(name)->GetComponent<FenraUI::Label>()->text); }
    static int32_t State() { return GameController::GetStatics().state; }
    static Game::PlayerData* Data() { return Game::RunStats::GetData(); }
    // Frames until the panel's offer runs (or the seconds pass); the seconds that took.
    float RunUntilOffer(float seconds)
    {
        // Returns 0 when the offer is already running. When it never starts, the loop gives up and
        // the result is at least `seconds`, so callers check offerRunning or an upper bound
        // afterwards.
        const float start = FenraEngine::Time::get_unscaledTime();
        while (!Panel()->offerRunning && FenraEngine::Time::get_unscaledTime() - start < seconds)
            m_Scene->RunFrames(1);
        return FenraEngine::Time::get_unscaledTime() - start;
    }

    std::unique_ptr<WindowHudScene> m_Scene;
    // Belongs to the scene and is fetched again by each successful Play; a pointer kept from an
    // earlier case is no longer valid.
    PlayerController* m_Player = nullptr;
};

TEST_F(CrashResultsPlayerTest, AnOfferThatRunsOutEndsTheRunAndTheResultsShowTheRunsScoreAndDistance)
{
    ASSERT_TRUE(Play());
    // The expected score comes from these two values: 1234 of distance plus 4321 points gives
    // 5,555.
    Game::ScoreManager::get_Instance()->runPoints = 4321;
    Game::RunStats::get_Instance()->run->distance = 1234;
    Data()->*Game::PlayerData::kGroundRevives = 2;
    m_Scene->RunFrames(2);
    // The empty band is the baseline: the lit pixels counted at the end must then come from the
    // results panel.
    EXPECT_EQ(m_Scene->LitInBand(kResultLineY), 0) << "no results during the run";

    Crash(true, false, false);
    ASSERT_NE(Panel(), nullptr) << "the crash page shows the panel";
    EXPECT_FALSE(Find("Hidden At Start"));
    RunUntilOffer(2.0f);
    ASSERT_TRUE(Panel()->offerRunning);
    EXPECT_EQ(Panel()->offerKind, CrashPanel::kGroundOffer);
    EXPECT_EQ(TextOf("Offer Title"), "GROUND CHANCE");
    EXPECT_EQ(TextOf("Offer Count"), "2");
    EXPECT_EQ(TextOf("Offer Remaining"), "1");
    EXPECT_TRUE(Find("Counter"));
    FenraEngine::Collider2D* offerButton = Find("Offer Button")->GetComponent<FenraEngine::Collider2D>();
    EXPECT_TRUE(offerButton->get_enabled());

    m_Scene->RunForReal(2.5f);
    const float alpha = Find("Countdown Bar")->GetComponent<FenraUI::Label>()->get_alpha();
    // The bar is compared with the panel's own timer. The wider bounds below also prove that the
    // time really runs: a countdown of 5 s would stand at 0.5 after 2.5 s.
    EXPECT_NEAR(alpha, Panel()->offerTimer / Panel()->offerTime, 1e-4f);
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.7f) << "the countdown bar fades with the offer's time";
    EXPECT_EQ(State(), GameController::kCrashed);

    m_Scene->RunForReal(2.7f);
    EXPECT_TRUE(Panel()->resolved);
    // The crash page may have hidden its panel by now: the collider is held from before.
    EXPECT_FALSE(offerButton->get_enabled());
    EXPECT_EQ(State(), GameController::kRunOver) << "the goal review without goals to show turns into the run's end";
    EXPECT_EQ(Data()->*Game::PlayerData::kGroundRevives, 2) << "running out costs nothing";
    m_Scene->RunForReal(0.3f);
    EXPECT_EQ(TextOf("Result Line"), "SCORE 5,555") << "distance plus the banked points";
    EXPECT_EQ(TextOf("Run Distance"), "1,234 M");
    EXPECT_GT(m_Scene->LitInBand(kResultLineY), 50) << "the score is drawn on the results panel";
    EXPECT_GT(m_Scene->LitInBand(kResultDistanceY), 50) << "and the distance below it";
}

TEST_F(CrashResultsPlayerTest, WithoutAMatchingSecondChanceTheGameOverControlsFadeIn)
{
    // A crash over a gap with only the ground revive, and one with none at all.
    for (bool groundRevive : {true, false})
    {
        SCOPED_TRACE(groundRevive);
        ASSERT_TRUE(Play());
        // The crash is over a gap and the gap revive is missing in both cases, so a ground revive
        // alone must not bring up an offer.
        Crash(groundRevive, false, true);
        m_Scene->RunForReal(1.0f);
        EXPECT_EQ(Panel()->offerKind, CrashPanel::kNoOffer);
        EXPECT_FALSE(Panel()->offerRunning);
        EXPECT_FALSE(Find("Offer"));
        EXPECT_FALSE(Find("Counter"));
        ASSERT_TRUE(Find("Game Over"));
        EXPECT_NEAR(Find("Game Over")->GetComponent<FenraUI::Panel>()->get_alpha(), 1.0f, 0.01f) << "faded in over 0.3 s";
        // Longer than the 5.2 s within which the first test's offer runs out, so a hidden
        // countdown would have ended the run by now.
        m_Scene->RunForReal(6.0f);
        EXPECT_EQ(State(), GameController::kCrashed) << "no countdown ends the run";
    }
}

TEST_F(CrashResultsPlayerTest, TheOfferWaitsForTheRiderToSlowDownForAtMostFiveSeconds)
{
    struct Case
    {
        const char* name;
        float speed;
        int32_t state;
        bool resting;
        // Bounds in seconds for the wait. Less the 0.3 s lead, the short cases leave 0.65 to 0.85
        // s and the long ones 4.95 to 5.15 s, which brackets the five-second limit. The two cases
        // at speed 20 differ only in the resting board, and the last one shows that speed 0 does
        // not end the wait while the rider's state is 6.
        float earliest, latest;
    };
    // The press button's 0.3 s lead is part of each span.
    const Case cases[] = {
        {"slow on the ground", 2.0f, 0, false, 0.95f, 1.15f},
        {"resting board while still moving", 20.0f, 0, true, 0.95f, 1.15f},
        {"sliding fast", 20.0f, 0, false, 5.25f, 5.45f},
        {"still tumbling", 0.0f, 6, false, 5.25f, 5.45f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Play());
        m_Player->state = c.state;
        // Also proves that the reference written into the scene by id reached the board.
        ASSERT_NE(m_Player->board, nullptr);
        m_Player->board->resting = c.resting;
        Crash(true, false, false, c.speed);
        // The limit of 7 s lies above the largest `latest`, so an offer that never starts fails
        // the upper bound.
        const float waited = RunUntilOffer(7.0f);
        EXPECT_GE(waited, c.earliest);
        EXPECT_LE(waited, c.latest);
    }
}

TEST_F(CrashResultsPlayerTest, AcceptingAnOfferSpendsItsConsumableOnceAndResumesThePlayAfterTheAcceptButton)
{
    struct Case
    {
        const char* name;
        bool overGap;
        int32_t Game::PlayerData::*count;
        bool revived;
    };
    const Case cases[] = {{"on the ground", false, Game::PlayerData::kGroundRevives, false},
                          {"out of a gap", true, Game::PlayerData::kGapRevives, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Play());
        Data()->*c.count = 3;
        // Only the chance that fits the place is given: the ground case passes true, false, false
        // and the gap case false, true, true.
        Crash(!c.overGap, c.overGap, c.overGap);
        RunUntilOffer(2.0f);
        ASSERT_TRUE(Panel()->offerRunning);
        Panel()->AcceptOffer();
        EXPECT_EQ(Data()->*c.count, 2);
        EXPECT_FALSE(c.overGap ? m_Player->gapReviveAvailable : m_Player->groundReviveAvailable);
        EXPECT_EQ(Game::GameHUD::get_Instance()->resumeOnStart, !c.overGap) << "a ground revive resumes through the HUD";
        EXPECT_FALSE(Find("Offer Button")->GetComponent<FenraEngine::Collider2D>()->get_enabled());

        // A second answer, either way, changes nothing.
        Panel()->AcceptOffer();
        Panel()->Decline();
        EXPECT_EQ(Data()->*c.count, 2);
        // The two waits bracket the 1.5 s until play resumes: still crashed after 1.4 s, playing
        // after 1.6 s. The respawn is counted only after that, and only for the gap.
        m_Scene->RunForReal(1.4f);
        EXPECT_EQ(State(), GameController::kCrashed) << "the play resumes the accept button's 0.5 s and a second later";
        EXPECT_EQ(m_Player->respawns, 0);
        m_Scene->RunForReal(0.2f);
        EXPECT_EQ(State(), GameController::kPlaying);
        EXPECT_EQ(m_Player->respawns, c.revived ? 1 : 0);
    }
}

TEST_F(CrashResultsPlayerTest, TheCountdownStandsStillWhileTheDialogIsShownAndARunOutOfferCannotBeAccepted)
{
    ASSERT_TRUE(Play());
    Data()->*Game::PlayerData::kGroundRevives = 1;
    Crash(true, false, false);
    RunUntilOffer(2.0f);
    ASSERT_TRUE(Panel()->offerRunning);
    // Part of the countdown is used up first, so the dialog has to stop a running timer and not
    // merely delay its start.
    m_Scene->RunForReal(1.0f);
    Game::DialogBox::get_Instance()->visible = true;
    const float left = Panel()->offerTimer;
    // Six seconds would outlast the whole offer, so the run can still be crashed only if the timer
    // stands still.
    m_Scene->RunForReal(6.0f);
    EXPECT_FLOAT_EQ(Panel()->offerTimer, left);
    EXPECT_EQ(State(), GameController::kCrashed);

    Game::DialogBox::get_Instance()->visible = false;
    // Checks that the countdown goes on from where it stopped: with 4 s left, the run is still
    // crashed after 3.9 s and over after 4.1 s.
    m_Scene->RunForReal(left - 0.1f);
    EXPECT_EQ(State(), GameController::kCrashed);
    m_Scene->RunForReal(0.2f);
    EXPECT_EQ(State(), GameController::kRunOver);
    Panel()->AcceptOffer();
    EXPECT_EQ(Data()->*Game::PlayerData::kGroundRevives, 1) << "too late: nothing is spent";
    EXPECT_TRUE(m_Player->groundReviveAvailable);
}

TEST_F(CrashResultsPlayerTest, TheCommentLineShowsATextOfTheLastEntryNamedByTheEvent)
{
    ASSERT_TRUE(Play());
    Crash(false, false, false);
    struct Case
    {
        const char* eventName;
        const char* shown;
        bool error;
    };
    // The order matters, because all cases share one scene and the panel keeps its text: the last
    // three expect the "WALL B" that the second one set.
    const Case cases[] = {
        {"Flip", "FLIP A", false},
        {"Wall", "WALL B", false},  // two entries of the name: the last one wins
        {"Nope", "WALL B", false},  // no entry: unchanged
        {"Empty", "WALL B", true},  // an entry without texts: unchanged, an error
        {"flip", "WALL B", false},  // names compare exactly
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eventName);
        // Created anew for each case, so the count below covers only this call of SetQuip.
        LogCapture errors(Game::results_texts::kQuipWithoutTexts);
        Panel()->SetQuip(orrery::String::New(c.eventName));
        EXPECT_EQ(TextOf("Quip"), c.shown);
        EXPECT_EQ(errors.GetEntries().size(), c.error ? 1u : 0u);
    }
    EXPECT_FLOAT_EQ(Find("Quip")->GetComponent<FenraUI::Label>()->get_alpha(), 1.0f);
}
}
}
