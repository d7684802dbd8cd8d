// A frame of 1,000 draws (a blend-state change, two float4 values and one
// DrawBuffers each) on the OpenGL ES device on llvmpipe, through the threaded
// client beside the same device called directly; run under taskset -c 0,1.
// BM_ThreadedFrameMainThreadBesideDirect: the main thread's processor time
// (target: ratio below 1). BM_ThreadedFrameTimeBesideDirect: the wall time
// from BeginFrame until the present is done (target: ratio at most 1.1).
// Between the sides the device changes threads untimed, as a player never
// hands it over within its frames.
//
// Each blend switch makes llvmpipe store a new copy of its fragment state
// (about 33 KB) in the frame's scene, which it frees once the frame is drawn.
// With the C heap's default trimming those pages go back to the system after
// every frame and fault in again in the next one (about 100 us per draw that
// follows the machine's load, not the device path), so the run keeps freed
// heap memory instead. Both sides must keep it alike: the threaded side's
// driver calls run on the render thread, which the C heap would give an
// arena of its own, and such an arena unmaps each of its heaps that empties
// whatever the trim setting says. So this executable's main (below) keeps
// every thread on the one main arena.

#include <malloc.h>

#include <cstdio>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/Benchmarks/BenchmarkDeviceOnLlvmpipe.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
constexpr int kDrawCount = 1000;
// Untimed frames of each side before the timed ones.
constexpr int kWarmUpFrames = 3;
constexpr int kKeepFreedHeap = 1 << 30;
constexpr uint8_t kOne = 1, kZero = 0, kSrcAlpha = 5, kOneMinusSrcAlpha = 10, kAdd = 0;

constexpr char kProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
                            "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                            "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform vec4 _Tint;\n"
                            "uniform vec4 _Scale;\nout vec4 o;\nvoid main() { o = _Tint * _Scale; }\n#endif\n";

// The command line keeps the pointers: the arrays outlive every run.
const char* const kThreadedArguments[] = {"FenraBenchmarks", "-force-gfx-mt"};
const char* const kPlainArguments[] = {"FenraBenchmarks"};

// One frame's draws on either device; the states, buffer and declaration are that device's.
struct FrameScene
{
    const DeviceBlendState* blends[2];
    GfxBuffer* vertices;
    VertexDeclaration* declaration;
};

FrameScene MakeScene(GfxDevice& device)
{
    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
        target = {15, kSrcAlpha, kOneMinusSrcAlpha, kOne, kOneMinusSrcAlpha, kAdd, kAdd, 0};
    GfxBlendState opaque = blend;
    for (GfxBlendTargetState& target : opaque.targets)
        target = {15, kOne, kZero, kOne, kZero, kAdd, kAdd, 0};
    static const float kPositions[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1};
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, 0, 4};
    const GfxBufferDesc bufferDesc = {sizeof(kPositions), kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex};
    return {{device.CreateBlendState(blend), device.CreateBlendState(opaque)},
            device.CreateBuffer(bufferDesc, kPositions, 0),
            device.GetVertexDeclaration(layout)};
}

template<typename SetShaders>
void DrawFrame(GfxDevice& device, const FrameScene& scene, ShaderPropertySheet& sheet, SetShaders setShaders)
{
    static const int tint = FastPropertyName::GetID("_Tint");
    static const int scale = FastPropertyName::GetID("_Scale");
    device.BeginFrame();
    device.SetViewport({0, 0, 64, 64});
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    const VertexStreamSource stream = {scene.vertices, 16};
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 0, 0, 0, 3, 1, 0};
    for (int i = 0; i < kDrawCount; ++i)
    {
        device.SetBlendState(scene.blends[i & 1]);
        sheet.SetVector(tint, Vector4f(float(i % 7) / 7, 0.5f, 0.25f, 1), 0);
        sheet.SetVector(scale, Vector4f(1, float(i % 3) / 3, 1, 0.5f), 0);
        setShaders(sheet);
        device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, scene.declaration, 1u << kShaderChannelVertex);
    }
    device.EndFrame();
    device.PresentFrameImpl();
    device.FinishCommands();
}

