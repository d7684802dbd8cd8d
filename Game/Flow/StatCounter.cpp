/*
 * Resolves a statistic's kind to the field that stores it, so that reads and writes share one
 * lookup. RunField and LifetimeField try the table of plain kinds first and then a switch; a null
 * result sends reads on to computed values. Add and Set write both scopes whatever the counter's
 * own scope is, lifetime first, and do nothing in zen mode. The change tracking compares GetValue,
 * which does follow the scope, with lastValue.
 */
#include "Game/Flow/StatCounter.h"

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Util/Live.h"
#include "Game/World/EffectTable.h"

namespace Game
{
namespace
{
// The kinds whose run scope is the run record's statNN and whose lifetime
// scope is the player data's statNN.
struct PlainKind
{
    StatKind kind;
    int32_t RunRecord::*run;
    int32_t PlayerData::*lifetime;
};
// N is the kind's number and NN the two-digit suffix pasted into the field name. They are separate
// because stat08 needs the zero, while 08 as a number is an invalid octal literal.
#define GAME_PLAIN_KIND(N, NN) PlainKind{N, &RunRecord::stat##NN, &PlayerData::stat##NN},
// Searched before the switches below, so a kind listed here must not also get a case there: that
// case would not be reached.
constexpr PlainKind kPlainKinds[] = {
    GAME_PLAIN_KIND(4, 04) GAME_PLAIN_KIND(7, 07) GAME_PLAIN_KIND(8, 08) GAME_PLAIN_KIND(9, 09)
    GAME_PLAIN_KIND(10, 10) GAME_PLAIN_KIND(11, 11) GAME_PLAIN_KIND(12, 12) GAME_PLAIN_KIND(13, 13)
    GAME_PLAIN_KIND(14, 14) GAME_PLAIN_KIND(15, 15) GAME_PLAIN_KIND(16, 16) GAME_PLAIN_KIND(17, 17)
    GAME_PLAIN_KIND(18, 18) GAME_PLAIN_KIND(19, 19) GAME_PLAIN_KIND(20, 20) GAME_PLAIN_KIND(21, 21)
    GAME_PLAIN_KIND(22, 22) GAME_PLAIN_KIND(23, 23) GAME_PLAIN_KIND(24, 24) GAME_PLAIN_KIND(25, 25)
    GAME_PLAIN_KIND(30, 30) GAME_PLAIN_KIND(45, 45) GAME_PLAIN_KIND(46, 46) GAME_PLAIN_KIND(47, 47)
    GAME_PLAIN_KIND(48, 48) GAME_PLAIN_KIND(49, 49) GAME_PLAIN_KIND(50, 50) GAME_PLAIN_KIND(51, 51)
    GAME_PLAIN_KIND(52, 52) GAME_PLAIN_KIND(53, 53) GAME_PLAIN_KIND(63, 63) GAME_PLAIN_KIND(64, 64)
    GAME_PLAIN_KIND(65, 65) GAME_PLAIN_KIND(66, 66) GAME_PLAIN_KIND(67, 67) GAME_PLAIN_KIND(68, 68)
    GAME_PLAIN_KIND(69, 69) GAME_PLAIN_KIND(70, 70) GAME_PLAIN_KIND(71, 71) GAME_PLAIN_KIND(72, 72)
    GAME_PLAIN_KIND(73, 73) GAME_PLAIN_KIND(74, 74) GAME_PLAIN_KIND(75, 75) GAME_PLAIN_KIND(76, 76)
    GAME_PLAIN_KIND(77, 77) GAME_PLAIN_KIND(78, 78) GAME_PLAIN_KIND(79, 79) GAME_PLAIN_KIND(80, 80)
    GAME_PLAIN_KIND(81, 81) GAME_PLAIN_KIND(82, 82) GAME_PLAIN_KIND(83, 83) GAME_PLAIN_KIND(84, 84)
    GAME_PLAIN_KIND(85, 85) GAME_PLAIN_KIND(86, 86) GAME_PLAIN_KIND(91, 91) GAME_PLAIN_KIND(92, 92)
    GAME_PLAIN_KIND(93, 93) GAME_PLAIN_KIND(94, 94) GAME_PLAIN_KIND(95, 95)};
#undef GAME_PLAIN_KIND

const PlainKind* FindPlainKind(StatKind kind)
{
    for (const PlainKind& plain : kPlainKinds)
        if (plain.kind == kind)
            return &plain;
    return nullptr;
}

// The read-only sums of kinds 37 to 42 and 44, the same in both records; 0 for other kinds.
template<class Record>
int32_t SumOfKind(Record& record, StatKind kind)
{
    // Sums wrap on overflow. With stat12 at 3 and stat17 at 4, kind 37 reads 7; a write to it is
    // dropped, since it has no field of its own.
    switch (kind)
    {
    case 37: return WrappingAdd(record.stat12, record.stat17);
    case 38: return WrappingAdd(record.stat13, record.stat18);
    case 39: return WrappingAdd(record.stat14, record.stat19);
    case 40: return WrappingAdd(record.stat15, record.stat20);
    case 41: return WrappingAdd(record.stat16, record.stat21);
    case 42: return WrappingAdd(record.stat22, record.stat23);
    case 44: return WrappingAdd(WrappingAdd(record.stat78, record.stat79), WrappingAdd(record.stat80, record.stat81));
    default: return 0;
    }
}

// The field that a run-scope kind both reads and writes; null for computed and unknown kinds.
// Kinds 29 and 31 index their arrays checked (IndexOutOfRangeException outside them).
int32_t* RunField(RunStats& stats, const StatCounter& counter)
{
    // Bound before the kind is looked at, so the run record must exist even for kinds that are
    // stored elsewhere.
    RunRecord& run = *stats.run;
    PlayerData& data = *RunStats::GetData();
    // Without a live score manager, kinds 2 and 5 have no field: they read as 0 and writes to them
    // are dropped.
    ScoreManager* scores = Live(ScoreManager::get_Instance());
    if (const PlainKind* plain = FindPlainKind(counter.kind))
        return &(run.*plain->run);
    switch (counter.kind)
    {
    case 1: return &run.distance;
    case 2: return scores != nullptr ? &scores->runPoints : nullptr;
    case 3: return &run.coins;
    case 5: return scores != nullptr ? &scores->comboCount : nullptr;
    case 6: return &run.gapsCleared;
    case 27: return &run.descent;
    case 29: return &orrery::NullCheck(run.weatherCounts)->At(counter.index1);
    case 31: return &orrery::NullCheck(run.effectCounts)->At(counter.index2);
    case 33: return &run.bestComboPoints;
    case 34: return &run.bestComboMultiplier;
    case 35: return &run.goalsCompleted;
    case 54: return &run.stat54;
    case 55: return &run.stat55;
    case 58: return &run.stat58;
    // This kind and 57, 59, 60 and 61 have no figure per run: the pointer leads to the same player
    // data field that the lifetime scope uses.
    case 56: return &data.stat56;
    case 57: return &data.stat57;
    case 59: return &data.stat59;
    case 60: return &data.stat60;
    case 61: return &data.stat61;
    case 87: return &run.biomesVisited;
    case 88: return &run.biomesVisitedKind0;
    case 89: return &run.biomesVisitedKind1;
    case 90: return &run.biomesVisitedKind2;
    default: return nullptr;
    }
}

// The field that a lifetime-scope kind both reads and writes; null for computed and unknown kinds.
int32_t* LifetimeField(const StatCounter& counter)
{
    PlayerData& data = *RunStats::GetData();
    if (const PlainKind* plain = FindPlainKind(counter.kind))
        return &(data.*plain->lifetime);
    switch (counter.kind)
    {
    case 1: return &data.totalDistance;
    case 2: return &data.totalScorePoints;
    case 3: return &data.coins;
    case 6: return &data.gapsCleared;
    case 26: return &data.totalTime;
    case 27: return &data.totalDescent;
    case 28: return &data.stat28;
    // The lifetime scope keeps a single figure for kinds 29 and 31, whatever index the counter
    // carries; only the run scope counts per index.
    case 29: return &data.stat29;
    case 31: return &data.stat31;
    case 32: return &data.bestTotal;
    case 33: return &data.bestComboPoints;
    case 34: return &data.bestComboMultiplier;
    case 36: return &data.stat36;
    case 43: return &data.stat43;
    case 56: return &data.stat56;
    case 57: return &data.stat57;
    case 59: return &data.stat59;
    case 60: return &data.stat60;
    case 61: return &data.stat61;
    case 87: return &data.biomesVisited;
    case 88: return &data.biomesVisitedKind0;
    case 89: return &data.biomesVisitedKind1;
    case 90: return &data.biomesVisitedKind2;
    default: return nullptr;
    }
}

}

bool IsZenModeOn()
{
    // Without a live controller the answer is false, so counting goes on.
    GameController* controller = GameController::get_Instance();
    return Live(controller) && controller->zenMode;
}

int32_t StatCounter::GetValue()
{
    switch (scope)
    {
    case kStatScopeRun: return GetRunValue();
    case kStatScopeLifetime: return GetLifetimeValue();
    // An unknown scope reads as 0.
    default: return 0;
    }
}

int32_t StatCounter::GetRunValue()
{
    RunStats* stats = Live(RunStats::get_Instance());
    if (stats == nullptr)
        return 0;
    // A kind with a field is answered here; the switch below sees only those without one.
    if (const int32_t* field = RunField(*stats, *this))
        return *field;
    RunRecord& run = *stats->run;
    switch (kind)
    {
    // Time is stored as a float, so it cannot be handed out as an int32_t pointer. The fraction is
    // cut off: 12.9 reads as 12.
    case 26: return static_cast<int32_t>(run.time);
    case 32: return run.ComputeTotal();
    case 36: return WrappingAdd(run.stat36, run.stat94);
    default: return SumOfKind(run, kind);
    }
}

int32_t StatCounter::GetLifetimeValue()
{
    // The instance only decides whether there is an answer; the values come from the player data.
    if (!Live(RunStats::get_Instance()))
        return 0;
    if (const int32_t* field = LifetimeField(*this))
        return *field;
    // The lifetime figure of kind 35 is the goal manager's overall progress, so it can be read
    // here but not set.
    if (kind == 35)
    {
        GoalManager* goals = GoalManager::get_Instance();
        return Live(goals) ? goals->GetOverallProgress() : 0;
    }
    return SumOfKind(*RunStats::GetData(), kind);
}

// Writes need the statistics service; without it (outside a game scene) they are ignored.
void StatCounter::SetRunValue(int32_t value)
{
    RunStats* stats = Live(RunStats::get_Instance());
    if (stats == nullptr)
        return;
    if (int32_t* field = RunField(*stats, *this))
        *field = value;
    else if (kind == 26)
        stats->run->time = static_cast<float>(value);
    else if (kind == 36)
        stats->run->stat36 = value;
}

void StatCounter::SetLifetimeValue(int32_t value)
{
    if (!Live(RunStats::get_Instance()))
        return;
    // Kinds without a lifetime field, such as 35 and 37, ignore the write silently.
    if (int32_t* field = LifetimeField(*this))
        *field = value;
}

void StatCounter::Add(int32_t amount)
{
    if (IsZenModeOn())
        return;
    // Each scope is raised from its own value: with 100 in lifetime and 7 in the run, Add(3) on a
    // plain kind leaves 103 and 10.
    SetLifetimeValue(WrappingAdd(GetLifetimeValue(), amount));
    SetRunValue(WrappingAdd(GetRunValue(), amount));
}

void StatCounter::Set(int32_t value)
{
    if (IsZenModeOn())
        return;
    // Both scopes get the same value, so a lifetime total is replaced, not raised.
    SetLifetimeValue(value);
    SetRunValue(value);
}

bool StatCounter::HasChanged()
{
    // Reports each change once, because the new value becomes the baseline. lastValue starts at
    // -1, so a new counter reports a change even when its value is 0.
    if (GetValue() == lastValue)
        return false;
    lastValue = GetValue();
    return true;
}

int32_t StatCounter::TakeDelta()
{
    // After a Snapshot at 10, a value of 14 gives 4 and the next call counts from 14. On a new
    // counter the baseline is -1, so without a Snapshot a value of 4 gives 5.
    const int32_t delta = WrappingSubtract(GetValue(), lastValue);
    lastValue = GetValue();
    return delta;
}

int32_t StatCounter::Snapshot()
{
    lastValue = GetValue();
    return lastValue;
}

WeatherType* StatCounter::GetLinkedEntry()
{
    // Uses index1, the index kind 29 counts by, but does not check the kind; a missing manager or
    // list raises an exception.
    LightingManager* lighting = orrery::NullCheck(LightingManager::get_Instance());
    return orrery::NullCheck(lighting->weathers)->At(index1);
}

EffectPlayer* StatCounter::GetLinkedAsset()
{
    // The counterpart for index2, which kind 31 counts by.
    EffectTable* effects = orrery::NullCheck(EffectTable::get_Instance());
    return orrery::NullCheck(effects->effects)->At(index2);
}
}
