// PlayerPrefs::GetInt beside a plain hash-map lookup of the same keys, in one
// run: each side reads each of 100 stored keys in turn, so that neither rests
// on one key's place in its table. The store's lock, key mapping and type
// check should cost at most about as much again as the lookup itself (goal:
// within 2x).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"

namespace
{
constexpr int kKeys = 100;
constexpr int kReadsPerCall = 1024;

void BM_PlayerPrefsGetIntBesideMapLookup(benchmark::State& state)
{
    const std::string path = "/tmp/fenra-prefs-benchmark-" + std::to_string(::getpid());
    UsePlayerPrefsFile(path.c_str());
    std::unordered_map<std::string, int> values;
    std::vector<core::string> keys;
    std::vector<std::string> anchorKeys;
    for (int i = 0; i < kKeys; ++i)
    {
        anchorKeys.push_back("key" + std::to_string(i));
        keys.emplace_back(anchorKeys.back().c_str());
        PlayerPrefs::SetInt(keys.back(), i);
        values[anchorKeys.back()] = i;
    }
    RunBenchmarkPair(
        state, kReadsPerCall,
        [&keys] {
            for (int i = 0; i < kReadsPerCall; ++i)
                benchmark::DoNotOptimize(PlayerPrefs::GetInt(keys[i % kKeys], 0));
        },
        [&values, &anchorKeys] {
            for (int i = 0; i < kReadsPerCall; ++i)
            {
                const auto found = values.find(anchorKeys[i % kKeys]);
                benchmark::DoNotOptimize(found != values.end() ? found->second : 0);
            }
        });
    UsePlayerPrefsFile((path + "-unused").c_str());
}
FENRA_BENCHMARK_PAIR(BM_PlayerPrefsGetIntBesideMapLookup);
}
