#pragma once

// The ordered biome areas of a run. While the camera moves right the list
// lays background scenery ahead of the view, tile after tile, chooses the
// next biome, puts a transition tile between two different biomes, reveals a
// biome when the camera reaches it, retires the area left behind and ramps
// every biome's weight in and out over the blend width.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/BiomeArea.h"
#include "Game/World/BiomeWeight.h"
#include "Runtime/Export/Graphics/Material.h"

namespace FenraUI
{
class Element;
}

namespace Game
{
class BiomeStep;

class BiomeList : public Singleton<BiomeList>
{
public:
#define GAME_BIOME_LIST_FIELDS(FIELD)                      \
    FIELD(orrery::List<BiomeArea*>*, areas, nullptr)       \
    FIELD(int32_t, startIndex, 0)                          \
    FIELD(int32_t, currentIndex, 0)                        \
    FIELD(int32_t, previousIndex, 0)                       \
    FIELD(int32_t, activeIndex, 0)                         \
    FIELD(float, sceneryDepth, 3200.0f)                    \
    FIELD(float, startObjectHideX, 100.0f)                 \
    FIELD(FenraEngine::Transform*, fadeSource, nullptr)    \
    FIELD(FenraUI::Element*, fadeWidget, nullptr)          \
    FIELD(MinMaxRange, fadeRange, MinMaxRange(1.0f, 2.0f)) \
    FIELD(FenraEngine::Material*, fadeMaterial, nullptr)
    GAME_CONTENT_FIELDS(BiomeList, GAME_BIOME_LIST_FIELDS)
    float viewWidth;
    bool startObjectsHidden;
    float lastWeightX;
    float nextSwitchX;
    float blendWidth;
    orrery::ArrayOf<BiomeWeight*>* weights;
    FenraEngine::Transform* cameraTransform;
    FenraEngine::Camera* viewCamera;
    bool hasPlaced;
    FenraEngine::Transform* fadeTarget;

    void Construct();
    void Awake();
    void Start();
    void Update();
    void OnDestroy() { RestoreFadeMaterial(); }

    Biome* get_PreviousBiome() { return BiomeOf(previousIndex); }
    Biome* get_CurrentBiome() { return BiomeOf(currentIndex); }
    BiomeArea* get_ActiveArea() { return AreaAt(activeIndex); }

    // The list's own array, updated in place (cached for the last x).
    orrery::ArrayOf<BiomeWeight*>* GetWeightsAt(float x);
    // The biome of the first visible area covering x; none when no area does.
    Biome* GetBiomeAt(float x);
    // The deepest weighted background offset at x, never positive; 0 outside play mode.
    float GetBackgroundOffsetAt(float x);
    // x lies on the transition tile between the last two placed areas.
    bool IsBetweenAreas(float x);
    int32_t PickRandomUnlocked();
    int32_t NextUnlockedAfterPrevious();
    int32_t ChooseNextArea(BiomeStep*& step);
    // The menu's choice: the next run starts in that biome's area.
    void SelectBiome(Biome* biome);
    // A bought theme: the next run starts in it, and the HUD names it.
    void ApplyProgress(Biome* tileSet);
    static void CountBiomeEntry(int32_t index, bool duringPlay);
    // False when the switch waits (no transition tile for the pair).
    bool PlaceNextScenery(int32_t next, int32_t previous, BiomeStep* step);
    void UpdateWeights();
    void UpdateFade();
    void RestoreFadeMaterial();

private:
    BiomeArea* AreaAt(int32_t index);
    Biome* BiomeOf(int32_t index);
    int32_t AreaCount() { return areas != nullptr ? areas->get_Count() : 0; }
    float CameraX();
    // The weight of the area's two ramps at x; false where x lies on neither.
    bool RampWeight(BiomeArea* area, float x, float& weight);
    void SwitchScenery();
    void RevealCurrentArea();
    void RetirePreviousArea();
};
}
