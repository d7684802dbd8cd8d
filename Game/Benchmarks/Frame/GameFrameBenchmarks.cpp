// A frame of a run of the game, played from its built data through the real
// start-up and player loop, beside the empty frame (the same application loop
// pass with every phase of the player loop empty). Goals: in batch mode, with
// nothing rendered, a frame costs under 2 ms on one core
// (`taskset -c N ... --benchmark_filter=BatchMode`); rendered at 1280 x 720
// on llvmpipe, under 16 ms on four cores (`LP_NUM_THREADS=4 taskset -c
// N-N+3 ... --benchmark_filter=Rendered`). Both sides are timed by the wall
// clock: a frame's work spreads over the job, loading and rendering threads.
// The game owns the process's engine, so these pairs have an executable of their own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Game/Flow/GameController.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
using Game::GameController;

// Frames per side and call: one frame is some milliseconds already.
constexpr int kFramesPerCall = 1;

void EmptyPhase()
{
    benchmark::ClobberMemory();
}

// The game booted to its menu and into a run, made once per process and never shut down.
class RunningGame
{
public:
    static RunningGame* Get()
    {
        static RunningGame* s_Game = [] {
            auto* game = new RunningGame();
            return game->m_Ready ? game : nullptr;
        }();
        return s_Game;
    }

    void RunFrame() { m_Game.RunFrames(kFramesPerCall); }

    // The player loop's phases swapped for empty ones, or back.
    void SetEmptyPlayerLoop(bool empty)
    {
        if (empty == m_Empty)
            return;
        m_Empty = empty;
        if (!empty)
        {
            GetPlayerLoopCallbacks() = m_Saved;
            return;
        }
        m_Saved = GetPlayerLoopCallbacks();
        for (PlayerLoopFunction& slot : GetPlayerLoopCallbacks().slots)
            slot = &EmptyPhase;
    }

private:
    RunningGame()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        // Preferences of its own: the run saves progress that would change other runs of the game.
        UsePlayerPrefsFile((m_Prefs / "PlayerPrefs").c_str());
        if (!m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER) || !m_Game.Start())
            return;
        for (int frame = 0; frame < 900 && GameController::GetStatics().state != GameController::kMenu; ++frame)
            m_Game.RunFrames(1);
        GameController* controller = GameController::get_Instance();
        if (controller == nullptr || GameController::GetStatics().state != GameController::kMenu)
            return;
        // The main menu's play request.
        controller->SetState(GameController::kPlaying, -1.0f);
        // Past the run intro, into the ride.
        m_Game.RunFrames(180);
        m_Ready = GameController::GetStatics().state == GameController::kPlaying;
    }

    TemporaryFolder m_Prefs;
    GameTestScene m_Game;
    PlayerLoopCallbacks m_Saved{};
    bool m_Empty = false;
    bool m_Ready = false;
};

void RunFramePair(benchmark::State& state, bool batchMode)
{
    RunningGame* game = RunningGame::Get();
    if (game == nullptr)
    {
        state.SkipWithError("the game does not start on its built data into a run");
        return;
    }
    // The platform's frame takes batch mode from the arguments, as "-batchmode" sets it.
    static const char* const kBatchArguments[] = {"FenraPlayer", "-batchmode", nullptr};
    static const char* const kArguments[] = {"FenraPlayer", nullptr};
    if (batchMode)
        ParseCommandLine(2, kBatchArguments);
    RunBenchmarkPairInRealTime(
        state, kFramesPerCall, [game] { game->RunFrame(); }, [game] { game->RunFrame(); },
        [game](bool gameSide) { game->SetEmptyPlayerLoop(!gameSide); });
    game->SetEmptyPlayerLoop(false);
    ParseCommandLine(1, kArguments);
}

// Goal: the game's frame (project) under 2 ms on one core; the empty frame is the anchor.
void BM_GameRunFrameInBatchModeBesideEmptyFrame(benchmark::State& state)
{
    RunFramePair(state, true);
}
FENRA_BENCHMARK_PAIR(BM_GameRunFrameInBatchModeBesideEmptyFrame)->Unit(benchmark::kMillisecond);

// Goal: the game's frame rendered at 1280 x 720 (project) under 16 ms on four cores; the empty frame is the anchor.
void BM_GameRunFrameRenderedBesideEmptyFrame(benchmark::State& state)
{
    RunFramePair(state, false);
}
FENRA_BENCHMARK_PAIR(BM_GameRunFrameRenderedBesideEmptyFrame)->Unit(benchmark::kMillisecond);
}
