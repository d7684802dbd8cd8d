#pragma once

// A prebuilt run of terrain segments with its items, dropped into the terrain
// from time to time, chosen by weight from the current biome.

#include <cstdint>

#include "Game/World/ItemObject.h"
#include "Game/World/TerrainSegment.h"

namespace Game
{
class CustomSequence : public FenraEngine::ScriptableObject
{
public:
    float probability;
    // Set from the current goal's requirements when a run starts.
    bool boosted;
    float boostMultiplier;
    // The item range takes the item spawner's current mask.
    bool useSpawnerMask;
    // Only the length is read: an empty list queues no item range.
    orrery::ArrayOf<ItemSpawnRequest>* items;
    orrery::ArrayOf<int32_t>* excludedCharacters;
    int32_t itemFlags;
    orrery::ArrayOf<TerrainSegment>* segments;
    // Placed only while the profile value of the run statistics is non-zero.
    bool requiresProfileValue;

    // While playing and boosted, probability x boost multiplier; otherwise the probability.
    float GetWeight();
    bool ExcludesCurrentCharacter();
};
}
