#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Game/World/TerrainSegment.h"

namespace Game
{
struct ItemRange
{
    int32_t mask;
    float fromX;
    float toX;
};

class ItemSpawner : public Singleton<ItemSpawner>
{
public:
    float lookAhead;
    float pointSpacing;
    int32_t itemMask;
    orrery::List<ItemRange>* queuedRanges;

    void Construct();
    void CollectZones(orrery::ArrayOf<TerrainSegment>*) {}
    void SpawnItemAt(TerrainSegment) {}
    void SpawnForSegment(orrery::List<FenraEngine::Vector3>*) {}
    void AddSpawnPoints(orrery::ArrayOf<TerrainSegment>*, int32_t, int32_t) {}
    void AddSpawnPoint(int32_t mask, float fromX, float toX) { queuedRanges->Add(ItemRange{mask, fromX, toX}); }
};

class ItemZoneSpawner : public orrery::Object
{
public:
    static void Spawn(ItemSpawner*, float) {}
};
}
