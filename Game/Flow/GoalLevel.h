#pragma once

#include <cstdint>

#include "Game/Flow/Goal.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class Biome;

class BiomeStep : public orrery::Object
{
public:
    orrery::String* areaName;
    bool reached;
    float switchX;
    int32_t cachedArea;

    void Construct() { cachedArea = -1; }
};

class GoalLevel : public FenraEngine::ScriptableObject
{
public:
    int32_t stepCursor;
    orrery::ArrayOf<BiomeStep*>* biomeSteps;
    orrery::ArrayOf<Goal*>* goals;

    int32_t NextStepArea(BiomeStep*& step);
    void MarkPassedSteps();
    void ClearUnreachedSteps();
    void RewindToFirstUnreached();
    orrery::List<Biome*>* GetRequestedBiomes();
};
}
