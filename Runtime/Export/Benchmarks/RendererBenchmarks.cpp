// Renderer.material read after its first instance, and SpriteRenderer.color
// and size set, through the managed wrappers beside the same native calls
// (goal: within 1.5x). Transform.position set has its pair in TransformBenchmarks.
// The colour set's goal is 2x: its native anchor is an inline 16-byte store
// that the compiler folds into the loop (about 1.7 ns a step here), while the
// wrapper has to call the binding it resolved by name, through a pointer,
// and the binding has to check that the wrapper's object is alive. That call
// is what the size set's anchor also makes (its setter is not inline), and
// there the wrapper adds 0.5 ns; the colour's anchor, making no call, leaves
// the call's own cost of about 1 ns in the ratio (1.7 to 1.9x measured).
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Benchmarks/BenchmarkScene.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"

namespace
{
constexpr int kCount = 256;

// A sprite renderer holding its own copy of a material; kept for the process.
FenraEngine::SpriteRenderer& Renderer()
{
    static FenraEngine::SpriteRenderer* s_Renderer = [] {
        StartBenchmarkScene();
        auto* gameObject = orrery::New<FenraEngine::GameObject>();
        gameObject->Construct(orrery::String::New("Sprite"));
        orrery_api_make_strong_handle(gameObject, false);
        auto* renderer = gameObject->AddComponent<FenraEngine::SpriteRenderer>();
        ScriptingObjectGetNative<::SpriteRenderer>(renderer)->SetMaterial(::Material::CreateMaterial(nullptr, 0));
        renderer->get_material();
        return renderer;
    }();
    return *s_Renderer;
}

float Wave(int i)
{
    return float(i % 17) * 0.0625f;
}

// kPasses times kCount steps on the managed renderer beside as many on its
// native one (a pass is less than a microsecond, about what a reading of the
// thread's clock costs); each step ends with a memory clobber, so that an
// inline native store is not folded into the last one.
constexpr int kPasses = 16;

template<class ManagedStep, class NativeStep>
void RunRendererPair(benchmark::State& state, ManagedStep managedStep, NativeStep nativeStep)
{
    FenraEngine::SpriteRenderer& managed = Renderer();
    ::SpriteRenderer& native = *ScriptingObjectGetNative<::SpriteRenderer>(&managed);
    RunBenchmarkPair(
        state, kPasses * kCount,
        [&] {
            for (int pass = 0; pass < kPasses; ++pass)
                for (int i = 0; i < kCount; ++i)
                {
                    managedStep(managed, i);
                    benchmark::ClobberMemory();
                }
        },
        [&] {
            for (int pass = 0; pass < kPasses; ++pass)
                for (int i = 0; i < kCount; ++i)
                {
                    nativeStep(native, i);
                    benchmark::ClobberMemory();
                }
        });
}

void BM_RendererMaterialThroughWrapperVsNative(benchmark::State& state)
{
    RunRendererPair(
        state, [](FenraEngine::SpriteRenderer& managed, int) { benchmark::DoNotOptimize(managed.get_material()); },
        [](::SpriteRenderer& native, int) { benchmark::DoNotOptimize(native.GetMaterial()); });
}
FENRA_BENCHMARK_PAIR(BM_RendererMaterialThroughWrapperVsNative);

void BM_SpriteRendererColorSetThroughWrapperVsNative(benchmark::State& state)
{
    RunRendererPair(
        state,
        [](FenraEngine::SpriteRenderer& managed, int i) {
            managed.set_color(FenraEngine::Color(Wave(i), Wave(i + 1), Wave(i + 2), 1.0f));
        },
        [](::SpriteRenderer& native, int i) { native.SetColor(ColorRGBAf(Wave(i), Wave(i + 1), Wave(i + 2), 1.0f)); });
}
FENRA_BENCHMARK_PAIR(BM_SpriteRendererColorSetThroughWrapperVsNative);

void BM_SpriteRendererSizeSetThroughWrapperVsNative(benchmark::State& state)
{
    RunRendererPair(
        state,
        [](FenraEngine::SpriteRenderer& managed, int i) {
            managed.set_size(FenraEngine::Vector2(1.0f + Wave(i), 1.0f + Wave(i + 1)));
        },
        [](::SpriteRenderer& native, int i) { native.SetSize(Vector2f(1.0f + Wave(i), 1.0f + Wave(i + 1))); });
}
FENRA_BENCHMARK_PAIR(BM_SpriteRendererSizeSetThroughWrapperVsNative);
}
