#pragma once

// A biome's data: the item zones handed out along it, the terrain zones the
// terrain manager chooses from while it lies under the generation point, the
// menu texts and icon, and its live blend weight, written by its area.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/ItemZone.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
class CustomSequence;

class Biome : public FenraEngine::ScriptableObject
{
public:
#define GAME_BIOME_FIELDS(FIELD)                                                                               \
    FIELD(float, weight, 0.0f)                                                                                 \
    FIELD(ItemZone*, separatorItemZone, nullptr)                                                               \
    FIELD(orrery::ArrayOf<ItemZone*>*, itemZones, nullptr)                                                     \
    /* -1 when the next call draws at random, else the index just drawn. */                                    \
    FIELD(int32_t, lastItemZoneIndex, -1)                                                                      \
    FIELD(orrery::ArrayOf<CustomSequence*>*, terrainZones, nullptr)                                            \
    FIELD(CustomSequence*, entryZone, nullptr)                                                                 \
    FIELD(float, zoneWeightTotal, 0.0f)                                                                        \
    FIELD(orrery::String*, nameKey, nullptr)                                                                   \
    FIELD(orrery::String*, titleKey, nullptr)                                                                  \
    FIELD(FenraEngine::Texture2D*, icon, nullptr)                                                              \
    FIELD(int32_t, unlockLevel, 0)                                                                             \
    /* The biome as a theme of the shop: its purchase message, icon sprite, price in coins and saved index. */ \
    FIELD(orrery::String*, purchaseMessageKey, nullptr)                                                        \
    FIELD(orrery::String*, iconSpriteName, nullptr)                                                            \
    FIELD(int32_t, price, 0)                                                                                   \
    FIELD(int32_t, themeIndex, 0)
    GAME_CONTENT_FIELDS(Biome, GAME_BIOME_FIELDS)

    void Construct();
    // A random zone, then the separator, alternately.
    ItemZone* NextPattern();
    // The total weight of the terrain zones the terrain manager may place now.
    void SumZoneWeights();
    bool HasZone(CustomSequence* zone);
};
}
