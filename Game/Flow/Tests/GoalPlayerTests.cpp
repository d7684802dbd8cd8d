// Goals and the goal manager in scenes played by the real player: the tick
// every 0.5 s of play, score-event sequences and combos, windows, triggers,
// the saved state and the advance to the next level.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Flow/Tests/GoalTestScene.h"
#include "Game/Player/CharacterSet.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/GameHUD.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

// Run-scope kind 13: the run record's stat13.
const char* const kStat13 = R"("kind": 0, "stat": {"scope": 0, "kind": 13, "lastValue": -1})";

using GoalManagerPlayerTest = GoalPlayerFixture;

// The run covers a whole set: the three goals of level 0 complete by three different routes, the
// manager advances, the tick is timed on the goal of level 1, and the advance past that last level
// finishes the set. The steps depend on each other, because AdvanceIfComplete moves on only when
// the current level is done.
TEST_F(GoalManagerPlayerTest, AScriptedRunCompletesTheLevelsGoalsAtTheTickAndInSequenceOrderThenAdvances)
{
    ASSERT_TRUE(Play({{{std::string(kStat13) + R"(, "requiredAmount": 3)",
                        R"("kind": 1, "countOnCombo": 0, "sequence": {"entries": [
                            {"scoreEvent": $A, "step": 0, "ordered": 1}, {"scoreEvent": $B, "step": 1, "ordered": 1}]})",
                        R"("kind": 1, "minComboMultiplier": 3, "minComboPoints": 500)"}},
                      {{R"("kind": 1)"}}}));
    Goal* stat = GoalAt(0, 0);
    Goal* sequence = GoalAt(0, 1);
    Goal* combo = GoalAt(0, 2);
    // The indices are level, goal and sequence entry, so these are the events that $A and $B stand
    // for in the second goal.
    ScoreEvent* a = Event(0, 1, 0);
    ScoreEvent* b = Event(0, 1, 1);

    Run()->stat13 = 3;
    EXPECT_FALSE(stat->complete) << "a stat is read at the tick, not at once";
    // The wait is a little longer than the 0.5 s between ticks, so one is certain to read the
    // stat.
    RunFor(0.6f);
    EXPECT_TRUE(stat->complete);
    EXPECT_EQ(stat->progress, 3);

    RaiseScoreEvent(b);
    RaiseScoreEvent(a);
    RaiseCombo(false, 0, 0);
    // After the ignored B, the A was accepted as step 0. Had the end of the combo kept that step,
    // this B would complete the sequence; it is ignored because A is due again.
    RaiseScoreEvent(b);
    EXPECT_EQ(sequence->progress, 0) << "B before A is ignored, and the combo's end starts the sequence again";
    RaiseScoreEvent(a);
    RaiseScoreEvent(b);
    EXPECT_TRUE(sequence->complete) << "A then B, in one combo";

    // 900 points are well over the minimum of 500, so the multiplier alone rejects this combo.
    // Both minimums have to be met.
    RaiseCombo(true, 2, 900);
    RaiseCombo(false, 0, 0);
    EXPECT_EQ(combo->progress, 0) << "x2 is below the minimum; a dropped combo never counts";
    // Both values equal their minimum exactly, which shows that the limits are inclusive.
    RaiseCombo(true, 3, 500);
    EXPECT_TRUE(combo->complete);

    EXPECT_EQ(Run()->goalsCompleted, 3);
    // The wait covers two announcements of three seconds each plus half a second, so the banner
    // has reached the third goal's text.
    RunFor(2.0f * 3.0f + 0.5f);
    EXPECT_EQ(GameHUD::get_Instance()->banner->label->text->ToUtf8(), "L0G2")
        << "each completion is announced on the HUD's banner in turn; the title falls back to the name";
    EXPECT_TRUE(m_Manager->HasCompletionToShow());
    EXPECT_EQ(m_Manager->GetOverallProgress(), 3);

    ASSERT_TRUE(m_Manager->AdvanceIfComplete());
    EXPECT_EQ(m_Manager->currentLevel, 1);
    Goal* next = GoalAt(1, 0);
    EXPECT_FALSE(m_Manager->HasCompletionToShow());
    EXPECT_EQ(next->activeTime, 0.0f);
    std::vector<float> tickTimes;
    // The loop goes one frame at a time and notes the game time whenever activeTime has moved.
    // Four ticks give three intervals to check.
    for (float seen = 0.0f; tickTimes.size() < 4; m_Game.RunFrames(1))
        if (next->activeTime != seen)
        {
            EXPECT_FLOAT_EQ(next->activeTime - seen, 0.5f);
            seen = next->activeTime;
            tickTimes.push_back(FenraEngine::Time::get_time());
        }
    // A tick adds exactly 0.5 to activeTime, but it can only happen on a frame, so the measured
    // distance between ticks varies by up to about a frame and needs the tolerance.
    for (size_t i = 1; i < tickTimes.size(); ++i)
        EXPECT_NEAR(tickTimes[i] - tickTimes[i - 1], 0.5f, 0.05f) << "a tick every 0.5 s of game time";
    GameController::GetStatics().state = State::kMenu;
    const float before = next->activeTime;
    RunFor(1.0f);
    EXPECT_EQ(next->activeTime, before) << "no tick outside play";
    // The advance is refused because the goal is still open, not because of the menu state: after
    // Complete it succeeds below in the same state.
    EXPECT_FALSE(m_Manager->AdvanceIfComplete());

    next->Complete();
    EXPECT_TRUE(m_Manager->AdvanceIfComplete());
    EXPECT_TRUE(m_Manager->IsSetFinished());
    EXPECT_EQ(m_Manager->GetCurrentLevel(), nullptr);
    // The second level holds a single goal, yet a finished set counts three for each level: 2 x 3
    // = 6.
    EXPECT_EQ(m_Manager->GetOverallProgress(), 6) << "3 x the number of levels";
}

