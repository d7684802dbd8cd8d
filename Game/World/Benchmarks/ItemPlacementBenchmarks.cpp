// The items of one segment in a started player: the spawner running the 50
// points of a 100-unit segment through the zone's rocks and coins (slope,
// gap clearance, biome chance, counters, option choice, exclusion zones and
// the minimum-group pass), beside a plain loop over plain records that does
// the same per point: the slope from the previous point and the steep
// stretch, the slope, distance and chance tests (the biome weights summed and
// the chance curve evaluated between its keys, one uniform draw), the gap,
// interval and run counters, the option choice, the exclusion test and the
// zone a rock keeps, the append, then the group pass over the queue. Set-up
// checks that both sides queue the same items from the same random state.
// Goal: the spawner's segment under 100 us; ratio (spawner / plain loop) printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Game/World/Item.h"
#include "Game/World/ItemObject.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/ItemZone.h"
#include "Game/World/Tests/ItemScenes.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/Random.h"

namespace
{
using FenraEngine::Vector3;

constexpr int kPoints = 50;

// An entry's fields as plain values, read from the spawner's own entry.
struct PlainEntry
{
    float maxSlope = 0.0f, minDistance = 0.0f, curveStart = 0.0f, curveEnd = 0.0f;
    float startValue = 0.0f, endValue = 0.0f, startSlope = 0.0f, endSlope = 0.0f;
    float biomeWeight = 1.0f, width = 0.0f, centerOffset = 0.0f, marginBefore = 0.0f, marginAfter = 0.0f;
    int spacing = 0, runLength = 0, interval = 0, optionCount = 0, minGroupSize = 0;
    int bit = 0, excludeMask = 0;
    bool breakRunWhenBlocked = false, runIgnoresChance = false, gapCountsWhenBlocked = false;
    int runRemaining = 0, gapRemaining = 0, intervalRemaining = 0;

    // The chance curve between its two keys (a cubic Hermite segment).
    float Chance(float t) const
    {
        const float span = curveEnd - curveStart;
        const float u = span > 0.0f ? std::clamp((t - curveStart) / span, 0.0f, 1.0f) : 0.0f;
        const float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * startValue + (u3 - 2 * u2 + u) * span * startSlope +
               (-2 * u3 + 3 * u2) * endValue + (u3 - u2) * span * endSlope;
    }
};

struct PlainZone
{
    int mask;
    float start, end;
};

struct PlainRequest
{
    int entry;
    Vector3 position;
};

struct ItemScene
{
    GameTestScene game;
    Game::ItemSpawner* spawner = nullptr;
    orrery::List<Vector3>* points = nullptr;
    std::vector<PlainEntry> entries;
    std::vector<PlainZone> zones;
    std::vector<PlainRequest> queued;
    bool onSteep = false;
    float lowestY = 1e9f;

    ItemScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        SceneDocument scene;
        world_test::AddItemWorld(scene);
        if (!game.Build(scene.Text()) || !game.Start())
            Fail("The player does not start");
        game.RunFrames(1);
        spawner = Game::ItemSpawner::get_Instance();
        for (Game::Item* item : *spawner->items)
        {
            Game::ItemEntry* entry = (*item->entries)[0];
            entry->chanceByBiomeWeight = FenraEngine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 2.0f);
            entries.push_back(Plain(*entry));
        }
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
        // Both sides start from the spawner's counters and steep state.
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const Game::ItemEntry* entry = (*(*spawner->items)[int32_t(i)]->entries)[0];
            entries[i].runRemaining = entry->runRemaining;
            entries[i].gapRemaining = entry->gapRemaining;
            entries[i].intervalRemaining = entry->intervalRemaining;
        }
        onSteep = spawner->onSteep;
        lowestY = spawner->lowestY;
        FenraEngine::Random::InitState(7);
        PlaceMeasured();
        FenraEngine::Random::InitState(7);
        PlacePlain();
        bool same = spawner->queue->get_Count() == static_cast<int32_t>(queued.size()) && !queued.empty();
        for (size_t i = 0; same && i < queued.size(); ++i)
            same = spawner->queue->get_Item(int32_t(i)).position.x == queued[i].position.x;
        if (!same)
            Fail("The plain loop queues other items than the spawner");
    }

    static void Fail(const char* message)
    {
        std::fprintf(stderr, "%s\n", message);
        std::exit(1);
    }

    static PlainEntry Plain(const Game::ItemEntry& entry)
    {
        PlainEntry plain;
        plain.maxSlope = static_cast<float>(entry.maxSlope);
        plain.minDistance = entry.minDistance;
        FenraEngine::AnimationCurve* curve = entry.chanceByBiomeWeight;
        orrery::ArrayOf<FenraEngine::Keyframe>* keys = curve->get_keys();
        const FenraEngine::Keyframe first = (*keys)[0], last = (*keys)[keys->GetLength() - 1];
        plain.curveStart = first.m_Time;
        plain.curveEnd = last.m_Time;
        plain.startValue = first.m_Value;
        plain.endValue = last.m_Value;
        plain.startSlope = first.m_OutTangent;
        plain.endSlope = last.m_InTangent;
        plain.spacing = entry.spacing.value;
        plain.runLength = entry.runLength.value;
        plain.interval = entry.interval.value;
        plain.breakRunWhenBlocked = entry.breakRunWhenBlocked;
        plain.runIgnoresChance = entry.runIgnoresChance;
        plain.gapCountsWhenBlocked = entry.gapCountsWhenBlocked;
        plain.optionCount = entry.options->GetLength();
        const Game::ItemObject* item = (*entry.options)[0]->item;
        plain.width = item->width;
        plain.centerOffset = item->centerOffset;
        plain.minGroupSize = item->minGroupSize;
        plain.bit = item->excludeType->bit;
        plain.excludeMask = item->excludeType->excludeMask;
        plain.marginBefore = item->excludeType->marginBefore;
        plain.marginAfter = item->excludeType->marginAfter;
        return plain;
    }

    void PlaceMeasured()
    {
        spawner->queue->Clear();
        spawner->exclusions->Clear();
        spawner->lastPoint = FenraEngine::Vector2(998.0f, 0.0f);
        spawner->SpawnForSegment(points);
        benchmark::DoNotOptimize(spawner->queue->get_Count());
    }

    bool Allowed(PlainEntry& entry, Vector3 p, float slope) const
    {
        if (slope > entry.maxSlope && slope < 360.0f - entry.maxSlope)
            return false;
        if (p.x <= entry.minDistance)
            return false;
        if (entry.runIgnoresChance && entry.runRemaining > 0)
            return true;
        // The one biome's weight times its share of the blend.
        const float sum = entry.biomeWeight * 1.0f;
        return FenraEngine::Random::get_value() < entry.Chance(sum);
    }

    void Place(int index, Vector3 p)
    {
        const PlainEntry& entry = entries[index];
        if (entry.optionCount > 1)
            benchmark::DoNotOptimize(FenraEngine::Random::Range(0, entry.optionCount));
        const float centre = p.x + entry.centerOffset, half = entry.width / 2.0f;
        for (const PlainZone& zone : zones)
            if ((entry.bit & zone.mask) != 0 && centre + half >= zone.start && centre - half <= zone.end)
                return;
        if (entry.excludeMask != 0)
            AddZone({entry.excludeMask, centre - half - entry.marginBefore, centre + half + entry.marginAfter});
        queued.push_back({index, p});
    }

    // A new zone also drops the queued requests of the kinds it keeps away.
    void AddZone(PlainZone zone)
    {
        zones.push_back(zone);
        for (int i = static_cast<int>(queued.size()) - 1; i >= 0; --i)
        {
            const PlainEntry& entry = entries[queued[i].entry];
            const float centre = queued[i].position.x + entry.centerOffset, half = entry.width / 2.0f;
            if ((entry.bit & zone.mask) != 0 && centre + half >= zone.start && centre - half <= zone.end)
                queued.erase(queued.begin() + i);
        }
    }

    void PlacePlain()
    {
        queued.clear();
        zones.clear();
        float lastX = 998.0f, lastY = 0.0f;
        for (int i = 0; i < kPoints; ++i)
        {
            const Vector3 p = points->get_Item(i);
            // The pitch of the direction from the last point, in [0, 360).
            float slope = std::atan2(lastY - p.y, std::fabs(p.x - lastX)) * 57.29578f;
            if (slope < 0.0f)
                slope += 360.0f;
            if (slope < 180.0f && slope >= spawner->steepAngle && !onSteep)
                onSteep = true;
            else if (slope < spawner->steepAngle && onSteep)
            {
                onSteep = false;
                AddZone({spawner->steepMask, p.x, p.x + spawner->steepExclusionLength});
            }
            lowestY = std::min(lowestY, p.y);
            for (int index = 0; index < static_cast<int>(entries.size()); ++index)
            {
                PlainEntry& entry = entries[index];
                if (Allowed(entry, p, slope))
                {
                    if (entry.gapRemaining > 0 && entry.runRemaining < 1)
                    {
                        --entry.gapRemaining;
                        continue;
                    }
                    if (entry.intervalRemaining > 0)
                    {
                        --entry.intervalRemaining;
                        continue;
                    }
                    Place(index, p);
                    entry.gapRemaining = entry.spacing;
                    entry.intervalRemaining = entry.interval;
                    if (entry.runRemaining < 1)
                        entry.runRemaining = entry.runLength;
                    else
                        --entry.runRemaining;
                    continue;
                }
                if (entry.breakRunWhenBlocked)
                    entry.runRemaining = 0;
                if (entry.gapCountsWhenBlocked && entry.gapRemaining >= 1 && entry.runRemaining <= 0)
                    --entry.gapRemaining;
            }
            lastX = p.x;
            lastY = p.y;
        }
        // The group pass: requests of items that need a group look for their neighbours.
        for (int i = static_cast<int>(queued.size()) - 1; i >= 0; --i)
        {
            const PlainEntry& entry = entries[queued[i].entry];
            if (entry.minGroupSize < 1)
                continue;
            const float reach = spawner->pointSpacing * static_cast<float>(entry.minGroupSize);
            int neighbours = 0;
            for (int j = 0; j < static_cast<int>(queued.size()); ++j)
                if (j != i && entries[queued[j].entry].bit == entry.bit &&
                    std::fabs(queued[j].position.x - queued[i].position.x) <= reach)
                    ++neighbours;
            if (neighbours + 1 < entry.minGroupSize)
                queued.erase(queued.begin() + i);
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
