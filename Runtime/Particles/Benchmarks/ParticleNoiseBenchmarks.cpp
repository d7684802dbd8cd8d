// The noise module's sampling of 10,000 particles (one job's kernel: curl of
// three gradient-noise channels, strength and amount curves, the particles'
// random values and their arrays) beside a plain loop of the same
// gradient-noise evaluation and curl into plain vectors, alternately in one run.
// Goal: the module's sampling at most 2 times the plain loop; ratio
// (module / plain loop) printed.

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Particles/Modules/NoiseKernels.h"
#include "Runtime/Particles/Modules/NoiseModule.h"
#include "Runtime/Particles/ParticleArrays.h"

namespace
{
constexpr size_t kParticleCount = 10000;

Vector3f PositionOf(size_t i)
{
    return Vector3f(float(i % 101) * 0.37f, float(i % 37) * 0.71f, float(i % 13) * 1.3f);
}

// The same curl of the three channels at the same points, four at a time, into plain vectors.
struct PlainNoise
{
    std::vector<float> x, y, z, nx, ny, nz;

    PlainNoise() : nx(kParticleCount), ny(kParticleCount), nz(kParticleCount)
    {
        for (size_t i = 0; i < kParticleCount; ++i)
        {
            const Vector3f p = PositionOf(i);
            x.push_back(p.x);
            y.push_back(p.y);
            z.push_back(p.z);
        }
    }
    void Sample(float frequency)
    {
        const float f[4] = {frequency, frequency, frequency, frequency};
        for (size_t i = 0; i < kParticleCount; i += 4)
        {
            float channels[3][3][4];
            for (int lane = 0; lane < 4; ++lane)
            {
                const float x1 = x[i + lane], y1 = y[i + lane], z1 = z[i + lane], x2 = x1 + 100.0f;
                const float coordinates[3][3] = {{z1, y1, x1}, {x2, z1, y1}, {y1, x2, z1}};
                for (int c = 0; c < 3; ++c)
                    for (int d = 0; d < 3; ++d)
                        channels[c][d][lane] = coordinates[c][d];
            }
            const NoiseDerivatives4 a = SampleNoise3D(channels[0], f);
            const NoiseDerivatives4 b = SampleNoise3D(channels[1], f);
            const NoiseDerivatives4 c = SampleNoise3D(channels[2], f);
            for (int lane = 0; lane < 4; ++lane)
            {
                nx[i + lane] = c.first[lane] - b.second[lane];
                ny[i + lane] = a.first[lane] - c.second[lane];
                nz[i + lane] = b.first[lane] - a.second[lane];
            }
        }
        benchmark::DoNotOptimize(nx.data());
        benchmark::DoNotOptimize(ny.data());
        benchmark::DoNotOptimize(nz.data());
    }
};

void BM_ParticleNoiseBesidePlainNoiseLoop(benchmark::State& state)
{
    static const bool s_Started = [] {
        InitializeRuntime();
        return true;
    }();
    (void)s_Started;
    ParticleArrays particles(kMemParticles);
    particles.Reserve(kParticleCount);
    particles.Resize(kParticleCount);
    for (size_t i = 0; i < kParticleCount; ++i)
    {
        particles.position.Set(i, PositionOf(i));
        particles.animatedVelocity.Set(i, Vector3f::zero);
        particles.agePercent[i] = float(i % 100);
        particles.randomSeed[i] = uint32_t(i) * 2654435761u;
    }
    NoiseModule module;
    module.SetEnabled(true);
    module.strength.Reset(kMinMaxCurveTwoConstants, 1.0f);
    module.strength.SetMinScalar(0.5f);
    NoiseJobData job{&module, &particles, 0, kParticleCount, 0.0f, 0.0f, 0.0f, {0.02f, 0.02f, 0.02f, 0.02f}};
    PlainNoise plain;

    RunBenchmarkPair(
        state, int64_t(kParticleCount), [&job] { NoiseJob(&job); }, [&plain, &module] { plain.Sample(module.frequency); });
    benchmark::DoNotOptimize(particles.animatedVelocity.x.data());
}
FENRA_BENCHMARK_PAIR(BM_ParticleNoiseBesidePlainNoiseLoop);
}
