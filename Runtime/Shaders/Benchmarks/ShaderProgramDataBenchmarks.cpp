// Unpacking a shader's program data against the codec itself.
// Goal: UnpackPlatformBlob of a 256 KiB platform entry at 0.95x of the speed
// of LZ4_decompress_safe into a buffer of that size (a ratio of at most 1.05).
#include <benchmark/benchmark.h>

#include <lz4.h>

#include <string>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Shaders/Serialized/ShaderProgramData.h"
#include "Runtime/Utilities/Compression.h"

namespace
{
constexpr size_t kUnpackedSize = 256 * 1024;

// Program text as blobs hold it: repeated lines with varying numbers.
std::vector<uint8_t> MakeProgramText()
{
    std::vector<uint8_t> text;
    uint32_t seed = 12345;
    while (text.size() < kUnpackedSize)
    {
        seed = seed * 1103515245u + 12345u;
        const std::string line = "uniform vec4 _Param" + std::to_string(seed % 97) + "; // " + std::to_string(seed % 1000) + "\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    text.resize(kUnpackedSize);
    return text;
}

void UnpackPlatformBlobBesideLz4(benchmark::State& state)
{
    const std::vector<uint8_t> text = MakeProgramText();
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.resize_fill(size_t(LZ4_compressBound(int(kUnpackedSize))), 0);
    const int compressed = LZ4_compress_default(reinterpret_cast<const char*>(text.data()),
                                                reinterpret_cast<char*>(blob.data()), int(kUnpackedSize), int(blob.size()));
    blob.resize_uninitialized(size_t(compressed));

    Lz4Decompressor decompressor;
    dynamic_array<uint8_t> unpacked(kMemTempAlloc);
    std::vector<uint8_t> anchor(kUnpackedSize);
    RunBenchmarkPair(
        state, 1,
        [&] {
            UnpackPlatformBlob(decompressor, blob, unpacked, uint32_t(kUnpackedSize), uint32_t(compressed), 0);
            benchmark::DoNotOptimize(unpacked.data());
        },
        [&] {
            benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(blob.data()),
                                                         reinterpret_cast<char*>(anchor.data()), compressed,
                                                         int(kUnpackedSize)));
        });
    state.SetBytesProcessed(state.iterations() * int64_t(kUnpackedSize));
}
BENCHMARK(UnpackPlatformBlobBesideLz4);
} // namespace
