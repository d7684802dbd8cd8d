// A frame of 1,000 draws (a blend-state change, two float4 values and one
// DrawBuffers each) on the OpenGL ES device on llvmpipe, through the threaded
// client beside the same device called directly; run under taskset -c 0,1.
// ThreadedFrameMainThreadBesideDirect: the main thread's processor time
// (target: ratio below 1). ThreadedFrameTimeBesideDirect: the wall time from
// BeginFrame until the present is done (target: ratio at most 1.1). Both
// hand-overs of the device between the sides are counted on the threaded side.

#include <cstdlib>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Shaders/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/FastPropertyName.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
constexpr int kDrawCount = 1000;
constexpr uint8_t kOne = 1, kZero = 0, kSrcAlpha = 5, kOneMinusSrcAlpha = 10, kAdd = 0;

// One text carries both stages, separated by the VERTEX and FRAGMENT defines. The output
// multiplies both uniforms, so neither can be optimized away as unused.
constexpr char kProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
                            "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                            "#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\nuniform vec4 _Tint;\n"
                            "uniform vec4 _Scale;\nout vec4 o;\nvoid main() { o = _Tint * _Scale; }\n#endif\n";

// One frame's draws on either device; the buffer and declaration are that device's.
struct FrameScene
{
    // Draws pick an entry by the lowest bit of their index: even draws take the first, odd draws
    // the second.
    const DeviceBlendState* blends[2];
    GfxBuffer* vertices;
    VertexDeclaration* declaration;
};

// The shader call is a parameter because the two devices take shaders through different functions;
// everything else in the frame is the same code for both sides.
template<typename SetShaders>
void DrawFrame(GfxDevice& device, const FrameScene& scene, ShaderPropertySheet& sheet, SetShaders setShaders)
{
    // Static, so the name lookups run once per instantiation and not in every measured frame.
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
        // The state differs from the previous draw's each time, even across frames: draw 999 uses
        // the second entry and the next frame's draw 0 the first. A device that skips unchanged
        // state therefore gains nothing here.
        device.SetBlendState(scene.blends[i & 1]);
        // Neighbouring draws get different values. Draw 8 has 8 % 7 = 1, so a tint of 1/7, and 8 %
        // 3 = 2, so a scale of 2/3; the pair repeats after 21 draws.
        sheet.SetVector(tint, Vector4f(float(i % 7) / 7, 0.5f, 0.25f, 1), 0);
        sheet.SetVector(scale, Vector4f(1, float(i % 3) / 3, 1, 0.5f), 0);
        // Must follow both SetVector calls, since the callback takes its values from the sheet,
        // which the next draw overwrites.
        setShaders(sheet);
        device.DrawBuffers(nullptr, 2, &stream, 1, &range, 1, scene.declaration, 1u << kShaderChannelVertex);
    }
    device.EndFrame();
    device.PresentFrameImpl();
    // Waits for the queued work, so a threaded frame's wall time covers the render thread's share
    // and not just the recording.
    device.FinishCommands();
}

