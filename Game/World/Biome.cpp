/*
 * Deals out item zones in alternation with a separator, tells whether a terrain zone belongs to
 * the biome, and keeps in zoneWeightTotal the summed weight of the zones that can be placed now, a
 * figure only as fresh as the last SumZoneWeights call.
 */
#include "Game/World/Biome.h"

#include "Game/Flow/CustomSequence.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::Object;

void Biome::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}

ItemZone* Biome::NextPattern()
{
    // A stored index means a zone was just drawn, so this call owes the separator. With no item
    // zones the index stays -1 and the result is null.
    if (lastItemZoneIndex != -1)
    {
        lastItemZoneIndex = -1;
        return separatorItemZone;
    }
    const int32_t count = itemZones != nullptr ? itemZones->GetLength() : 0;
    if (count == 0)
        return nullptr;
    lastItemZoneIndex = FenraEngine::Random::Range(0, count);
    return (*itemZones)[lastItemZoneIndex];
}

void Biome::SumZoneWeights()
{
    zoneWeightTotal = 0.0f;
    TerrainManager* terrain = TerrainManager::get_Instance();
    if (terrainZones == nullptr || !Live(terrain))
        return;
    for (CustomSequence* zone : *terrainZones)
        if (Live(zone) && terrain->CanPlaceSequence(zone))
            zoneWeightTotal += zone->GetWeight();
}

bool Biome::HasZone(CustomSequence* zone)
{
    if (terrainZones != nullptr)
        for (CustomSequence* own : *terrainZones)
            if (Object::op_Equality(own, zone))
                return true;
    return false;
}
}
