#pragma once

// Rules of custom goals that the statistic, sequence and requirement
// machinery cannot express; the goal evaluates its rule at every goal tick
// and completes when the rule's complete flag is set.

#include <cstdint>

#include "Game/Flow/StatCounter.h"
#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class CustomGoal : public FenraEngine::ScriptableObject
{
public:
#define GAME_CUSTOM_GOAL_FIELDS(FIELD)                                                    \
    FIELD(bool, complete, false)                                                          \
    /* 0..100 for most rules; above 100 or not a number where the rule's divisor is 0. */ \
    FIELD(int32_t, percent, 0)                                                            \
    FIELD(orrery::String*, summary, nullptr)
    GAME_CONTENT_FIELDS(CustomGoal, GAME_CUSTOM_GOAL_FIELDS)
    void Construct() { FenraEngine::ScriptableObject::Construct(); SetContentDefaults(); }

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
#define GAME_GAP_FLIP_GOAL_FIELDS(FIELD) \
    FIELD(int32_t, minFlips, 1)          \
    FIELD(int32_t, requiredCount, 1)     \
    FIELD(int32_t, lastFlips, 0)         \
    FIELD(int32_t, count, 0)             \
    FIELD(int32_t, airFlips, 0)          \
    FIELD(bool, gapSeen, false)
    GAME_CONTENT_FIELDS(GapFlipGoal, GAME_GAP_FLIP_GOAL_FIELDS)

    void Construct();
    void Reset() override;
    void Evaluate() override;
};

// A flip and a second trick (one of two run counters) in one air phase.
class GoalDoubleTrickToStat : public CustomGoal
{
public:
#define GAME_GOAL_DOUBLE_TRICK_TO_STAT_FIELDS(FIELD) \
    FIELD(bool, useStat55, false)                    \
    FIELD(float, maxHeight, 1000.0f)                 \
    FIELD(int32_t, requiredCount, 1)                 \
    FIELD(int32_t, lastFlips, 0)                     \
    FIELD(int32_t, lastStat, 0)                      \
    FIELD(int32_t, count, 0)                         \
    FIELD(int32_t, airFlips, 0)                      \
    FIELD(int32_t, airStat, 0)
    GAME_CONTENT_FIELDS(GoalDoubleTrickToStat, GAME_GOAL_DOUBLE_TRICK_TO_STAT_FIELDS)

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
#define GAME_STAT_SNAPSHOT_GOAL_FIELDS(FIELD) \
    FIELD(StatCounter*, counter, nullptr)
    GAME_CONTENT_FIELDS(StatSnapshotGoal, GAME_STAT_SNAPSHOT_GOAL_FIELDS)
    void Construct() { SetContentDefaults(); CustomGoal::Construct(); }

    void Reset() override;
};
}
