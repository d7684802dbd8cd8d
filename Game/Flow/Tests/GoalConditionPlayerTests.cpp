// The goal condition kinds in a played scene: counter thresholds with their
// two roundings, the goal level with a requirement, the record's unlock
// flags, and a counter's increase counted only while the player flies; one
// kind completes its goal at the goal manager's tick.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Flow/GoalConditions.h"
#include "Game/Flow/Tests/GoalTestScene.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
namespace
{
using FenraEngine::ScriptableObject;

// Each test starts in a scene that is already playing, with one level that holds one goal of kind
// 3. Most of them leave that goal alone: they create a condition object by hand, write the run
// record, the player or the goal manager directly and call Evaluate, so no frame has to pass
// between the input and the check.
class GoalConditionPlayerTest : public GoalPlayerFixture
{
protected:
    void SetUp() override
    {
        GoalPlayerFixture::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // the run record, the player and the manager without checking that the scene started.
        ASSERT_TRUE(Play({{{R"("kind": 3)"}}}));
    }
    // A run-scope counter of the kind.
    static StatCounter* Counter(int32_t kind)
    {
        auto* counter = orrery::New<StatCounter>();
        counter->Construct();
        // Scope and kind are written after Construct, so nothing that Construct initialises can
        // overwrite them.
        counter->scope = kStatScopeRun;
        counter->kind = kind;
        return counter;
    }
};

TEST_F(GoalConditionPlayerTest, ThresholdGoalsAddAShareOfOneHundredForEveryCounterAtItsThreshold)
{
    // Run counters 13, 14 and 15 with thresholds 5, 6 and 7.
    const struct
    {
        const char* what;
        int counters;
        std::vector<int32_t> values;
        // The share of 100 is rounded for each counter and then summed. With three counters it is
        // 33.3, so two that are met give 34 + 34 = 68 rounded up and 33 + 33 = 66 rounded down.
        // All three give 102 and 99: a complete goal need not show exactly 100 in either field.
        int32_t roundedUp, progress;
        bool complete;
    } cases[] = {
        {"two of three met", 3, {5, 6, 0}, 68, 66, false},
        {"all three met", 3, {9, 6, 7}, 102, 99, true},
        {"one of one met", 1, {5, 0, 0}, 100, 100, true},
        {"below every threshold", 3, {4, 5, 6}, 0, 0, false},
        {"no counters", 0, {5, 6, 7}, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* goal = ScriptableObject::CreateInstance<StatThresholdGoal>();
        goal->counters = orrery::List<StatCounter*>::New();
        goal->thresholds = orrery::ArrayOf<int32_t>::New(c.counters);
        // All three stats are written even when a case uses fewer counters, because the run record
        // is shared by the cases. In the case without counters the values would meet 5, 6 and 7,
        // yet with nothing listed the goal stays at 0 and incomplete.
        Run()->stat13 = c.values[0];
        Run()->stat14 = c.values[1];
        Run()->stat15 = c.values[2];
        for (int i = 0; i < c.counters; ++i)
        {
            // Counters and thresholds are matched by index: entry i reads stat 13 + i against 5 +
            // i. A value equal to its threshold is enough, as 5 against 5 shows, while 4, 5 and 6
            // each fall one short.
            goal->counters->Add(Counter(13 + i));
            (*goal->thresholds)[i] = 5 + i;
        }
        goal->Evaluate();
        EXPECT_EQ(goal->percentRoundedUp, c.roundedUp);
        EXPECT_EQ(goal->percent, c.progress);
        EXPECT_EQ(goal->complete, c.complete);
    }
}

TEST_F(GoalConditionPlayerTest, AThresholdGoalKeepsItsCompletionWhenTheCountersFallUntilItIsReset)
{
    auto* goal = ScriptableObject::CreateInstance<StatThresholdGoal>();
    goal->counters = orrery::List<StatCounter*>::New();
    goal->counters->Add(Counter(13));
    goal->thresholds = orrery::ArrayOf<int32_t>::New(2);
    (*goal->thresholds)[0] = 3;
    goal->counters->Add(Counter(14));
    (*goal->thresholds)[1] = 3;
    Run()->stat13 = Run()->stat14 = 3;
    goal->Evaluate();
    ASSERT_TRUE(goal->complete);
    Run()->stat13 = 0;
    // Only stat14 still reaches its threshold of 3, so the percentage drops to one share of two
    // while the completion stays.
    goal->Evaluate();
    EXPECT_TRUE(goal->complete) << "a check never clears the flag";
    EXPECT_EQ(goal->percent, 50);
    // Reset is what clears the sticky flag. The last part of the test needs it, since it expects
    // the same goal to end up incomplete.
    goal->Reset();
    EXPECT_FALSE(goal->complete);
    EXPECT_EQ(goal->percent, 0);

    // Two counters now share one threshold of 0. The first meets it with a value of 0 and brings
    // its half; the second has no threshold and adds nothing, but it still counts in the division,
    // so the result is 100 / 2 = 50 and not 100.
    goal->thresholds = orrery::ArrayOf<int32_t>::New(1);
    (*goal->thresholds)[0] = 0;
    Run()->stat13 = Run()->stat14 = 0;
    goal->Evaluate();
    EXPECT_EQ(goal->percent, 50) << "a counter without a threshold counts nothing";
    EXPECT_FALSE(goal->complete);
}

TEST_F(GoalConditionPlayerTest, TheUnlockAndLevelKindsReadTheRecordAndTheGoalManager)
{
    auto* unlockA = ScriptableObject::CreateInstance<UnlockAGoal>();
    auto* unlockB = ScriptableObject::CreateInstance<UnlockBGoal>();
    // The value 1 comes last because completion sticks: placed earlier, it would leave A complete
    // for the values that must not complete it. B's flag runs the other way, 1 for the first two
    // values and 0 for the last, so its completion has to outlive the flag.
    for (const int32_t value : {0, 2, 1})
    {
        SCOPED_TRACE(value);
        RunStats::GetData()->*PlayerData::kUnlockFlagA = value;
        RunStats::GetData()->*PlayerData::kUnlockFlagB = value == 1 ? 0 : 1;
        unlockA->Evaluate();
        unlockB->Evaluate();
        EXPECT_EQ(unlockA->complete, value == 1) << "exactly 1";
    }
    EXPECT_TRUE(unlockB->complete) << "complete since the first check";

    auto* level = ScriptableObject::CreateInstance<SetIndexGoal>();
    EXPECT_EQ(level->number, 180);
    level->requirement = orrery::New<Requirement>();
    level->requirement->Construct();
    level->requirement->kind = kSpeed;
    level->requirement->speedMin = 0.0f;
    level->requirement->speedMax = 10.0f;
    // The first two rows each break one condition: level index 59 with a speed inside 0 to 10,
    // then index 60 with a speed of 50 outside it. The row that meets both stands last, so a
    // completion that stayed set could not disturb the rows that expect false. The boundary at
    // index 60 goes with the number 180, which is 60 x 3.
    const struct
    {
        int32_t setIndex;
        float speed;
        bool complete;
    } cases[] = {{59, 5.0f, false}, {60, 50.0f, false}, {60, 5.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setIndex);
        m_Manager->currentLevel = c.setIndex;
        Player()->speed = c.speed;
        level->Evaluate();
        EXPECT_EQ(level->complete, c.complete);
    }
    // Index 60 lies far past the single level of this scene, so it is put back before the scene
    // goes on.
    m_Manager->currentLevel = 0;
}

TEST_F(GoalConditionPlayerTest, AModeStatGoalCountsTheIncreaseWhileFlyingAndConsumesTheRest)
{
    auto* goal = ScriptableObject::CreateInstance<ModeStatGoal>();
    goal->counter = Counter(13);
    goal->target = 5;
    Run()->stat13 = 10;
    goal->Reset();
    PlayerController* player = Player();
    // (movement mode, movement state, counter value) per check.
    const auto check = [&](int32_t mode, int32_t state, int32_t value) {
        // Mode, state and counter are written immediately before Evaluate with no frame in
        // between, so the running scene cannot change them first.
        player->mode = mode;
        player->state = state;
        Run()->stat13 = value;
        goal->Evaluate();
    };
    // Every check moves the base for the next difference, whether the increase counts or not. The
    // counted steps are 12 to 15 (+3), 15 to 16 (+1) and 21 to 22 (+1), which together reach the
    // target of 5.
    check(0, 3, 12);
    EXPECT_EQ(goal->accumulated, 0) << "on the board nothing counts";
    check(1, 3, 15);
    EXPECT_EQ(goal->accumulated, 3) << "in the wingsuit the increase since the last check counts";
    // The mode is back at 0, but state 5 directly after a flying check still lets the step from 15
    // to 16 through: 3 + 1 = 4.
    check(0, 5, 16);
    EXPECT_EQ(goal->accumulated, 4) << "state 5 on the board keeps counting on";
    check(0, 1, 20);
    EXPECT_EQ(goal->accumulated, 4) << "riding again stops the count";
    // State 1 has ended the count, and going back to state 3 on the board does not start it again.
    check(0, 3, 21);
    EXPECT_EQ(goal->accumulated, 4);
    // The counter does not move here. Had the steps from 16 to 21 been kept back for the next
    // flight, they would add 5 now and carry the goal past its target.
    check(1, 0, 21);
    EXPECT_FALSE(goal->complete) << "the increase of the board period was consumed";
    check(1, 0, 22);
    EXPECT_TRUE(goal->complete);
    player->mode = 0;
    player->state = 0;
}

TEST_F(GoalConditionPlayerTest, AGoalWithAConditionKindCompletesAtTheGoalManagersTick)
{
    Goal* goal = GoalAt(0, 0);
    // The condition object is attached to the scene's own goal, and nothing calls Evaluate here:
    // the completion has to come from the manager's tick.
    goal->customGoal = ScriptableObject::CreateInstance<UnlockAGoal>();
    RunStats::GetData()->*PlayerData::kUnlockFlagA = 0;
    // 0.6 s is longer than the 0.5 s between ticks, so at least one tick falls into each wait. The
    // first wait shows that a tick with the flag at 0 completes nothing.
    RunFor(0.6f);
    EXPECT_FALSE(goal->complete);
    RunStats::GetData()->*PlayerData::kUnlockFlagA = 1;
    RunFor(0.6f);
    EXPECT_TRUE(goal->complete);
    RunStats::GetData()->*PlayerData::kUnlockFlagA = 0;
}
}
}
