// Small commands per second written by the main thread and replayed by the
// render thread on another core, beside the same calls made directly
// (target 10^7 per second); 16 MB constant-buffer uploads streamed in
// 4096-byte chunks, beside one memcpy of 16 MB (target half its speed); and
// one DrawBuffers command (two streams, one range: 108 bytes) written into
// a ring, beside a memcpy of 108 bytes (target within 3x), with the publish
// that makes each visible timed apart (publish_ns, a draw's cost with it less
// the draw's alone).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
class BenchmarkDevice : public FakeGfxDevice
{
public:
    void SetViewport(const RectInt& rect) override { viewport = rect; }
    void UpdateConstantBuffer(uint64_t, const void* data, int size) override
    {
        benchmark::DoNotOptimize(static_cast<const uint8_t*>(data)[size - 1]);
    }
    void FinishCommands() override {}
    void DrawBuffers(GfxBuffer*, uint32_t, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                     VertexDeclaration*, uint32_t) override
    {
    }
};

GfxDevice* MakeBenchmarkDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(BenchmarkDevice, kMemGfxDevice)();
}

struct ThreadedClient
{
    ThreadedClient()
    {
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeBenchmarkDevice);
        client = CreateGfxDevice(kGfxRendererMetal, kGfxThreadingModeThreaded);
    }
    ~ThreadedClient()
    {
        FENRA_DELETE(client, kMemGfxDevice);
        SetGfxDevice(nullptr);
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
    }
    GfxDevice* client;
};

constexpr int kCallsPerIteration = 1024;

void DirectSmallCalls(benchmark::State& state)
{
    BenchmarkDevice device;
    // Hidden from the optimizer, so that each call stays a virtual call.
    GfxDevice* target = &device;
    benchmark::DoNotOptimize(target);
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerIteration; ++i)
            target->SetViewport({i, 0, 4, 4});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(DirectSmallCalls);

void ThreadedSmallCommands(benchmark::State& state)
{
    ThreadedClient threaded;
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerIteration; ++i)
            threaded.client->SetViewport({i, 0, 4, 4});
    }
    threaded.client->FinishCommands();
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(ThreadedSmallCommands)->UseRealTime();

constexpr int kUploadBytes = 16 * 1024 * 1024;

void ChunkedUpload16MB(benchmark::State& state)
{
    ThreadedClient threaded;
    std::vector<uint8_t> bytes(kUploadBytes, 7);
    for (auto _ : state)
    {
        threaded.client->UpdateConstantBuffer(1, bytes.data(), kUploadBytes);
        threaded.client->FinishCommands();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kUploadBytes));
}
BENCHMARK(ChunkedUpload16MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void Memcpy16MB(benchmark::State& state)
{
    std::vector<uint8_t> source(kUploadBytes, 7);
    std::vector<uint8_t> destination(kUploadBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kUploadBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kUploadBytes));
}
BENCHMARK(Memcpy16MB)->UseRealTime()->Unit(benchmark::kMillisecond);

// The id, the 40-byte header, two 16-byte streams and one 32-byte range.
constexpr size_t kDrawCommandBytes = 4 + 40 + 2 * 16 + 32;
// Enough draws that each timed side takes microseconds and the clock's own
// cost, taken off, stays small beside it (64 draws' memcpy took less time than
// the clock's reading varies by).
constexpr int kDrawsPerCall = 1024;

// Writes a DrawBuffers command's items without publishing them.
void WriteDrawWithoutPublish(ThreadedStreamBuffer& ring, const GfxCmdDrawBuffers& draw)
{
    ring.WriteValue(static_cast<uint32_t>(GfxCmdDrawBuffers::kId));
    GfxCommandWriter writer(ring);
    GfxCmdDrawBuffers items = draw;
    items.Transfer(writer);
}

struct DrawCommand
{
    explicit DrawCommand(GfxDevice& client)
    {
        vertices = client.CreateBuffer({1024, 1, 16, 1}, nullptr, 0);
        uvs = client.CreateBuffer({512, 1, 8, 2}, nullptr, 0);
        streams[0] = {vertices, 16};
        streams[1] = {uvs, 8};
        command = {{nullptr, 1, 2, 1, 2, nullptr, 1, 0}, streams, &range};
    }
    GfxBuffer* vertices;
    GfxBuffer* uvs;
    VertexStreamSource streams[2];
    DrawBuffersRange range = {1, 0, 0, 0, 0, 36, 1, 0};
    GfxCmdDrawBuffers command;
};

void DrawBuffersCommandBesideMemcpy(benchmark::State& state)
{
    ThreadedClient threaded;
    DrawCommand draw(*threaded.client);
    // A ring of its own, read back on this thread between the timed parts:
    // the writer's work alone, on memory the reader has released.
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 1 << 20, kMemGfxThread);
    GfxDeviceWorker reader(nullptr);
    uint8_t source[kDrawCommandBytes];
    std::memset(source, 5, sizeof(source));
    std::vector<uint8_t> destination(kDrawCommandBytes * kDrawsPerCall);

    using namespace BenchmarkPairClock;
    const int64_t readingCost = ReadingCost<CLOCK_THREAD_CPUTIME_ID>();
    int64_t projectTime = 0, anchorTime = 0, publishTime = 0;
    for (auto _ : state)
    {
        int64_t start = Now<CLOCK_THREAD_CPUTIME_ID>();
        for (int i = 0; i < kDrawsPerCall; ++i)
            WriteDrawWithoutPublish(ring, draw.command);
        int64_t written = Now<CLOCK_THREAD_CPUTIME_ID>();
        for (int i = 0; i < kDrawsPerCall; ++i)
            std::memcpy(destination.data() + i * kDrawCommandBytes, source, kDrawCommandBytes);
        benchmark::ClobberMemory();
        int64_t copied = Now<CLOCK_THREAD_CPUTIME_ID>();
        // The same draws each published, as the client does after every draw:
        // the publish's cost is the difference.
        for (int i = 0; i < kDrawsPerCall; ++i)
        {
            WriteDrawWithoutPublish(ring, draw.command);
            ring.WriteSubmitData();
        }
        int64_t published = Now<CLOCK_THREAD_CPUTIME_ID>();
        publishTime += (published - copied) - (written - start);
        anchorTime += copied - written - readingCost;
        projectTime += written - start - readingCost;
        // Untimed: read everything back.
        for (int i = 0; i < 2 * kDrawsPerCall; ++i)
        {
            uint32_t id = 0;
            ring.ReadValue(id);
            GfxCmdDrawBuffers read;
            GfxCommandReader items(ring, reader);
            read.Transfer(items);
            benchmark::DoNotOptimize(read.header.streamCount);
        }
        ring.ReadReleaseData();
    }
    threaded.client->DeleteBuffer(draw.vertices);
    threaded.client->DeleteBuffer(draw.uvs);
    threaded.client->FinishCommands();
    double items = static_cast<double>(state.iterations() * kDrawsPerCall);
    state.counters["project_ns"] = benchmark::Counter(static_cast<double>(projectTime) / items);
    state.counters["anchor_ns"] = benchmark::Counter(static_cast<double>(anchorTime) / items);
    state.counters["ratio"] = benchmark::Counter(anchorTime > 0 ? double(projectTime) / double(anchorTime) : 0);
    state.counters["publish_ns"] = benchmark::Counter(static_cast<double>(publishTime) / items);
    state.SetItemsProcessed(state.iterations() * kDrawsPerCall);
}
BENCHMARK(DrawBuffersCommandBesideMemcpy);
}
