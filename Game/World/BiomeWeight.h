#pragma once

// A biome paired with a weight, and the chance tests of biome-dependent
// items against the biome list's blend at a distance.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
class Biome;
class BiomeList;

class BiomeWeight : public orrery::Object
{
public:
    struct Statics
    {
        BiomeList* cachedList;
    };

#define GAME_BIOME_WEIGHT_FIELDS(FIELD) \
    FIELD(Biome*, biome, nullptr)       \
    FIELD(float, weight, 0.0f)
    GAME_CONTENT_FIELDS(BiomeWeight, GAME_BIOME_WEIGHT_FIELDS)

    void Construct() { SetContentDefaults(); }

    static BiomeWeight* New(Biome* biome, float weight);
    // Rolls against curve(the entries' weights times the blend's shares at the distance).
    static bool ShouldSpawn(orrery::ArrayOf<BiomeWeight*>* entries, FenraEngine::AnimationCurve* curve, float distance);
    // The weight of the first entry of the biome; 0 when none.
    static float GetWeight(orrery::ArrayOf<BiomeWeight*>* entries, Biome* biome);
    static bool ContainsBiome(orrery::ArrayOf<BiomeWeight*>* entries, BiomeWeight* record);
    // The chance tests' biome list, found again when the cached one is gone.
    static BiomeList* GetList();

private:
    static Statics& GetStatics();
};
}
