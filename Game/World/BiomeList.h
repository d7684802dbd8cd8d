#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Game/World/BiomeArea.h"
#include "Platform/Orrery/ClassLibrary/List.h"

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
    orrery::List<BiomeArea*>* areas;
    int32_t previousIndex;
    int32_t activeIndex;

    // The area the camera has reached; null when the index is outside the list.
    BiomeArea* get_ActiveArea();
    // A uniform draw among the unlocked areas; 0 when none is unlocked.
    int32_t PickRandomUnlocked();

    float GetBackgroundOffsetAt(float) { return 0.0f; }
    // The last biome starting at or before x; null when none does.
    Biome* GetBiomeAt(float x);
};
}