// The threaded client on its render thread with the allocators the player
// installs, its real device and one program both sides draw with; released
// again as it goes. `client` is null where no render thread could be had.
class ThreadedDeviceOnLlvmpipe
{
public:
    ThreadedDeviceOnLlvmpipe()
    {
        UseLlvmpipeForBenchmarks();
        m_OwnsTextureIdMap = !TextureIdMap::IsInitialized();
        if (m_OwnsTextureIdMap)
            TextureIdMap::Initialize();
        ParseCommandLine(2, kThreadedArguments);
        RegisterGfxDeviceGLES();
        const GfxThreadingMode mode = AdjustThreadingModeForRenderer(kGfxThreadingModeThreaded, kGfxRendererOpenGLES3x);
        client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, mode));
        if (client == nullptr || !client->IsThreaded())
            return;
        real = static_cast<GfxDeviceGLES*>(client->GetRealDevice());
        client->AcquireThreadOwnership();
        program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*real, kProgram, sizeof(kProgram) - 1, m_ProgramInfo);
        client->ReleaseThreadOwnership();
        stages[1] = {program, m_ProgramInfo.reflected};
    }
    ~ThreadedDeviceOnLlvmpipe()
    {
        if (program != nullptr)
        {
            client->AcquireThreadOwnership();
            real->DestroyGpuProgram(program);
            client->ReleaseThreadOwnership();
        }
        if (client != nullptr)
            FENRA_DELETE(client, kMemGfxDevice);
        SetGfxDevice(nullptr);
        for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
            RegisterRealGfxDeviceFactory(renderer, nullptr);
        ParseCommandLine(1, kPlainArguments);
        if (m_OwnsTextureIdMap)
            TextureIdMap::Uninitialize();
    }
    ThreadedDeviceOnLlvmpipe(const ThreadedDeviceOnLlvmpipe&) = delete;
    ThreadedDeviceOnLlvmpipe& operator=(const ThreadedDeviceOnLlvmpipe&) = delete;

    GfxDeviceClient* client = nullptr;
    GfxDeviceGLES* real = nullptr;
    GlslGpuProgramGLES* program = nullptr;
    GpuProgramStageRecord stages[kShaderStageCount] = {};

private:
    BenchmarkThreadMemory m_Memory;
    bool m_OwnsTextureIdMap = false;
    // Owns the program's parameter table until the program has gone.
    GpuProgramCreateInfo m_ProgramInfo;
};

template<bool kWallClock>
void RunThreadedFrameBesideDirect(benchmark::State& state)
{
    ThreadedDeviceOnLlvmpipe devices;
    if (devices.program == nullptr)
    {
        state.SkipWithError("no OpenGL ES device on a render thread");
        return;
    }
    GfxDeviceClient& client = *devices.client;
    GfxDeviceGLES& real = *devices.real;
    GpuProgram* const programs[kShaderStageCount] = {nullptr, devices.program};
    const GpuProgramParamTable* const tables[kShaderStageCount] = {nullptr, devices.stages[1].params};
    ShaderPropertySheet sheet(kMemShader);

    const FrameScene threaded = MakeScene(client);
    client.AcquireThreadOwnership();
    const FrameScene direct = MakeScene(real);

    auto threadedFrame = [&] {
        DrawFrame(client, threaded, sheet,
                  [&](const ShaderPropertySheet& values) { client.SetShadersMainThread(devices.stages, &values, nullptr); });
    };
    auto directFrame = [&] {
        DrawFrame(real, direct, sheet,
                  [&](const ShaderPropertySheet& values) { real.SetShadersFromSheets(programs, tables, &values, nullptr); });
    };
    auto enterSide = [&](bool threadedSide) {
        if (threadedSide)
            client.ReleaseThreadOwnership();
        else
            client.AcquireThreadOwnership();
    };
    // Both sides draw with one context: the first frame on it compiles the
    // program's variants and grows the heaps the driver fills each frame,
    // which would count for whichever side drew first.
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
    {
        enterSide(true);
        threadedFrame();
        enterSide(false);
        directFrame();
    }
    if constexpr (kWallClock)
        RunBenchmarkPairInRealTime(state, kDrawCount, threadedFrame, directFrame, enterSide);
    else
        RunBenchmarkPair(state, kDrawCount, threadedFrame, directFrame, enterSide);

    real.DeleteBuffer(direct.vertices);
    client.ReleaseThreadOwnership();
    client.DeleteBuffer(threaded.vertices);
}

void BM_ThreadedFrameMainThreadBesideDirect(benchmark::State& state)
{
    RunThreadedFrameBesideDirect<false>(state);
}
FENRA_BENCHMARK_PAIR(BM_ThreadedFrameMainThreadBesideDirect);

void BM_ThreadedFrameTimeBesideDirect(benchmark::State& state)
{
    RunThreadedFrameBesideDirect<true>(state);
}
FENRA_BENCHMARK_PAIR(BM_ThreadedFrameTimeBesideDirect);
} // namespace

// The C heap fixes its arena limit when a second thread first allocates, so
// the limit and the trim setting come before anything starts a thread.
int main(int argc, char** argv)
{
    if (mallopt(M_ARENA_MAX, 1) != 1 || mallopt(M_TRIM_THRESHOLD, kKeepFreedHeap) != 1)
    {
        std::fprintf(stderr, "The C heap refuses the one-arena setting of the threaded frame's pair\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
