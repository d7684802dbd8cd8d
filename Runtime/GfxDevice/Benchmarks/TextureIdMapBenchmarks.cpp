// Time per lookup (ns) of the texture id map, alone and while a writer keeps
// growing it, beside a plain hash map with the same hash.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include <sparsehash/dense_hash_map>

#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
constexpr int kEntries = 1024;

// Maps each id from 1 to 1024 to itself, so every lookup in the map benchmarks finds an entry.
void FillMap()
{
    TextureIdMap::Initialize();
    for (int id = 1; id <= kEntries; ++id)
        TextureIdMap::Update(id, id);
}

void QueryNativeTexture(benchmark::State& state)
{
    FillMap();
    int id = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TextureIdMap::QueryNativeTexture(id));
        // Wraps from 1024 back to 1 and never asks for id 0, which was not added.
        id = id == kEntries ? 1 : id + 1;
    }
    TextureIdMap::Uninitialize();
}
BENCHMARK(QueryNativeTexture);

void QueryNativeTextureWhileGrowing(benchmark::State& state)
{
    FillMap();
    std::atomic<bool> stop{false};
    // Grows the table by 1500 entries, then keeps writing present ids.
    std::thread writer([&stop] {
        // Far above the ids being looked up, so the writer disturbs the table but never the
        // entries the reader wants.
        constexpr int kFirst = 1000000;
        constexpr int kLast = kFirst + 1500;
        int id = kFirst;
        while (!stop.load(std::memory_order_relaxed))
        {
            TextureIdMap::Update(id, 1);
            id = id == kLast ? kFirst : id + 1;
        }
    });
    int id = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TextureIdMap::QueryNativeTexture(id));
        id = id == kEntries ? 1 : id + 1;
    }
    // The writer must have ended before the map is torn down, since it would otherwise update a
    // map that is gone.
    stop = true;
    writer.join();
    TextureIdMap::Uninitialize();
}
BENCHMARK(QueryNativeTextureWhileGrowing);

void DenseHashMapFind(benchmark::State& state)
{
    google::dense_hash_map<TextureID, intptr_t, GfxGenericHash<TextureID>> map;
    // dense_hash_map needs its empty key before the first insertion, and that key can never be
    // stored as an entry.
    map.set_empty_key(GfxDoubleCacheDefaultEmptyDeletedGenerator<TextureID>::Empty());
    for (int id = 1; id <= kEntries; ++id)
        map[id] = id;
    int id = 1;
    for (auto _ : state)
    {
        auto found = map.find(id);
        benchmark::DoNotOptimize(found == map.end() ? 0 : found->second);
        id = id == kEntries ? 1 : id + 1;
    }
}
BENCHMARK(DenseHashMapFind);
}
