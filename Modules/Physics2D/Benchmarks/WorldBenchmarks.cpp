// Whole-world steps of the three scenes (a 20-row pyramid, a 40-link chain and
// 500 falling circles), with sleeping on and with sleeping off, in the solver
// and in the peer, both sides in every iteration on the same scene. Only the
// steps are timed (the thread's processor time); the quality probes run
// between them. Each row reports both sides' steps per second, their time
// ratio (solver over peer, as every pair reports it; goal: at most 0.83, the
// solver 1.2 times as fast, with sleeping off) and both sides' quality
// figures (the peer's with the peer_ prefix). Pin to one core.
#include <benchmark/benchmark.h>

#include <string>

#include "Modules/Physics2D/Benchmarks/PeerPhysics.h"
#include "Modules/Physics2D/Benchmarks/SolverScenes.h"
#include "Modules/Physics2D/Solver/SolverState.h"

namespace
{
constexpr int kSteps = 1000;

using SceneBuilder = std::unique_ptr<SceneSimulation> (*)(const SceneDescription&);

SceneQuality Run(const SceneDescription& scene, SceneBuilder build)
{
    ResetSolverProcessState();
    std::unique_ptr<SceneSimulation> simulation = build(scene);
    return RunAndMeasure(*simulation, scene, kSteps);
}

void Report(benchmark::State& state, const std::string& prefix, const SceneQuality& quality, double seconds)
{
    state.counters[prefix + "steps_per_s"] = seconds > 0.0 ? kSteps * static_cast<double>(state.iterations()) / seconds : 0.0;
    state.counters[prefix + "displacement"] = quality.maxDisplacement;
    state.counters[prefix + "asleep"] = quality.allAsleep ? 1.0 : 0.0;
    state.counters[prefix + "penetration"] = quality.maxPenetration;
    state.counters[prefix + "anchor_gap"] = quality.anchorGap;
    state.counters[prefix + "energy_drift"] = quality.energyDrift;
    state.counters[prefix + "escaped"] = quality.escaped;
    state.counters[prefix + "contacts"] = quality.contacts;
}

void RunSceneBesidePeer(benchmark::State& state, SceneDescription scene)
{
    scene.allowSleep = state.range(0) != 0;
    SceneQuality solver, peer;
    double solverSeconds = 0.0, peerSeconds = 0.0;
    for (auto _ : state)
    {
        solver = Run(scene, &BuildSolverScene);
        peer = Run(scene, &BuildPeerScene);
        solverSeconds += solver.stepSeconds;
        peerSeconds += peer.stepSeconds;
        state.SetIterationTime(solver.stepSeconds);
    }
    Report(state, "", solver, solverSeconds);
    Report(state, "peer_", peer, peerSeconds);
    state.counters["ratio"] = peerSeconds > 0.0 ? solverSeconds / peerSeconds : 0.0;
}

void Pyramid(benchmark::State& state) { RunSceneBesidePeer(state, MakePyramidScene(20)); }
void Chain(benchmark::State& state) { RunSceneBesidePeer(state, MakeChainScene(40)); }
void Circles(benchmark::State& state) { RunSceneBesidePeer(state, MakeCirclesScene(500, 1234)); }

// Debian's build of the peer keeps its runtime assertion checks, which costs
// it some speed: the context names the file loaded and says which build it is,
// so that a ratio against a debug peer is read as such.
const bool kPeerNoted = [] {
    benchmark::AddCustomContext("peer", PeerLibraryFile());
    benchmark::AddCustomContext("peer_build", PeerIsDebugBuild()
                                                  ? "debug (assertion checks on: slower than a release build; "
                                                    "put a release build's folder first in LD_LIBRARY_PATH to compare)"
                                                  : "release");
    return true;
}();
}

#define FENRA_SCENE_BENCHMARK(name)                                                                                          \
    BENCHMARK(name)->ArgName("sleep")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5) \
        ->ReportAggregatesOnly(true)
FENRA_SCENE_BENCHMARK(Pyramid);
FENRA_SCENE_BENCHMARK(Chain);
FENRA_SCENE_BENCHMARK(Circles);
