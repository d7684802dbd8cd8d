#include "Game/World/BiomeList.h"

#include "Game/Flow/CustomSequence.h"
#include "Game/World/TerrainManager.h"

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
}
