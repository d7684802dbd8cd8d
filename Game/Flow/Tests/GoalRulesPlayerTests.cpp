// The rules goals are made of, in a played scene: score-event sequences,
// requirements, custom goals and the biome steps of goal levels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Flow/Tests/GoalTestScene.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/World/BiomeList.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::ScriptableObject;

// A level whose one goal expects A, B and C: the events the tests offer.
const char* const kEventsGoal = R"("kind": 1, "sequence": {"entries": [{"scoreEvent": $A}, {"scoreEvent": $B}, {"scoreEvent": $C}]})";

// Plays a single level with one goal, takes the goal's three score events out of it, and gives the
// tests small helpers that turn strings into progress lists and back. Strings keep the case tables
// readable: the letter picks the event, and a digit sets the step.
class GoalRulesPlayerTest : public GoalPlayerFixture
{
protected:
    void SetUp() override
    {
        GoalPlayerFixture::SetUp();
        // The second part of the braces is the level's own field. The three characters of "A?C"
        // become the three biome steps that the last test walks through. ASSERT_TRUE ends SetUp
        // here on failure, since the lines below would read goals through a null manager.
        ASSERT_TRUE(Play({{{kEventsGoal}, R"("stepText": "A?C")"}}));
        // The events are read back from the played goal, so the pointers are the ones the scene
        // loaded. Entries 0, 1 and 2 hold A, B and C.
        for (int i = 0; i < 3; ++i)
            m_Events.push_back(Event(0, 0, i));
        // The scene puts the player and the board on one object without a reference between them
        // in its fields. The requirement cases write through player->board, so the link is made
        // here.
        Player()->board = FenraEngine::Object::FindObjectOfType<BoardController>();
    }

    // Entries "Ao0" (A ordered step 0), "Cu" (C unordered), ...
    GoalProgressList* List(const std::vector<std::string>& entries)
    {
        // Builds the list entry by entry. "Bo1" becomes event m_Events[1], ordered, at step 1;
        // "Cu" becomes m_Events[2], unordered, at step 0.
        auto* list = orrery::New<GoalProgressList>();
        list->Construct();
        for (const std::string& entry : entries)
        {
            // Add takes just the event, so the new entry is fetched again as the last item to set
            // its order and step.
            list->Add(m_Events[entry[0] - 'A']);
            GoalProgressEntry* added = list->entries->get_Item(list->entries->get_Count() - 1);
            // Any second letter other than 'o' gives an unordered entry.
            added->ordered = entry[1] == 'o';
            // One character is read, so steps run from 0 to 9.
            added->step = entry.size() > 2 ? entry[2] - '0' : 0;
        }
        return list;
    }
    // Writes one character per entry in list order, '1' for done, so a whole list compares as one
    // string and a failure shows which entry differs.
    static std::string DoneFlags(GoalProgressList* list)
    {
        std::string flags;
        for (GoalProgressEntry* entry : *list->entries)
            flags += entry->done ? '1' : '0';
        return flags;
    }

    // Indexed by letter: event - 'A' is the position here, which holds as long as SetUp fills it
    // in the order A, B, C.
    std::vector<ScoreEvent*> m_Events;
};

