#include "Game/Flow/GoalLevel.h"

#include "Game/Flow/FlowTexts.h"
#include "Game/Player/PlayerController.h"
#include "Game/World/BiomeList.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
bool IsMarker(orrery::String* name, const char* marker)
{
    return name != nullptr && name->ToUtf8() == marker;
}
}

int32_t GoalLevel::NextStepArea(BiomeStep*& step)
{
    const int32_t count = biomeSteps != nullptr ? biomeSteps->GetLength() : 0;
    step = nullptr;
    if (count == 0)
        return 0;
    if (stepCursor >= count)
        stepCursor = 0;
    step = (*biomeSteps)[stepCursor];
    orrery::String* name = orrery::NullCheck(step)->areaName;
    int32_t area = 0;
    if (IsMarker(name, flow_texts::kGoalTextMarkers[0]))
        area = 0;
    else if (IsMarker(name, flow_texts::kGoalTextMarkers[1]))
        area = 1;
    else if (IsMarker(name, flow_texts::kGoalTextMarkers[2]))
        area = 2;
    else if (IsMarker(name, flow_texts::kGoalTextMarkers[3]))
    {
        if (step->cachedArea == -1)
            step->cachedArea = orrery::NullCheck(BiomeList::get_Instance())->PickRandomUnlocked();
        area = step->cachedArea;
    }
    else if (IsMarker(name, flow_texts::kGoalTextMarkers[4]))
        return orrery::NullCheck(BiomeList::get_Instance())->previousIndex;
    else
        return 0;
    ++stepCursor;
    return area;
}

void GoalLevel::MarkPassedSteps()
{
    PlayerController* player = PlayerController::get_Instance();
    if (biomeSteps == nullptr || !FenraEngine::Object::op_Implicit(player))
        return;
    const float x = player->get_transform()->get_position().x;
    for (int32_t i = 0; i < stepCursor && i < biomeSteps->GetLength(); ++i)
        if (BiomeStep* step = (*biomeSteps)[i]; step != nullptr && x >= step->switchX)
        {
            step->reached = true;
            step->cachedArea = -1;
        }
}

void GoalLevel::ClearUnreachedSteps()
{
    if (biomeSteps != nullptr)
        for (BiomeStep* step : *biomeSteps)
            if (step != nullptr && !step->reached)
                step->switchX = 0.0f;
}

void GoalLevel::RewindToFirstUnreached()
{
    stepCursor = 0;
    if (biomeSteps == nullptr)
        return;
    for (int32_t i = 0; i < biomeSteps->GetLength(); ++i)
        if ((*biomeSteps)[i] != nullptr && !(*biomeSteps)[i]->reached)
        {
            stepCursor = i;
            return;
        }
}

orrery::List<Biome*>* GoalLevel::GetRequestedBiomes()
{
    auto* requested = orrery::List<Biome*>::New();
    if (goals != nullptr)
        for (Goal* goal : *goals)
            if (FenraEngine::Object::op_Implicit(goal) && !goal->complete && goal->biomes != nullptr)
                for (Biome* biome : *goal->biomes)
                    if (!requested->Contains(biome))
                        requested->Add(biome);
    return requested;
}
}
