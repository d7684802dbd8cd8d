// Archive reads over 128 KiB LZ4 blocks paired with LZ4_decompress_safe
// decoding the same blocks from memory.

#include <benchmark/benchmark.h>

#include <lz4.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Tests/Support/PlayerClasses.h"

namespace
{
constexpr uint32_t kBlockSize = 128 * 1024;
constexpr uint32_t kBlockCount = 128;

struct ArchiveFixture
{
    std::string folder;
    std::string path;
    std::vector<std::string> compressedBlocks;
    ArchiveFileSystem* handler = nullptr;
};

std::string BlockText(uint32_t block)
{
    std::string text;
    text.reserve(kBlockSize);
    uint32_t state = block * 2654435761u + 1;
    while (text.size() < kBlockSize)
    {
        state = state * 1664525u + 1013904223u;
        text += "segment " + std::to_string(state >> 12) + ((state & 0x100) != 0 ? " rail grind\n" : " ramp\n");
    }
    text.resize(kBlockSize);
    return text;
}

ArchiveFixture& Fixture()
{
    static ArchiveFixture fixture = [] {
        ArchiveFixture made;
        made.folder = (std::filesystem::temp_directory_path() / "fenra-archive-bench").string();
        std::filesystem::create_directories(made.folder);
        made.path = made.folder + "/data.fenra3d";
        std::string stream;
        for (uint32_t block = 0; block < kBlockCount; ++block)
        {
            std::string text = BlockText(block);
            std::string packed(LZ4_compressBound(kBlockSize), '\0');
            int size = LZ4_compress_default(text.data(), packed.data(), kBlockSize, static_cast<int>(packed.size()));
            packed.resize(static_cast<size_t>(size));
            made.compressedBlocks.push_back(packed);
            stream += text;
        }
        ArchiveStorageWriter writer;
        writer.AddFile("level0", stream.data(), stream.size());
        ArchiveWriterSettings settings;
        settings.blockSize = kBlockSize;
        writer.WriteToFile(settings, made.path.c_str());
        made.handler = FENRA_NEW(ArchiveFileSystem, kMemFile)(kMemFile, made.folder.c_str());
        made.handler->Mount(made.path.c_str());
        return made;
    }();
    return fixture;
}

// Block order of one pass: in order, or a fixed shuffle per thread.
std::vector<uint32_t> BlockOrder(bool random, int thread)
{
    std::vector<uint32_t> order(kBlockCount);
    for (uint32_t i = 0; i < kBlockCount; ++i)
        order[i] = i;
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<uint32_t>(thread) + 17));
    return order;
}

// Each side reads the same block in each iteration: the archive through its
// file system (its reader finds and decodes the block), the anchor decoding
// it straight from memory. Per byte decoded; goal: a ratio of at most 1.11
// (at least 0.9x the anchor's throughput) at one and two threads.
void BM_ArchiveReadVsLz4DecompressSafe(benchmark::State& state, bool random)
{
    ArchiveFixture& fixture = Fixture();
    std::vector<uint32_t> order = BlockOrder(random, state.thread_index());
    std::vector<char> archiveOutput(kBlockSize), anchorOutput(kBlockSize);
    FileSystemEntry entry;
    entry.SetPathWithHandler((fixture.folder + "/level0").c_str(), fixture.handler);
    if (!fixture.handler->Open(entry, kFilePermissionRead, kFileOpenDefault))
    {
        state.SkipWithError("the archive did not open");
        return;
    }
    size_t next = 0;
    uint32_t block = 0;
    RunBenchmarkPair(
        state, kBlockSize,
        [&] {
            block = order[next];
            next = (next + 1) % order.size();
            uint64_t read = 0;
            fixture.handler->ReadAt(entry, static_cast<uint64_t>(block) * kBlockSize, kBlockSize, archiveOutput.data(), &read);
            benchmark::DoNotOptimize(archiveOutput.data());
        },
        [&] {
            const std::string& packed = fixture.compressedBlocks[block];
            int decoded = LZ4_decompress_safe(packed.data(), anchorOutput.data(), static_cast<int>(packed.size()), kBlockSize);
            benchmark::DoNotOptimize(decoded);
            benchmark::DoNotOptimize(anchorOutput.data());
        });
    fixture.handler->Close(entry);
}

FENRA_BENCHMARK_PAIR_CAPTURE(BM_ArchiveReadVsLz4DecompressSafe, Sequential, false)->Threads(1)->Threads(2);
FENRA_BENCHMARK_PAIR_CAPTURE(BM_ArchiveReadVsLz4DecompressSafe, Random, true)->Threads(1)->Threads(2);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    InitializeRuntime();
    benchmark::RunSpecifiedBenchmarks();
    FENRA_DELETE(Fixture().handler, kMemFile);
    std::filesystem::remove_all(Fixture().folder);
    benchmark::Shutdown();
    CleanupRuntime();
    return 0;
}
