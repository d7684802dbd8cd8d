#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Containers/IntHashMap.h"

namespace
{
using EngineMap = IntHashMap<void*>;
using StandardMap = std::unordered_map<int32_t, void*>;

void Insert(EngineMap& map, int32_t key, void* value)
{
    map.insert(key, value);
}

void Insert(StandardMap& map, int32_t key, void* value)
{
    map.emplace(key, value);
}

// Keys spread like run-time instance ids: negative, even, descending.
std::vector<int32_t> InstanceIds(benchmark::State& state)
{
    std::vector<int32_t> ids;
    for (int64_t i = 0; i < state.range(0); ++i)
        ids.push_back(static_cast<int32_t>(-12 - 2 * i));
    return ids;
}

template<typename Map>
void MapInsert(benchmark::State& state)
{
    std::vector<int32_t> ids = InstanceIds(state);
    for (auto _ : state)
    {
        Map map;
        for (int32_t id : ids)
            Insert(map, id, &map);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * ids.size());
}

// Every present key, then one absent key.
template<typename Map>
void MapFind(benchmark::State& state)
{
    std::vector<int32_t> ids = InstanceIds(state);
    Map map;
    for (int32_t id : ids)
        Insert(map, id, &map);
    for (auto _ : state)
    {
        size_t found = 0;
        for (int32_t id : ids)
            found += map.find(id) != map.end();
        found += map.find(1) != map.end();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * (ids.size() + 1));
}
}

BENCHMARK_TEMPLATE(MapInsert, EngineMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(MapInsert, StandardMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(MapFind, EngineMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(MapFind, StandardMap)->Arg(1000)->Arg(100000);