// Offers events to a list one after another and checks both what TryAdd answers and what the list
// remembers. The remaining parts cover positions, the done text, Reset, related objects and the
// empty list.
TEST_F(GoalRulesPlayerTest, SequencesMarkOrderedEntriesInStepOrderAndUnorderedOnesAtAnyTime)
{
    // In the first case B is refused while step 0 is open, A fills step 0, C fits at any time, and
    // the second B fills step 1: "BACB" gives "0111". In the second case two A entries take two
    // events and the third finds none open: "110". In the last case one A must not fill steps 0
    // and 1 together, so it takes two.
    const struct
    {
        const char* what;
        std::vector<std::string> entries;
        std::string offered;
        // One character per offered event, so its length is that of offered, while flags has one
        // per entry.
        std::string accepted;
        std::string flags;
    } cases[] = {
        {"B too early, then in its turn", {"Ao0", "Bo1", "Cu"}, "BACB", "0111", "111"},
        {"a repeated event fills another open entry", {"Au", "Au"}, "AAA", "110", "11"},
        {"no entry matches", {"Au"}, "C", "0", "0"},
        {"one ordered entry per event", {"Ao0", "Ao1"}, "AA", "11", "11"},
    };
    // Each case builds a fresh list, so the done flags of one do not reach the next; the events
    // themselves are shared.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GoalProgressList* list = List(c.entries);
        std::string accepted;
        for (char event : c.offered)
            accepted += list->TryAdd(m_Events[event - 'A']) ? '1' : '0';
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(DoneFlags(list), c.flags);
        // The expected answer is derived from the flags: the list is done exactly when no '0' is
        // left in them.
        EXPECT_EQ(list->AllDone(), c.flags.find('0') == std::string::npos);
    }

    // A is unordered and has no ordered position, hence -1. C sits at index 2 of the list but is
    // the second ordered entry, hence 1.
    GoalProgressList* mixed = List({"Au", "Bo0", "Co1"});
    EXPECT_EQ(mixed->GetOrderedPosition(0), -1);
    EXPECT_EQ(mixed->GetOrderedPosition(2), 1);
    // One of three entries is done, and 1 / 3 is shown with two decimals.
    mixed->TryAdd(m_Events[0]);
    EXPECT_EQ(mixed->GetDoneText()->ToUtf8(), "0.33");
    mixed->Reset();
    EXPECT_EQ(DoneFlags(mixed), "000");
    EXPECT_EQ(mixed->nextStep, 0);

    // This link has to come after the cases above: the event object is shared, and with B related
    // to A the first case would accept its early B as an A.
    m_Events[0]->relatedObjects = orrery::List<FenraEngine::Object*>::New();
    m_Events[0]->relatedObjects->Add(m_Events[1]);
    EXPECT_TRUE(List({"Au"})->TryAdd(m_Events[1])) << "B counts for A through its related objects";

    // With no entries, "all done" holds because nothing is open, while Any tells such a list from
    // one with entries. The done text divides 0 by 0, which in floating point yields no number and
    // does not throw.
    GoalProgressList* empty = List({});
    EXPECT_TRUE(empty->AllDone());
    EXPECT_FALSE(empty->Any());
    EXPECT_NE(empty->GetDoneText()->ToUtf8().find("nan"), std::string::npos) << "0 of 0 is not a number";
}

