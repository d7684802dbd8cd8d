// The GL layer's wrappers on a cache hit beside the least a caller can write
// for the same work, both sides on one llvmpipe context in one run: three
// state changes that are already set, which the wrappers find in their state
// cache and the anchor in three plain fields checked before each GL call, so
// that neither side calls GL. Goal: the wrappers within 1.5x of the plain
// checks.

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

void BM_GLESApiWrappersOnCacheHitBesidePlainChecks(benchmark::State& state)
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
    // The anchor's own record of the state it set, as the wrappers keep theirs.
    struct PlainState
    {
        bool blend = true;
        bool cullFace = true;
        GLenum cullMode = GL_BACK;
        GLuint program = 0;
    } plain;
    benchmark::DoNotOptimize(&plain);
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
        [&gl, &plain] {
            for (int round = 0; round < kRoundsPerCall; ++round)
            {
                if (!plain.blend)
                {
                    gl.glEnable(GL_BLEND);
                    plain.blend = true;
                }
                if (!plain.cullFace || plain.cullMode != GL_BACK)
                {
                    gl.glCullFace(GL_BACK);
                    gl.glEnable(GL_CULL_FACE);
                    plain.cullFace = true;
                    plain.cullMode = GL_BACK;
                }
                if (plain.program != 0)
                {
                    gl.glUseProgram(0);
                    plain.program = 0;
                }
                benchmark::ClobberMemory();
            }
        });
}
FENRA_BENCHMARK_PAIR(BM_GLESApiWrappersOnCacheHitBesidePlainChecks);
} // namespace
