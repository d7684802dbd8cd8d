// A 4 KB dynamic-vertex-buffer chunk got, filled, released and drawn through
// the threaded client, in main-thread nanoseconds, beside the two copies of
// 4 KB that any such path makes (into staging, then into a ring): target
// within 2x. The render thread replays the chunks on another core onto a
// device whose dynamic vertex buffer lives in plain memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
// Buffers are plain memory; draws do nothing.
class MemoryBufferDevice : public FakeGfxDevice
{
public:
    struct MemoryBuffer : GfxBuffer
    {
        // The byte vector takes its length from the descriptor and starts as zeros, so the buffer
        // never needs memory from a real graphics API.
        explicit MemoryBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc), bytes(desc.size) {}
        std::vector<uint8_t> bytes;
    };

    // The initial data pointer is ignored, so a new buffer holds zeros until something writes
    // through BeginBufferWrite.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void*, uint32_t) override
    {
        return FENRA_NEW(MemoryBuffer, kMemGfxDevice)(desc);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        auto& bytes = static_cast<MemoryBuffer*>(buffer)->bytes;
        // A range may end exactly at the buffer's end: with 8192 bytes, offset 4096 and size 4096
        // pass, while offset 4100 with the same size returns null.
        return offset + size <= bytes.size() ? bytes.data() + offset : nullptr;
    }
    void EndBufferWrite(GfxBuffer*, size_t) override {}
    // The cast restores the type and the label used in CreateBuffer, so the vector's memory is
    // freed along with the buffer.
    void DeleteBuffer(GfxBuffer* buffer) override { FENRA_DELETE(static_cast<MemoryBuffer*>(buffer), kMemGfxDevice); }
    void DrawBuffers(GfxBuffer*, uint32_t, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                     VertexDeclaration*, uint32_t) override
    {
    }
    bool IsValidState() override { return true; }
    void DynamicVBOFrameStep(uint32_t frameNumber) override { GetDynamicVBO().NewFrame(frameNumber); }
    void FinishCommands() override {}
    DynamicVBO* CreateDynamicVBO() override
    {
        return FENRA_NEW(GenericDynamicVBO, GetMemLabel())(*this, kDynamicVBOSharedBuffers, 1 << 20, 1 << 16);
    }
};

GfxDevice* MakeMemoryBufferDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(MemoryBufferDevice, kMemGfxDevice)();
}

constexpr uint32_t kChunkBytes = 4096;
constexpr uint32_t kVertexStride = 16;
constexpr int kChunksPerFrame = 16;
// The ring holds 8388608 / 4096 = 2048 chunks, a whole number, so no copy runs past its end and it
// wraps after 128 rounds of 16.
constexpr size_t kRingBytes = 8388608;

void DynamicVBOChunkBesideTwoCopies(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the vectors below have freed their
    // memory.
    BenchmarkThreadMemory memory;
    // The factory has to be registered before CreateGfxDevice asks for this renderer; the slot is
    // cleared again at the end.
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeMemoryBufferDevice);
    GfxDevice* client = CreateGfxDevice(kGfxRendererMetal, kGfxThreadingModeThreaded);
    std::vector<uint8_t> source(kChunkBytes, 3);
    std::vector<uint8_t> staging(kChunkBytes);
    std::vector<uint8_t> ring(kRingBytes);
    size_t ringOffset = 0;
    DynamicVBO& vbo = client->GetDynamicVBO();

    auto project = [&] {
        for (int i = 0; i < kChunksPerFrame; ++i)
        {
            DynamicVBOChunkHandle chunk;
            // 4096 / 16 gives 256 vertices and no indices; the copy then fills the chunk
            // completely.
            if (vbo.GetChunk(kVertexStride, kChunkBytes / kVertexStride, 0, 0, kPrimitiveTriangles, chunk))
                std::memcpy(chunk.vertexPointer, source.data(), kChunkBytes);
            vbo.ReleaseChunk(chunk, kChunkBytes / kVertexStride, 0);
            vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
        }
        // The frame steps once per 16 chunks, and the render thread's device passes the number on
        // to its own dynamic buffer.
        client->DynamicVBOFrameStep(DynamicVBO::AdvanceMainThreadFrame());
    };
    auto anchor = [&] {
        for (int i = 0; i < kChunksPerFrame; ++i)
        {
            std::memcpy(staging.data(), source.data(), kChunkBytes);
            std::memcpy(ring.data() + ringOffset, staging.data(), kChunkBytes);
            // The offset is captured by reference and carries over between rounds, so successive
            // copies move through the whole ring instead of rewriting one warm spot.
            ringOffset = (ringOffset + kChunkBytes) % kRingBytes;
        }
        // Makes the compiler assume the copied bytes are read, so it cannot drop the copies.
        benchmark::ClobberMemory();
    };
    RunBenchmarkPair(state, kChunksPerFrame, project, anchor);
    // Commands still queued are finished before the client is deleted, and only then is the global
    // device pointer cleared.
    client->FinishCommands();
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
}
FENRA_BENCHMARK_PAIR(DynamicVBOChunkBesideTwoCopies);
}
