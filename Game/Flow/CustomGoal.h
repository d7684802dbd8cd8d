#pragma once

// Rules of custom goals that the statistic, sequence and requirement
// machinery cannot express; the goal evaluates its rule at every goal tick
// and completes when the rule's complete flag is set.

#include <cstdint>

#include "Game/Flow/StatCounter.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class CustomGoal : public FenraEngine::ScriptableObject
{
public:
    bool complete;
    // 0..100 for most rules; above 100 or not a number where the rule's divisor is 0.
    int32_t percent;
    orrery::String* summary;

    virtual void Reset()
    {
        complete = false;
        percent = 0;
    }
    virtual void Evaluate() {}
    orrery::String* get_Summary() { return summary; }

protected:
    // percent = int(count / required x 100); complete once count reaches required.
    void SetCount(int32_t count, int32_t required);
};

// Flip over a gap and land riding.
class GapFlipGoal : public CustomGoal
{
public:
    int32_t minFlips;
    int32_t requiredCount;
    int32_t lastFlips;
    int32_t count;
    int32_t airFlips;
    bool gapSeen;

    void Construct();
    void Reset() override;
    void Evaluate() override;
};

// A flip and a second trick (one of two run counters) in one air phase.
class GoalDoubleTrickToStat : public CustomGoal
{
public:
    bool useStat55;
    float maxHeight;
    int32_t requiredCount;
    int32_t lastFlips;
    int32_t lastStat;
    int32_t count;
    int32_t airFlips;
    int32_t airStat;

    void Construct();
    void Reset() override;
    void Evaluate() override;
};

class GoalDoubleTrickToStatB : public GoalDoubleTrickToStat
{
};

// Beat the best distance.
class BestDistanceGoal : public CustomGoal
{
public:
    void Evaluate() override;
};

// Watches the run's kind 13 counter from its reset on; never completes by itself.
class StatSnapshotGoal : public CustomGoal
{
public:
    StatCounter* counter;

    void Reset() override;
};
}