TEST_F(GoalManagerPlayerTest, StatGoalsCountAbsoluteValuesDeltasWhileTheRequirementsHoldOrDropWhenUnbroken)
{
    const std::string speed = R"("requirements": [{"kind": 2, "speedMin": 10, "speedMax": 20}], "requiredAmount": 50)";
    ASSERT_TRUE(Play({{{std::string(kStat13) + R"(, "requiredAmount": 50)", std::string(kStat13) + ", " + speed,
                        std::string(kStat13) + ", " + speed + R"(, "scope": 0)"}}}));
    // The test calls Prepare and Tick itself and runs no frames between them, so the speed and the
    // counter stay exactly as written for each tick.
    m_Manager->PrepareCurrentLevel();
    Run()->stat13 = 4;
    Player()->speed = 15.0f;
    m_Manager->Tick();
    // The counter gains 2 more while the speed of 5 is outside 10 to 20. The plain goal reads the
    // total of 6, the second skips this gain and keeps its 4, and the third loses its 4 again.
    Run()->stat13 = 6;
    Player()->speed = 5.0f;
    m_Manager->Tick();
    EXPECT_EQ(GoalAt(0, 0)->progress, 6) << "the counter's absolute value";
    EXPECT_EQ(GoalAt(0, 1)->progress, 4) << "only the 4 gained while the speed held";
    EXPECT_EQ(GoalAt(0, 2)->progress, 0) << "unbroken: the failing requirement drops it";
}

