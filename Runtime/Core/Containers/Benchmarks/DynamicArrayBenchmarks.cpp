// dynamic_array against std::vector, both taking their blocks from the
// dynamic arrays' label. Goal: within 1.2x of the standard container.
// On the system heap the pair of 16 elements weighed the label's exact
// record of its five blocks (1.8x), not the container; the allocator pairs
// hold the label beside malloc.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Containers/DynamicArray.h"

namespace
{
using StandardVector = std::vector<int, LabelAllocator<int, kMemDynamicArrayId>>;
constexpr int kArraysPerCall = 64;

template<typename Array>
void PushBack(int count, bool reserve)
{
    for (int round = 0; round < kArraysPerCall; ++round)
    {
        Array array;
        if (reserve)
            array.reserve(count);
        for (int i = 0; i < count; ++i)
            array.push_back(i);
        benchmark::DoNotOptimize(array.data());
    }
}

void BM_DynamicArrayPushBackVsVector(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    int count = static_cast<int>(state.range(0));
    bool reserve = state.range(1) != 0;
    RunBenchmarkPair(
        state, kArraysPerCall * count, [=] { PushBack<dynamic_array<int>>(count, reserve); },
        [=] { PushBack<StandardVector>(count, reserve); });
}
FENRA_BENCHMARK_PAIR(BM_DynamicArrayPushBackVsVector)->ArgNames({"count", "reserved"})->Args({16, 0})->Args({4096, 0})->Args({4096, 1});
}
