// PlayerPrefs::GetInt against a plain hash-map lookup of the same key: the
// store's lock, key mapping and type check should cost at most about as
// much again as the lookup itself.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <unordered_map>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

namespace
{
void BM_PlayerPrefsGetInt(benchmark::State& state)
{
    const std::string path = "/tmp/fenra-prefs-benchmark-" + std::to_string(::getpid());
    UsePlayerPrefsFile(path.c_str());
    for (int i = 0; i < 100; ++i)
        PlayerPrefs::SetInt(("key" + std::to_string(i)).c_str(), i);
    const core::string key("key42");
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerPrefs::GetInt(key, 0));
    UsePlayerPrefsFile((path + "-unused").c_str());
}
BENCHMARK(BM_PlayerPrefsGetInt);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    std::unordered_map<std::string, int> values;
    for (int i = 0; i < 100; ++i)
        values["key" + std::to_string(i)] = i;
    const std::string key("key42");
    for (auto _ : state)
    {
        const auto found = values.find(key);
        benchmark::DoNotOptimize(found != values.end() ? found->second : 0);
    }
}
BENCHMARK(BM_UnorderedMapLookup);
}
