// The built players on the Metal device (lavapipe) beside the OpenGL ES device
// (llvmpipe), each run as a process of its own, as a player starts it, headless:
// the Metal player of "make run RENDERER=metal" and the OpenGL ES player of
// "make run", on data built from the same content. Both sides use one Mesa
// shader cache, warmed before the pairs run, so that the OpenGL ES side starts
// with its programs compiled as on a machine that ran it before; the players'
// own caches live in their homes.
// - The first start of a fresh build: to the first presented frame and the
//   player's end ("-frames 1"), each side in a new home, so that no compiled
//   shader is kept yet. Goal: the Metal start (project) at most 1.5x the
//   OpenGL ES start (anchor).
// - A later start: the same, each side in the home its earlier starts used.
//   Goal: at most 1.2x.
// - The whole run: "make run"'s 600 frames of the first-run input, its frames
//   captured, per frame. Goal: at most 1.2x.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/Tests/PlayerProcess.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace fs = std::filesystem;

constexpr const char* kMetalPlayer = FENRA_METAL_PLAYER_PATH;
constexpr const char* kOpenGLESPlayer = FENRA_PLAYER_PATH;
constexpr int kRunFrames = 600;

// The folder of every player run, removed as the program ends: the shared Mesa cache and each side's homes.
fs::path RunsFolder()
{
    static const TemporaryFolder s_Folder;
    return s_Folder.Path();
}

// Runs the player to its end in the home (made when missing); false when it could not start or did not exit 0.
bool RunPlayer(const char* player, const fs::path& home, std::vector<std::string> arguments)
{
    fs::create_directories(home);
    arguments.insert(arguments.begin(), player);
    std::vector<std::string> variables = Game::PlayerEnvironment(
        {"HOME=" + home.string(), "MESA_SHADER_CACHE_DIR=" + (RunsFolder() / "mesa").string(),
         "LIBGL_ALWAYS_SOFTWARE=1", "EGL_PLATFORM=surfaceless"});
    std::vector<char*> argv = Game::NullTerminated(arguments), envp = Game::NullTerminated(variables);
    const std::string log = (home / "log.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t process = -1;
    const bool started = posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(process, &status, 0) == process && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Both players once, untimed, so that Mesa's cache holds the OpenGL ES side's programs and both binaries are read.
bool WarmedUp()
{
    static const bool s_Warm = RunPlayer(kOpenGLESPlayer, RunsFolder() / "warm-up", {"-frames", "1"}) &&
                               RunPlayer(kMetalPlayer, RunsFolder() / "warm-up", {"-frames", "1"});
    return s_Warm;
}

// A home no run has used.
fs::path NewHome(const char* side)
{
    static int s_Homes = 0;
    return RunsFolder() / (std::string(side) + "-" + std::to_string(++s_Homes));
}

// Each call runs the Metal player (project) and then the OpenGL ES player (anchor) with the arguments, each side in
// a new home made (untimed) before it runs; the previous home goes then, with what that run wrote.
template<typename Arguments>
void RunPlayersInNewHomes(benchmark::State& state, int64_t framesPerRun, Arguments arguments)
{
    if (!WarmedUp())
    {
        state.SkipWithError("a player does not start on its built data");
        return;
    }
    fs::path home;
    bool ran = true;
    RunBenchmarkPairInRealTime(
        state, framesPerRun, [&] { ran = RunPlayer(kMetalPlayer, home, arguments(home)) && ran; },
        [&] { ran = RunPlayer(kOpenGLESPlayer, home, arguments(home)) && ran; },
        [&](bool metal) {
            std::error_code ignored;
            if (!home.empty())
                fs::remove_all(home, ignored);
            home = NewHome(metal ? "metal" : "gles");
        });
    if (!ran)
        state.SkipWithError("a player run failed");
}

// Goal: the first start of a fresh build on the Metal device (project) at most 1.5x the OpenGL ES device's (anchor).
void BM_PlayerFirstStartOnMetalBesideOpenGLES(benchmark::State& state)
{
    RunPlayersInNewHomes(state, 1, [](const fs::path&) { return std::vector<std::string>{"-frames", "1"}; });
}
FENRA_BENCHMARK_PAIR(BM_PlayerFirstStartOnMetalBesideOpenGLES)->Unit(benchmark::kMillisecond);

// Goal: a later start on the Metal device (project) at most 1.2x the OpenGL ES device's (anchor).
void BM_PlayerLaterStartOnMetalBesideOpenGLES(benchmark::State& state)
{
    const fs::path metalHome = NewHome("metal"), glesHome = NewHome("gles");
    if (!WarmedUp() || !RunPlayer(kMetalPlayer, metalHome, {"-frames", "1"}) ||
        !RunPlayer(kOpenGLESPlayer, glesHome, {"-frames", "1"}))
    {
        state.SkipWithError("a player does not start on its built data");
        return;
    }
    bool ran = true;
    RunBenchmarkPairInRealTime(
        state, 1, [&] { ran = RunPlayer(kMetalPlayer, metalHome, {"-frames", "1"}) && ran; },
        [&] { ran = RunPlayer(kOpenGLESPlayer, glesHome, {"-frames", "1"}) && ran; });
    if (!ran)
        state.SkipWithError("a player run failed");
}
FENRA_BENCHMARK_PAIR(BM_PlayerLaterStartOnMetalBesideOpenGLES)->Unit(benchmark::kMillisecond);

// Goal: the whole run's frame on the Metal device (project) at most 1.2x the OpenGL ES device's (anchor).
void BM_PlayerWholeRunFrameOnMetalBesideOpenGLES(benchmark::State& state)
{
    // "make run"'s arguments, its frames written into the home.
    RunPlayersInNewHomes(state, kRunFrames, [](const fs::path& home) {
        return std::vector<std::string>{"-frames", std::to_string(kRunFrames), "-input-script",
                                        std::string(FENRA_CONTENT_DIR) + "/Game/first-run.input", "-capture-frames",
                                        (home / "frames").string()};
    });
}
FENRA_BENCHMARK_PAIR(BM_PlayerWholeRunFrameOnMetalBesideOpenGLES)->Unit(benchmark::kMillisecond);
}
