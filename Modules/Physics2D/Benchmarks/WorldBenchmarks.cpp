// Whole-world steps of the three scenes in the solver and in the peer (Peer_ prefix):
// steps per second and the quality figures of each run. Run on one core.
#include <benchmark/benchmark.h>

#include <functional>

#include "Modules/Physics2D/Benchmarks/PeerPhysics.h"
#include "Modules/Physics2D/Benchmarks/SolverScenes.h"
#include "Modules/Physics2D/Solver/SolverState.h"

namespace
{
constexpr int kSteps = 1000;

using SceneBuilder = std::unique_ptr<SceneSimulation> (*)(const SceneDescription&);

void RunScene(benchmark::State& state, const SceneDescription& scene, SceneBuilder build)
{
    SceneQuality quality;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetSolverProcessState();
        std::unique_ptr<SceneSimulation> simulation = build(scene);
        state.ResumeTiming();
        quality = RunAndMeasure(*simulation, scene, kSteps);
        state.PauseTiming();
        simulation.reset();
        state.ResumeTiming();
    }
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(kSteps) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["displacement"] = quality.maxDisplacement;
    state.counters["asleep"] = quality.allAsleep ? 1.0 : 0.0;
    state.counters["penetration"] = quality.maxPenetration;
    state.counters["anchor_gap"] = quality.anchorGap;
    state.counters["energy_drift"] = quality.energyDrift;
    state.counters["escaped"] = quality.escaped;
    state.counters["contacts"] = quality.contacts;
}

void Pyramid(benchmark::State& state) { RunScene(state, MakePyramidScene(20), &BuildSolverScene); }
void Peer_Pyramid(benchmark::State& state) { RunScene(state, MakePyramidScene(20), &BuildPeerScene); }
void Chain(benchmark::State& state) { RunScene(state, MakeChainScene(40), &BuildSolverScene); }
void Peer_Chain(benchmark::State& state) { RunScene(state, MakeChainScene(40), &BuildPeerScene); }
void Circles(benchmark::State& state) { RunScene(state, MakeCirclesScene(500, 1234), &BuildSolverScene); }
void Peer_Circles(benchmark::State& state) { RunScene(state, MakeCirclesScene(500, 1234), &BuildPeerScene); }
}

#define FENRA_SCENE_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
FENRA_SCENE_BENCHMARK(Pyramid);
FENRA_SCENE_BENCHMARK(Peer_Pyramid);
FENRA_SCENE_BENCHMARK(Chain);
FENRA_SCENE_BENCHMARK(Peer_Chain);
FENRA_SCENE_BENCHMARK(Circles);
FENRA_SCENE_BENCHMARK(Peer_Circles);
