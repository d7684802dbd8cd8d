/*
 * Turns a level's step text into biome steps, hands out area indices one step at a time through a
 * cursor, and answers queries about the level's goals. BuildSteps makes the steps that
 * NextStepArea walks. MarkPassedSteps flags the ones the player has passed, and
 * RewindToFirstUnreached puts the cursor back on the first step without that flag. The goal
 * queries do not touch the cursor, and they treat a null goals array as an empty one.
 */
#include "Game/Flow/GoalLevel.h"

#include "Game/Flow/FlowTexts.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// The order matters twice: each value before kNoMarker is an index into kGoalTextMarkers, and
// NextStepArea returns the first three values directly as area indices.
enum StepMarker
{
    kFirstArea,
    kSecondArea,
    kThirdArea,
    kRandomArea,
    kContinueArea,
    kNoMarker,
};

StepMarker MarkerOf(orrery::String* name)
{
    if (name != nullptr)
    {
        const std::string text = name->ToUtf8();
        for (int i = 0; i < kNoMarker; ++i)
            if (text == flow_texts::kGoalTextMarkers[i])
                return static_cast<StepMarker>(i);
    }
    return kNoMarker;
}

template<class T>
int32_t LengthOf(orrery::ArrayOf<T>* array)
{
    return array == nullptr ? 0 : array->GetLength();
}

bool IsOpen(Goal* goal)
{
    return Live(goal) && !goal->complete;
}
}

void GoalLevel::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}

void GoalLevel::BuildSteps()
{
    const int32_t length = stepText == nullptr ? 0 : stepText->GetLength();
    auto* steps = orrery::ArrayOf<BiomeStep*>::New(length);
    for (int32_t i = 0; i < length; ++i)
    {
        // A character that matches no marker still gets a step, with a null areaName, so step i
        // always belongs to character i of the text.
        auto* step = orrery::New<BiomeStep>();
        step->Construct();
        orrery::String* character = orrery::String::NewUtf16(stepText->GetChars() + i, 1);
        const StepMarker marker = MarkerOf(character);
        if (marker != kNoMarker)
            step->areaName = orrery::String::New(flow_texts::kGoalTextMarkers[marker]);
        (*steps)[i] = step;
    }
    biomeSteps = steps;
}

int32_t GoalLevel::NextStepArea(BiomeStep** handedOut)
{
    *handedOut = nullptr;
    const int32_t count = LengthOf(biomeSteps);
    // Wrapping happens before the read, so the sequence repeats: with three steps the third call
    // leaves the cursor at 3, and the fourth call starts again at 0.
    if (stepCursor >= count)
        stepCursor = 0;
    if (count == 0)
        return 0;
    BiomeStep* step = (*biomeSteps)[stepCursor];
    *handedOut = step;
    if (step == nullptr)
        return 0;
    int32_t area = 0;
    switch (MarkerOf(step->areaName))
    {
    case kFirstArea:
    case kSecondArea:
    case kThirdArea:
        area = MarkerOf(step->areaName);
        break;
    case kRandomArea:
        // The draw is kept in the step, so asking again for the same step gives the same area
        // until MarkPassedSteps puts -1 back. Without a live biome list, 0 is stored as the draw.
        if (step->cachedArea == -1)
        {
            BiomeList* biomes = BiomeList::get_Instance();
            step->cachedArea = Live(biomes) ? biomes->PickRandomUnlocked() : 0;
        }
        area = step->cachedArea;
        break;
    case kContinueArea:
    {
        BiomeList* biomes = BiomeList::get_Instance();
        return Live(biomes) ? biomes->previousIndex : 0;
    }
    case kNoMarker:
        return 0;
    }
    ++stepCursor;
    return area;
}

// Looks only at steps before the cursor, because a step that has not been handed out may still
// have a switchX of 0, which a player at x = 150 would count as passed. With the cursor at 2 and
// switchX values of 100 and 200, that player passes step 0 only. Clearing the draw lets a random
// step pick a new area when the sequence wraps round to it.
void GoalLevel::MarkPassedSteps()
{
    PlayerController* player = PlayerController::get_Instance();
    if (!Live(player))
        return;
    const float x = player->get_transform()->get_position().x;
    for (int32_t i = 0; i < stepCursor && i < LengthOf(biomeSteps); ++i)
        if (BiomeStep* step = (*biomeSteps)[i]; step != nullptr && x >= step->switchX)
        {
            step->reached = true;
            step->cachedArea = -1;
        }
}

