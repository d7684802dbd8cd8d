// A frame step of the kit beside a plain loop doing the same arithmetic: the
// kit's 1,000 running value tweens (eases of every kind, on 100 game
// objects, each writing a float field through its update callback) against
// a loop that advances the same clocks, evaluates the same eases and writes
// the same fields directly. Goal: the kit costs at most 2x the plain loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Kits/Tween/Easing.h"
#include "Kits/Tween/Tests/TweenPlayer.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RuntimeSetup.h"

namespace
{
using FenraEngine::Events::FenraAction;

class FloatSink : public orrery::Object
{
public:
    void Set(float value) { m_Value = value; }
    float m_Value;
};

const orrery::FieldDefinition kSinkFields[] = {ORRERY_FIELD(FloatSink, m_Value)};
const orrery::MethodDefinition kSinkMethods[] = {ORRERY_METHOD(FloatSink, Set)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "TweenBenchmarks", .name = "FloatSink", ORRERY_CLASS(FloatSink),
     .parent = &orrery::ClassOf<orrery::Object>, .fields = kSinkFields, .methods = kSinkMethods},
};
const orrery::AssemblyDefinition kAssembly{"FenraTweenBenchmarks", kClasses};

constexpr int kTweens = 1000;
constexpr int kObjects = 100;
constexpr float kFrame = 1.0f / 60.0f;

// The plain loop's record of one tween.
struct PlainTween
{
    int32_t kind;
    float elapsed;
    float duration;
    float from;
    float to;
    FloatSink* sink;
};

struct TweenFrameScene
{
    std::vector<PlainTween> plain;

    TweenFrameScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        InitializeRuntime();
        orrery::RegisterAssembly(kAssembly);
        // Kept to the process's end, like the engine it started.
        auto* player = new TweenPlayer;
        std::string error;
        if (!player->Start(error))
        {
            std::fprintf(stderr, "The player does not start: %s\n", error.c_str());
            std::exit(1);
        }
        std::vector<int32_t> kinds;
        for (int32_t kind = 1; kind <= static_cast<int32_t>(FenraTween::EaseKind::Spring); ++kind)
            kinds.push_back(kind);
        kinds.push_back(static_cast<int32_t>(FenraTween::EaseKind::Punch));
        std::vector<FenraEngine::GameObject*> objects;
        for (int i = 0; i < kObjects; ++i)
        {
            auto* object = orrery::New<FenraEngine::GameObject>();
            object->Construct(orrery::String::New("Tweened"));
            objects.push_back(object);
        }
        const orrery::Method* set = orrery_api_find_method(orrery::ClassOf<FloatSink>(), "Set", 1);
        for (int i = 0; i < kTweens; ++i)
        {
            PlainTween record{kinds[i % kinds.size()], 0.0f, 0.5f + 0.1f * static_cast<float>(i % 7), 0.0f,
                              static_cast<float>(i), orrery::New<FloatSink>()};
            auto* onUpdate =
                static_cast<FenraAction<float>*>(orrery::Delegate::Create(orrery::ClassOf<FenraAction<float>>(), record.sink, set));
            FenraTween::Tweens::Value(objects[i % kObjects], onUpdate, record.from, record.to, record.duration)
                ->SetEase(record.kind)
                ->SetRepeat(-1);
            plain.push_back(record);
        }
    }
};

TweenFrameScene& Scene()
{
    static TweenFrameScene* s_Scene = new TweenFrameScene;
    return *s_Scene;
}

// Goal: ratio (the kit's frame step / the plain loop) at most 2.
void BM_ValueTweenFrameBesidePlainEaseLoop(benchmark::State& state)
{
    TweenFrameScene& scene = Scene();
    RunBenchmarkPair(
        state, kTweens, [] { FenraTween::Tweens::Step(kFrame, kFrame); },
        [&scene] {
            for (PlainTween& tween : scene.plain)
            {
                tween.elapsed += kFrame;
                if (tween.elapsed >= tween.duration)
                    tween.elapsed -= tween.duration;
                const float eased = FenraTween::Easing::Evaluate(tween.kind, tween.elapsed / tween.duration);
                tween.sink->m_Value = tween.from + (tween.to - tween.from) * eased;
            }
            benchmark::ClobberMemory();
        });
}
FENRA_BENCHMARK_PAIR(BM_ValueTweenFrameBesidePlainEaseLoop);
}
