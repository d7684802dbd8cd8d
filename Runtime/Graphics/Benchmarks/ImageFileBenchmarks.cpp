// Image files and the asynchronous upload.
// - A 1024 x 1024 RGBA PNG decoded by PngDecoder beside libpng's simplified
//   read of the same bytes: goal within 1.15x.
// - The upload ring's throughput with 2 ms slices and a 4 MB ring, reading
//   1 MB textures from a memory file (bytes per second).
// - An idle Step: goal under 1 microsecond.

#include <benchmark/benchmark.h>

#include <png.h>

#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
constexpr int kSide = 1024;

// The file is encoded once, on the first call, and the static is returned afterwards, so the cost
// of encoding stays out of the timed runs.
const std::vector<uint8_t>& PngFile()
{
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        // XORing in i >> 11 keeps the pattern from repeating every 256 bytes: byte 0 is 0, while
        // byte 2048 is the low byte of 14336, which is 0, XOR 1, so 1.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 7) ^ (i >> 11));
        ImageOutputBuffer output(kMemTempJobAlloc);
        WritePNG(pixels.data(), kSide, kSide, kSide * 4, kTexFormatRGBA32, output);
        // The bytes are copied into a vector because output is destroyed when the lambda returns.
        return std::vector<uint8_t>(output.GetBytes().begin(), output.GetBytes().end());
    }();
    return file;
}

void BM_PngDecoderVsSimplifiedRead(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    std::vector<uint8_t> project(size_t(kSide) * kSide * 4);
    std::vector<uint8_t> anchor(project.size());
    RunBenchmarkPair(
        state, int64_t(kSide) * kSide,
        [&] {
            // The stream and decoder are built inside the timed callable, so their setup counts
            // here just as png_image's setup counts for the anchor.
            ImageDecoderMemoryStream stream{file.data(), file.size()};
            PngDecoder decoder;
            decoder.SetReader(&stream, &ImageDecoderMemoryStream::Read);
            decoder.Decode(project.data(), kSide * 4, true, kTexFormatRGBA32);
            benchmark::DoNotOptimize(project.data());
        },
        [&] {
            // libpng wants the struct zeroed and its version set before the read begins.
            png_image image = {};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, file.data(), file.size());
            // The format has to be set between the two calls: begin fills in the file's own
            // format, and finish converts to the one found here.
            image.format = PNG_FORMAT_RGBA;
            // The stride is negative, so libpng stores the rows bottom-up: the file's first row
            // lands in the last 4096 bytes of anchor.
            png_image_finish_read(&image, nullptr, anchor.data(), -kSide * 4, nullptr);
            benchmark::DoNotOptimize(anchor.data());
        });
}
FENRA_BENCHMARK_PAIR(BM_PngDecoderVsSimplifiedRead)->Unit(benchmark::kMillisecond);

// The runtime with the read manager, a fake device and a memory stream file.
struct UploadFixture
{
    static constexpr const char* kPath = "mem:/bench/stream.resS";
    // One texture is 1048576 bytes, so a batch of 16 is 16 MB, four times the 4 MB ring, and ring
    // space has to be reused within a batch.
    static constexpr uint64_t kTextureBytes = 512 * 512 * 4;
    static constexpr int kTextures = 16;

    UploadFixture()
    {
        InitializeRuntime();
        CreateAsyncReadManager();
        device = new FakeGfxDevice();
        std::vector<uint8_t> bytes(kTextureBytes * kTextures, 0x5A);
        GetFileSystem()->GetMemoryFileSystem().Create(kPath, false)->data->Write(0, bytes.size(), bytes.data());
    }
    // Queues one request per texture and keeps only the last ticket, which the throughput loop
    // polls.
    void QueueAll(AsyncUploadManager& manager)
    {
        for (int i = 0; i < kTextures; ++i)
        {
            AsyncUploadRequest& request = *manager.AcquireRequest();
            request.textureID = 1 + i;
            request.filePath = kPath;
            // The ranges lie end to end: texture 2 starts at 2097152, and texture 15 ends at
            // 16777216, which equals streamEnd.
            request.fileOffset = uint64_t(i) * kTextureBytes;
            request.streamEnd = kTextureBytes * kTextures;
            request.width = request.height = request.dataWidth = request.dataHeight = 512;
            request.format = kTexFormatRGBA32;
            request.dataSize = kTextureBytes;
            request.imageCount = 1;
            // Cleared before the two calls below write their fields into it.
            request.settings = 0;
            request.SetSettingsField(kUploadSettingsMipCountShift, 8, 1);
            request.SetSettingsField(kUploadSettingsDimensionShift, 4, kTexDim2D);
            last = manager.QueueRequest(&request);
        }
    }
    FakeGfxDevice* device;
    AsyncUploadTicket last;
};

// Built on first use and shared by both upload benchmarks, so the runtime and the fake device are
// set up once whichever runs first.
UploadFixture& Fixture()
{
    static UploadFixture fixture;
    return fixture;
}

void BM_UploadRingThroughput(benchmark::State& state)
{
    UploadFixture& fixture = Fixture();
    AsyncUploadManager& manager = GetAsyncUploadManager();
    for (auto _ : state)
    {
        fixture.QueueAll(manager);
        // The batch counts as finished when its last queued request reports done; the main thread
        // has to keep calling Step for that to happen.
        while (!AsyncUploadManager::IsRequestDone(fixture.last.request, fixture.last.ticket))
            manager.Step(*fixture.device, 2, 4, 0);
        // This further Step is inside the timed loop, so each iteration includes its cost.
        manager.Step(*fixture.device, 2, 4, 0);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(UploadFixture::kTextureBytes) * UploadFixture::kTextures);
}
// Wall time is the measure because CPU time of this thread would leave out periods spent waiting
// for reads.
BENCHMARK(BM_UploadRingThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// Queues nothing itself, so what is timed is a Step without new requests.
void BM_IdleUploadStep(benchmark::State& state)
{
    UploadFixture& fixture = Fixture();
    AsyncUploadManager& manager = GetAsyncUploadManager();
    for (auto _ : state)
        manager.Step(*fixture.device, 2, 4, 0);
}
BENCHMARK(BM_IdleUploadStep);
}
