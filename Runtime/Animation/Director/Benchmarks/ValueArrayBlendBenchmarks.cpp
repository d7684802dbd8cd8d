// Goal: blending one value array of 1,000 floats over another by a layer
// weight, through its masks, costs at most 1.2x a plain weighted loop over
// the same two float arrays.

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
constexpr uint32_t kValueCount = 1000;
constexpr float kLayerWeight = 0.4f;
// Between two arrays, so that no two of them start at the same offset in a
// 4 KB page (where a load would wait on an unrelated store).
constexpr uint64_t kSpacerBytes = 1024 + 192;

void BM_ValueArrayBlendLayerAgainstPlainWeightedLoop(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    kinetra::ValueArrayConstant* constant = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, kValueCount, allocator);
    void* spacers[3];
    int spacerCount = 0;
    auto spaced = [&] {
        kinetra::ValueArray* values = kinetra::CreateValueArray(*constant, allocator);
        spacers[spacerCount++] = allocator.Allocate(kSpacerBytes, 64);
        return values;
    };
    kinetra::ValueArray* defaults = spaced();
    kinetra::ValueArray* layer = spaced();
    kinetra::ValueArray* result = spaced();
    kinetra::ValueArrayMask* provided = kinetra::CreateValueArrayMask(*constant, allocator);
    kinetra::ValueArrayMask* written = kinetra::CreateValueArrayMask(*constant, allocator);
    kinetra::ValueArrayMaskFill(*provided, true);
    kinetra::ValueArrayMaskFill(*written, true);
    std::vector<float, SystemHeapAllocator<float>> plainLayer(kValueCount), plainResult(kValueCount);
    for (uint32_t i = 0; i < kValueCount; ++i)
    {
        layer->m_FloatValues[i] = plainLayer[i] = float(i % 17) * 0.5f;
        result->m_FloatValues[i] = plainResult[i] = float(i % 5);
    }
    // Many blends a side: one blend is a fraction of a microsecond, less than
    // a reading of the thread's clock costs.
    constexpr int kBlendsPerCall = 32;
    RunBenchmarkPair(
        state, kBlendsPerCall * kValueCount,
        [&] {
            for (int blend = 0; blend < kBlendsPerCall; ++blend)
            {
                kinetra::ValueArrayBlendLayer(*defaults, *layer, *provided, false, *result, *written, kLayerWeight);
                benchmark::DoNotOptimize(result->m_FloatValues.Get());
            }
        },
        [&] {
            const float keep = 1.0f - kLayerWeight;
            for (int blend = 0; blend < kBlendsPerCall; ++blend)
            {
                for (uint32_t i = 0; i < kValueCount; ++i)
                    plainResult[i] = plainLayer[i] * kLayerWeight + keep * plainResult[i];
                benchmark::DoNotOptimize(plainResult.data());
            }
        });
    for (kinetra::ValueArray* values : {defaults, layer, result})
        kinetra::DestroyValueArray(values, allocator);
    for (int i = 0; i < spacerCount; ++i)
        allocator.Deallocate(spacers[i]);
    kinetra::DestroyValueArrayMask(provided, allocator);
    kinetra::DestroyValueArrayMask(written, allocator);
    kinetra::DestroyValueArrayConstant(constant, allocator);
}
FENRA_BENCHMARK_PAIR(BM_ValueArrayBlendLayerAgainstPlainWeightedLoop);
}
