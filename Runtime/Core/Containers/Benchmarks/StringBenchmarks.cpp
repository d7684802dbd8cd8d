#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Core/Containers/String.h"

namespace
{
const char kShortText[] = "short name";
const char kLongText[] = "Assets/Levels/Biome03/Segments/RailGrindSection.asset";

template<typename String>
void AssignShort(benchmark::State& state)
{
    String s;
    for (auto _ : state)
    {
        s = kShortText;
        benchmark::DoNotOptimize(s.data());
    }
}

template<typename String>
void AssignLong(benchmark::State& state)
{
    for (auto _ : state)
    {
        String s;
        s = kLongText;
        benchmark::DoNotOptimize(s.data());
    }
}

template<typename String>
void AppendCharacters(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        String s;
        for (size_t i = 0; i < count; ++i)
            s += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(s.data());
    }
}

template<typename String>
void AppendWords(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        String s;
        for (size_t i = 0; i < count; ++i)
            s += "word/";
        benchmark::DoNotOptimize(s.data());
    }
}
}

BENCHMARK_TEMPLATE(AssignShort, core::string);
BENCHMARK_TEMPLATE(AssignShort, std::string);
BENCHMARK_TEMPLATE(AssignLong, core::string);
BENCHMARK_TEMPLATE(AssignLong, std::string);
BENCHMARK_TEMPLATE(AppendCharacters, core::string)->Arg(16)->Arg(1024);
BENCHMARK_TEMPLATE(AppendCharacters, std::string)->Arg(16)->Arg(1024);
BENCHMARK_TEMPLATE(AppendWords, core::string)->Arg(200);
BENCHMARK_TEMPLATE(AppendWords, std::string)->Arg(200);
