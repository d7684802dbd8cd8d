// The software decoders on 1024 x 1024 images (nanoseconds per texel).
// Block formats beside a plain loop that decodes every block once with the
// same block decoders and copies its 16 texels into place (the ratio is what
// the image decoder's walk and dispatch add); goal: ETC2 RGB at 10 ns a
// texel (100 Mtexel/s).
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

// The fixed seed gives the same blocks on each run, which keeps results comparable.
std::vector<uint8_t> RandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t seed = 7;
    for (uint8_t& b : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. The first seed becomes 1025555898, whose top byte is 61.
        b = uint8_t(seed >> 24);
    }
    return bytes;
}

// Covers just the formats registered below; the default case is DXT5, so a new format needs its
// own case here.
void DecodeOneBlock(TextureFormat format, const uint8_t* block, DecodedBlock texels)
{
    switch (format)
    {
        case kTexFormatETC2_RGB: DecodeETC2ColorBlock(ReadBigEndianWord(block), false, texels); break;
        case kTexFormatETC2_RGBA8:
            // The colour half is the second 8 bytes and the alpha half the first. Alpha is decoded
            // last, into channel 3, so whatever the colour decoder left there is replaced.
            DecodeETC2ColorBlock(ReadBigEndianWord(block + 8), false, texels);
            DecodeEACBlock(ReadBigEndianWord(block), 3, texels);
            break;
        case kTexFormatDXT1: DecodeDXTColorBlock(block, true, texels); break;
        default:
            // DXT5 has the same layout, alpha block first and colour block at byte 8, and needs
            // the same order.
            DecodeDXTColorBlock(block + 8, false, texels);
            DecodeRGTCChannelBlock(block, 3, texels);
            break;
    }
}

// Every block decoded once, its four rows of four texels copied into the image.
void PlainDecode(TextureFormat format, int blockBytes, const uint8_t* blocks, uint8_t* out)
{
    DecodedBlock scratch;
    const int blocksPerRow = kSide / 4;
    for (int by = 0; by < kSide / 4; ++by)
        for (int bx = 0; bx < blocksPerRow; ++bx)
        {
            // For ETC2 RGB with 8-byte blocks, by = 1 and bx = 2 give block 258 at byte 2064.
            DecodeOneBlock(format, blocks + size_t(by * blocksPerRow + bx) * blockBytes, scratch);
            // A scratch row is 4 texels of 4 bytes, hence the 16. With by = 1, row = 2 and bx = 3
            // the target is (6 * 1024 + 12) * 4 = 24624.
            for (int row = 0; row < 4; ++row)
                std::memcpy(out + (size_t(by * 4 + row) * kSide + bx * 4) * 4, scratch + row * 16, 16);
        }
}

// blockBytes must be the format's real block size, since it sizes the input and steps the plain
// loop; the image decoder is given only the format.
void BlockFormatPair(benchmark::State& state, TextureFormat format, int blockBytes)
{
    BenchmarkThreadMemory memory;
    // A block covers 16 texels, so there are 65536 blocks: 524288 bytes at 8 bytes each, 1048576
    // at 16.
    const std::vector<uint8_t> blocks = RandomBytes(size_t(kTexels / 16) * blockBytes);
    std::vector<uint8_t> decoded(kTexels * 4), plain(kTexels * 4);
    RunBenchmarkPair(
        state, kTexels,
        [&] {
            DecompressTextureImage(format, kTexFormatRGBA32, kSide, kSide, blocks.data(), kSide, kSide, decoded.data());
            benchmark::DoNotOptimize(decoded.data());
        },
        [&] {
            PlainDecode(format, blockBytes, blocks.data(), plain.data());
            benchmark::DoNotOptimize(plain.data());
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
    // Rounded up so that a partly covered block at the edge would still be counted. Footprint 4
    // gives 256 blocks a side and footprint 8 gives 128; each block takes 16 bytes whatever the
    // footprint.
    const unsigned blocksPerSide = (kSide + footprint - 1) / footprint;
    const std::vector<uint8_t> blocks = RandomBytes(size_t(blocksPerSide) * blocksPerSide * 16);
    std::vector<uint8_t> decoded(kTexels * 4), direct(kTexels * 4);
    astcenc_config config;
    astcenc_context* context = nullptr;
    // The context is set up once, outside the timed callables, so the anchor measures decoding
    // rather than table building.
    astcenc_config_init(ASTCENC_PRF_LDR, footprint, footprint, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                        &config);
    astcenc_context_alloc(&config, 1, &context);
    // The library takes an array with one pointer per depth slice; this image has a single slice.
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
            // The one context serves all runs, so it is returned to its starting state for the
            // next image; that cost is part of the anchor's time.
            astcenc_decompress_reset(context);
            benchmark::DoNotOptimize(direct.data());
        });
    // Freed only after the pair has run, because the anchor uses the context by reference.
    astcenc_context_free(context);
}

void BM_DecompressASTC4x4(benchmark::State& state) { ASTCPair(state, kTexFormatASTC_RGBA_4x4, 4); }
// The footprint must agree with the format, as it sizes the input and configures the direct
// library call.
void BM_DecompressASTC8x8(benchmark::State& state) { ASTCPair(state, TextureFormat(57), 8); }
} // namespace

FENRA_BENCHMARK_PAIR(BM_DecompressETC2RGB);
FENRA_BENCHMARK_PAIR(BM_DecompressETC2RGBA);
FENRA_BENCHMARK_PAIR(BM_DecompressDXT1);
FENRA_BENCHMARK_PAIR(BM_DecompressDXT5);
FENRA_BENCHMARK_PAIR(BM_DecompressASTC4x4);
FENRA_BENCHMARK_PAIR(BM_DecompressASTC8x8);
