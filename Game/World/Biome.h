#pragma once

// A biome's data: the item zones handed out along it, the terrain zones the
// terrain manager chooses from while it lies under the generation point, the
// menu texts and icon, and its live blend weight, written by its area.

#include <cstdint>

#include "Game/World/ItemZone.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
class CustomSequence;

class Biome : public FenraEngine::ScriptableObject
{
public:
    float weight;
    ItemZone* separatorItemZone;
    orrery::ArrayOf<ItemZone*>* itemZones;
    // -1 when the next call draws at random, else the index just drawn.
    int32_t lastItemZoneIndex;
    orrery::ArrayOf<CustomSequence*>* terrainZones;
    CustomSequence* entryZone;
    float zoneWeightTotal;
    orrery::String* nameKey;
    orrery::String* titleKey;
    FenraEngine::Texture2D* icon;
    int32_t unlockLevel;
    // The biome as a theme of the shop: its purchase message, icon sprite, price in coins and saved index.
    orrery::String* purchaseMessageKey;
    orrery::String* iconSpriteName;
    int32_t price;
    int32_t themeIndex;

    void Construct();
    // A random zone, then the separator, alternately.
    ItemZone* NextPattern();
    // The total weight of the terrain zones the terrain manager may place now.
    void SumZoneWeights();
    bool HasZone(CustomSequence* zone);
};
}
