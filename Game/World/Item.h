#pragma once

// An item asset: weighted entries tried in order at every terrain point, each
// with the options it can place, its run, gap and interval counters and the
// conditions that allow it (slope, clearance to gaps, distance, time of day,
// biome chance).

#include <cstdint>

#include "Game/Util/ContentFields.h"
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
    Goal* goal;
    float bonus;

    // bonus while the goal is touched and not complete; else 0.
    float GetBonus();
};

class ItemOption : public orrery::Object
{
public:
    FenraEngine::GameObject* prefab;
    // The prefab's ItemObject, or none; filled by the spawner's preparation.
    ItemObject* item;
    float probability;
    // A player preference whose float is added to the weight once.
    orrery::String* prefsKey;
    // With a stat kind set, available only while the stat is above 0.
    StatCounter* stat;
    orrery::ArrayOf<ItemGoalLink*>* goals;

    void Construct();
    float GetWeight();
    bool IsAvailable();
};

class ItemEntry : public orrery::Object
{
public:
    // Draws of one weighted choice when it tries not to repeat.
    static constexpr int32_t kMaxDraws = 100;

    orrery::String* name;
    orrery::ArrayOf<ItemOption*>* options;
    bool sequential;
    bool avoidRepeat;
    bool scaleSpacingWithDistance;
    bool rampRunLengthWithDistance;
    RandomizedInt spacing;
    RandomizedInt runLength;
    RandomizedInt interval;
    bool breakRunWhenBlocked;
    bool runIgnoresChance;
    bool gapCountsWhenBlocked;
    // Degrees, either direction.
    int32_t maxSlope;
    // Distance kept to the nearest gap segment on both sides.
    float clearance;
    float minDistance;
    bool minDistanceFromStart;
    bool useTimeOfDay;
    float timeOfDayMin;
    float timeOfDayMax;
    orrery::ArrayOf<BiomeWeight*>* biomeWeights;
    FenraEngine::AnimationCurve* chanceByBiomeWeight;
    int32_t runRemaining;
    int32_t gapRemaining;
    int32_t intervalRemaining;
    int32_t lastIndex;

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
