// A thousand light-probe look-ups of objects along a path through a 5 x 5 x 5
// probe grid, each starting from the object's cached cell (as an object
// frame after frame), beside a plain barycentric interpolation of the same
// points in the same cells (goal: within 2x).
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/LightProbeCells.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Tools/DataBuilder/LightProbeCellBuilder.h"

namespace
{
constexpr int kLookUps = 1000;

// path and cells run in parallel: cells[i] is the cell that the search gave for path[i].
struct ProbeScene
{
    LightProbes* probes = nullptr;
    std::vector<Vector3f> path;
    std::vector<int32_t> cells;
};

ProbeScene& GetProbeScene()
{
    // Built on the first call and kept for the rest of the process, so the runtime start, the
    // class registration and the cell building happen once, outside the timed halves.
    static ProbeScene scene = [] {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        ProbeScene made;
        made.probes = static_cast<LightProbes*>(Object::ProduceObject(
            LightProbes::s_ClassTypeRecord, &LightProbes::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // 125 probes, 2 units apart with x running fastest, filling the cube from 0 to 8 on each
        // axis.
        for (int z = 0; z < 5; ++z)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    made.probes->GetPositions().push_back(Vector3f(float(x) * 2.0f, float(y) * 2.0f, float(z) * 2.0f));
        core::string error;
        BuildLightProbeCells(*made.probes, error);
        // A rider's path: small steps across the inside of the grid.
        int32_t hint = -1;
        for (int i = 0; i < kLookUps; ++i)
        {
            const float t = float(i) / float(kLookUps);
            // With t from 0 to 0.999, x runs from 0.5 to just under 7.5, y from 1 to just under 7,
            // and z dips from 4.75 to 4 and back, so each point lies inside the probe cube.
            const Vector3f p(0.5f + 7.0f * t, 1.0f + 6.0f * t * t, 4.0f + 3.0f * (t - 0.5f) * (t - 0.5f));
            made.path.push_back(p);
            float w[4];
            float extrusion = 0.0f;
            // The hint is read and written: each search starts from the previous point's cell, and
            // -1 stands for none before the first.
            FindLightProbeCell(made.probes->GetGeometry(), p, hint, w, extrusion);
            made.cells.push_back(hint);
        }
        return made;
    }();
    return scene;
}

void LookUpProbesBesideBarycentricWeights(benchmark::State& state)
{
    ProbeScene& scene = GetProbeScene();
    const LightProbeGeometry geometry = scene.probes->GetGeometry();
    RunBenchmarkPair(
        state, kLookUps,
        [&] {
            float sum = 0.0f;
            for (size_t i = 0; i < scene.path.size(); ++i)
            {
                // A copy, because the search writes to its hint; scene.cells must stay the same
                // for the next repetition.
                int32_t hint = scene.cells[i];
                float w[4];
                float t = 0.0f;
                FindLightProbeCell(geometry, scene.path[i], hint, w, t);
                // Three weights are summed, as in the other half, and the sum is handed to
                // DoNotOptimize so that the work is not removed.
                sum += w[0] + w[1] + w[2];
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            float sum = 0.0f;
            for (size_t i = 0; i < scene.path.size(); ++i)
            {
                const LightProbeCell& cell = geometry.cells[scene.cells[i]];
                // Weights are taken relative to the cell's fourth corner: the offset from it times
                // a 3 x 3 matrix stored by columns gives the first three. The fourth would be 1
                // minus their sum and is not computed here.
                const Vector3f d = scene.path[i] - geometry.positions[cell.indices[3]];
                const float* m = cell.matrix;
                const float w0 = m[0] * d.x + m[3] * d.y + m[6] * d.z;
                const float w1 = m[1] * d.x + m[4] * d.y + m[7] * d.z;
                const float w2 = m[2] * d.x + m[5] * d.y + m[8] * d.z;
                sum += w0 + w1 + w2;
            }
            benchmark::DoNotOptimize(sum);
        });
}
FENRA_BENCHMARK_PAIR(LookUpProbesBesideBarycentricWeights)->Unit(benchmark::kMicrosecond);
}
