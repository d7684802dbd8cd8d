#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"

namespace
{
template<typename Array>
void PushBack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Array array;
        for (int i = 0; i < count; ++i)
            array.push_back(i);
        benchmark::DoNotOptimize(array.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

template<typename Array>
void PushBackReserved(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Array array;
        array.reserve(count);
        for (int i = 0; i < count; ++i)
            array.push_back(i);
        benchmark::DoNotOptimize(array.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
}

BENCHMARK_TEMPLATE(PushBack, dynamic_array<int>)->Arg(16)->Arg(4096);
BENCHMARK_TEMPLATE(PushBack, std::vector<int>)->Arg(16)->Arg(4096);
BENCHMARK_TEMPLATE(PushBackReserved, dynamic_array<int>)->Arg(4096);
BENCHMARK_TEMPLATE(PushBackReserved, std::vector<int>)->Arg(4096);
