// The GL layer's wrappers on a cache hit (no GL call reaches the fake GL)
// beside the raw GL call they save, on llvmpipe.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Classes/GLESContexts.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Tests/Support/FakeGL.h"

namespace
{
void BM_GLESApiWrappersOnCacheHit(benchmark::State& state)
{
    FakeGL gl;
    GLESApi api;
    int level = kGfxLevelES3;
    api.Init(level);
    api.ResetState();
    api.Enable(kGLESCapBlend);
    api.UseProgram(3, false);
    gl.ClearCalls();
    for (auto _ : state)
    {
        api.Enable(kGLESCapBlend);
        api.SetCullMode(2);
        api.UseProgram(3, false);
        benchmark::ClobberMemory();
    }
    state.counters["glCalls"] = double(gl.calls.size());
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_GLESApiWrappersOnCacheHit);

// The same three state changes issued straight to GL.
void BM_RawGLCallsOnLlvmpipe(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    if (!CreateMasterGLESContext(apiOpenGLES3))
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    auto enable = reinterpret_cast<PFNGLENABLEPROC>(GetGLProcAddress("glEnable"));
    auto cullFace = reinterpret_cast<PFNGLCULLFACEPROC>(GetGLProcAddress("glCullFace"));
    auto useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(GetGLProcAddress("glUseProgram"));
    for (auto _ : state)
    {
        enable(GL_BLEND);
        cullFace(GL_BACK);
        enable(GL_CULL_FACE);
        useProgram(0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3);
    ReleaseGLESSurfaces();
}
BENCHMARK(BM_RawGLCallsOnLlvmpipe);
} // namespace
