#pragma once

// Dresses its object at start with a random selection of props: a random
// number of distinct slots of each of its two lists, a random prefab on each;
// the props of the second list stand on the terrain.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScatterSlot : public orrery::Object
{
public:
#define GAME_SCATTER_SLOT_FIELDS(FIELD)       \
    /* Local to the placer. */                \
    FIELD(FenraEngine::Vector3, position, {}) \
    /* Degrees about z. */                    \
    FIELD(float, angle, 0.0f)
    GAME_CONTENT_FIELDS(ScatterSlot, GAME_SCATTER_SLOT_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class ScatterPlacer : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SCATTER_PLACER_FIELDS(FIELD)                                \
    FIELD(int32_t, minCountA, 0)                                         \
    FIELD(int32_t, minCountB, 0)                                         \
    FIELD(bool, firstListOnly, false)                                    \
    FIELD(orrery::ArrayOf<ScatterSlot*>*, slotsA, nullptr)               \
    FIELD(orrery::ArrayOf<ScatterSlot*>*, slotsB, nullptr)               \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, prefabsA, nullptr) \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, prefabsB, nullptr)
    GAME_CONTENT_FIELDS(ScatterPlacer, GAME_SCATTER_PLACER_FIELDS)
    void Construct() { SetContentDefaults(); }
    orrery::ArrayOf<FenraEngine::GameObject*>* placedA;
    orrery::ArrayOf<FenraEngine::GameObject*>* placedB;

    void Start() { Place(); }
    void Place();
    // Destroys at once every prop the last placement made.
    void Clear();
    void OnDrawGizmos();

private:
    // From minCount up to the slot count (excluded) of distinct slots, each with a random prefab.
    orrery::ArrayOf<FenraEngine::GameObject*>* PlaceList(orrery::ArrayOf<ScatterSlot*>* slots,
                                                         orrery::ArrayOf<FenraEngine::GameObject*>* prefabs,
                                                         int32_t minCount, bool onTerrain);
    void DrawSlots(orrery::ArrayOf<ScatterSlot*>* slots);
};
}