TEST_F(GoalManagerPlayerTest, ATimeWindowEndsWithTheProgressAtZeroAndTheNextProgressOpensANewOne)
{
    ASSERT_TRUE(Play({{{R"("kind": 1, "countOnCombo": 0, "requiredAmount": 3, "timeWindow": 10,
                          "sequence": {"entries": [{"scoreEvent": $A}]})"}}}));
    ScoreEvent* a = Event(0, 0, 0);
    Goal* goal = GoalAt(0, 0);
    RaiseScoreEvent(a);
    EXPECT_EQ(goal->progress, 1);
    EXPECT_FLOAT_EQ(goal->timeLeft, 10.0f);
    // The window lasts 10 s and the manager ticks every 0.5 s, so the extra half second leaves
    // room for the tick that ends it.
    RunFor(10.5f);
    EXPECT_EQ(goal->progress, 0) << "the window ran out";
    RaiseScoreEvent(a);
    EXPECT_EQ(goal->progress, 1);
    EXPECT_FLOAT_EQ(goal->timeLeft, 10.0f) << "a new window";
    RunFor(5.0f);
    RaiseScoreEvent(a);
    RaiseScoreEvent(a);
    EXPECT_TRUE(goal->complete) << "3 within 10 s";
    // 5 s and 6 s make 11 s since the second window opened. A window still running would have
    // ended by now and put the progress back to 0.
    RunFor(6.0f);
    EXPECT_EQ(goal->progress, 3) << "the window stopped with the completion";
}

TEST_F(GoalManagerPlayerTest, SavedSlotsRestoreTheLevelAndTheAlternateListRaisesTheCoins)
{
    ASSERT_TRUE(Play({{{kStat13, std::string(kStat13) + R"(, "scope": 2)", kStat13}}, {{kStat13}}},
                     R"("alternateSetEnabled": 1, "alternateLevels": [])"));
    PlayerData* data = RunStats::GetData();
    GoalAt(0, 0)->complete = true;
    GoalAt(0, 0)->completionShown = true;
    GoalAt(0, 1)->progress = 4;
    m_Manager->SaveProgress();
    // A completion that has been shown is saved as -2, a negative value that cannot be mistaken
    // for an amount of progress such as the 4 in the next slot.
    EXPECT_EQ(data->goalProgress0, -2);
    EXPECT_EQ(data->goalProgress1, 4);
    EXPECT_EQ(data->goalProgress2, 0);

    // The goals are cleared first, so whatever they hold after LoadProgress must come from the
    // saved slots.
    m_Manager->ResetAllLevels();
    EXPECT_FALSE(GoalAt(0, 0)->complete);
    // The flag picks the list: with 1 the normal levels load, and with 0 the alternate ones do, as
    // long as they are enabled.
    data->goalFlag = 1;
    m_Manager->LoadProgress();
    EXPECT_EQ(m_Manager->setMode, 0);
    EXPECT_TRUE(GoalAt(0, 0)->complete);
    EXPECT_TRUE(GoalAt(0, 0)->completionShown);
    EXPECT_EQ(GoalAt(0, 1)->progress, 4) << "a lifetime goal keeps its progress when the level is prepared";
    EXPECT_EQ(GoalAt(0, 2)->progress, 0);

    // Loading the alternate list lifts the coins to at least 10000: 500 becomes 10000, while 12000
    // is left as it is and not cut down.
    for (const auto& [before, after] : {std::pair{500, 10000}, std::pair{12000, 12000}})
    {
        data->goalFlag = 0;
        data->coins = before;
        m_Manager->LoadProgress();
        EXPECT_EQ(m_Manager->setMode, 1);
        EXPECT_EQ(data->coins, after);
        EXPECT_TRUE(m_Manager->IsSetFinished()) << "the alternate list is empty here";
    }
}

TEST_F(GoalManagerPlayerTest, ANamedTriggerCompletesTheFirstTriggerGoalWhoseRequirementsHold)
{
    ASSERT_TRUE(Play({{{R"("requirements": [{"kind": 19}])", "", kStat13}}}));
    m_Manager->PrepareCurrentLevel();
    EXPECT_TRUE(GoalAt(0, 1)->complete) << "trigger goals are complete once the level is prepared";
    // Preparing the level has just completed both trigger goals, so they are reopened; otherwise
    // the calls by name would have nothing to show.
    for (Goal* goal : {GoalAt(0, 0), GoalAt(0, 1)})
        goal->Reset(false);

    LogCapture log;
    // The name matches but the requirement does not hold, so the call completes nothing and logs
    // the name it was given.
    m_Manager->CompleteGoalByName(orrery::String::New("L0G0"));
    EXPECT_FALSE(GoalAt(0, 0)->complete) << "no wall jump";
    EXPECT_TRUE(log.HasMessage("L0G0"));
    Player()->wallJumped = true;
    m_Manager->CompleteGoalByName(orrery::String::New("L0G0"));
    EXPECT_TRUE(GoalAt(0, 0)->complete);
    EXPECT_FALSE(GoalAt(0, 1)->complete);

    LogCapture missing;
    m_Manager->CompleteGoalByName(orrery::String::New("L0G2"));
    EXPECT_FALSE(GoalAt(0, 2)->complete) << "a stat goal is passed over";
    EXPECT_TRUE(missing.HasMessage("L0G2"));
}

TEST_F(GoalManagerPlayerTest, MissingGoalsAreLoggedAndSkipped)
{
    ASSERT_TRUE(Play({{{kStat13}}}));
    // Slot 0 stays null. It is logged with its index and does not count as an open goal, so the
    // one complete goal in slot 1 is enough. An empty array counts as complete too.
    auto* goals = orrery::ArrayOf<Goal*>::New(2);
    (*goals)[1] = GoalAt(0, 0);
    GoalAt(0, 0)->complete = true;
    LogCapture log;
    EXPECT_TRUE(Goal::AllComplete(goals, false));
    EXPECT_TRUE(log.HasMessage("index 0"));
    EXPECT_TRUE(Goal::AllComplete(orrery::ArrayOf<Goal*>::New(0), true));
}

TEST_F(GoalManagerPlayerTest, AcceptingTheOfferMovesThePlayerToTheFirstNormalLevelForGood)
{
    ASSERT_TRUE(Play({{{kStat13}}}, R"("alternateSetEnabled": 1, "alternateLevels": [])"));
    PlayerData* data = RunStats::GetData();
    DialogBox* dialog = DialogBox::get_Instance();
    // The character is kept in two places, the live set and the saved selection. Both start at 3
    // so that the test sees each of them go to 0.
    CharacterSet::get_Instance()->currentIndex = 3;
    data->selectedCharacter = 3;
    // Declining comes first because it changes nothing, which leaves the character and the flag at
    // their starting values for the accepting pass.
    for (const bool accept : {false, true})
    {
        SCOPED_TRACE(accept);
        m_Manager->setMode = 1;
        m_Manager->currentLevel = 2;
        m_Manager->OfferNormalSet();
        // The offer waits across frames: some must run for the dialog to appear, and more after
        // the answer for the result to be applied.
        m_Game.RunFrames(2);
        EXPECT_TRUE(dialog->visible);
        EXPECT_EQ(dialog->kind, 2) << "a two-button question";
        EXPECT_EQ(m_Manager->setMode, 1) << "waiting for the answer";
        // A goal refresh of the menu starts by clearing its goal list.
        MenuPages::get_Instance()->goalList->usedCount = 7;
        // Both fields are set between frames, so the waiting offer cannot see the answer together
        // with an old choice.
        dialog->answered = true;
        dialog->confirmed = accept;
        m_Game.RunFrames(2);
        EXPECT_FALSE(dialog->visible);
        EXPECT_EQ(m_Manager->setMode, accept ? 0 : 1);
        EXPECT_EQ(m_Manager->currentLevel, accept ? 0 : 2);
        EXPECT_EQ(data->goalFlag, accept ? 1 : 0);
        EXPECT_EQ(data->selectedCharacter, accept ? 0 : 3);
        EXPECT_EQ(CharacterSet::get_Instance()->currentIndex, accept ? 0 : 3);
        EXPECT_EQ(MenuPages::get_Instance()->goalList->usedCount, accept ? 0 : 7);
    }
    // The alternate list is still enabled here, so only the saved flag of 1 keeps this load on the
    // normal one.
    m_Manager->LoadProgress();
    EXPECT_EQ(m_Manager->setMode, 0) << "later loads keep the normal list";
}
}
}
