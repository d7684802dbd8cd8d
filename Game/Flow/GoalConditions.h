#pragma once

// Goal rules checked from the player's counters and progress record: several
// counter thresholds (progress in per cent), the goal level reached with a
// requirement, the record's two unlock flags, and a counter's increase while
// the player flies. A check sets the complete flag and never clears it; only
// a reset does.

#include <cstdint>

#include "Game/Flow/CustomGoal.h"
#include "Game/Flow/Requirement.h"
#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class StatThresholdGoal : public CustomGoal
{
public:
#define GAME_STAT_THRESHOLD_GOAL_FIELDS(FIELD)                                    \
    FIELD(orrery::List<StatCounter*>*, counters, nullptr)                         \
    /* One per counter. */                                                        \
    FIELD(orrery::ArrayOf<int32_t>*, thresholds, nullptr)                         \
    /* The met counters' shares rounded up; `percent` holds them rounded down. */ \
    FIELD(int32_t, percentRoundedUp, 0)
    GAME_CONTENT_FIELDS(StatThresholdGoal, GAME_STAT_THRESHOLD_GOAL_FIELDS)
    void Construct() { SetContentDefaults(); CustomGoal::Construct(); }

    void Evaluate() override;
};

class SetIndexGoal : public CustomGoal
{
public:
    static constexpr int32_t kRequiredSetIndex = 60;

#define GAME_SET_INDEX_GOAL_FIELDS(FIELD)     \
    /* Not read by the check. */              \
    FIELD(int32_t, number, 180)               \
    FIELD(Requirement*, requirement, nullptr)
    GAME_CONTENT_FIELDS(SetIndexGoal, GAME_SET_INDEX_GOAL_FIELDS)

    void Construct();
    void Evaluate() override;
};

class UnlockBGoal : public CustomGoal
{
public:
    void Evaluate() override;
};

class UnlockAGoal : public CustomGoal
{
public:
    void Evaluate() override;
};

// Counts the counter's increase made while the player is in the wingsuit.
class ModeStatGoal : public CustomGoal
{
public:
#define GAME_MODE_STAT_GOAL_FIELDS(FIELD) \
    FIELD(bool, counting, false)          \
    FIELD(StatCounter*, counter, nullptr) \
    FIELD(int32_t, target, 0)             \
    FIELD(int32_t, accumulated, 0)
    GAME_CONTENT_FIELDS(ModeStatGoal, GAME_MODE_STAT_GOAL_FIELDS)
    void Construct() { SetContentDefaults(); CustomGoal::Construct(); }

    void Reset() override;
    void Evaluate() override;
};
}
