// One frame step of the riding mode (the board's update: speed, the terrain
// scan ahead, the motion along the surface; the player's measuring steps)
// for a rider on the 20-degree slope of generated terrain, timed alone.
// Goal: the riding step at most 20 us on one core, printed beside it. The
// scene's physics step runs between steps, untimed, as a frame's fixed step does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Game/Flow/GameController.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/Transform.h"

namespace
{
using FenraEngine::Vector3;

constexpr float kStartX = 60.0f;
constexpr float kRewindX = 500.0f;
constexpr float kFixedStep = 0.02f;

struct RidingScene
{
    GameTestScene game;
    Game::PlayerController* player = nullptr;
    Game::BoardController* board = nullptr;

    RidingScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        if (!game.Build(riding_test::SlopeScene(false, false)) || !game.Start())
            Fail("The player does not start");
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        player = Game::PlayerController::get_Instance();
        board = FenraEngine::Object::FindObjectOfType<Game::BoardController>();
        player->board = board;
        player->body->set_isKinematic(true);
        game.RunFrames(2);
        player->OnPress();
        for (int i = 0; i < 300 && player->state != Game::BoardState::Riding; ++i)
            game.RunFrames(1);
        if (player->state != Game::BoardState::Riding)
            Fail("The rider does not land");
        game.RunFrames(30);
    }
    static void Fail(const char* message)
    {
        std::fprintf(stderr, "%s\n", message);
        std::exit(1);
    }

    // Back up the slope before the rider reaches its end.
    void RewindWhenFar()
    {
        const Vector3 at = player->get_transform()->get_position();
        if (at.x < kRewindX)
            return;
        const Vector3 back(kStartX, riding_test::GroundAt(kStartX) + 1.0f, at.z);
        player->get_transform()->set_position(back);
        player->position = back;
        player->previousPosition = back;
    }

    void RidingStep()
    {
        player->Update();
        board->Update();
        player->LateUpdate();
    }
};

RidingScene& Scene()
{
    static RidingScene* s_Scene = new RidingScene;
    return *s_Scene;
}

constexpr double kRidingStepGoalNs = 20000;

void BM_RidingStepBesideItsGoal(benchmark::State& state)
{
    RidingScene& scene = Scene();
    const int64_t readingCost = BenchmarkPairClock::ReadingCost<CLOCK_THREAD_CPUTIME_ID>();
    int64_t riding = 0;
    for (auto _ : state)
    {
        scene.RewindWhenFar();
        const int64_t start = BenchmarkPairClock::Now<CLOCK_THREAD_CPUTIME_ID>();
        scene.RidingStep();
        riding += BenchmarkPairClock::Now<CLOCK_THREAD_CPUTIME_ID>() - start - readingCost;
        GetPhysicsManager2D().Simulate(kFixedStep);
    }
    ReportBesideGoal(state, "riding_step_ns", double(riding) / double(state.iterations()), kRidingStepGoalNs);
}
FENRA_BENCHMARK_PAIR(BM_RidingStepBesideItsGoal);
}
