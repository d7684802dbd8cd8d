// The engine string against std::string, both taking their blocks from the
// strings' label. Goal: within 1.2x of the standard container.
// On the system heap a long assign weighed the label's exact record of its
// block (2x), not the string; the allocator pairs hold the label beside malloc.
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Containers/String.h"

namespace
{
using StandardString = std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemStringId>>;
const char kShortText[] = "short name";
const char kLongText[] = "Assets/Levels/Biome03/Segments/RailGrindSection.asset";
constexpr int kStringsPerCall = 4096;

template<typename String>
void AssignShort()
{
    String s;
    for (int i = 0; i < kStringsPerCall; ++i)
    {
        s = kShortText;
        benchmark::DoNotOptimize(s.data());
    }
}

// Where a new string sits within its page swayed the engine's long assign
// from 12.5 to 15.9 ns (five stack depths of one call, the anchor
// unchanged): both sides run at the same stack placements.
template<typename String>
void AssignLong()
{
    RunAcrossStackPlacements([] {
        for (int i = 0; i < kStringsPerCall / kStackPlacements; ++i)
        {
            String s;
            s = kLongText;
            benchmark::DoNotOptimize(s.data());
        }
    });
}

template<typename String>
void AppendCharacters(size_t count)
{
    for (int round = 0; round < kStringsPerCall / 16; ++round)
    {
        String s;
        for (size_t i = 0; i < count; ++i)
            s += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(s.data());
    }
}

template<typename String>
void AppendWords(size_t count)
{
    for (int round = 0; round < kStringsPerCall / 16; ++round)
    {
        String s;
        for (size_t i = 0; i < count; ++i)
            s += "word/";
        benchmark::DoNotOptimize(s.data());
    }
}

void BM_StringAssignShortVsStd(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    RunBenchmarkPair(state, kStringsPerCall, AssignShort<core::string>, AssignShort<StandardString>);
}
FENRA_BENCHMARK_PAIR(BM_StringAssignShortVsStd);

void BM_StringAssignLongVsStd(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    RunBenchmarkPair(state, kStringsPerCall, AssignLong<core::string>, AssignLong<StandardString>);
}
FENRA_BENCHMARK_PAIR(BM_StringAssignLongVsStd);

void BM_StringAppendCharactersVsStd(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    size_t count = static_cast<size_t>(state.range(0));
    RunBenchmarkPair(
        state, kStringsPerCall / 16 * static_cast<int64_t>(count), [count] { AppendCharacters<core::string>(count); },
        [count] { AppendCharacters<StandardString>(count); });
}
FENRA_BENCHMARK_PAIR(BM_StringAppendCharactersVsStd)->Arg(16)->Arg(1024);

void BM_StringAppendWordsVsStd(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    size_t count = static_cast<size_t>(state.range(0));
    RunBenchmarkPair(
        state, kStringsPerCall / 16 * static_cast<int64_t>(count), [count] { AppendWords<core::string>(count); },
        [count] { AppendWords<StandardString>(count); });
}
FENRA_BENCHMARK_PAIR(BM_StringAppendWordsVsStd)->Arg(200);
}
