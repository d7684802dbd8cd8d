// The form factors of the closed box room (216 patches, 512 rays each)
// against the same number of bare rays from the patches' centres along
// their normals' cosine lobe: what the casting adds to its rays.

#include <benchmark/benchmark.h>

#include <cmath>

#include "Platform/GISolver/FormFactors.h"
#include "Platform/GISolver/Tests/BoxRoom.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
void RoomFormFactorsBesideBareRays(benchmark::State& state)
{
    const gisolver_test::BoxRoom room = gisolver_test::MakeBoxRoom();
    const gisolver::RadiosityData& shape = room.data;
    const uint32_t patches = shape.PatchCount();
    const std::vector<std::vector<Vector3f>> centres(patches);
    // Every hit is a patch of its face's first cell: the casting's bookkeeping without the room's lookup.
    const auto firstCellOfFace = [](const gisolver::RayHit& hit) {
        return uint32_t(hit.triangle / 2 * gisolver_test::kRoomCells * gisolver_test::kRoomCells);
    };
    gisolver::RadiosityData cast;
    cast.positions = shape.positions;
    cast.normals = shape.normals;
    RunBenchmarkPair(
        state, int64_t(patches) * gisolver::kRaysPerPatch,
        [&] {
            gisolver::CastFormFactors(centres, shape.occluders, firstCellOfFace, cast);
            benchmark::DoNotOptimize(cast.weights.data());
        },
        [&] {
            int hits = 0;
            for (uint32_t i = 0; i < patches; ++i)
                for (int ray = 0; ray < gisolver::kRaysPerPatch; ++ray)
                {
                    const float angle = 6.2831853f * float(ray) / float(gisolver::kRaysPerPatch);
                    const float radius = std::sqrt(float(ray % 16 + 1) / 17.0f);
                    const Vector3f& normal = shape.normals[i];
                    const Vector3f side = std::fabs(normal.x) < 0.9f ? Normalize(Cross(normal, Vector3f(1, 0, 0)))
                                                                     : Normalize(Cross(normal, Vector3f(0, 1, 0)));
                    const Vector3f direction = side * (radius * std::cos(angle)) +
                                               Cross(normal, side) * (radius * std::sin(angle)) +
                                               normal * std::sqrt(1.0f - radius * radius);
                    hits += gisolver::FirstHit(shape.positions[i] + normal * 1e-3f, direction, 1000.0f, shape.occluders)
                                        .triangle >= 0;
                }
            benchmark::DoNotOptimize(hits);
        });
}
FENRA_BENCHMARK_PAIR(RoomFormFactorsBesideBareRays)->Unit(benchmark::kMillisecond);
}  // namespace
