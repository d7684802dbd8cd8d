// The instance-id map with a million live objects, against std::unordered_map:
// lookups under the map lock, steady insert-and-erase churn, and filling the
// map from its start-up size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
constexpr int32_t kLiveObjects = 1000000;

using StandardMap = std::unordered_map<int32_t, Object*>;

// Gives distinct negative even ids: 0 becomes -12, 1 becomes -14. The result fits int32_t up to n
// = 1073741818, far above the million objects filled in.
int32_t RuntimeID(int64_t n)
{
    return static_cast<int32_t>(-12 - 2 * n);
}

// The pointers are made up and must not be dereferenced. Adding 1 keeps object 0 from being null
// (it becomes 16), so null from Find can only mean a missing id.
Object* FakeObject(int64_t n)
{
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(16 * (n + 1)));
}

void Prepare(ObjectInstanceIDMap& map)
{
    map.rehash(kInstanceIDMapInitialBuckets);
}
// The standard map starts at its default size, so its fill includes all of its own growth.
void Prepare(StandardMap&) {}

void Insert(ObjectInstanceIDMap& map, int32_t id, Object* object)
{
    map.insert(id, object);
}
void Insert(StandardMap& map, int32_t id, Object* object)
{
    map.emplace(id, object);
}

Object* Find(const ObjectInstanceIDMap& map, int32_t id)
{
    auto found = map.find(id);
    return found != map.end() ? found->value : nullptr;
}
Object* Find(const StandardMap& map, int32_t id)
{
    auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

template<typename Map>
void FillLive(Map& map)
{
    Prepare(map);
    for (int64_t n = 0; n < kLiveObjects; ++n)
        Insert(map, RuntimeID(n), FakeObject(n));
}

template<typename Map>
void LookupUnderLock(benchmark::State& state)
{
    Map map;
    FillLive(map);
    std::vector<int32_t> ids;
    for (int64_t n = 0; n < kLiveObjects; ++n)
        ids.push_back(RuntimeID(n));
    // The fixed seed gives both maps the same lookup order, and shuffling keeps that order from
    // following the order of insertion.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));

    size_t next = 0;
    for (auto _ : state)
    {
        // Taken inside the loop so that each lookup pays for the lock, with either map.
        ObjectInstanceIDMapLock lock;
        benchmark::DoNotOptimize(Find(map, ids[next]));
        // Wraps by comparison, which spares the timed loop a division.
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// One object made and the oldest one destroyed per step; a million stay live.
template<typename Map>
void InsertAndEraseChurn(benchmark::State& state)
{
    Map map;
    FillLive(map);
    int64_t oldest = 0;
    int64_t newest = kLiveObjects;
    for (auto _ : state)
    {
        // Inserting first makes the size peak at 1000001 in each step. The first step adds id
        // -2000012 and erases -12.
        Insert(map, RuntimeID(newest), FakeObject(newest));
        map.erase(RuntimeID(oldest));
        ++newest;
        ++oldest;
    }
    state.SetItemsProcessed(state.iterations());
}

template<typename Map>
void FillFromStartUpSize(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Built and destroyed within the iteration, so the time covers the map's teardown as well
        // as the fill.
        Map map;
        FillLive(map);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kLiveObjects);
}
}

BENCHMARK_TEMPLATE(LookupUnderLock, ObjectInstanceIDMap);
BENCHMARK_TEMPLATE(LookupUnderLock, StandardMap);
BENCHMARK_TEMPLATE(InsertAndEraseChurn, ObjectInstanceIDMap);
BENCHMARK_TEMPLATE(InsertAndEraseChurn, StandardMap);
BENCHMARK_TEMPLATE(FillFromStartUpSize, ObjectInstanceIDMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(FillFromStartUpSize, StandardMap)->Unit(benchmark::kMillisecond);