void GoalLevel::ClearUnreachedSteps()
{
    for (int32_t i = 0; i < LengthOf(biomeSteps); ++i)
        if (BiomeStep* step = (*biomeSteps)[i]; step != nullptr && !step->reached)
            step->switchX = 0.0f;
}

// Reached flags of true, true, false put the cursor at 2. If no unreached step is left, it stays
// at 0 and the sequence starts over.
void GoalLevel::RewindToFirstUnreached()
{
    stepCursor = 0;
    for (int32_t i = 0; i < LengthOf(biomeSteps); ++i)
        if (BiomeStep* step = (*biomeSteps)[i]; step != nullptr && !step->reached)
        {
            stepCursor = i;
            return;
        }
}

void GoalLevel::ResetSteps()
{
    stepCursor = 0;
    for (int32_t i = 0; i < LengthOf(biomeSteps); ++i)
        if (BiomeStep* step = (*biomeSteps)[i]; step != nullptr)
        {
            step->reached = false;
            step->switchX = 0.0f;
        }
}

// Collects biomes in the order they are first met, each one once even if several open goals ask
// for it. The list is new on each call and is empty, not null, when nothing is requested.
orrery::List<Biome*>* GoalLevel::GetRequestedBiomes()
{
    auto* requested = orrery::List<Biome*>::New();
    for (int32_t i = 0; i < LengthOf(goals); ++i)
        if (Goal* goal = (*goals)[i]; IsOpen(goal) && goal->biomes != nullptr)
            for (Biome* biome : *goal->biomes)
                if (!requested->Contains(biome))
                    requested->Add(biome);
    return requested;
}

orrery::List<CustomSequence*>* GoalLevel::GetRequestedZones()
{
    auto* requested = orrery::List<CustomSequence*>::New();
    for (int32_t i = 0; i < LengthOf(goals); ++i)
        if (Goal* goal = (*goals)[i]; IsOpen(goal) && goal->zoneRequests != nullptr)
            for (const SequenceRequirement& request : *goal->zoneRequests)
                if (!requested->Contains(request.sequence))
                    requested->Add(request.sequence);
    return requested;
}

Object* GoalLevel::GetFirstLinkedObject()
{
    for (int32_t i = 0; i < LengthOf(goals); ++i)
        if (Goal* goal = (*goals)[i]; IsOpen(goal) && Live(goal->linkedObject))
            return goal->linkedObject;
    return nullptr;
}

orrery::List<BiomeArea*>* GoalLevel::GetUnlockedAreas()
{
    auto* unlocked = orrery::List<BiomeArea*>::New();
    BiomeList* biomes = BiomeList::get_Instance();
    if (!Live(biomes) || biomes->areas == nullptr)
        return unlocked;
    for (BiomeArea* area : *biomes->areas)
    {
        if (!Live(area) || !area->IsUnlocked())
            continue;
        // Exclusions name biomes, not areas, so one entry removes all areas that share that biome.
        bool excluded = false;
        for (int32_t i = 0; i < LengthOf(excludedAreas) && !excluded; ++i)
            excluded = (*excludedAreas)[i] == area->biome;
        if (!excluded)
            unlocked->Add(area);
    }
    return unlocked;
}

// Complete goals are reset too, unlike in the queries above, which pass over them.
void GoalLevel::ResetSequences()
{
    for (int32_t i = 0; i < LengthOf(goals); ++i)
        if (Goal* goal = (*goals)[i]; Live(goal))
            goal->ResetSequence();
}

// A slot without a live goal counts as incomplete, while a null or empty array gives true because
// nothing fails the test.
bool GoalLevel::AllComplete()
{
    for (int32_t i = 0; i < LengthOf(goals); ++i)
        if (Goal* goal = (*goals)[i]; !Live(goal) || !goal->complete)
            return false;
    return true;
}

int32_t GoalLevel::GetLongestActiveTime()
{
    float longest = 0.0f;
    for (int32_t i = 0; i < LengthOf(goals); ++i)
        if (Goal* goal = (*goals)[i]; Live(goal) && goal->activeTime > longest)
            longest = goal->activeTime;
    // The cast drops the fraction, so 12.9 becomes 12; with no live goals the result is 0.
    return static_cast<int32_t>(longest);
}
}
