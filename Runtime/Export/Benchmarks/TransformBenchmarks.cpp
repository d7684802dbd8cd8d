// transform.position read and written through the managed Transform beside
// the native transform's GetPosition and SetPosition called directly (goal:
// within 1.5x).
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Reads or writes per pass on each side, and the count given to RunBenchmarkPair.
constexpr int kCount = 256;

// A native transform and its managed wrapper, made once.
struct Scene
{
    Transform* native;
    FenraEngine::Transform* managed;
};

const Scene& GetScene()
{
    // Built on first use and shared by both benchmarks, so the set benchmark leaves the transform
    // at the last position it wrote.
    static const Scene s_Scene = [] {
        InitializeRuntime();
        RegisterEngineCoreModule();
        static const char* const kArguments[] = {"FenraBench"};
        ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
        RegisterAllClasses();
        // Type indices are handed out after all classes are registered, and both this and the
        // transform class's own setup come before the first object is produced.
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        InitializeTransformClass();
        auto* native = static_cast<Transform*>(::Object::ProduceObject(
            Transform::s_ClassTypeRecord, &Transform::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // Nothing here gives the transform a parent, so the position calls are measured without a
        // hierarchy above it.
        native->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        auto* managed = orrery::New<FenraEngine::Transform>();
        // Ties the wrapper to the native transform. Both sides then work on one object, and the
        // managed calls have something to reach.
        ScriptingObjectSetCachedPtr(managed, native);
        return Scene{native, managed};
    }();
    return s_Scene;
}

// Repeatable values from -0.6 to 0.7: indices 0, 1 and 2 give -0.6, -0.119 and 0.362. Neighbouring
// indices differ, so each set writes a new position and not the one already there.
float Wave(int i)
{
    return static_cast<float>((i * 37) % 101) * 0.013f - 0.6f;
}

void BM_TransformPositionGetVsNative(benchmark::State& state)
{
    const Scene& scene = GetScene();
    RunBenchmarkPair(
        state, kCount,
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(scene.managed->get_position());
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(scene.native->GetPosition());
        });
}
FENRA_BENCHMARK_PAIR(BM_TransformPositionGetVsNative);

void BM_TransformPositionSetVsNative(benchmark::State& state)
{
    const Scene& scene = GetScene();
    RunBenchmarkPair(
        state, kCount,
        [&] {
            // The three Wave calls run inside the loop on both sides. Their shared cost pulls the
            // ratio a little towards 1, so keep the two loops alike when changing either.
            for (int i = 0; i < kCount; ++i)
                scene.managed->set_position(FenraEngine::Vector3(Wave(i), Wave(i + 1), Wave(i + 2)));
        },
        [&] {
            for (int i = 0; i < kCount; ++i)
                scene.native->SetPosition(Vector3f(Wave(i), Wave(i + 1), Wave(i + 2)));
        });
}
FENRA_BENCHMARK_PAIR(BM_TransformPositionSetVsNative);
}
