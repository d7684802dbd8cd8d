#include "Game/World/BiomeList.h"

#include <vector>

#include "Game/Flow/CustomSequence.h"
#include "Game/Flow/GoalManager.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
void Biome::ResetSequences()
{
    totalWeight = 0.0f;
    TerrainManager* terrain = TerrainManager::get_Instance();
    if (customSequences == nullptr || FenraEngine::Object::op_Equality(terrain, nullptr))
        return;
    for (CustomSequence* sequence : *customSequences)
        if (FenraEngine::Object::op_Implicit(sequence) && terrain->CanPlaceSequence(sequence))
            totalWeight += sequence->GetWeight();
}

Biome* BiomeList::GetBiomeAt(float x)
{
    Biome* found = nullptr;
    if (biomes != nullptr)
        for (Biome* biome : *biomes)
            if (biome != nullptr && biome->startX <= x)
                found = biome;
    return found;
}

BiomeArea* BiomeList::get_ActiveArea()
{
    if (areas == nullptr || activeIndex < 0 || activeIndex >= areas->get_Count())
        return nullptr;
    return areas->get_Item(activeIndex);
}

int32_t BiomeList::PickRandomUnlocked()
{
    std::vector<int32_t> unlocked;
    if (areas != nullptr)
        for (int32_t i = 0; i < areas->get_Count(); ++i)
            if (BiomeArea* area = areas->get_Item(i); FenraEngine::Object::op_Implicit(area) && area->IsUnlocked())
                unlocked.push_back(i);
    if (unlocked.empty())
        return 0;
    return unlocked[FenraEngine::Random::Range(0, static_cast<int32_t>(unlocked.size()))];
}

bool BiomeArea::IsUnlocked()
{
    if (!enabled)
        return false;
    GoalManager* goals = GoalManager::get_Instance();
    return FenraEngine::Object::op_Implicit(goals) && goals->currentLevel >= requiredLevel;
}
}
