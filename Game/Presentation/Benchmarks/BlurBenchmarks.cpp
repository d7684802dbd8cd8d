// A played frame under a full camera blur at the effect's steady refresh
// rate (most frames show the cached blur) beside a frame that blurs again
// every time, on the same scene.
// Goal: the paced frame at most 60% of the re-blurring one; the ratio is printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Game/Presentation/BlurEffect.h"
#include "Game/Util/GameTexts.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
constexpr int kMainCameraTag = 5;

struct BlurScene
{
    GameTestScene game;
    Game::BlurEffect* effect = nullptr;

    BlurScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        SceneDocument scene;
        const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Game/Blur.json"})");
        const int64_t profile = scene.AddObject(
            R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BlurProfile", "sizeScale": 1, "levels": [
                {"threshold": 0, "downsample": 1, "iterations": 2, "spreadOffset": 0}]}})");
        scene.AddGameObject("Main Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})",
                             SceneDocument::Script("BlurEffect", R"("blurShader": )" + SceneDocument::Reference(shader) +
                                                                     R"(, "profile": )" + SceneDocument::Reference(profile))},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, kMainCameraTag);
        if (!game.Build(scene.Text()) || !game.Start())
            Fail("The player does not start");
        game.RunFrames(1);
        FenraEngine::GameObject* camera = FenraEngine::GameObject::Find(Game::Text("Main Camera"));
        effect = camera->GetComponent<Game::BlurEffect>();
        effect->GetRequest(camera)->strength = 1.0f;
        effect->set_enabled(true);
        game.RunFrames(3);
        if (!effect->get_enabled() || effect->cachedBlur == nullptr)
            Fail("The blur does not run");
    }
    static void Fail(const char* message)
    {
        std::fprintf(stderr, "%s\n", message);
        std::exit(1);
    }
};

BlurScene& Scene()
{
    static BlurScene* s_Scene = new BlurScene;
    return *s_Scene;
}

// Goal: the paced frame (project) at most 60% of the frame that re-blurs each time (anchor).
void BM_PacedBlurFrameBesideReblurringFrame(benchmark::State& state)
{
    BlurScene& scene = Scene();
    RunBenchmarkPairInRealTime(
        state, 1, [&scene] { scene.game.RunFrames(1); },
        [&scene] {
            scene.effect->refreshAccumulator = 1.0f;
            scene.game.RunFrames(1);
        });
}
FENRA_BENCHMARK_PAIR(BM_PacedBlurFrameBesideReblurringFrame);
}
