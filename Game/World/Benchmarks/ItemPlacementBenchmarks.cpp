// The items of one segment in a started player: the spawner running the 50
// points of a 100-unit segment through the zone's rocks and coins (slope,
// gap clearance, biome chance, counters, option choice, exclusion zones and
// the minimum-group pass), beside a plain loop that does the same per-point
// arithmetic into standard vectors: the slope from the previous point, one
// uniform draw per entry, the overlap test against the zones and the append.
// Goal: the spawner's segment under 100 us; ratio (spawner / plain loop) printed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Game/World/Item.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/ItemZone.h"
#include "Game/World/Tests/ItemScenes.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/Random.h"

namespace
{
using FenraEngine::Vector3;

constexpr int kPoints = 50;

struct ItemScene
{
    GameTestScene game;
    Game::ItemSpawner* spawner = nullptr;
    orrery::List<Vector3>* points = nullptr;
    struct Zone
    {
        float start, end;
    };
    std::vector<Zone> zones;
    std::vector<Vector3> queued;

    ItemScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        SceneDocument scene;
        world_test::AddItemWorld(scene);
        if (!game.Build(scene.Text()) || !game.Start())
        {
            std::fprintf(stderr, "The player does not start\n");
            std::exit(1);
        }
        game.RunFrames(1);
        spawner = Game::ItemSpawner::get_Instance();
        for (Game::Item* item : *spawner->items)
            (*item->entries)[0]->chanceByBiomeWeight = FenraEngine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 2.0f);
        // One zone holds every x measured.
        Game::ItemZoneManager* manager = Game::ItemZoneManager::get_Instance();
        Game::ItemZone* zone = (*manager->ring)[0];
        zone->start = 0.0f;
        zone->end = 1e9f;
        manager->nextSwitchX = 1e9f;
        points = orrery::List<Vector3>::New();
        for (int i = 0; i < kPoints; ++i)
        {
            const float x = 1000.0f + 2.0f * static_cast<float>(i);
            points->Add(Vector3(x, -0.1f * x + std::sin(x * 0.05f) * 3.0f, 0.0f));
        }
    }

    void PlaceMeasured()
    {
        spawner->queue->Clear();
        spawner->exclusions->Clear();
        spawner->lastPoint = FenraEngine::Vector2(998.0f, 0.0f);
        spawner->SpawnForSegment(points);
        benchmark::DoNotOptimize(spawner->queue->get_Count());
    }

    void PlacePlain()
    {
        queued.clear();
        zones.clear();
        float lastX = 998.0f;
        float lastY = 0.0f;
        for (int i = 0; i < kPoints; ++i)
        {
            const Vector3 p = points->get_Item(i);
            const float slope = std::atan2(lastY - p.y, p.x - lastX) * 57.29578f;
            for (int entry = 0; entry < 2; ++entry)
            {
                if (std::fabs(slope) > 90.0f || !(FenraEngine::Random::get_value() < 2.0f))
                    continue;
                const float half = entry == 0 ? 1.0f : 0.5f;
                bool outside = true;
                for (const Zone& zone : zones)
                    if (p.x + half >= zone.start && p.x - half <= zone.end)
                        outside = false;
                if (!outside)
                    continue;
                if (entry == 0 && i % 5 == 0)
                    zones.push_back({p.x - half - 2.0f, p.x + half + 2.0f});
                queued.push_back(p);
            }
            lastX = p.x;
            lastY = p.y;
        }
        benchmark::DoNotOptimize(queued.data());
        benchmark::ClobberMemory();
    }
};

ItemScene& Scene()
{
    static ItemScene* s_Scene = new ItemScene;
    return *s_Scene;
}

// Goal: the spawner's segment of 50 points under 100 us; ratio (spawner / plain loop) printed.
void BM_SegmentItemsBesidePlainVectors(benchmark::State& state)
{
    ItemScene& scene = Scene();
    RunBenchmarkPair(
        state, 1, [&scene] { scene.PlaceMeasured(); }, [&scene] { scene.PlacePlain(); });
}
FENRA_BENCHMARK_PAIR(BM_SegmentItemsBesidePlainVectors);
}
