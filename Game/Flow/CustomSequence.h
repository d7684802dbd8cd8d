#pragma once

// A prebuilt run of terrain segments with its items, dropped into the terrain
// from time to time, chosen by weight from the current biome.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/ItemObject.h"
#include "Game/World/TerrainSegment.h"

namespace Game
{
class CustomSequence : public FenraEngine::ScriptableObject
{
public:
#define GAME_CUSTOM_SEQUENCE_FIELDS(FIELD)                                       \
    FIELD(float, probability, 0.0f)                                              \
    /* Set from the current goal's requirements when a run starts. */            \
    FIELD(bool, boosted, false)                                                  \
    FIELD(float, boostMultiplier, 0.0f)                                          \
    /* The item range takes the item spawner's current mask. */                  \
    FIELD(bool, useSpawnerMask, false)                                           \
    /* Only the length is read: an empty list queues no item range. */           \
    FIELD(orrery::ArrayOf<ItemSpawnRequest>*, items, nullptr)                    \
    FIELD(orrery::ArrayOf<int32_t>*, excludedCharacters, nullptr)                \
    FIELD(int32_t, itemFlags, 0)                                                 \
    FIELD(orrery::ArrayOf<TerrainSegment>*, segments, nullptr)                   \
    /* Placed only while the profile value of the run statistics is non-zero. */ \
    FIELD(bool, requiresProfileValue, false)
    GAME_CONTENT_FIELDS(CustomSequence, GAME_CUSTOM_SEQUENCE_FIELDS)
    void Construct() { FenraEngine::ScriptableObject::Construct(); SetContentDefaults(); }

    // While playing and boosted, probability x boost multiplier; otherwise the probability.
    float GetWeight();
    bool ExcludesCurrentCharacter();
};
}
