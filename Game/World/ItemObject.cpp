/*
 * Sets an item's content defaults and draws its random spawn offset, from one of two ranges by
 * chance.
 */
#include "Game/World/ItemObject.h"

#include "Runtime/Export/Core/Random.h"

namespace Game
{
void ItemObject::Construct()
{
    SetContentDefaults();
}

FenraEngine::Vector3 ItemObject::SampleSpawnOffset()
{
    if (useSecondOffset && FenraEngine::Random::Range(0.0f, 1.0f) < secondOffsetChance)
        return secondOffset.Sample();
    return spawnOffset.Sample();
}
}
