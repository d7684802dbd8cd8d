// Variant choice on cached keyword sets against its anchor.
// Goal: GloamtexProgramSet::GetSubProgramForKeywords on 64 cached keyword
// sets (one XXH32 and one probe each) at or below the time of
// std::unordered_map<ShaderKeywordSet, GloamtexSubProgram*>::find with the
// same hash (a ratio of at most 1).
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"

namespace
{
constexpr int kKeywordSets = 64;
constexpr int kRounds = 16;

struct KeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& keywords) const { return KeywordVariantCache::Hash(keywords); }
};
using SystemMap = std::unordered_map<ShaderKeywordSet, GloamtexSubProgram*, KeywordSetHash,
                                     std::equal_to<ShaderKeywordSet>,
                                     SystemHeapAllocator<std::pair<const ShaderKeywordSet, GloamtexSubProgram*>>>;

// Keyword sets as materials make them: a few keywords each, out of a few dozen.
ShaderKeywordSet MakeKeywords(int i)
{
    ShaderKeywordSet keywords;
    keywords.Enable(33 + i % 8);
    keywords.Enable(41 + (i / 8) % 8);
    if (i % 3 == 0)
        keywords.Enable(60);
    return keywords;
}

void BM_SelectCachedVariantVsUnorderedMap(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    // No device: the null renderer, which makes no programs.
    GloamtexProgramSet* set = FENRA_NEW(GloamtexProgramSet, kMemShader)(1);
    dynamic_array<uint8_t> code(kMemTempAlloc);
    std::vector<ShaderKeywordSet> wanted;
    SystemMap map;
    for (int i = 0; i < kKeywordSets; ++i)
    {
        wanted.push_back(MakeKeywords(i));
        set->AddSubProgram(FENRA_NEW(GloamtexSubProgram, kMemShader)("Bench", 0, code, nullptr, wanted.back()));
    }
    int status = 0;
    for (const ShaderKeywordSet& keywords : wanted)
        map.emplace(keywords, set->GetSubProgramForKeywords(keywords, nullptr, status));
    RunBenchmarkPair(
        state, kRounds * kKeywordSets,
        [&] {
            for (int round = 0; round < kRounds; ++round)
                for (const ShaderKeywordSet& keywords : wanted)
                    benchmark::DoNotOptimize(set->GetSubProgramForKeywords(keywords, nullptr, status));
        },
        [&] {
            for (int round = 0; round < kRounds; ++round)
                for (const ShaderKeywordSet& keywords : wanted)
                    benchmark::DoNotOptimize(map.find(keywords)->second);
        });
    set->Release();
}
FENRA_BENCHMARK_PAIR(BM_SelectCachedVariantVsUnorderedMap);
}  // namespace
