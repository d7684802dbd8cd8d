// Property sheet lookups and hashing against their anchors.
// Goals: FindFloatIndex and FindVectorIndex on a 40-property sheet within
// 1.5x of std::unordered_map<int, int>::find; ComputeHash at 0.9x of the
// speed of one XXH32 over the same bytes (a ratio of at most 1.11).
#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
using SystemMap = std::unordered_map<int, int, std::hash<int>, std::equal_to<int>,
                                     SystemHeapAllocator<std::pair<const int, int>>>;

// The four counts add up to the 40 properties named in the goal.
constexpr int kFloats = 15;
constexpr int kVectors = 15;
constexpr int kMatrices = 5;
constexpr int kTextures = 5;
constexpr int kRounds = 64;

// Ids as a registry hands them out: small running numbers, interleaved by kind.
int FloatID(int i)
{
    // Gives 1, 4, 7 up to 43. Vector ids run 2, 5, 8 up to 44, so the two kinds interleave but
    // never share an id.
    return 1 + 3 * i;
}
int VectorID(int i)
{
    return 2 + 3 * i;
}

// Matrices take ids 100 to 104 and textures 200 to 204, above the highest vector id of 44, so no
// call replaces an earlier property.
void FillSheet(ShaderPropertySheet& sheet)
{
    for (int i = 0; i < kFloats; ++i)
        sheet.SetFloat(FloatID(i), 0, static_cast<float>(i));
    for (int i = 0; i < kVectors; ++i)
        sheet.SetVector(VectorID(i), Vector4f(1, 2, 3, static_cast<float>(i)), 0);
    Matrix4x4f matrix{};
    for (int i = 0; i < kMatrices; ++i)
        sheet.SetMatrix(100 + i, matrix, 0);
    for (int i = 0; i < kTextures; ++i)
        sheet.SetTexture(200 + i, i + 1, 2, 0);
}

void BM_SheetFindVsUnorderedMap(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    ShaderPropertySheet sheet(kMemShader);
    FillSheet(sheet);
    SystemMap map;
    // Maps each name id to its index in the sheet. Matrices and textures go in too, so both sides
    // search among all 40 entries although only floats and vectors are looked up.
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        map.emplace(sheet.GetNameID(i), i);
    RunBenchmarkPair(
        state, kRounds * (kFloats + kVectors),
        [&] {
            // Summing the indices gives every lookup a use, so one DoNotOptimize per run is enough
            // to keep them all.
            int sum = 0;
            for (int round = 0; round < kRounds; ++round)
            {
                for (int i = 0; i < kFloats; ++i)
                    sum += sheet.FindFloatIndex(FloatID(i));
                for (int i = 0; i < kVectors; ++i)
                    sum += sheet.FindVectorIndex(VectorID(i));
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            int sum = 0;
            for (int round = 0; round < kRounds; ++round)
            {
                // The iterator is dereferenced without comparing it to end(), which holds because
                // FillSheet set every id asked for here.
                for (int i = 0; i < kFloats; ++i)
                    sum += map.find(FloatID(i))->second;
                for (int i = 0; i < kVectors; ++i)
                    sum += map.find(VectorID(i))->second;
            }
            benchmark::DoNotOptimize(sum);
        });
}
FENRA_BENCHMARK_PAIR(BM_SheetFindVsUnorderedMap);

// Lays the sheet's contents out in one flat buffer before timing, so the anchor is a single XXH32
// call with no gathering of data.
void BM_SheetComputeHashVsXXH32(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    ShaderPropertySheet sheet(kMemShader);
    FillSheet(sheet);
    // Four bytes of name and four of descriptor per property, then the value bytes. With 40
    // properties the names start at 0, the descriptors at 160 and the values at 320.
    std::vector<uint8_t> bytes(4 * 2 * sheet.GetPropertyCount() + sheet.GetValueByteSize());
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        const int32_t name = sheet.GetNameID(i);
        const uint32_t descriptor = sheet.GetDescriptor(i);
        std::memcpy(bytes.data() + 4 * i, &name, 4);
        std::memcpy(bytes.data() + 4 * (sheet.GetPropertyCount() + i), &descriptor, 4);
    }
    std::memcpy(bytes.data() + 8 * sheet.GetPropertyCount(), sheet.GetValueBytes(), sheet.GetValueByteSize());
    RunBenchmarkPair(
        state, kRounds,
        [&] {
            for (int round = 0; round < kRounds; ++round)
                benchmark::DoNotOptimize(sheet.ComputeHash());
        },
        [&] {
            // Uses the sheet's own seed, so both sides hash with the same starting state.
            for (int round = 0; round < kRounds; ++round)
                benchmark::DoNotOptimize(XXH32(bytes.data(), bytes.size(), ShaderPropertySheet::kHashSeed));
        });
}
FENRA_BENCHMARK_PAIR(BM_SheetComputeHashVsXXH32);
}
