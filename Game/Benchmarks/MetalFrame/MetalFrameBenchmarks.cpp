// The game's ride frame on the Metal device (lavapipe) beside the same frames
// on the OpenGL ES device (llvmpipe), one renderer family on one processor.
// Each side starts the built game as a new player with the application's
// information listing only its renderer, takes it to a run (untimed), then
// times the same frames of the ride by the wall clock. Goal: the Metal frame
// (project) costs at most 1.2x the OpenGL ES frame (anchor).
// Both devices need the process's engine in turn, so the pair has an
// executable of its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "Game/Flow/GameController.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
using Game::GameController;

constexpr int32_t kRendererOpenGLES3 = 11;
constexpr int32_t kRendererMetal = 16;
// Frames timed per side and call, after the ride's first 60.
constexpr int kTimedFrames = 120;

// The wall-clock nanoseconds of the ride's frames on the renderer; -1 when the game does not get into a run.
int64_t RideFramesOn(int32_t renderer)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    TemporaryFolder preferences;
    UsePlayerPrefsFile((preferences / "PlayerPrefs").c_str());
    SoundMixer::SoundSystem::SetManualMixing(true);
    int64_t elapsed = -1;
    {
        GameTestScene game;
        game.SetGraphicsAPIs({renderer});
        if (game.UseDataFolder(FENRA_GAME_DATA_FOLDER) && game.Start())
        {
            for (int frame = 0; frame < 900 && GameController::GetStatics().state != GameController::kMenu; ++frame)
                game.RunFrames(1);
            if (GameController* controller = GameController::get_Instance())
            {
                controller->SetState(GameController::kPlaying, -1.0f);
                game.RunFrames(60);
                const int64_t start = BenchmarkPairClock::Now<CLOCK_MONOTONIC>();
                game.RunFrames(kTimedFrames);
                elapsed = BenchmarkPairClock::Now<CLOCK_MONOTONIC>() - start;
                if (GameController::GetStatics().state != GameController::kPlaying)
                    elapsed = -1;
            }
        }
        game.Stop();
    }
    SoundMixer::SoundSystem::Get().Shutdown();
    SoundMixer::SoundSystem::SetManualMixing(false);
    UsePlayerPrefsFile((preferences / "unused").c_str());
    return elapsed;
}

// Goal: the ride's frame on the Metal device (project) at most 1.2x the frame on OpenGL ES (anchor).
void BM_GameRideFrameOnMetalBesideOpenGLES(benchmark::State& state)
{
    int64_t metal = 0, gles = 0;
    for (auto _ : state)
    {
        const int64_t glesSide = RideFramesOn(kRendererOpenGLES3);
        const int64_t metalSide = RideFramesOn(kRendererMetal);
        if (glesSide < 0 || metalSide < 0)
        {
            state.SkipWithError("the game does not get into a run on both devices");
            return;
        }
        gles += glesSide;
        metal += metalSide;
    }
    const double frames = static_cast<double>(state.iterations() * kTimedFrames);
    state.counters["project_ns"] = static_cast<double>(metal) / frames;
    state.counters["anchor_ns"] = static_cast<double>(gles) / frames;
    state.counters["ratio"] = gles > 0 ? static_cast<double>(metal) / static_cast<double>(gles) : 0.0;
}
FENRA_BENCHMARK_PAIR(BM_GameRideFrameOnMetalBesideOpenGLES)->Iterations(1)->Unit(benchmark::kSecond);
}
