// A steady DrawBuffers of one sub-draw with nothing changed, beside a raw
// glDrawElements of the same buffers on llvmpipe (goal: within 1.2x), and the
// GL calls such a draw makes on the fake GL (goal: 1).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Support/FakeGL.h"

namespace
{
constexpr int kDrawsPerCall = 64;
// One text holds both stages, picked by the VERTEX and FRAGMENT defines. It declares no uniforms,
// so a draw has no values of its own to upload.
constexpr char kProgram[] = "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
                            "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                            "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nout vec4 o;\n"
                            "void main() { o = vec4(1.0); }\n#endif\n";

// A device with one small triangle's buffers, its declaration and a current program.
struct DrawScene
{
    DrawScene()
    {
        // The last argument 0 keeps a value already present in the environment. The variables have
        // to be set before the device is created, because the context is chosen then.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        // Remembers whether this scene made the map, so that the destructor leaves a map made
        // elsewhere in place.
        ownsTextureIdMap = !TextureIdMap::IsInitialized();
        if (ownsTextureIdMap)
            TextureIdMap::Initialize();
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        if (device == nullptr)
            return;
        // Three float4 positions of 16 bytes each. The triangle spans 0.01 of the 2-unit clip
        // range, so shading pixels adds little to the cost of a draw.
        const float positions[] = {0, 0, 0, 1, 0.01f, 0, 0, 1, 0, 0.01f, 0, 1};
        const uint16_t triangle[] = {0, 1, 2};
        vertices = device->CreateBuffer({sizeof(positions), kGfxBufferUsageStatic, 16, 0, kGfxBufferTargetVertex},
                                        positions, 0);
        indices = device->CreateBuffer({sizeof(triangle), kGfxBufferUsageStatic, 2, 0, kGfxBufferTargetIndex},
                                       triangle, 0);
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, 0, 4};
        declaration = device->GetVertexDeclaration(layout);
        stream = {vertices, 16};
        program = FENRA_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*device, kProgram, sizeof(kProgram) - 1, info);
        // The value buffer is laid out from the reflected parameters, so the program is made
        // current only when its constructor filled them in.
        if (info.reflected != nullptr)
        {
            dynamic_array<uint8_t> values(kMemShader);
            WriteValueBuffer(*info.reflected, nullptr, nullptr, nullptr, values, 0, nullptr);
            // Both arrays are indexed by shader stage. The single program object covers both
            // stages and sits in entry 1; entry 0 stays null.
            GpuProgram* programs[kShaderStageCount] = {nullptr, program};
            const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, info.reflected};
            const uint8_t* data[kShaderStageCount] = {nullptr, values.data()};
            device->SetShadersThreadable(programs, tables, data);
        }
        // One draw ahead of any timing gets the first-use work done and leaves the state bound
        // that the raw side relies on.
        Draw();
    }
    ~DrawScene()
    {
        // The buffers and the program go while the device that made them still exists, and the map
        // goes after the device.
        if (device != nullptr)
        {
            device->DeleteBuffer(vertices);
            device->DeleteBuffer(indices);
            device->DestroyGpuProgram(program);
            FENRA_DELETE(device, kMemGfxDevice);
        }
        if (ownsTextureIdMap)
            TextureIdMap::Uninitialize();
    }
    void Draw()
    {
        // The arguments are the same at each call, which is what makes repeated draws steady.
        device->DrawBuffers(indices, 2, &stream, 1, &range, 1, declaration, 1u << kShaderChannelVertex);
    }

    GfxDeviceGLES* device = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    VertexStreamSource stream = {};
    DrawBuffersRange range = {0, 0, 3, 0, 0, 3, 1, 0};
    GpuProgramCreateInfo info;
    GlslGpuProgramGLES* program = nullptr;
    bool ownsTextureIdMap = false;
};

void BM_SteadyDrawBuffersBesideRawDrawElements(benchmark::State& state)
{
    DrawScene scene;
    if (scene.device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // The raw side calls through the device's own entry points, so both sides reach the same
    // driver and context.
    const GLESEntryPoints& gl = scene.device->GetApi().gl;
    RunBenchmarkPair(
        state, kDrawsPerCall,
        [&] {
            for (int i = 0; i < kDrawsPerCall; ++i)
                scene.Draw();
            // Both sides end with one flush, so its cost is spread over 64 draws on each.
            gl.glFlush();
        },
        [&] {
            // The device left the same program, buffers and attributes bound.
            for (int i = 0; i < kDrawsPerCall; ++i)
                gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
            gl.glFlush();
        });
    gl.glFinish();
}
FENRA_BENCHMARK_PAIR(BM_SteadyDrawBuffersBesideRawDrawElements);

void BM_SteadyDrawBuffersGLCallsOnFakeGL(benchmark::State& state)
{
    // Declared before the scene, so the fake is in place when the device is created and outlives
    // it.
    FakeGL fake;
    DrawScene scene;
    if (scene.device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // Settles the state once more; clearing the record afterwards keeps setup calls out of the
    // count.
    scene.Draw();
    fake.ClearCalls();
    for (auto _ : state)
        scene.Draw();
    // For 10000 iterations, 10000 recorded calls give 1.0 and 20000 give 2.0.
    state.counters["glCallsPerDraw"] = double(fake.calls.size()) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
    fake.ClearCalls();
}
// The fixed count bounds the list of recorded calls, which grows as long as the loop runs.
BENCHMARK(BM_SteadyDrawBuffersGLCallsOnFakeGL)->Iterations(10000);
} // namespace
