// dynamic_array against std::vector on the system heap.
// Goal: within 1.2x of the standard container.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Containers/DynamicArray.h"

namespace
{
using SystemVector = std::vector<int, SystemHeapAllocator<int>>;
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
        [=] { PushBack<SystemVector>(count, reserve); });
}
FENRA_BENCHMARK_PAIR(BM_DynamicArrayPushBackVsVector)->ArgNames({"count", "reserved"})->Args({16, 0})->Args({4096, 0})->Args({4096, 1});
}
