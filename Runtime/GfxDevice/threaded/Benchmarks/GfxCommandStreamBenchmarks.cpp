// Small commands per second written by the main thread and replayed by the
// render thread on another core, beside the same calls made directly
// (target 10^7 per second); and 16 MB constant-buffer uploads streamed in
// 4096-byte chunks, beside one memcpy of 16 MB (target half its speed).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
class BenchmarkDevice : public FakeGfxDevice
{
public:
    void SetViewport(const RectInt& rect) override { viewport = rect; }
    void UpdateConstantBuffer(int, const void* data, int size) override
    {
        benchmark::DoNotOptimize(static_cast<const uint8_t*>(data)[size - 1]);
    }
    void FinishCommands() override {}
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
}
