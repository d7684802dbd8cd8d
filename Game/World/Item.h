#pragma once

// An item asset: weighted entries tried in order at every terrain point, each
// with the options it can place, its run, gap and interval counters and the
// conditions that allow it (slope, clearance to gaps, distance, time of day,
// biome chance).

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/BiomeWeight.h"
#include "Game/World/ItemObject.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
class Goal;
class StatCounter;

class ItemGoalLink : public orrery::Object
{
public:
#define GAME_ITEM_GOAL_LINK_FIELDS(FIELD) \
    FIELD(Goal*, goal, nullptr)           \
    FIELD(float, bonus, 0.0f)
    GAME_CONTENT_FIELDS(ItemGoalLink, GAME_ITEM_GOAL_LINK_FIELDS)

    void Construct() { SetContentDefaults(); }

    // bonus while the goal is touched and not complete; else 0.
    float GetBonus();
};

class ItemOption : public orrery::Object
{
public:
#define GAME_ITEM_OPTION_FIELDS(FIELD)                                                    \
    FIELD(FenraEngine::GameObject*, prefab, nullptr)                                      \
    /* The prefab's ItemObject, or none; filled by the spawner's preparation. */          \
    FIELD(ItemObject*, item, nullptr)                                                     \
    FIELD(float, probability, 1.0f)                                                       \
    /* A player preference whose float is added to the weight once. */                    \
    FIELD(orrery::String*, prefsKey, orrery::String::New(""))                             \
    /* With a stat kind set, available only while the stat is above 0. */                 \
    FIELD(StatCounter*, stat, nullptr)                                                    \
    FIELD(orrery::ArrayOf<ItemGoalLink*>*, goals, orrery::ArrayOf<ItemGoalLink*>::New(0))
    GAME_CONTENT_FIELDS(ItemOption, GAME_ITEM_OPTION_FIELDS)

    void Construct();
    float GetWeight();
    bool IsAvailable();
};

class ItemEntry : public orrery::Object
{
public:
    // Draws of one weighted choice when it tries not to repeat.
    static constexpr int32_t kMaxDraws = 100;

#define GAME_ITEM_ENTRY_FIELDS(FIELD)                                                          \
    FIELD(orrery::String*, name, Text("Entry"))                                                \
    FIELD(orrery::ArrayOf<ItemOption*>*, options, orrery::ArrayOf<ItemOption*>::New(0))        \
    FIELD(bool, sequential, false)                                                             \
    FIELD(bool, avoidRepeat, false)                                                            \
    FIELD(bool, scaleSpacingWithDistance, false)                                               \
    FIELD(bool, rampRunLengthWithDistance, false)                                              \
    FIELD(RandomizedInt, spacing, {})                                                          \
    FIELD(RandomizedInt, runLength, {})                                                        \
    FIELD(RandomizedInt, interval, {})                                                         \
    FIELD(bool, breakRunWhenBlocked, false)                                                    \
    FIELD(bool, runIgnoresChance, false)                                                       \
    FIELD(bool, gapCountsWhenBlocked, false)                                                   \
    /* Degrees, either direction. */                                                           \
    FIELD(int32_t, maxSlope, 40)                                                               \
    /* Distance kept to the nearest gap segment on both sides. */                              \
    FIELD(float, clearance, 20.0f)                                                             \
    FIELD(float, minDistance, 0.0f)                                                            \
    FIELD(bool, minDistanceFromStart, false)                                                   \
    FIELD(bool, useTimeOfDay, false)                                                           \
    FIELD(float, timeOfDayMin, 0.0f)                                                           \
    FIELD(float, timeOfDayMax, 0.0f)                                                           \
    FIELD(orrery::ArrayOf<BiomeWeight*>*, biomeWeights, orrery::ArrayOf<BiomeWeight*>::New(0)) \
    FIELD(FenraEngine::AnimationCurve*, chanceByBiomeWeight, nullptr)                          \
    FIELD(int32_t, runRemaining, 0)                                                            \
    FIELD(int32_t, gapRemaining, 0)                                                            \
    FIELD(int32_t, intervalRemaining, 0)                                                       \
    FIELD(int32_t, lastIndex, -1)
    GAME_CONTENT_FIELDS(ItemEntry, GAME_ITEM_ENTRY_FIELDS)

    void Construct();
    ItemOption* ChooseOption();
    // spacing, or the distance scaler's range when asked for and present.
    RandomizedInt GetSpacing();
    // runLength, or the distance-ramped count's range when asked for and present.
    RandomizedInt GetRunLength();
    // The biome chance roll at x.
    bool RollChance(float x);

private:
    int32_t DrawWeighted(int32_t previousPick);
};

class Item : public FenraEngine::ScriptableObject
{
public:
#define GAME_ITEM_FIELDS(FIELD)                                                       \
    /* Skipped in zen mode when the spawner's zen list holds it. */                   \
    FIELD(ItemExcludeType*, excludeType, nullptr)                                     \
    FIELD(orrery::ArrayOf<ItemEntry*>*, entries, orrery::ArrayOf<ItemEntry*>::New(1))
    GAME_CONTENT_FIELDS(Item, GAME_ITEM_FIELDS)

    void Construct();
};
}
