#pragma once

// A biome's place in the scene: its stretch of background scenery (a main
// tile and a clone that leapfrog), its unlock rule, its distances along x and
// its lighting scheme.

#include <cstdint>

#include "Game/Util/ContentFields.h"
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
#define GAME_BIOME_TRANSITION_FIELDS(FIELD) \
    FIELD(BiomeArea*, fromArea, nullptr)    \
    FIELD(ScenerySection*, tile, nullptr)
    GAME_CONTENT_FIELDS(BiomeTransition, GAME_BIOME_TRANSITION_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class BiomeArea : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_BIOME_AREA_FIELDS(FIELD)                            \
    FIELD(Biome*, biome, nullptr)                                \
    FIELD(bool, enabled, true)                                   \
    FIELD(int32_t, requiredLevel, 0)                             \
    FIELD(ScenerySection*, mainTile, nullptr)                    \
    FIELD(float, startX, 0.0f)                                   \
    FIELD(float, endX, 0.0f)                                     \
    FIELD(float, blendDistance, 2000.0f)                         \
    FIELD(orrery::List<BiomeTransition*>*, transitions, nullptr) \
    FIELD(FenraEngine::GameObject*, startObject, nullptr)        \
    /* Negative lowers the background layers. */                 \
    FIELD(float, backgroundOffset, 0.0f)                         \
    FIELD(LightingScheme*, lightingScheme, nullptr)              \
    FIELD(float, lightingStrength, 0.0f)
    GAME_CONTENT_FIELDS(BiomeArea, GAME_BIOME_AREA_FIELDS)
    bool visible;
    int32_t tileCopyIndex;
    // 0 the main tile, 1 its clone.
    orrery::ArrayOf<ScenerySection*>* tileCopies;
    // The middle of the area's transition tile.
    float revealX;
    bool revealed;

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
