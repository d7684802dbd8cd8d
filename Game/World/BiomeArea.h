#pragma once

// A biome's place in the scene: its stretch of background scenery (a main
// tile and a clone that leapfrog), its unlock rule, its distances along x and
// its lighting scheme.

#include <cstdint>

#include "Game/World/Biome.h"
#include "Game/World/Scenery.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
class BiomeArea;
class LightingScheme;

// The tile placed between the area being left and the owning area.
class BiomeTransition : public orrery::Object
{
public:
    BiomeArea* fromArea;
    ScenerySection* tile;
};

class BiomeArea : public FenraEngine::ScriptBehaviour
{
public:
    Biome* biome;
    bool enabled;
    bool visible;
    int32_t requiredLevel;
    ScenerySection* mainTile;
    int32_t tileCopyIndex;
    // 0 the main tile, 1 its clone.
    orrery::ArrayOf<ScenerySection*>* tileCopies;
    float startX;
    float endX;
    float blendDistance;
    orrery::List<BiomeTransition*>* transitions;
    // The middle of the area's transition tile.
    float revealX;
    bool revealed;
    FenraEngine::GameObject* startObject;
    // Negative lowers the background layers.
    float backgroundOffset;
    LightingScheme* lightingScheme;
    float lightingStrength;

    void Construct();
    // The biome's weight; 0 without a biome.
    float GetWeight();
    void SetWeight(float value);
    void ApplyWeight(float value) { SetWeight(value); }
    float get_BlendInStart() { return startX - blendDistance; }
    float get_BlendOutEnd() { return endX + blendDistance; }
    bool IsUnlocked();
    // The main tile and an inactive clone beside it.
    void SetUpTiles();
    // The other copy than the one placed last.
    ScenerySection* NextTileCopy();
    // The tile placed after the area left; none (with an error) when the area has none for it.
    ScenerySection* GetTransitionTile(BiomeArea* left);
    void OnEnable();
    void OnDisable();
};
}
