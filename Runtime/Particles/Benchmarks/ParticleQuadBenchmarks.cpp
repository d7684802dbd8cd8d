// Writing the billboard quads of 10,000 particles beside a plain loop that
// writes the same 36-byte vertices (corners, normal, colour, texture
// coordinates) from the same arrays, alternately in one run.
// Goal: the writer at most 1.5 times the loop; ratio (writer / plain loop) printed.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleQuadWriters.h"

namespace
{
constexpr size_t kParticleCount = 10000;

// The plain form: view-aligned unit quads from the same arrays.
void WritePlainQuads(const ParticleArrays& particles, const ColorRGBA32* colors, ParticleStandardVertex* out)
{
    // Corners and texture coordinates share the index c, running clockwise from the upper left:
    // corner 0 at (-1, 1) takes (0, 1), and corner 2 at (1, -1) takes (1, 0).
    static constexpr float kCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    static constexpr float kUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        // The corners lie at -1 and 1, so they are scaled by half the size: a startSize of 0.2
        // puts each edge 0.1 from the centre and makes the quad 0.2 wide.
        const float half = particles.startSize.x[i] * 0.5f;
        for (int c = 0; c < 4; ++c)
        {
            ParticleStandardVertex& v = *out++;
            v.position = Vector3f(particles.position.x[i] + kCorners[c][0] * half,
                                  particles.position.y[i] + kCorners[c][1] * half, particles.position.z[i]);
            v.normal = Vector3f(0, 0, -1);
            v.color = colors[i];
            std::memcpy(v.uv, kUVs[c], sizeof(v.uv));
        }
    }
}

void BM_ParticleQuadsBesidePlainLoop(benchmark::State& state)
{
    ParticleArrays particles(kMemTempAlloc);
    particles.Reserve(kParticleCount);
    particles.Resize(kParticleCount);
    for (size_t i = 0; i < kParticleCount; ++i)
    {
        // A grid of 100 by 100 particles spaced 0.1 apart; i = 250 lands in column 50 of row 2, at
        // (5.0, 0.2, 0).
        particles.position.Set(i, Vector3f(float(i % 100) * 0.1f, float(i / 100) * 0.1f, 0.0f));
        particles.velocity.Set(i, Vector3f::zero);
        particles.animatedVelocity.Set(i, Vector3f::zero);
        particles.startSize.x[i] = 0.2f;
        particles.rotation.z[i] = 0.0f;
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.agePercent[i] = 10.0f;
        particles.invStartLifetime[i] = 1.0f;
    }
    ParticleRenderMatrices matrices;
    Matrix4x4f view = Matrix4x4f::identity;
    view.Get(2, 2) = -1.0f;
    view.Get(2, 3) = -10.0f;
    SetupParticleJobMatrices(matrices, view, Matrix4x4f::identity, Matrix4x4f::identity);
    matrices.orthographicSizeLimits[1] = 5.0f;
    matrices.bendVector = Vector3f(0, 0, -1);
    ParticleRendererSettings settings;
    BuildParticleVertexLayout(settings.streams, nullptr, false);
    ParticleRenderTempArrays temp;
    temp.Allocate(kParticleCount, false, false);
    // The plain loop reads its colours from temp.colors, and the writer is handed the same temp,
    // so this must be filled before the pair runs.
    std::memcpy(temp.colors, particles.color.data(), kParticleCount * sizeof(ColorRGBA32));
    const MeshParticleBudget noMeshes;
    // Four vertices per particle, in a separate buffer for each side. Both are allocated here so
    // that no allocation falls inside the measured lambdas.
    std::vector<ParticleStandardVertex> writerVertices(4 * kParticleCount), plainVertices(4 * kParticleCount);

    RunBenchmarkPair(
        state, int64_t(kParticleCount),
        [&] {
            WriteParticleQuads({matrices, settings, particles, temp, noMeshes}, reinterpret_cast<uint8_t*>(writerVertices.data()));
            // Nothing reads the vertices afterwards; this keeps the compiler from dropping the
            // writes as dead.
            benchmark::DoNotOptimize(writerVertices.data());
        },
        [&] {
            WritePlainQuads(particles, temp.colors, plainVertices.data());
            benchmark::DoNotOptimize(plainVertices.data());
        });
    // Both lambdas hold temp by reference, so its arrays are freed only after the pair has run.
    temp.Free();
}
FENRA_BENCHMARK_PAIR(BM_ParticleQuadsBesidePlainLoop);
}
