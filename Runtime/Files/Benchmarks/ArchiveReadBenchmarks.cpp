// Archive reads over 128 KiB LZ4 blocks, each paired with LZ4_decompress_safe
// doing the same work: from the same bytes in memory (the archive mounted from
// the memory file system, the anchor decoding the compressed blocks it keeps),
// and from files (the archive from its file, the anchor reading each
// compressed block from a file of its own with pread before decoding it).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>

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

// One archive written twice, to a local file and into the memory file
// system, each mounted by a handler of its own.
struct ArchiveCopy
{
    std::string folder;
    ArchiveFileSystem* handler = nullptr;
};

struct ArchiveFixture
{
    std::string localFolder;
    ArchiveCopy local;
    ArchiveCopy memory;
    std::vector<std::string> compressedBlocks;
    // The compressed blocks one after another in a file, for the anchor's reads.
    std::string blocksPath;
    std::vector<uint64_t> blockOffsets;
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

void WriteAndMount(ArchiveCopy& copy, const ArchiveStorageWriter& writer, const std::string& folder)
{
    copy.folder = folder;
    std::string path = folder + "/data.fenra3d";
    ArchiveWriterSettings settings;
    settings.blockSize = kBlockSize;
    writer.WriteToFile(settings, path.c_str());
    copy.handler = FENRA_NEW(ArchiveFileSystem, kMemFile)(kMemFile, folder.c_str());
    copy.handler->Mount(path.c_str());
}

ArchiveFixture& Fixture()
{
    static ArchiveFixture fixture = [] {
        ArchiveFixture made;
        made.localFolder = (std::filesystem::temp_directory_path() / "fenra-archive-bench").string();
        std::filesystem::create_directories(made.localFolder);
        std::string stream;
        std::string packedBlocks;
        for (uint32_t block = 0; block < kBlockCount; ++block)
        {
            std::string text = BlockText(block);
            std::string packed(LZ4_compressBound(kBlockSize), '\0');
            int size = LZ4_compress_default(text.data(), packed.data(), kBlockSize, static_cast<int>(packed.size()));
            packed.resize(static_cast<size_t>(size));
            made.blockOffsets.push_back(packedBlocks.size());
            packedBlocks += packed;
            made.compressedBlocks.push_back(packed);
            stream += text;
        }
        made.blocksPath = made.localFolder + "/blocks.lz4";
        if (FILE* file = fopen(made.blocksPath.c_str(), "wb"))
        {
            fwrite(packedBlocks.data(), 1, packedBlocks.size(), file);
            fclose(file);
        }
        ArchiveStorageWriter writer;
        writer.AddFile("level0", stream.data(), stream.size());
        WriteAndMount(made.local, writer, made.localFolder);
        WriteAndMount(made.memory, writer, "mem:/fenra-archive-bench");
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

// An open archive file of one copy, with the order of its blocks.
struct ArchiveReadState
{
    ArchiveCopy& copy;
    FileSystemEntry entry;
    std::vector<uint32_t> order;
    size_t next = 0;
    std::vector<char> output = std::vector<char>(kBlockSize);

    ArchiveReadState(ArchiveCopy& from, bool random, int thread) : copy(from), order(BlockOrder(random, thread))
    {
        entry.SetPathWithHandler((copy.folder + "/level0").c_str(), copy.handler);
    }
    bool Open() { return copy.handler->Open(entry, kFilePermissionRead, kFileOpenDefault); }
    ~ArchiveReadState() { copy.handler->Close(entry); }

    // Reads the next block of the order through the archive's file system
    // (its reader finds and decodes the block).
    void ReadNextBlock()
    {
        uint32_t block = order[next];
        next = (next + 1) % order.size();
        uint64_t read = 0;
        copy.handler->ReadAt(entry, static_cast<uint64_t>(block) * kBlockSize, kBlockSize, output.data(), &read);
        benchmark::DoNotOptimize(output.data());
    }
    // The block the anchor decodes in the same iteration: the same order, half
    // a pass apart. A block decoded right after another decoder went through
    // the same bytes decodes about a fifth faster (the branch predictor has
    // learnt its sequences), so neither side follows the other on one block.
    uint32_t AnchorBlock() const { return order[(next + order.size() / 2) % order.size()]; }
};

void DecodeBlock(const char* packed, size_t packedSize, std::vector<char>& output)
{
    int decoded = LZ4_decompress_safe(packed, output.data(), static_cast<int>(packedSize), kBlockSize);
    benchmark::DoNotOptimize(decoded);
    benchmark::DoNotOptimize(output.data());
}

// Both sides read from memory: the archive mounted from the memory file
// system, the anchor decoding the compressed blocks it keeps.
// Per byte decoded; goal: a ratio of at most 1.11 (at least 0.9x the anchor's
// throughput) at one and two threads.
void BM_ArchiveReadVsLz4DecompressSafe(benchmark::State& state, bool random)
{
    ArchiveFixture& fixture = Fixture();
    ArchiveReadState archive(fixture.memory, random, state.thread_index());
    if (!archive.Open())
    {
        state.SkipWithError("the archive did not open");
        return;
    }
    std::vector<char> anchorOutput(kBlockSize);
    RunBenchmarkPair(
        state, kBlockSize, [&] { archive.ReadNextBlock(); },
        [&] {
            const std::string& packed = fixture.compressedBlocks[archive.AnchorBlock()];
            DecodeBlock(packed.data(), packed.size(), anchorOutput);
        });
}

FENRA_BENCHMARK_PAIR_CAPTURE(BM_ArchiveReadVsLz4DecompressSafe, Sequential, false)->Threads(1)->Threads(2);
FENRA_BENCHMARK_PAIR_CAPTURE(BM_ArchiveReadVsLz4DecompressSafe, Random, true)->Threads(1)->Threads(2);

// The same reads from files (in the page cache): the archive from its file,
// the anchor reading each compressed block with pread, then decoding it.
void BM_ArchiveFileReadVsPreadAndDecode(benchmark::State& state, bool random)
{
    ArchiveFixture& fixture = Fixture();
    ArchiveReadState archive(fixture.local, random, state.thread_index());
    int blocksFile = open(fixture.blocksPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (!archive.Open() || blocksFile < 0)
    {
        state.SkipWithError("the files did not open");
        if (blocksFile >= 0)
            close(blocksFile);
        return;
    }
    std::vector<char> packed(static_cast<size_t>(LZ4_compressBound(kBlockSize)));
    std::vector<char> anchorOutput(kBlockSize);
    RunBenchmarkPair(
        state, kBlockSize, [&] { archive.ReadNextBlock(); },
        [&] {
            uint32_t block = archive.AnchorBlock();
            size_t size = fixture.compressedBlocks[block].size();
            ssize_t read = pread(blocksFile, packed.data(), size, static_cast<off_t>(fixture.blockOffsets[block]));
            DecodeBlock(packed.data(), read > 0 ? static_cast<size_t>(read) : 0, anchorOutput);
        });
    close(blocksFile);
}

FENRA_BENCHMARK_PAIR_CAPTURE(BM_ArchiveFileReadVsPreadAndDecode, Sequential, false)->Threads(1)->Threads(2);
FENRA_BENCHMARK_PAIR_CAPTURE(BM_ArchiveFileReadVsPreadAndDecode, Random, true)->Threads(1)->Threads(2);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    InitializeRuntime();
    benchmark::RunSpecifiedBenchmarks();
    FENRA_DELETE(Fixture().local.handler, kMemFile);
    FENRA_DELETE(Fixture().memory.handler, kMemFile);
    std::filesystem::remove_all(Fixture().localFolder);
    benchmark::Shutdown();
    CleanupRuntime();
    return 0;
}
