// Block decompression through the decompressor interface against calling the
// codec libraries directly, on 256 KiB of text-like data (bytes per second of
// decoded output). The ratio of each pair is the interface's overhead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <lz4.h>
#include <lzma.h>
#include <vector>

#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/Tests/CompressionTestData.h"

namespace
{
constexpr size_t kSampleSize = 256 * 1024;

// Built on the first call and kept for the rest of the process, so the encoders and each benchmark
// work from the same bytes.
const std::vector<uint8_t>& Sample()
{
    static const std::vector<uint8_t> bytes = MakeSampleBytes(kSampleSize);
    return bytes;
}

const std::vector<uint8_t>& Lz4Block()
{
    static const std::vector<uint8_t> block = [] {
        // LZ4_compressBound gives the worst-case size, which exceeds the input: 262144 bytes need
        // room for 263188. With that much room compression can't fail for lack of space.
        std::vector<uint8_t> compressed(LZ4_compressBound(kSampleSize));
        int size = LZ4_compress_default(reinterpret_cast<const char*>(Sample().data()),
                                        reinterpret_cast<char*>(compressed.data()), kSampleSize,
                                        static_cast<int>(compressed.size()));
        // LZ4 returns the compressed size, or 0 on failure, so the vector is cut from the
        // worst-case bound to the real block. Decoders take the vector's size as the exact input
        // length.
        compressed.resize(size > 0 ? size : 0);
        return compressed;
    }();
    return block;
}

// The unit starts with 5 bytes of LZMA properties and the raw LZMA data follows; LzmaDirect splits
// it at that offset.
const std::vector<uint8_t>& LzmaUnit()
{
    static const std::vector<uint8_t> unit = EncodeLzma(Sample(), false);
    return unit;
}

void DecompressThroughInterface(benchmark::State& state, const IDecompressor& codec, const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> output(kSampleSize);
    for (auto _ : state)
    {
        // Both sizes are passed as variables and set afresh in each iteration, so whatever a call
        // leaves in them can't shorten the next one.
        uint64_t sourceSize = input.size(), outputSize = output.size();
        benchmark::DoNotOptimize(codec.Decompress(input.data(), sourceSize, output.data(), outputSize));
    }
    // Counts decoded bytes, not compressed input, so codecs with different ratios stay comparable.
    state.SetBytesProcessed(state.iterations() * kSampleSize);
}

void Lz4ThroughInterface(benchmark::State& state)
{
    DecompressThroughInterface(state, Lz4Decompressor(), Lz4Block());
}
BENCHMARK(Lz4ThroughInterface);

void Lz4Direct(benchmark::State& state)
{
    // Allocated before the timed loop, as in the interface variant, so neither figure includes the
    // allocation.
    std::vector<uint8_t> output(kSampleSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(Lz4Block().data()),
                                                     reinterpret_cast<char*>(output.data()),
                                                     static_cast<int>(Lz4Block().size()), kSampleSize));
    state.SetBytesProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(Lz4Direct);

void LzmaThroughInterface(benchmark::State& state)
{
    DecompressThroughInterface(state, LzmaDecompressor(), LzmaUnit());
}
BENCHMARK(LzmaThroughInterface);

void LzmaDirect(benchmark::State& state)
{
    std::vector<uint8_t> output(kSampleSize);
    const std::vector<uint8_t>& unit = LzmaUnit();
    for (auto _ : state)
    {
        // The decoder is set up and torn down inside the loop, so its cost is part of the measured
        // time.
        lzma_filter filter = {LZMA_FILTER_LZMA1, nullptr};
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_properties_decode(&filter, nullptr, unit.data(), 5) != LZMA_OK)
        {
            state.SkipWithError("bad properties");
            break;
        }
        // liblzma reads the filter chain up to an entry with the id LZMA_VLI_UNKNOWN; without that
        // terminator it would read past the array.
        lzma_filter filters[2] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_ret started = lzma_raw_decoder(&stream, filters);
        // lzma_properties_decode allocated the options with malloc, as no allocator was given.
        // They are needed only during set-up, so they are freed before the result is checked,
        // which covers both outcomes.
        free(filter.options);
        if (started != LZMA_OK)
        {
            state.SkipWithError("decoder set-up failed");
            break;
        }
        stream.next_in = unit.data() + 5;
        stream.avail_in = unit.size() - 5;
        stream.next_out = output.data();
        stream.avail_out = output.size();
        benchmark::DoNotOptimize(lzma_code(&stream, LZMA_RUN));
        lzma_end(&stream);
    }
    state.SetBytesProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(LzmaDirect);

void LzmaStreamThroughInterface(benchmark::State& state)
{
    LzmaDecompressor decompressor;
    const IDecompressor& codec = decompressor;
    std::vector<uint8_t> output(kSampleSize);
    const std::vector<uint8_t>& unit = LzmaUnit();
    void* stream = nullptr;
    for (auto _ : state)
    {
        codec.CreateStreamState(stream);
        size_t consumed = 0, produced = 0;
        // Feeds input and takes output in pieces of at most 64 KiB, so the 256 KiB sample needs at
        // least four calls.
        while (produced < kSampleSize)
        {
            // Each size goes in as the room available and comes back as the amount used, which is
            // then added to the offsets. The input size may reach 0 while output is still pending.
            uint64_t sourceSize = std::min<size_t>(65536, unit.size() - consumed);
            uint64_t outputSize = std::min<size_t>(65536, kSampleSize - produced);
            if (!codec.DecompressStream(stream, unit.data() + consumed, sourceSize, output.data() + produced,
                                        outputSize, kCompressionFinishAny) ||
                (sourceSize == 0 && outputSize == 0))
                break;
            consumed += sourceSize;
            produced += outputSize;
        }
        benchmark::DoNotOptimize(produced);
    }
    codec.ReleaseStreamState(stream);
    state.SetBytesProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(LzmaStreamThroughInterface);
}
