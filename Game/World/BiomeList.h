#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class CustomSequence;

class Biome : public orrery::Object
{
public:
    float startX;
    orrery::ArrayOf<CustomSequence*>* customSequences;
    float totalWeight;

    // The total weight of the sequences that may be placed now.
    void ResetSequences();
};

class BiomeList : public Singleton<BiomeList>
{
public:
    orrery::ArrayOf<Biome*>* biomes;
    // The area the player is in.
    int32_t activeIndex;

    float GetBackgroundOffsetAt(float) { return 0.0f; }
    // The last biome starting at or before x; null when none does.
    Biome* GetBiomeAt(float x);
};
}
