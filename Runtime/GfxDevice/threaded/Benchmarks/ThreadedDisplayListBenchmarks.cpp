// Calling a display list of 20 draws with 8 float4 and 2 float4x4 patches
// through the threaded client, beside making its calls again (the shaders'
// values from the sheet and the 20 draws): the main thread's processor time
// of each, per repetition of the 20 draws (target: the call at most half of
// the calls).
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
// Stands behind the threaded client as the real device. Its draws and finishes do nothing, so the
// render thread spends little on replay and seldom holds up the main thread being timed.
class ListBenchmarkDevice : public FakeGfxDevice
{
public:
    void SetShadersThreadable(GpuProgram* const (&)[kShaderStageCount],
                              const GpuProgramParamTable* const (&)[kShaderStageCount],
                              const uint8_t* const (&constantData)[kShaderStageCount]) override
    {
        // Stage 1 is the one stage the scene fills, so its constant data is the block to read; the
        // read keeps the optimizer from treating the values as unused.
        benchmark::DoNotOptimize(constantData[1][0]);
    }
    void DrawBuffers(GfxBuffer*, uint32_t, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                     VertexDeclaration*, uint32_t) override
    {
    }
    void FinishCommands() override {}
};

GfxDevice* MakeListBenchmarkDevice(GfxDeviceRenderer)
{
    return FENRA_NEW(ListBenchmarkDevice, kMemGfxDevice)();
}

constexpr int kDraws = 20;
constexpr int kVectors = 8;
constexpr int kMatrices = 2;

// Holds what both timed sides share: one client, one table, one sheet and a list recorded once
// from MakeCalls. Since the list comes from the very calls it is compared with, the two sides
// describe the same work.
struct ListScene
{
    ListScene()
    {
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, &MakeListBenchmarkDevice);
        // The cast is unchecked: it relies on threaded mode giving a GfxDeviceClient. The factory
        // has to be registered first, as the device is made through it.
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererMetal, kGfxThreadingModeThreaded));
        for (int i = 0; i < kVectors; ++i)
        {
            const std::string name = "_ListBenchVector" + std::to_string(i);
            // The table and the sheet get the same name, which is how a parameter finds its value
            // when the shaders are set.
            table.AddVectorParam(name.c_str(), i, 0, kGpuValueFloat, 4, -1, -1, nullptr);
            sheet.SetVector(FastPropertyName::GetID(name.c_str()), Vector4f(float(i), 1, 2, 3), 0);
        }
        for (int i = 0; i < kMatrices; ++i)
        {
            const std::string name = "_ListBenchMatrix" + std::to_string(i);
            // The matrices take 8 and 9 here, after the vectors' 0 to 7, so no two parameters
            // share a number.
            table.AddMatrixParam(name.c_str(), kVectors + i, 0, kGpuValueFloat, 4, 4, -1, -1, nullptr);
            sheet.SetMatrix(FastPropertyName::GetID(name.c_str()), Matrix4x4f::identity, 0);
        }
        table.Finalize();
        stages[1] = {&program, &table};
        vertices = client->CreateBuffer({1024, 1, 16, 1}, nullptr, 0);
        streams[0] = {vertices, 16};
        declaration = client->GetVertexDeclaration(VertexChannelsLayout{});
        client->BeginRecording();
        MakeCalls();
        client->EndRecording(&list, &sheet);
        client->FinishCommands();
    }
    ~ListScene()
    {
        // The list and the buffer go while the client still exists, and the finish lets the render
        // thread work through the deletion before the client is destroyed. The global device and
        // factory are cleared last, so that neither outlives the scene.
        list->Release();
        client->DeleteBuffer(vertices);
        client->FinishCommands();
        FENRA_DELETE(client, kMemGfxDevice);
        SetGfxDevice(nullptr);
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
    }
    void MakeCalls()
    {
        // The sheet is passed again on each repetition, so the direct side pays for gathering 8
        // vectors and 2 matrices, 8 * 16 + 2 * 64 = 256 bytes of floats, before its 20 draws.
        client->SetShadersMainThread(stages, nullptr, &sheet);
        for (int i = 0; i < kDraws; ++i)
            client->DrawBuffers(nullptr, 2, streams, 1, &range, 1, declaration, 1);
    }

    GfxDeviceClient* client;
    GpuProgram program;
    GpuProgramParamTable table;
    GpuProgramStageRecord stages[kShaderStageCount] = {};
    ShaderPropertySheet sheet{kMemShader};
    GfxBuffer* vertices;
    VertexStreamSource streams[1];
    VertexDeclaration* declaration;
    DrawBuffersRange range = {1, 0, 36, 0, 0, 36, 1, 0};
    GfxDisplayList* list = nullptr;
};

// Each side waits for the render thread once per this many repetitions, so
// that the ring never fills and the wait's own cost stays small.
constexpr int kRepetitions = 16;

// The scene is built before the pair runs, so recording is not timed. One run of either side
// covers 16 * 20 = 320 draws: 16 list calls on the first, 16 shader set-ups and 320 draw calls on
// the second. Each ends with a finish, so neither side starts with the other's commands still
// queued.
void DisplayListCallBesideItsCalls(benchmark::State& state)
{
    ListScene scene;
    RunBenchmarkPair(
        state, kRepetitions,
        [&] {
            for (int i = 0; i < kRepetitions; ++i)
                scene.list->Call(&scene.sheet);
            scene.client->FinishCommands();
        },
        [&] {
            for (int i = 0; i < kRepetitions; ++i)
                scene.MakeCalls();
            scene.client->FinishCommands();
        });
}
BENCHMARK(DisplayListCallBesideItsCalls);
}
