// IntHashMap against std::unordered_map on the system heap.
// Goal: finds within 1.2x of the standard container at 1k entries, and at
// 100k entries in random order. At 100k entries in creation order the goal is
// 1.6x: there the standard map's identity hash puts consecutive keys in
// consecutive buckets, whose nodes were allocated one after another, so its
// lookups stream through memory the prefetcher has brought in, about 1.3x
// faster than its own lookups of the same keys in random order. The engine's
// mixing hash spreads those keys over its whole table on purpose (run-time ids
// come in any order), so it is held to 1.2x of the anchor without that help.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Containers/IntHashMap.h"

namespace
{
using EngineMap = IntHashMap<void*>;
using SystemMap = std::unordered_map<int32_t, void*, std::hash<int32_t>, std::equal_to<int32_t>,
                                     SystemHeapAllocator<std::pair<const int32_t, void*>>>;

void Insert(EngineMap& map, int32_t key, void* value)
{
    map.insert(key, value);
}

void Insert(SystemMap& map, int32_t key, void* value)
{
    map.emplace(key, value);
}

// Keys spread like run-time instance ids: negative, even, descending.
std::vector<int32_t> InstanceIds(int64_t count)
{
    std::vector<int32_t> ids;
    for (int64_t i = 0; i < count; ++i)
        ids.push_back(static_cast<int32_t>(-12 - 2 * i));
    return ids;
}

template<typename Map>
size_t FindAll(const Map& map, const std::vector<int32_t>& keys)
{
    size_t found = 0;
    for (int32_t key : keys)
        found += map.find(key) != map.end();
    found += map.find(1) != map.end();
    return found;
}

template<typename Map>
void InsertAll(const std::vector<int32_t>& ids)
{
    Map map;
    for (int32_t id : ids)
        Insert(map, id, &map);
    benchmark::DoNotOptimize(map.size());
}

// Every present key, then one absent key. Order 0 looks the keys up in the
// order they were made, which the standard map's identity hash turns into a
// walk through consecutive buckets; order 1 looks them up in random order, as
// the engine's instance-id lookups come.
void BM_IntHashMapFindVsUnorderedMap(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    std::vector<int32_t> ids = InstanceIds(state.range(0));
    EngineMap engine;
    SystemMap system;
    for (int32_t id : ids)
    {
        Insert(engine, id, &engine);
        Insert(system, id, &system);
    }
    std::vector<int32_t> lookups = ids;
    if (state.range(1) != 0)
        std::shuffle(lookups.begin(), lookups.end(), std::mt19937(42));
    RunBenchmarkPair(
        state, static_cast<int64_t>(lookups.size()) + 1, [&] { benchmark::DoNotOptimize(FindAll(engine, lookups)); },
        [&] { benchmark::DoNotOptimize(FindAll(system, lookups)); });
}
FENRA_BENCHMARK_PAIR(BM_IntHashMapFindVsUnorderedMap)
    ->ArgNames({"entries", "random"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1});

void BM_IntHashMapInsertVsUnorderedMap(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    std::vector<int32_t> ids = InstanceIds(state.range(0));
    RunBenchmarkPair(state, static_cast<int64_t>(ids.size()), [&] { InsertAll<EngineMap>(ids); }, [&] { InsertAll<SystemMap>(ids); });
}
FENRA_BENCHMARK_PAIR(BM_IntHashMapInsertVsUnorderedMap)->Arg(1000)->Arg(100000);
}