// Each case sets up one requirement, puts the scene into one state, and compares IsMet. Ranges
// such as speed leave out the minimum and include the maximum: with 10 to 20, 10 fails, 20 passes
// and 20.5 fails. Equal ends therefore hold no value, which is why a board angle of 30 fails for
// 30 to 30. Boost levels are whole numbers and include their minimum.
TEST_F(GoalRulesPlayerTest, EachRequirementKindIsMetInItsRange)
{
    // The player, board, lighting and biome list are shared by the cases and changed in place, so
    // a value written by one case is still there in the next.
    PlayerController* player = Player();
    BoardController* board = player->board;
    LightingManager* lighting = LightingManager::get_Instance();
    BiomeList* biomes = BiomeList::get_Instance();
    // The order of the cases matters. "Lifetime sum at the maximum" adds 1 bad landing to the 9
    // left by the case before it, and 10 is not below 10. "Another biome" relies on activeIndex
    // still being 1, and "point kind without a grind point" on surfaceFound still being true.
    const struct
    {
        const char* what;
        // Changes a freshly constructed requirement. The first two cases set no kind and so test
        // the kind that Construct leaves, the player state; the second writes into the states
        // array that Construct made.
        std::function<void(Requirement&)> requirement;
        // Changes the scene. A wrapped time from 80 to 20 takes in 90 and 10 but not 50, nor 80
        // itself. Without the wrap flag the same numbers form an empty range, as no time is above
        // 80 and at most 20.
        std::function<void()> state;
        // The last cases expect false where there is nothing to compare with: a weather index
        // outside the table, no bird registry, or a kind beyond the known ones.
        bool met;
    } cases[] = {
        {"state in the list", [](Requirement& r) { (*(r.states = orrery::ArrayOf<int32_t>::New(2)))[1] = 4; },
         [&] { player->state = 4; }, true},
        {"state not in the list", [](Requirement& r) { (*r.states)[0] = 3; }, [&] { player->state = 1; }, false},
        {"speed at the minimum", [](Requirement& r) { r.kind = kSpeed, r.speedMin = 10, r.speedMax = 20; },
         [&] { player->speed = 10.0f; }, false},
        {"speed at the maximum", [](Requirement& r) { r.kind = kSpeed, r.speedMin = 10, r.speedMax = 20; },
         [&] { player->speed = 20.0f; }, true},
        {"speed above", [](Requirement& r) { r.kind = kSpeed, r.speedMin = 10, r.speedMax = 20; },
         [&] { player->speed = 20.5f; }, false},
        {"height in range", [](Requirement& r) { r.kind = kHeightAboveGround, r.heightMax = 5; },
         [&] { player->heightAboveGround = 5.0f; }, true},
        {"a range whose minimum is its maximum", [](Requirement& r) { r.kind = kBoardAngle, r.angleMin = r.angleMax = 30; },
         [&] { player->boardAngle = 30.0f; }, false},
        {"distance along x", [](Requirement& r) { r.kind = kDistance, r.distanceMin = 0, r.distanceMax = 100; },
         [&] { player->get_transform()->set_position({50.0f, 0.0f, 0.0f}); }, true},
        {"boost level at both ends", [](Requirement& r) { r.kind = kBoostLevel, r.boostMin = 2, r.boostMax = 4; },
         [&] { board->boostLevel = 2; }, true},
        {"boost level above", [](Requirement& r) { r.kind = kBoostLevel, r.boostMin = 2, r.boostMax = 4; },
         [&] { board->boostLevel = 5; }, false},
        {"boosting", [](Requirement& r) { r.kind = kBoosting, r.boosting = true; }, [&] { player->boomTimeLeft = 1.0f; }, true},
        {"not boosting", [](Requirement& r) { r.kind = kBoosting; }, [&] { player->boomTimeLeft = 0.0f; }, true},
        {"selected character", [](Requirement& r) { r.kind = kSelectedCharacter, r.characterIndex = 2; },
         [] { CharacterSet::get_Instance()->currentIndex = 2; }, true},
        {"wrapped time 90", [](Requirement& r) { r.kind = kTimeOfDay, r.timeWraps = true, r.timeFrom = 80, r.timeTo = 20; },
         [&] { lighting->timeOfDay = 90.0f; }, true},
        {"wrapped time 10", [](Requirement& r) { r.kind = kTimeOfDay, r.timeWraps = true, r.timeFrom = 80, r.timeTo = 20; },
         [&] { lighting->timeOfDay = 10.0f; }, true},
        {"wrapped time 50", [](Requirement& r) { r.kind = kTimeOfDay, r.timeWraps = true, r.timeFrom = 80, r.timeTo = 20; },
         [&] { lighting->timeOfDay = 50.0f; }, false},
        {"wrapped time at 80", [](Requirement& r) { r.kind = kTimeOfDay, r.timeWraps = true, r.timeFrom = 80, r.timeTo = 20; },
         [&] { lighting->timeOfDay = 80.0f; }, false},
        {"unwrapped 80 to 20", [](Requirement& r) { r.kind = kTimeOfDay, r.timeFrom = 80, r.timeTo = 20; },
         [&] { lighting->timeOfDay = 90.0f; }, false},
        {"run time", [](Requirement& r) { r.kind = kRunTime, r.runTimeMin = 10, r.runTimeMax = 20; },
         [] { Run()->time = 15.0f; }, true},
        {"on a surface of any point kind", [](Requirement& r) { r.kind = kOnSurface; }, [&] { board->surfaceFound = true; }, true},
        {"point kind without a grind point", [](Requirement& r) { r.kind = kOnSurface, r.pointKind = 2; }, [] {}, false},
        {"surface kind in the list", [](Requirement& r) { r.kind = kOnSurfaceKind, (*r.surfaceKinds)[0] = 5; },
         [&] { player->surfaceKind = 5; }, true},
        {"wall jumped", [](Requirement& r) { r.kind = kWallJumped; }, [&] { player->wallJumped = true; }, true},
        {"lifetime sum below", [](Requirement& r) { r.kind = kLifetimeSumBelow, r.lifetimeSumMax = 10; },
         [] { RunStats::GetData()->stat14 = 9; }, true},
        {"lifetime sum at the maximum", [](Requirement& r) { r.kind = kLifetimeSumBelow, r.lifetimeSumMax = 10; },
         [] { RunStats::GetData()->badLandings = 1; }, false},
        {"the active area's biome", [&](Requirement& r) { r.kind = kActiveBiome, r.biome = BiomeAt(1); },
         [&] { biomes->activeIndex = 1; }, true},
        {"another biome", [&](Requirement& r) { r.kind = kActiveBiome, r.biome = BiomeAt(0); }, [] {}, false},
        {"weather entry outside the table", [](Requirement& r) { r.kind = kWeather, r.weatherIndex = 3; }, [] {}, false},
        {"birds without their registry", [](Requirement& r) { r.kind = kBirdsInFlight; }, [] {}, false},
        {"a kind above 21", [](Requirement& r) { r.kind = 22; }, [] {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* requirement = orrery::New<Requirement>();
        requirement->Construct();
        // The biome cases call BiomeAt inside this function, so the biome is looked up when the
        // case runs and not when the table is built.
        c.requirement(*requirement);
        c.state();
        EXPECT_EQ(requirement->IsMet(), c.met);
    }

    auto* met = orrery::New<Requirement>();
    met->Construct();
    // Slot 1 stays null on purpose, next to a requirement in slot 0.
    auto* all = orrery::ArrayOf<Requirement*>::New(2);
    (*all)[0] = met;
    player->state = 0;
    EXPECT_FALSE(Requirement::AllMet(all)) << "a missing entry is not met";
    // An empty array is met, so a goal without requirements is not held back by them.
    EXPECT_TRUE(Requirement::AllMet(orrery::ArrayOf<Requirement*>::New(0)));
}

// Drives the custom rules by hand, one Evaluate per step, and then lets the goal manager drive one
// in running frames. The run's counters are written directly, as totals of the run and not as
// tricks per jump.
TEST_F(GoalRulesPlayerTest, CustomRulesCountTheirTricksAndACustomGoalCompletesAtTheTick)
{
    PlayerController* player = Player();
    // The rule needs two flips in one jump with a gap below at some time during it. The gap is
    // seen in the first step alone and still counts at the landing two steps later.
    auto* gap = ScriptableObject::CreateInstance<GapFlipGoal>();
    gap->minFlips = 2;
    gap->Reset();
    // (state, flips so far, over a gap) per evaluation.
    const auto step = [&](CustomGoal* rule, int32_t state, int32_t flips, bool overGap = false) {
        // The player and run values are written before Evaluate, since the rule compares them with
        // what it saw at its previous evaluation. Leaving out overGap clears it.
        player->state = state;
        player->overGap = overGap;
        Run()->flips = flips;
        rule->Evaluate();
    };
    step(gap, 3, 1, true);
    step(gap, 4, 2);
    step(gap, 1, 2);
    EXPECT_EQ(gap->count, 1) << "two flips over a gap, then riding";
    // The total goes from 2 to 4, so this jump has its two flips but no gap, and landing adds
    // nothing.
    step(gap, 3, 4);
    step(gap, 1, 4);
    // From 4 to 6 over a gap would count on a landing, but state 8 ends the jump as a crash.
    step(gap, 4, 6, true);
    step(gap, 8, 6);
    EXPECT_EQ(gap->count, 1) << "no gap, then a crash clears the air counters";
    // One counted jump is enough to complete the rule, and the crash that follows does not take
    // that back.
    EXPECT_TRUE(gap->complete);
    EXPECT_EQ(gap->percent, 100);

    auto* twice = ScriptableObject::CreateInstance<GoalDoubleTrickToStat>();
    twice->maxHeight = 10.0f;
    twice->Reset();
    // Sets the height and the second counter first, because step evaluates the rule before it
    // returns.
    const auto trick = [&](int32_t state, int32_t flips, int32_t stat54, float height) {
        player->heightAboveGround = height;
        Run()->stat54 = stat54;
        step(twice, state, flips);
    };
    // Four jumps follow, each ending in state 1 or 2. The first raises just the flips and the
    // second just stat54. The third raises both, but at height 20, above the maximum of 10. The
    // fourth raises both at height 5 and counts on reaching state 2, so a rail ends a jump as
    // riding does.
    trick(3, 1, 0, 5.0f);
    trick(1, 1, 0, 0.0f);
    trick(3, 1, 1, 5.0f);
    trick(1, 1, 1, 0.0f);
    trick(3, 2, 1, 20.0f);
    trick(3, 2, 2, 20.0f);
    trick(2, 2, 2, 0.0f);
    EXPECT_EQ(twice->count, 0) << "a flip alone, the trick alone, a flip too high";
    trick(3, 3, 3, 5.0f);
    trick(2, 3, 3, 0.0f);
    EXPECT_EQ(twice->count, 1) << "both, then onto a rail";

    auto* snapshot = ScriptableObject::CreateInstance<StatSnapshotGoal>();
    // Written before Reset, since Reset takes the current value as the counter's starting point.
    Run()->stat13 = 7;
    snapshot->Reset();
    EXPECT_EQ(snapshot->counter->lastValue, 7);
    EXPECT_EQ(snapshot->counter->kind, 13);

    auto* best = ScriptableObject::CreateInstance<BestDistanceGoal>();
    // From here the manager evaluates the rule: the level's goal is turned into a custom goal that
    // points to it, and frames run instead of direct calls to Evaluate.
    Goal* goal = GoalAt(0, 0);
    goal->kind = kCustomGoal;
    goal->customGoal = best;
    RunStats::GetData()->bestDistance = 0;
    Run()->distance = 0;
    // The wait has to span at least one evaluation by the manager. Distance 0 against a best of 0
    // does not complete the goal, so the best must be exceeded and not just equalled; progress
    // stays a plain 0 although the best is 0.
    RunFor(0.6f);
    EXPECT_FALSE(goal->complete);
    EXPECT_EQ(goal->GetProgressPercent(), 0.0f);
    Run()->distance = 1;
    RunFor(0.6f);
    EXPECT_TRUE(goal->complete) << "any distance beats a best of 0";
    EXPECT_EQ(best->percent, 100);
}

// Follows the step cursor of a level through handing out, passing, rewinding and resetting, then
// checks what the level gathers from its goals and which areas it leaves open.
TEST_F(GoalRulesPlayerTest, LevelsHandOutTheirBiomeStepsAndTheBiomesOfTheirOpenGoals)
{
    GoalLevel* level = LevelAt(0);
    level->BuildSteps();
    BiomeStep* step = nullptr;
    // NextStepArea returns the area, passes the step out through the pointer, and moves the cursor
    // on. "A" is area 0 and "C" area 2.
    EXPECT_EQ(level->NextStepArea(&step), 0);
    // The '?' step draws its area, so the test cannot name the number. It keeps the answer and
    // later checks that the second round gives the same one.
    const int32_t drawn = level->NextStepArea(&step);
    EXPECT_EQ(step, (*level->biomeSteps)[1]);
    EXPECT_EQ(step->cachedArea, drawn);
    EXPECT_EQ(level->NextStepArea(&step), 2);
    EXPECT_EQ(level->NextStepArea(&step), 0) << "the cursor wraps";
    EXPECT_EQ(level->NextStepArea(&step), drawn) << "the drawn area is kept";

    (*level->biomeSteps)[0]->switchX = 10.0f;
    (*level->biomeSteps)[1]->switchX = 20.0f;
    // At x = 25 the player is beyond the switches at 10 and 20, so steps 0 and 1 are passed. Step
    // 2 gets its switch after the call and remains unreached.
    Player()->get_transform()->set_position({25.0f, 0.0f, 0.0f});
    level->MarkPassedSteps();
    EXPECT_TRUE((*level->biomeSteps)[1]->reached);
    EXPECT_EQ((*level->biomeSteps)[1]->cachedArea, -1) << "the next visit draws again";
    (*level->biomeSteps)[2]->switchX = 30.0f;
    // Clearing takes the 30 from step 2, the one step not reached, and the rewind puts the cursor
    // on that same step.
    level->ClearUnreachedSteps();
    level->RewindToFirstUnreached();
    EXPECT_EQ((*level->biomeSteps)[2]->switchX, 0.0f);
    EXPECT_EQ(level->stepCursor, 2);
    level->ResetSteps();
    EXPECT_EQ(level->stepCursor, 0);
    EXPECT_FALSE((*level->biomeSteps)[0]->reached);

    for (const auto& [text, area] : {std::pair{">", 1}, std::pair{"x", 0}})
    {
        SCOPED_TRACE(text);
        BiomeList::get_Instance()->previousIndex = 1;
        level->stepText = orrery::String::New(text);
        // The steps are built from the text, so a changed stepText has no effect on them until
        // they are built again.
        level->BuildSteps();
        EXPECT_EQ(level->NextStepArea(&step), area);
        // Asked a second time to show that the answer repeats: area 1 both times for ">", area 0
        // both times for "x".
        EXPECT_EQ(level->NextStepArea(&step), area);
        EXPECT_EQ(level->stepCursor, 0) << "the cursor stays on that step";
    }

    Goal* goal = GoalAt(0, 0);
    auto* other = ScriptableObject::CreateInstance<Goal>();
    auto* done = ScriptableObject::CreateInstance<Goal>();
    // Set before the goal joins the level, so that its biome must be missing from the requested
    // ones.
    done->complete = true;
    goal->biomes = orrery::List<Biome*>::New();
    other->biomes = orrery::List<Biome*>::New();
    done->biomes = orrery::List<Biome*>::New();
    goal->biomes->Add(BiomeAt(0));
    other->biomes->Add(BiomeAt(0));
    other->biomes->Add(BiomeAt(1));
    done->biomes->Add(BiomeAt(2));
    other->linkedObject = m_Events[2];
    other->activeTime = 3.7f;
    level->goals = orrery::ArrayOf<Goal*>::New(3);
    (*level->goals)[0] = goal;
    (*level->goals)[1] = other;
    (*level->goals)[2] = done;
    // Biome 0 is asked for by two open goals and listed once; biome 1 follows in the order of the
    // goals.
    orrery::List<Biome*>* requested = level->GetRequestedBiomes();
    ASSERT_EQ(requested->get_Count(), 2) << "A once, B; the complete goal's C is left out";
    EXPECT_EQ(requested->get_Item(1), BiomeAt(1));
    // The first goal links nothing, so the search goes on to the second.
    EXPECT_EQ(level->GetFirstLinkedObject(), m_Events[2]);
    // The longest time is 3.7 and comes back as a whole number, cut and not rounded.
    EXPECT_EQ(level->GetLongestActiveTime(), 3);
    EXPECT_FALSE(level->AllComplete());

    level->excludedAreas = orrery::ArrayOf<Biome*>::New(1);
    (*level->excludedAreas)[0] = BiomeAt(1);
    orrery::List<BiomeArea*>* unlocked = level->GetUnlockedAreas();
    // Excluding biome 1 leaves areas 0 and 2, so index 1 of the result is area 2.
    ASSERT_EQ(unlocked->get_Count(), 2);
    EXPECT_EQ(unlocked->get_Item(1)->biome, BiomeAt(2));
    BiomeList::get_Instance()->areas->get_Item(2)->requiredLevel = 1;
    EXPECT_EQ(level->GetUnlockedAreas()->get_Count(), 1) << "area 2 waits for level 1";
}
}
}