// What each pair runs: one threaded frame (the device handed back to the
// render thread first and taken again after) beside one direct frame.
template<bool kWallClock>
void RunThreadedFrameBesideDirect(benchmark::State& state)
{
    // The last argument 0 keeps a value already set in the environment. These must be set before
    // the device is created, because the driver reads them when it starts.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    // Remembers whether the map was set up here, so that the end of the run only tears down its
    // own and leaves an existing one alone.
    const bool ownsTextureIdMap = !TextureIdMap::IsInitialized();
    if (ownsTextureIdMap)
        TextureIdMap::Initialize();
    const char* arguments[] = {"FenraBenchmarks", "-force-gfx-mt"};
    ParseCommandLine(2, arguments);
    RegisterGfxDeviceGLES();
    auto* client = static_cast<GfxDeviceClient*>(
        CreateGfxDevice(kGfxRendererOpenGLES3x,
                        AdjustThreadingModeForRenderer(kGfxThreadingModeThreaded, kGfxRendererOpenGLES3x)));
    if (client == nullptr || !client->IsThreaded())
    {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // explicit return below.
        state.SkipWithError("no OpenGL ES device on a render thread");
        if (client != nullptr)
            FENRA_DELETE(client, kMemGfxDevice);
        return;
    }
    // The same device the render thread drives. The main thread may call it only while it holds
    // ownership.
    auto* real = static_cast<GfxDeviceGLES*>(client->GetRealDevice());

    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
        target = {15, kSrcAlpha, kOneMinusSrcAlpha, kOne, kOneMinusSrcAlpha, kAdd, kAdd, 0};
    // Starts as a copy, so the two descriptions differ in their targets alone.
    GfxBlendState opaque = blend;
    for (GfxBlendTargetState& target : opaque.targets)
        target = {15, kOne, kZero, kOne, kZero, kAdd, kAdd, 0};
    // Three vertices of four floats, 48 bytes at a stride of 16. They cover the lower-left half of
    // the viewport.
    const float positions[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1};
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, 0, 4};
    const GfxBufferDesc bufferDesc = {sizeof(positions), kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex};

    // Created through the client while the render thread still owns the device, so these are
    // client objects and must not be passed to the real device.
    FrameScene threaded = {{client->CreateBlendState(blend), client->CreateBlendState(opaque)},
                           client->CreateBuffer(bufferDesc, positions, 0), client->GetVertexDeclaration(layout)};
    // An OpenGL ES context is current on one thread at a time, so the main thread takes it before
    // the direct calls below. Outside the measured frames it stays here until the clean-up.
    client->AcquireThreadOwnership();
    GpuProgramCreateInfo info;
    // The length leaves out the string's closing zero. The constructor comes before the uses of
    // info.reflected below, which need the parameter table it fills in.
    auto* program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*real, kProgram, sizeof(kProgram) - 1, info);
    FrameScene direct = {{real->CreateBlendState(blend), real->CreateBlendState(opaque)},
                         real->CreateBuffer(bufferDesc, positions, 0), real->GetVertexDeclaration(layout)};
    // The same program and table are laid out twice: as stage records for the client and as
    // separate arrays for the real device. Stage 0 stays empty in both.
    GpuProgramStageRecord stages[kShaderStageCount] = {};
    stages[1] = {program, info.reflected};
    GpuProgram* const programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParamTable* const tables[kShaderStageCount] = {nullptr, info.reflected};
    ShaderPropertySheet sheet(kMemShader);

    // Enters and leaves with the main thread as owner, so threaded and direct frames can follow
    // each other in any order. Without the release, the render thread could not replay the frame.
    auto threadedFrame = [&] {
        client->ReleaseThreadOwnership();
        DrawFrame(*client, threaded, sheet,
                  [&](const ShaderPropertySheet& values) { client->SetShadersMainThread(stages, &values, nullptr); });
        client->AcquireThreadOwnership();
    };
    auto directFrame = [&] {
        DrawFrame(*real, direct, sheet,
                  [&](const ShaderPropertySheet& values) { real->SetShadersFromSheets(programs, tables, &values, nullptr); });
    };
    if constexpr (kWallClock)
        RunBenchmarkPairInRealTime(state, kDrawCount, threadedFrame, directFrame);
    else
        RunBenchmarkPair(state, kDrawCount, threadedFrame, directFrame);

    // The direct side's objects go first, while the main thread still owns the context; the
    // client's buffer goes after the hand-back, through the command stream.
    real->DeleteBuffer(direct.vertices);
    real->DestroyGpuProgram(program);
    real->DestroyGpuProgramParameters(info.reflected);
    client->ReleaseThreadOwnership();
    client->DeleteBuffer(threaded.vertices);
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    // A count of 1 passes only the program name, so the threading switch does not carry over into
    // later benchmarks.
    ParseCommandLine(1, arguments);
    if (ownsTextureIdMap)
        TextureIdMap::Uninitialize();
}

void BM_ThreadedFrameMainThreadBesideDirect(benchmark::State& state)
{
    RunThreadedFrameBesideDirect<false>(state);
}
FENRA_BENCHMARK_PAIR(BM_ThreadedFrameMainThreadBesideDirect);

// Wall time also counts the main thread's wait for the render thread, which its processor time
// would leave out.
void BM_ThreadedFrameTimeBesideDirect(benchmark::State& state)
{
    RunThreadedFrameBesideDirect<true>(state);
}
FENRA_BENCHMARK_PAIR(BM_ThreadedFrameTimeBesideDirect);
} // namespace
