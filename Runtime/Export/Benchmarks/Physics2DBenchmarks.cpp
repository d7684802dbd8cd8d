// Physics2D.Raycast through the managed overload beside the native query it
// ends in, and RaycastNonAlloc into a reused array beside the native query
// into a reused buffer (goal: within 1.3x, and no managed allocation:
// "managed_bytes" counts the heap's bytes per call), on a world of 100 boxes
// of which the ray hits one.
#include <cmath>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/BoxCollider2D.h"
#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Platform/Orrery/Collector.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Queries per pass; CountManagedBytes loops this many times itself, and ReportManagedBytes divides
// by it.
constexpr int kCount = 256;
// The ray starts left of the boxes and runs along +x at y = 0.5, the height of box 0's centre.
const Vector2f kOrigin{-1.0f, 0.5f};
const Vector2f kDirection{1.0f, 0.0f};

// Once per process: the 2D classes, settings and a world of boxes in rows of ten, one of them on the ray.
void StartPhysicsScene()
{
    // Order matters in this initialiser: the classes are set up before the message support table
    // is built, and the settings are reset to defaults before they go into their manager slot. All
    // of it is done before the first box is created.
    static const bool s_Started = [] {
        StartBenchmarkScene();
        Rigidbody2D::InitializeClass();
        Collider2D::InitializeClass();
        BoxCollider2D::InitializeClass();
        PolygonCollider2D::InitializeClass();
        GetEngineMessageHandler().BuildSupportTable();
        Physics2DSettings::InitializeClass();
        auto* settings = static_cast<Physics2DSettings*>(::Object::ProduceObject(
            Physics2DSettings::s_ClassTypeRecord, &Physics2DSettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGameManagerAt(kPhysics2DSettingsSlot, settings);
        for (int i = 0; i < 100; ++i)
        {
            ::GameObject* box = CreateGameObject("Box", {"Transform", "BoxCollider2D"});
            // Box 0 stands alone at (5, 0.5). Boxes 1 to 9 go to y = 3.5, 10 to 19 to y = 6.5, and
            // so on up to 30.5, with x from 5 to 32. Without the special case box 0 would join the
            // row at 3.5 and leave nothing on the ray.
            const float row = i == 0 ? 0.0f : static_cast<float>(1 + i / 10) * 3.0f;
            static_cast<::Transform*>(box->QueryTransform())->SetPosition({static_cast<float>(i % 10) * 3.0f + 5.0f, row + 0.5f, 0.0f});
        }
        return true;
    }();
    (void)s_Started;
}

// kCount calls, the managed heap's growth over them added to bytes.
template<class Call>
void CountManagedBytes(size_t& bytes, Call call)
{
    // The counter is read once before and once after the whole loop, so the managed side carries
    // two extra reads a pass rather than two a call. The callable must make a single call, as the
    // loop is here.
    const size_t before = orrery::GetManagedBytesAllocated();
    for (int i = 0; i < kCount; ++i)
        call();
    bytes += orrery::GetManagedBytesAllocated() - before;
}

// Call it after RunBenchmarkPair, when the byte total and the iteration count are final. The total
// is spread over iterations times kCount calls: 12288 bytes over 2 iterations of 256 calls is 24 a
// call.
void ReportManagedBytes(benchmark::State& state, size_t bytes)
{
    state.counters["managed_bytes"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations() * kCount));
}

// Has to select what the managed overloads select, or the two sides would run different queries.
// The mask -5 has every bit set but bit 2, and the depth test is switched on with infinite limits,
// so it costs its check but turns no finite depth away.
ContactFilter2D NativeLegacyFilter()
{
    ContactFilter2D filter;
    filter.m_UseTriggers = true;
    filter.m_UseLayerMask = true;
    filter.m_UseDepth = true;
    filter.m_LayerMask = -5;
    filter.m_MinDepth = -INFINITY;
    filter.m_MaxDepth = INFINITY;
    return filter;
}

void BM_ManagedRaycastVsNativeQuery(benchmark::State& state)
{
    StartPhysicsScene();
    const FenraEngine::Vector2 origin{kOrigin.x, kOrigin.y}, direction{kDirection.x, kDirection.y};
    const ContactFilter2D filter = NativeLegacyFilter();
    // One untimed cast before the measurement: a ray that met nothing would time a different,
    // emptier query, so a miss is reported as an error.
    if (!FenraEngine::RaycastHit2D::op_Implicit(FenraEngine::Physics2D::Raycast(origin, direction)))
        state.SkipWithError("the ray hits no box");
    size_t managedBytes = 0;
    RunBenchmarkPair(
        state, kCount,
        [&] { CountManagedBytes(managedBytes, [&] { benchmark::DoNotOptimize(FenraEngine::Physics2D::Raycast(origin, direction)); }); },
        [&] {
            for (int i = 0; i < kCount; ++i)
            {
                // A fresh hit for each call, with room for one result, to match the managed
                // overload that returns a single hit by value.
                RaycastHit2D hit;
                benchmark::DoNotOptimize(GetPhysicsQuery2D()->Raycast(kOrigin, kDirection, INFINITY, filter, &hit, 1));
                benchmark::DoNotOptimize(hit);
            }
        });
    ReportManagedBytes(state, managedBytes);
}
FENRA_BENCHMARK_PAIR(BM_ManagedRaycastVsNativeQuery);

void BM_ManagedRaycastNonAllocVsNativeQuery(benchmark::State& state)
{
    StartPhysicsScene();
    const FenraEngine::Vector2 origin{kOrigin.x, kOrigin.y}, direction{kDirection.x, kDirection.y};
    const ContactFilter2D filter = NativeLegacyFilter();
    // Allocated before the byte counter is first read, so the array does not show up in
    // managed_bytes. The native buffer also holds four hits, which gives both queries the same
    // capacity.
    auto* results = orrery::ArrayOf<FenraEngine::RaycastHit2D>::New(4);
    RaycastHit2D nativeResults[4];
    size_t managedBytes = 0;
    RunBenchmarkPair(
        state, kCount,
        [&] {
            CountManagedBytes(managedBytes, [&] {
                // Distance and mask are spelled out here and must stay equal to the INFINITY and
                // the filter mask used on the native side.
                benchmark::DoNotOptimize(FenraEngine::Physics2D::RaycastNonAlloc(origin, direction, results, INFINITY, -5));
            });
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(
                    GetPhysicsQuery2D()->Raycast(kOrigin, kDirection, INFINITY, filter, nativeResults, 4));
        });
    ReportManagedBytes(state, managedBytes);
}
FENRA_BENCHMARK_PAIR(BM_ManagedRaycastNonAllocVsNativeQuery);
}
