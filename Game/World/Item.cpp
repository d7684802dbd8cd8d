/*
 * Chooses which option an item entry places. An option's weight is its base probability plus goal
 * bonuses and a stored preference; the entry either steps through its options in order or draws
 * among the available ones by weight, remembering the last index. Spacing and run length come from
 * the entry itself or from a live distance-based singleton.
 */
#include "Game/World/Item.h"

#include "Game/Flow/Goal.h"
#include "Game/Flow/StatCounter.h"
#include "Game/UI/DistanceSpacingScaler.h"
#include "Game/UI/SmallComponents.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::Object;

namespace
{
bool HasPrefsKey(const ItemOption* option)
{
    return option->prefsKey != nullptr && option->prefsKey->GetLength() > 0;
}
}

float ItemGoalLink::GetBonus()
{
    return Live(goal) && goal->touched && !goal->complete ? bonus : 0.0f;
}

void ItemOption::Construct()
{
    SetContentDefaults();
}

float ItemOption::GetWeight()
{
    float weight = 0.0f;
    if (goals != nullptr)
        for (ItemGoalLink* link : *goals)
            if (link != nullptr)
                weight += link->GetBonus();
    weight += probability;
    if (HasPrefsKey(this))
        weight += FenraEngine::PlayerPrefs::GetFloat(prefsKey, 0.0f);
    return weight;
}

bool ItemOption::IsAvailable()
{
    // A stat of kind 0 counts as no stat, so it never blocks the option.
    return stat == nullptr || stat->kind == 0 || stat->GetValue() > 0;
}

void ItemEntry::Construct()
{
    SetContentDefaults();
}

// Weights 1 and 3 give a total of 4: a roll of 0.5 stops at the first option, one of 2.5 at the
// second. Both loops must skip the same options, or the total and the running sum would disagree;
// with none available, previousPick comes back.
int32_t ItemEntry::DrawWeighted(int32_t previousPick)
{
    float total = 0.0f;
    for (ItemOption* option : *options)
        if (option->IsAvailable())
            total += option->GetWeight();
    const float r = FenraEngine::Random::Range(0.0f, total);
    float sum = 0.0f;
    for (int32_t i = 0; i < options->GetLength(); ++i)
    {
        ItemOption* option = (*options)[i];
        if (!option->IsAvailable())
            continue;
        sum += option->GetWeight();
        if (r <= sum)
            return i;
    }
    return previousPick;
}

ItemOption* ItemEntry::ChooseOption()
{
    orrery::NullCheck(options);
    const int32_t count = options->GetLength();
    if (count == 0)
        return nullptr;
    int32_t index = 0;
    if (sequential)
    {
        // With three options, index 2 is followed by 0. Availability and weight are not consulted
        // on this path.
        index = lastIndex + 1 >= count || lastIndex + 1 < 0 ? 0 : lastIndex + 1;
        lastIndex = index;
        return (*options)[index];
    }
    if (count > 1)
    {
        index = DrawWeighted(0);
        // The first draw counts towards kMaxDraws, so at most 99 redraws follow and a repeat
        // remains possible.
        for (int32_t draw = 1; avoidRepeat && index == lastIndex && draw < kMaxDraws; ++draw)
            index = DrawWeighted(index);
    }
    lastIndex = index;
    ItemOption* chosen = (*options)[index];
    if (HasPrefsKey(chosen))
        FenraEngine::PlayerPrefs::DeleteKey(chosen->prefsKey);
    return chosen;
}

RandomizedInt ItemEntry::GetSpacing()
{
    if (scaleSpacingWithDistance)
        if (DistanceSpacingScaler* scaler = DistanceSpacingScaler::get_Instance(); Live(scaler))
            return scaler->GetSpacingAt();
    return spacing;
}

RandomizedInt ItemEntry::GetRunLength()
{
    if (rampRunLengthWithDistance)
        if (DistanceRampedCount* ramp = DistanceRampedCount::get_Instance(); Live(ramp))
            return ramp->GetRange();
    return runLength;
}

bool ItemEntry::RollChance(float x)
{
    return BiomeWeight::ShouldSpawn(biomeWeights, chanceByBiomeWeight, x);
}

void Item::Construct()
{
    SetContentDefaults();
    (*entries)[0] = orrery::New<ItemEntry>();
    (*entries)[0]->Construct();
    ScriptableObject::Construct();
}
}
