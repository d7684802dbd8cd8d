// The image kernels beside straight per-pixel loops doing the same work on a
// 2048 x 2048 RGBA32 image (nanoseconds per source pixel). Goals: the
// conversions within 1.2x of their loops, the mip chain within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageMipMap.h"

namespace
{
constexpr int kSide = 2048;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

std::vector<uint8_t> SourcePixels()
{
    std::vector<uint8_t> pixels(kPixels * 4);
    uint32_t seed = 1;
    for (uint8_t& b : pixels)
    {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return pixels;
}

// Destination byte i of each pixel takes source byte i0, i1, i2 or i3.
template<int i0, int i1, int i2, int i3>
void ShuffleLoop(uint8_t* destination, const uint8_t* source)
{
    for (int64_t i = 0; i < kPixels; ++i)
    {
        const uint8_t* in = source + i * 4;
        uint8_t* out = destination + i * 4;
        out[0] = in[i0];
        out[1] = in[i1];
        out[2] = in[i2];
        out[3] = in[i3];
    }
}

template<int i0, int i1, int i2, int i3>
void ConversionPair(benchmark::State& state, TextureFormat destinationFormat)
{
    BenchmarkThreadMemory memory;
    std::vector<uint8_t> source = SourcePixels();
    std::vector<uint8_t> destination(kPixels * 4);
    const ImageReference sourceView(kSide, kSide, kSide * 4, kTexFormatRGBA32, source.data());
    const ImageReference destinationView(kSide, kSide, kSide * 4, destinationFormat, destination.data());
    RunBenchmarkPair(
        state, kPixels, [&] { BlitImage(destinationView, sourceView, kImageBlitCopy); },
        [&] {
            ShuffleLoop<i0, i1, i2, i3>(destination.data(), source.data());
            benchmark::DoNotOptimize(destination.data());
        });
}

// Goal: within 1.2x of the loop.
void BlitRGBA32ToBGRA32(benchmark::State& state)
{
    ConversionPair<2, 1, 0, 3>(state, kTexFormatBGRA32);
}
FENRA_BENCHMARK_PAIR(BlitRGBA32ToBGRA32)->Iterations(20);

// Goal: within 1.2x of the loop.
void BlitRGBA32ToARGB32(benchmark::State& state)
{
    ConversionPair<3, 0, 1, 2>(state, kTexFormatARGB32);
}
FENRA_BENCHMARK_PAIR(BlitRGBA32ToARGB32)->Iterations(20);

// Every level from the one before: the 2 x 2 average, truncating after each row pair.
void AverageMipChainLoop(uint8_t* pixels)
{
    int width = kSide, height = kSide;
    uint8_t* level = pixels;
    while (width > 1 || height > 1)
    {
        const int nextWidth = width > 1 ? width / 2 : 1, nextHeight = height > 1 ? height / 2 : 1;
        uint8_t* next = level + size_t(width) * height * 4;
        for (int y = 0; y < nextHeight; ++y)
        {
            const uint8_t* row0 = level + size_t(2 * y) * width * 4;
            const uint8_t* row1 = row0 + size_t(width) * 4;
            uint8_t* out = next + size_t(y) * nextWidth * 4;
            for (int x = 0; x < nextWidth; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const int left = 8 * x + c;
                    const int top = (row0[left] + row0[left + 4]) >> 1;
                    const int bottom = (row1[left] + row1[left + 4]) >> 1;
                    out[4 * x + c] = uint8_t((top + bottom) >> 1);
                }
        }
        level = next;
        width = nextWidth;
        height = nextHeight;
    }
}

// Goal: within 1.5x of the loop.
void MipChainOfRGBA32(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    const std::vector<uint8_t> source = SourcePixels();
    std::vector<uint8_t> chain(kPixels * 4 * 4 / 3 + 64);
    std::copy(source.begin(), source.end(), chain.begin());
    RunBenchmarkPair(
        state, kPixels, [&] { CreateMipMap(chain.data(), kSide, kSide, 1, kTexFormatRGBA32); },
        [&] {
            AverageMipChainLoop(chain.data());
            benchmark::DoNotOptimize(chain.data());
        });
}
FENRA_BENCHMARK_PAIR(MipChainOfRGBA32)->Iterations(10);
} // namespace
