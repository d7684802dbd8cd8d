/*
 * Pairs a biome with a weight and tests lists of such pairs against the biome blend at a distance.
 * ShouldSpawn gets the blend from the BiomeList that GetList caches in the class statics, sums the
 * products of matching weights, and rolls against a curve of that sum. GetWeight and ContainsBiome
 * only search the list they are given, skipping null entries.
 */
#include "Game/World/BiomeWeight.h"

#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{

BiomeWeight::Statics& BiomeWeight::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<BiomeWeight>());
}

BiomeWeight* BiomeWeight::New(Biome* biome, float weight)
{
    auto* record = orrery::New<BiomeWeight>();
    record->biome = biome;
    record->weight = weight;
    return record;
}

BiomeList* BiomeWeight::GetList()
{
    BiomeList*& cached = GetStatics().cachedList;
    // A cached list may have been destroyed since the last call, so it is tested with Live and not
    // just for null.
    if (!Live(cached))
        cached = SceneDataRegistry::Find<BiomeList>();
    return cached;
}

bool BiomeWeight::ShouldSpawn(orrery::ArrayOf<BiomeWeight*>* entries, FenraEngine::AnimationCurve* curve,
                              float distance)
{
    orrery::NullCheck(curve);
    BiomeList* list = GetList();
    orrery::ArrayOf<BiomeWeight*>* blend = Live(list) ? list->GetWeightsAt(distance) : nullptr;
    // With entries A 0.5 and B 1.0 and a blend of A 0.6 and B 0.4, the sum is 0.3 + 0.4 = 0.7.
    // Without a list or entries it stays 0, and the curve's value at 0 decides.
    float sum = 0.0f;
    if (blend != nullptr && entries != nullptr)
        for (BiomeWeight* share : *blend)
            for (BiomeWeight* entry : *entries)
                if (share != nullptr && entry != nullptr && FenraEngine::Object::op_Equality(entry->biome, share->biome))
                    sum += entry->weight * share->weight;
    return FenraEngine::Random::get_value() < curve->Evaluate(sum);
}

float BiomeWeight::GetWeight(orrery::ArrayOf<BiomeWeight*>* entries, Biome* biome)
{
    if (entries != nullptr)
        for (BiomeWeight* entry : *entries)
            if (entry != nullptr && FenraEngine::Object::op_Equality(entry->biome, biome))
                return entry->weight;
    return 0.0f;
}

bool BiomeWeight::ContainsBiome(orrery::ArrayOf<BiomeWeight*>* entries, BiomeWeight* record)
{
    orrery::NullCheck(record);
    if (entries != nullptr)
        for (BiomeWeight* entry : *entries)
            if (entry != nullptr && FenraEngine::Object::op_Equality(entry->biome, record->biome))
                return true;
    return false;
}
}
