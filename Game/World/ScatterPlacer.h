#pragma once

// Dresses its object at start with a random selection of props: a random
// number of distinct slots of each of its two lists, a random prefab on each;
// the props of the second list stand on the terrain.

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScatterSlot : public orrery::Object
{
public:
    // Local to the placer.
    FenraEngine::Vector3 position;
    // Degrees about z.
    float angle;
};

class ScatterPlacer : public FenraEngine::ScriptBehaviour
{
public:
    int32_t minCountA;
    int32_t minCountB;
    bool firstListOnly;
    orrery::ArrayOf<ScatterSlot*>* slotsA;
    orrery::ArrayOf<ScatterSlot*>* slotsB;
    orrery::ArrayOf<FenraEngine::GameObject*>* prefabsA;
    orrery::ArrayOf<FenraEngine::GameObject*>* prefabsB;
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
