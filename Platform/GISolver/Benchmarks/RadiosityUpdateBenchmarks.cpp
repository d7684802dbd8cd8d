// One solver update of a 1,000-patch system against a plain loop doing the
// same gather over the same form factors.

#include <benchmark/benchmark.h>

#include <random>

#include "Platform/GISolver/RadiositySystem.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
// One pass over the rows is 1,000 × 64 = 64,000 entries for each side of the pair.
constexpr uint32_t kPatches = 1000;
constexpr uint32_t kSourcesPerPatch = 64;

// The fixed seed makes every run build the same system. Sources are drawn independently, so a row
// may name a patch twice or name its own patch.
gisolver::RadiosityData MakeSystemData()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> source(0, kPatches - 1);
    // 64 weights of at most 0.01 keep a row's sum within 0.64, about 0.32 on average, so light
    // fades from bounce to bounce.
    std::uniform_real_distribution<float> weight(0.0f, 0.01f);
    gisolver::RadiosityData data;
    // The leading 0 lets row i span rowStart[i] to rowStart[i + 1]; patch 2 owns entries 128 to
    // 191.
    data.rowStart.push_back(0);
    for (uint32_t i = 0; i < kPatches; ++i)
    {
        data.positions.push_back(Vector3f(float(i), 0, 0));
        data.normals.push_back(Vector3f(0, 1, 0));
        for (uint32_t k = 0; k < kSourcesPerPatch; ++k)
        {
            data.sources.push_back(source(random));
            data.weights.push_back(weight(random));
        }
        data.rowStart.push_back(uint32_t(data.sources.size()));
    }
    return data;
}

void SolverUpdateBesidePlainGather(benchmark::State& state)
{
    const gisolver::RadiosityData data = MakeSystemData();
    gisolver::RadiositySystem system(Hash128(1, 1), data);
    system.SetAlbedo(std::vector<gisolver::Rgb>(kPatches, {0.5f, 0.5f, 0.5f}));
    system.SetEmission(std::vector<gisolver::Rgb>(kPatches, {1.0f, 0.5f, 0.25f}));
    std::vector<gisolver::Rgb> radiosity(kPatches, {1.0f, 0.5f, 0.25f}), gathered(kPatches);
    RunBenchmarkPair(
        state, kPatches,
        [&] {
            system.Update(1.0f);
            benchmark::DoNotOptimize(system.GetIrradiance().data());
        },
        [&] {
            // Only the gather itself: no albedo or emission is applied, and radiosity stays
            // constant between passes.
            for (uint32_t i = 0; i < kPatches; ++i)
            {
                float r = 0, g = 0, b = 0;
                for (uint32_t k = data.rowStart[i]; k < data.rowStart[i + 1]; ++k)
                {
                    const gisolver::Rgb& from = radiosity[data.sources[k]];
                    r += data.weights[k] * from.r;
                    g += data.weights[k] * from.g;
                    b += data.weights[k] * from.b;
                }
                gathered[i] = {r, g, b};
            }
            // Without this the compiler could drop the loop, since nothing else reads gathered.
            benchmark::DoNotOptimize(gathered.data());
        });
}
FENRA_BENCHMARK_PAIR(SolverUpdateBesidePlainGather)->Unit(benchmark::kMicrosecond);
}  // namespace
