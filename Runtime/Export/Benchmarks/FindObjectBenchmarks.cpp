// Object.FindObjectOfType beside the first element of FindObjectsOfType,
// which it answers, in a scene of 1,000 game objects with a script behaviour
// each: for a type that one of them has, and for a type that none has. The
// single search answers a repeated absence from its record of the scene's
// version; the absent pair changes the scene's version before every search on
// both sides, so that both scan the scene. Goal: the single search faster than
// the array's first element in both (ratio < 1).
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ComponentTestClasses.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
using export_test::OnlyOne;
using export_test::Receiver;
using FenraEngine::Object;

constexpr int kGameObjects = 1000;
constexpr int kSearches = 64;

// The scene's game objects, made once per process.
void MakeScene()
{
    static const bool s_Made = [] {
        for (int i = 0; i < kGameObjects; ++i)
        {
            auto* holder = orrery::New<FenraEngine::GameObject>();
            holder->Construct(orrery::String::New("Holder"));
            holder->AddComponent<Receiver>();
        }
        auto* single = orrery::New<FenraEngine::GameObject>();
        single->Construct(orrery::String::New("Single"));
        single->AddComponent<OnlyOne>();
        return true;
    }();
    (void)s_Made;
}

template<class T>
Object* FirstOfArray()
{
    orrery::ArrayOf<Object*>* all = Object::FindObjectsOfType(FenraEngine::SystemTypeOf<T>());
    return all->GetLength() > 0 ? (*all)[0] : nullptr;
}

// With sceneChanged, every search follows a change of the findable objects.
template<class T, bool sceneChanged>
void RunSearchPair(benchmark::State& state)
{
    StartBenchmarkScene();
    MakeScene();
    RunBenchmarkPair(
        state, kSearches,
        [] {
            for (int i = 0; i < kSearches; ++i)
            {
                if constexpr (sceneChanged)
                    ::Object::NoteFindableObjectsChanged();
                benchmark::DoNotOptimize(Object::FindObjectOfType<T>());
            }
        },
        [] {
            for (int i = 0; i < kSearches; ++i)
            {
                if constexpr (sceneChanged)
                    ::Object::NoteFindableObjectsChanged();
                benchmark::DoNotOptimize(FirstOfArray<T>());
            }
        });
}

void BM_FindObjectOfTypePresentVsFirstOfArray(benchmark::State& state)
{
    RunSearchPair<OnlyOne, false>(state);
}
FENRA_BENCHMARK_PAIR(BM_FindObjectOfTypePresentVsFirstOfArray);

void BM_FindObjectOfTypeAbsentVsFirstOfArray(benchmark::State& state)
{
    RunSearchPair<export_test::NeedsPartners, true>(state);
}
FENRA_BENCHMARK_PAIR(BM_FindObjectOfTypeAbsentVsFirstOfArray);
}
