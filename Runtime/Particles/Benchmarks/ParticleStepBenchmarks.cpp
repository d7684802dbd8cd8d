// The step of a system of 10,000 live particles beside a plain loop that
// integrates the same positions and velocities, alternately in one run:
// once without gravity and once with it (the loop then falls by the same
// gravity). Goal: the step at most 1.5 times the loop in both pairs; ratio
// (step / plain loop) printed.

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"

namespace
{
constexpr size_t kParticleCount = 10000;
constexpr float kFrame = 1.0f / 60.0f;

std::vector<ScriptParticle> MovingParticles()
{
    std::vector<ScriptParticle> records(kParticleCount);
    for (size_t i = 0; i < kParticleCount; ++i)
    {
        ScriptParticle& record = records[i];
        record = ScriptParticle{};
        record.velocity = Vector3f(float(i % 7) - 3.0f, float(i % 5), 1.0f);
        record.startSize = Vector3f::one;
        record.startLifetime = 1e6f;
        record.remainingLifetime = 1e6f;
    }
    return records;
}

// The same positions and velocities in plain standard vectors.
struct PlainParticles
{
    std::vector<float> px, py, pz, vx, vy, vz;

    explicit PlainParticles(const std::vector<ScriptParticle>& records)
        : px(records.size()), py(records.size()), pz(records.size())
    {
        for (const ScriptParticle& record : records)
        {
            vx.push_back(record.velocity.x);
            vy.push_back(record.velocity.y);
            vz.push_back(record.velocity.z);
        }
    }
    void Integrate(float dt, float fall)
    {
        const float dv = fall * dt;
        for (size_t i = 0; i < px.size(); ++i)
        {
            vy[i] += dv;
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
            pz[i] += vz[i] * dt;
        }
        benchmark::DoNotOptimize(vy.data());
        benchmark::DoNotOptimize(px.data());
        benchmark::DoNotOptimize(py.data());
        benchmark::DoNotOptimize(pz.data());
    }
};

// gravityModifier scales the world's gravity (0, -9.81, 0) for the system and the loop alike.
void RunStepBesidePlainLoop(benchmark::State& state, float gravityModifier)
{
    static const bool s_Started = [] {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        return true;
    }();
    (void)s_Started;
    auto* system = static_cast<ParticleSystem*>(Object::ProduceObject(
        ParticleSystem::s_ClassTypeRecord, &ParticleSystem::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    system->GetModules().initial.maxNumParticles = int32_t(kParticleCount * 2);
    system->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    system->GetModules().initial.gravityModifier.Reset(kMinMaxCurveConstant, gravityModifier);
    std::vector<ScriptParticle> records = MovingParticles();
    system->SetParticles(records.data(), records.size());
    // Playing outside the registry: the benchmark steps it itself.
    ParticleUpdateContext context;
    PrepareUpdateContext(*system, context, kFrame);
    context.state->playState = kParticleSystemPlaying;
    PlainParticles plain(records);
    const float fall = context.gravity.y * gravityModifier;

    RunBenchmarkPair(
        state, int64_t(kParticleCount), [&context] { ParticleSystem::Step(context, 0, kFrame); },
        [&plain, fall] { plain.Integrate(kFrame, fall); });
    if (system->GetParticleCount() != kParticleCount)
        state.SkipWithError("particles were lost");
    DestroyAndFreeObject(system);
}

void BM_ParticleStepBesidePlainLoop(benchmark::State& state)
{
    RunStepBesidePlainLoop(state, 0.0f);
}
FENRA_BENCHMARK_PAIR(BM_ParticleStepBesidePlainLoop);

void BM_ParticleStepWithGravityBesidePlainLoop(benchmark::State& state)
{
    RunStepBesidePlainLoop(state, 1.0f);
}
FENRA_BENCHMARK_PAIR(BM_ParticleStepWithGravityBesidePlainLoop);
}
