// The GL layer's wrappers on a cache hit beside the raw GL calls they save,
// both sides on one llvmpipe context in one run: three state changes that the
// wrappers find already set (so no GL call is made) and the same changes
// issued straight to GL.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Classes/GLESContexts.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"

namespace
{
// The context and the GL layer over it, made once per process (the layer logs
// the context's capabilities as it starts) and kept to its end.
GLESApi* LlvmpipeGLESApi()
{
    static GLESApi* s_Api = []() -> GLESApi* {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        if (!CreateMasterGLESContext(apiOpenGLES3))
            return nullptr;
        auto* api = new GLESApi();
        int level = kGfxLevelES3;
        api->Init(level);
        api->ResetState();
        return api;
    }();
    return s_Api;
}

// Rounds of the three changes per timed call: one round is some nanoseconds.
constexpr int kRoundsPerCall = 1000;

void BM_GLESApiWrappersOnCacheHitBesideRawGLCalls(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    GLESApi* api = LlvmpipeGLESApi();
    if (api == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    api->Enable(kGLESCapBlend);
    api->SetCullMode(2);
    api->UseProgram(0, false);
    const GLESEntryPoints& gl = api->gl;
    RunBenchmarkPair(
        state, 3 * kRoundsPerCall,
        [api] {
            for (int round = 0; round < kRoundsPerCall; ++round)
            {
                api->Enable(kGLESCapBlend);
                api->SetCullMode(2);
                api->UseProgram(0, false);
                benchmark::ClobberMemory();
            }
        },
        [&gl] {
            for (int round = 0; round < kRoundsPerCall; ++round)
            {
                gl.glEnable(GL_BLEND);
                gl.glCullFace(GL_BACK);
                gl.glEnable(GL_CULL_FACE);
                gl.glUseProgram(0);
                benchmark::ClobberMemory();
            }
        });
}
FENRA_BENCHMARK_PAIR(BM_GLESApiWrappersOnCacheHitBesideRawGLCalls);
} // namespace
