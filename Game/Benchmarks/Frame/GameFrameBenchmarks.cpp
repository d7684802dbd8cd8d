// A frame of a run of the game, played from its built data through the real
// start-up and player loop, beside the empty frame (the same application loop
// pass with every phase of the player loop empty). Goals: in batch mode, with
// nothing rendered, a frame costs under 0.2 ms of the main thread's processor
// time ("main_cpu_ns"; `taskset -c N ... --benchmark_filter=BatchMode`);
// rendered at 1280 x 720 on llvmpipe, under 8 ms on four cores
// (`LP_NUM_THREADS=4 taskset -c N-N+3 ... --benchmark_filter=Rendered`).
// A run's rendered frames one by one, as a player sees them: the median frame within the game's target frame
// rate's frame time, the 99th percentile under 16 ms and no frame over 33 ms, offscreen
// (`LP_NUM_THREADS=4 taskset -c N-N+3 ... --benchmark_filter=FrameTimes`) and in a window on an Xvfb display,
// which a process of its own plays (`--benchmark_filter=WindowFrameTimes`).
// Each goal is a fixed time, printed beside its figure ("_goal", "_of_goal");
// the empty frame shows the loop's own floor.
// Both sides are timed by the wall clock: a frame's work spreads over the
// job, loading and rendering threads, whose processor time "process_cpu_ns"
// adds up (idle workers that spin show there).
// The game owns the process's engine, so these pairs have an executable of their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Platform/Host/HostWindow.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/ScopedXvfb.h"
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

// Where the game's frames go: an offscreen surface, or a window on an Xvfb display of the process's own.
enum class Surface
{
    kOffscreen,
    kWindow
};

// The game booted to its menu and into a run, made once per process and never shut down; the first caller picks
// its surface, and a caller asking for the other one gets none.
class RunningGame
{
public:
    static RunningGame* Get(Surface surface = Surface::kOffscreen)
    {
        static RunningGame* s_Game = [surface] {
            auto* game = new RunningGame(surface);
            return game->m_Ready ? game : nullptr;
        }();
        return s_Game != nullptr && s_Game->m_Surface == surface ? s_Game : nullptr;
    }

    void RunFrame() { m_Game.RunFrames(kFramesPerCall); }

    // The wall-clock time of each frame from the start-up through the menu into the run's first seconds.
    const std::vector<int64_t>& StartFrameTimes() const { return m_StartFrames; }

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
    explicit RunningGame(Surface surface) : m_Surface(surface)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        if (surface == Surface::kWindow && !StartWindow())
            return;
        // Preferences of its own: the run saves progress that would change other runs of the game.
        UsePlayerPrefsFile((m_Prefs / "PlayerPrefs").c_str());
        if (!m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER) || !m_Game.Start())
            return;
        for (int frame = 0; frame < 900 && GameController::GetStatics().state != GameController::kMenu; ++frame)
            TimedFrame();
        GameController* controller = GameController::get_Instance();
        if (controller == nullptr || GameController::GetStatics().state != GameController::kMenu)
            return;
        // The main menu's play request.
        controller->SetState(GameController::kPlaying, -1.0f);
        // Past the run intro, into the ride.
        for (int frame = 0; frame < 180; ++frame)
            TimedFrame();
        m_Ready = GameController::GetStatics().state == GameController::kPlaying;
    }

    bool StartWindow()
    {
        // Ended at the process's exit, with the window still on it.
        static ScopedXvfb s_Xvfb;
        if (s_Xvfb.display.empty())
            return false;
        setenv("DISPLAY", s_Xvfb.display.c_str(), 1);
        static const char* const kArguments[] = {"FenraPlayer"};
        return PlatformHost::StartHostWindowing(1, kArguments);
    }

    void TimedFrame()
    {
        const int64_t start = BenchmarkPairClock::Now<CLOCK_MONOTONIC>();
        m_Game.RunFrames(1);
        m_StartFrames.push_back(BenchmarkPairClock::Now<CLOCK_MONOTONIC>() - start);
    }

    Surface m_Surface;
    TemporaryFolder m_Prefs;
    GameTestScene m_Game;
    std::vector<int64_t> m_StartFrames;
    PlayerLoopCallbacks m_Saved{};
    bool m_Empty = false;
    bool m_Ready = false;
};

// The processor time that frames cost the main thread and the whole process
// (job workers, the loading thread and the renderer's threads with it).
struct ProcessorTime
{
    int64_t mainThread = 0;
    int64_t process = 0;

    template<typename Frame>
    void Run(Frame frame)
    {
        const int64_t mainStart = BenchmarkPairClock::Now<CLOCK_THREAD_CPUTIME_ID>();
        const int64_t processStart = BenchmarkPairClock::Now<CLOCK_PROCESS_CPUTIME_ID>();
        frame();
        process += BenchmarkPairClock::Now<CLOCK_PROCESS_CPUTIME_ID>() - processStart;
        mainThread += BenchmarkPairClock::Now<CLOCK_THREAD_CPUTIME_ID>() - mainStart;
    }
};

