/*
 * Evaluates custom goals by polling the player's state and the run's counters. The two trick rules
 * add each rise of a counter since the previous tick to a tally for the current air phase; the
 * first tick on the ground judges that tally and clears it. SetCount turns the successes into
 * percent and completion, while the distance rule sets both itself. Once set, complete stays set
 * until Reset.
 */
#include "Game/Flow/CustomGoal.h"

#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/Live.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

constexpr int32_t kRiding = 1;
constexpr int32_t kGrinding = 2;
constexpr int32_t kAirborne = 3;
constexpr int32_t kFlipping = 4;

// Without a live player this gives 0, which matches none of the four states: the trick rules then
// clear their air tally and count nothing.
int32_t PlayerState()
{
    PlayerController* player = PlayerController::get_Instance();
    return Live(player) ? player->state : 0;
}

bool InTheAir(int32_t state)
{
    return state == kAirborne || state == kFlipping;
}

// The run's counters that the rules read; zeros without the statistics service.
struct RunCounters
{
    int32_t flips, stat54, stat55, distance;
};

RunCounters Run()
{
    RunStats* stats = RunStats::get_Instance();
    if (!Live(stats) || stats->run == nullptr)
        return {};
    const RunRecord* run = stats->run;
    return {run->flips, run->stat54, run->stat55, run->distance};
}
}

// The percent is truncated and not capped: 1 of 3 gives 33, 3 of 2 gives 150.
void CustomGoal::SetCount(int32_t count, int32_t required)
{
    // A required count of 0 or less is met at once: 100 in place of a division by 0.
    percent = required > 0 ? static_cast<int32_t>(static_cast<float>(count) / static_cast<float>(required) * 100.0f) : 100;
    if (count >= required)
        complete = true;
}

void GapFlipGoal::Construct()
{
    SetContentDefaults();
    CustomGoal::Construct();
}

void GapFlipGoal::Reset()
{
    CustomGoal::Reset();
    gapSeen = false;
    count = 0;
    airFlips = 0;
}

void GapFlipGoal::Evaluate()
{
    const int32_t state = PlayerState();
    const int32_t flips = Run().flips;
    if (InTheAir(state))
    {
        if (lastFlips < flips)
            airFlips += flips - lastFlips;
        PlayerController* player = PlayerController::get_Instance();
        if (!gapSeen && Live(player) && player->overGap)
            gapSeen = true;
    }
    else
    {
        // A touchdown in kGrinding clears the tally uncounted, so riding on from there does not
        // count either.
        if (state == kRiding && airFlips >= minFlips && gapSeen)
            ++count;
        airFlips = 0;
        gapSeen = false;
    }
    SetCount(count, requiredCount);
    // Updated on the ground too, so that flips counted there are not credited to the next air
    // phase.
    lastFlips = flips;
}

void GoalDoubleTrickToStat::Construct()
{
    SetContentDefaults();
    CustomGoal::Construct();
}

void GoalDoubleTrickToStat::Reset()
{
    CustomGoal::Reset();
    count = 0;
    airFlips = 0;
    airStat = 0;
}

void GoalDoubleTrickToStat::Evaluate()
{
    const RunCounters run = Run();
    const int32_t stat = useStat55 ? run.stat55 : run.stat54;
    const int32_t state = PlayerState();
    if (InTheAir(state))
    {
        PlayerController* player = PlayerController::get_Instance();
        // Flips gained above maxHeight are dropped, not postponed, because lastFlips moves on
        // regardless.
        if (lastFlips < run.flips && Live(player) && player->heightAboveGround <= maxHeight)
            airFlips += run.flips - lastFlips;
        if (lastStat < stat)
            airStat += stat - lastStat;
    }
    else
    {
        if ((state == kRiding || state == kGrinding) && airFlips >= 1 && airStat >= 1)
            ++count;
        airFlips = 0;
        airStat = 0;
    }
    SetCount(count, requiredCount);
    lastFlips = run.flips;
    lastStat = stat;
}

void BestDistanceGoal::Evaluate()
{
    const int32_t distance = Run().distance;
    const int32_t best = RunStats::GetData()->bestDistance;
    if (distance > best)
        complete = true;
    // A best of 0 gives no meaningful percent; it is kept at 100 once beaten, else 0.
    percent = best > 0 ? static_cast<int32_t>(static_cast<float>(distance) / static_cast<float>(best) * 100.0f)
                       : (complete ? 100 : 0);
}

void StatSnapshotGoal::Reset()
{
    CustomGoal::Reset();
    counter = orrery::New<StatCounter>();
    counter->Construct();
    counter->scope = 0;
    counter->kind = 13;
    // Taken last, with scope and kind already set.
    counter->Snapshot();
}
}
