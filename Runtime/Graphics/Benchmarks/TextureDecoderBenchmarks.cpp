// The software decoders on 1024 x 1024 images (nanoseconds per texel).
// Block formats beside a naive decoder that decodes each texel's block anew:
// goal at most 0.2x of it, and ETC2 RGB at 10 ns a texel (100 Mtexel/s).
// ASTC beside one direct call of the library on the same blocks: within 1.1x.

#include <benchmark/benchmark.h>

#include <astcenc.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Graphics/Image/BlockDecoders.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace
{
constexpr int kSide = 1024;
constexpr int64_t kTexels = int64_t(kSide) * kSide;

std::vector<uint8_t> RandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t seed = 7;
    for (uint8_t& b : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return bytes;
}

void DecodeBlockNaively(TextureFormat format, const uint8_t* block, DecodedBlock texels)
{
    switch (format)
    {
        case kTexFormatETC2_RGB: DecodeETC2ColorBlock(ReadBigEndianWord(block), false, texels); break;
        case kTexFormatETC2_RGBA8:
            DecodeETC2ColorBlock(ReadBigEndianWord(block + 8), false, texels);
            DecodeEACBlock(ReadBigEndianWord(block), 3, texels);
            break;
        case kTexFormatDXT1: DecodeDXTColorBlock(block, true, texels); break;
        default:
            DecodeDXTColorBlock(block + 8, false, texels);
            DecodeRGTCChannelBlock(block, 3, texels);
            break;
    }
}

// Each texel decodes its whole block and keeps its own texel.
void NaiveDecode(TextureFormat format, int blockBytes, const uint8_t* blocks, uint8_t* out)
{
    DecodedBlock scratch;
    const int blocksPerRow = kSide / 4;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            DecodeBlockNaively(format, blocks + size_t((y / 4) * blocksPerRow + x / 4) * blockBytes, scratch);
            std::memcpy(out + (size_t(y) * kSide + x) * 4, scratch + (y & 3) * 16 + (x & 3) * 4, 4);
        }
}

void BlockFormatPair(benchmark::State& state, TextureFormat format, int blockBytes)
{
    BenchmarkThreadMemory memory;
    const std::vector<uint8_t> blocks = RandomBytes(size_t(kTexels / 16) * blockBytes);
    std::vector<uint8_t> decoded(kTexels * 4), naive(kTexels * 4);
    RunBenchmarkPair(
        state, kTexels,
        [&] {
            DecompressTextureImage(format, kTexFormatRGBA32, kSide, kSide, blocks.data(), kSide, kSide, decoded.data());
            benchmark::DoNotOptimize(decoded.data());
        },
        [&] {
            NaiveDecode(format, blockBytes, blocks.data(), naive.data());
            benchmark::DoNotOptimize(naive.data());
        });
}

void BM_DecompressETC2RGB(benchmark::State& state) { BlockFormatPair(state, kTexFormatETC2_RGB, 8); }
void BM_DecompressETC2RGBA(benchmark::State& state) { BlockFormatPair(state, kTexFormatETC2_RGBA8, 16); }
void BM_DecompressDXT1(benchmark::State& state) { BlockFormatPair(state, kTexFormatDXT1, 8); }
void BM_DecompressDXT5(benchmark::State& state) { BlockFormatPair(state, kTexFormatDXT5, 16); }

// Void-extent and random blocks alike: what the library makes of them.
void ASTCPair(benchmark::State& state, TextureFormat format, unsigned footprint)
{
    BenchmarkThreadMemory memory;
    const unsigned blocksPerSide = (kSide + footprint - 1) / footprint;
    const std::vector<uint8_t> blocks = RandomBytes(size_t(blocksPerSide) * blocksPerSide * 16);
    std::vector<uint8_t> decoded(kTexels * 4), direct(kTexels * 4);
    astcenc_config config;
    astcenc_context* context = nullptr;
    astcenc_config_init(ASTCENC_PRF_LDR, footprint, footprint, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                        &config);
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {direct.data()};
    astcenc_image image = {kSide, kSide, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    RunBenchmarkPair(
        state, kTexels,
        [&] {
            DecompressTextureImage(format, kTexFormatRGBA32, kSide, kSide, blocks.data(), kSide, kSide, decoded.data());
            benchmark::DoNotOptimize(decoded.data());
        },
        [&] {
            astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &identity, 0);
            astcenc_decompress_reset(context);
            benchmark::DoNotOptimize(direct.data());
        });
    astcenc_context_free(context);
}

void BM_DecompressASTC4x4(benchmark::State& state) { ASTCPair(state, kTexFormatASTC_RGBA_4x4, 4); }
void BM_DecompressASTC8x8(benchmark::State& state) { ASTCPair(state, TextureFormat(57), 8); }
} // namespace

FENRA_BENCHMARK_PAIR(BM_DecompressETC2RGB);
FENRA_BENCHMARK_PAIR(BM_DecompressETC2RGBA);
FENRA_BENCHMARK_PAIR(BM_DecompressDXT1);
FENRA_BENCHMARK_PAIR(BM_DecompressDXT5);
FENRA_BENCHMARK_PAIR(BM_DecompressASTC4x4);
FENRA_BENCHMARK_PAIR(BM_DecompressASTC8x8);