// Batch mode's goal is the main thread's processor time; a rendered frame's the wall clock's.
constexpr double kBatchFrameMainThreadGoalNs = 200000;
constexpr double kRenderedFrameGoalNs = 8000000;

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
    ProcessorTime gameFrame, emptyFrame;
    int64_t gameWallNs = 0;
    RunBenchmarkPairInRealTime(
        state, kFramesPerCall,
        [&] {
            const int64_t start = BenchmarkPairClock::Now<CLOCK_MONOTONIC>();
            gameFrame.Run([game] { game->RunFrame(); });
            gameWallNs += BenchmarkPairClock::Now<CLOCK_MONOTONIC>() - start;
        },
        [&] { emptyFrame.Run([game] { game->RunFrame(); }); },
        [game](bool gameSide) { game->SetEmptyPlayerLoop(!gameSide); });
    game->SetEmptyPlayerLoop(false);
    ParseCommandLine(1, kArguments);
    const double frames = static_cast<double>(state.iterations() * kFramesPerCall);
    state.counters["main_cpu_ns"] = static_cast<double>(gameFrame.mainThread) / frames;
    state.counters["process_cpu_ns"] = static_cast<double>(gameFrame.process) / frames;
    state.counters["empty_main_cpu_ns"] = static_cast<double>(emptyFrame.mainThread) / frames;
    state.counters["empty_process_cpu_ns"] = static_cast<double>(emptyFrame.process) / frames;
    if (batchMode)
        ReportBesideGoal(state, "main_cpu_ns", static_cast<double>(gameFrame.mainThread) / frames,
                         kBatchFrameMainThreadGoalNs);
    else
        ReportBesideGoal(state, "frame_ns", static_cast<double>(gameWallNs) / frames, kRenderedFrameGoalNs);
}

// Goal: the game's frame under 0.2 ms of main-thread processor time (main_cpu_ns beside main_cpu_ns_goal).
void BM_GameRunFrameInBatchModeBesideEmptyFrame(benchmark::State& state)
{
    RunFramePair(state, true);
}
FENRA_BENCHMARK_PAIR(BM_GameRunFrameInBatchModeBesideEmptyFrame)->Unit(benchmark::kMillisecond);

// Goal: the game's frame rendered at 1280 x 720 under 8 ms on four cores (frame_ns beside frame_ns_goal).
void BM_GameRunFrameRenderedBesideEmptyFrame(benchmark::State& state)
{
    RunFramePair(state, false);
}
FENRA_BENCHMARK_PAIR(BM_GameRunFrameRenderedBesideEmptyFrame)->Unit(benchmark::kMillisecond);

// The frames of a player's first half minute, timed one at a time: from the start-up through the menu into a run,
// then on along the run. Reported: the median, the 99th percentile and the worst frame after the first second (and
// the worst one's number), and how many of those took longer than the frame time of the game's target frame rate and
// than 33 ms.
constexpr int kTimedRunFrames = 1800;
constexpr double kSlowFrameGoalNs = 16000000;
constexpr double kWorstFrameGoalNs = 33000000;

void TimeRunFrames(benchmark::State& state, Surface surface)
{
    RunningGame* game = RunningGame::Get(surface);
    if (game == nullptr)
    {
        state.SkipWithError(surface == Surface::kWindow
                                ? "the game does not start in a window on Xvfb into a run (the windowed frames need "
                                  "a process of their own: --benchmark_filter=WindowFrameTimes)"
                                : "the game does not start on its built data into a run");
        return;
    }
    const int targetRate = GetTargetFrameRate() > 0 ? GetTargetFrameRate() : 60;
    const double targetFrameNs = 1e9 / targetRate;
    // The frames after the first second of the start-up.
    const std::vector<int64_t>& start = game->StartFrameTimes();
    const size_t skipped = std::min<size_t>(start.size(), targetRate);
    std::vector<int64_t> frames(start.begin() + skipped, start.end());
    frames.reserve(frames.size() + kTimedRunFrames);
    for (auto _ : state)
        for (int frame = 0; frame < kTimedRunFrames; ++frame)
        {
            const int64_t begin = BenchmarkPairClock::Now<CLOCK_MONOTONIC>();
            game->RunFrame();
            frames.push_back(BenchmarkPairClock::Now<CLOCK_MONOTONIC>() - begin);
        }
    const auto over = [&](double ns) { return std::count_if(frames.begin(), frames.end(), [ns](int64_t f) { return f > ns; }); };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frames_over_target"] = static_cast<double>(over(targetFrameNs));
    state.counters["frames_over_33ms"] = static_cast<double>(over(kWorstFrameGoalNs));
    const auto worst = std::max_element(frames.begin(), frames.end());
    // Numbered as GameTestScene::FrameCount counts: from the first frame after the start-up.
    state.counters["worst_frame_number"] = static_cast<double>(skipped + (worst - frames.begin()) + 1);
    const int64_t worstNs = *worst;
    std::sort(frames.begin(), frames.end());
    ReportBesideGoal(state, "median_frame_ns", static_cast<double>(frames[frames.size() / 2]), targetFrameNs);
    ReportBesideGoal(state, "p99_frame_ns", static_cast<double>(frames[frames.size() * 99 / 100]), kSlowFrameGoalNs);
    ReportBesideGoal(state, "worst_frame_ns", static_cast<double>(worstNs), kWorstFrameGoalNs);
}

void BM_GameRunRenderedFrameTimes(benchmark::State& state)
{
    TimeRunFrames(state, Surface::kOffscreen);
}
BENCHMARK(BM_GameRunRenderedFrameTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same frames presented to a window (an SDL2 window with its OpenGL ES context on Xvfb).
void BM_GameRunWindowFrameTimes(benchmark::State& state)
{
    TimeRunFrames(state, Surface::kWindow);
}
BENCHMARK(BM_GameRunWindowFrameTimes)->Iterations(1)->Unit(benchmark::kMillisecond);
}
