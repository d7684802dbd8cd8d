// Stream read throughput (bytes per second) of a stream of mixed small fields
// and of a large float array, from memory blocks and from a file, against a
// memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

namespace
{
// Neighbouring fields differ in width, so the reader keeps changing size and alignment. The values
// alone take 4+4+1+2+8+8+1+4 = 32 bytes, before any padding.
struct SmallFields
{
    int32_t id = 0;
    float weight = 0;
    uint8_t layer = 0;
    int16_t order = 0;
    int64_t stamp = 0;
    double scale = 0;
    bool enabled = false;
    uint32_t mask = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(weight, "weight");
        // The fields narrower than four bytes carry the alignment flag; write and read both come
        // through here, so they skip the same padding.
        transfer.Transfer(layer, "layer", kAlignBytesFlag);
        transfer.Transfer(order, "order", kAlignBytesFlag);
        transfer.Transfer(stamp, "stamp");
        transfer.Transfer(scale, "scale");
        transfer.Transfer(enabled, "enabled", kAlignBytesFlag);
        transfer.Transfer(mask, "mask");
    }
};

using MixedStream = dynamic_array<SmallFields>;
using LargeStream = dynamic_array<float>;

// Bytes of a stream, written once.
struct StreamData
{
    std::vector<uint8_t> bytes;
    std::string path;
};

template<typename T>
StreamData MakeStream(T& value, const char* fileName)
{
    BlockMemoryCacheWriter sink(kMemSerialization);
    StreamWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, "Base");
    transfer.GetCachedWriter().CompleteWriting();

    StreamData data;
    data.bytes.resize(sink.GetFileLength());
    // The sink holds its data in separate blocks, so a block reader gathers them into one
    // contiguous array. The length is final only after CompleteWriting.
    MemoryCacherReadBlocks(sink.GetBlocks(), sink.GetFileLength(), BlockMemoryCacheWriter::kBlockSize)
        .DirectRead(data.bytes.data(), 0, data.bytes.size());
    data.path = (std::filesystem::temp_directory_path() / fileName).string();
    // The temporary stream closes at the end of this statement, so a reader that opens the path
    // later finds the whole file.
    std::ofstream(data.path, std::ios::binary).write(reinterpret_cast<const char*>(data.bytes.data()), data.bytes.size());
    return data;
}

// Built on first use and kept for the process, so the benchmarks of mixed fields share one stream
// and one file.
const StreamData& Mixed()
{
    static const StreamData data = [] {
        MixedStream value(kMemSerialization);
        value.resize_fill(100000);
        for (size_t i = 0; i < value.size(); ++i)
            value[i].id = static_cast<int32_t>(i);
        return MakeStream(value, "fenra-bench-mixed");
    }();
    return data;
}

const StreamData& Large()
{
    static const StreamData data = [] {
        LargeStream value(kMemSerialization);
        // 4 << 20 is 4,194,304 floats, or 16 MiB of element data.
        value.resize_fill(4 << 20, 0.5f);
        return MakeStream(value, "fenra-bench-large");
    }();
    return data;
}

// 256-byte blocks over the stream's bytes, as a memory writer leaves them.
std::vector<uint8_t*> BlockList(const StreamData& data)
{
    std::vector<uint8_t*> blocks;
    for (size_t offset = 0; offset < data.bytes.size(); offset += BlockMemoryCacheWriter::kBlockSize)
        blocks.push_back(const_cast<uint8_t*>(data.bytes.data()) + offset);
    return blocks;
}

template<typename T>
void ReadAll(benchmark::State& state, CacheReaderBase& source, uint64_t size)
{
    // Made outside the loop, so constructing and freeing the array is not repeated in each pass.
    T value(kMemSerialization);
    for (auto _ : state)
    {
        StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemSerialization);
        // Each pass starts again at offset 0 of the same source, which is why one source serves
        // the whole run.
        transfer.GetCachedReader().InitRead(source, 0, size);
        transfer.Transfer(value, "Base");
        benchmark::DoNotOptimize(transfer.GetCachedReader().End());
        benchmark::DoNotOptimize(value.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

template<typename T>
void ReadFromMemory(benchmark::State& state, const StreamData& data)
{
    // A named local, so the pointer handed to the source stays valid until the reads are done.
    std::vector<uint8_t*> blocks = BlockList(data);
    MemoryCacherReadBlocks source(blocks.data(), data.bytes.size(), BlockMemoryCacheWriter::kBlockSize);
    ReadAll<T>(state, source, data.bytes.size());
}

template<typename T>
void ReadFromFile(benchmark::State& state, const StreamData& data)
{
    // Opened once, before the timed loop; later passes read the same file again, so the operating
    // system's file cache can serve them.
    FileCacherRead source(kMemFile, core::string(data.path.c_str()), 7168, false);
    ReadAll<T>(state, source, data.bytes.size());
}

// The flag picks the element type and the stream together. They have to match, since the direct
// read has no type tree to reveal a difference.
void BM_ReadFromMemory(benchmark::State& state, bool mixed)
{
    if (mixed)
        ReadFromMemory<MixedStream>(state, Mixed());
    else
        ReadFromMemory<LargeStream>(state, Large());
}

void BM_ReadFromFile(benchmark::State& state, bool mixed)
{
    if (mixed)
        ReadFromFile<MixedStream>(state, Mixed());
    else
        ReadFromFile<LargeStream>(state, Large());
}

void BM_Memcpy(benchmark::State& state, bool mixed)
{
    const StreamData& data = mixed ? Mixed() : Large();
    std::vector<uint8_t> destination(data.bytes.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), data.bytes.data(), data.bytes.size());
        benchmark::DoNotOptimize(destination.data());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the repeated
        // copies.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

BENCHMARK_CAPTURE(BM_Memcpy, MixedFields, true);
BENCHMARK_CAPTURE(BM_ReadFromMemory, MixedFields, true);
BENCHMARK_CAPTURE(BM_ReadFromFile, MixedFields, true);
BENCHMARK_CAPTURE(BM_Memcpy, LargeArray, false);
BENCHMARK_CAPTURE(BM_ReadFromMemory, LargeArray, false);
BENCHMARK_CAPTURE(BM_ReadFromFile, LargeArray, false);
}

// The runtime and the async read manager are up before any benchmark runs, and they are taken down
// in reverse order.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    InitializeRuntime();
    CreateAsyncReadManager();
    benchmark::RunSpecifiedBenchmarks();
    // If a filter left out the benchmarks of a stream, this call builds it first and then removes
    // its file, so it has to run before the runtime is cleaned up.
    std::filesystem::remove(Mixed().path);
    std::filesystem::remove(Large().path);
    benchmark::Shutdown();
    DestroyAsyncReadManager();
    CleanupRuntime();
    return 0;
}
