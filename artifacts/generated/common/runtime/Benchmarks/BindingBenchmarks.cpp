// Internal calls through their cached call cells, against the engine operation
// called directly in the same run: "FenraEngine.Transform::INTERNAL_get_position"
// (self found with ScriptingGetSelf) against Transform::GetPosition, and
// "FenraEngine.Random::get_value" against the generator's step. Goal: under
// 10 ns per call through the cell. Each side makes 1000 calls per pass.
#include <benchmark/benchmark.h>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/Random.h"

namespace
{
constexpr int kCallsPerPass = 1000;

class Wrapper : public orrery::Object
{
public:
    void* m_CachedPtr;
};

const orrery::FieldDefinition kWrapperFields[] = {ORRERY_FIELD(Wrapper, m_CachedPtr)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "BindingBench", .name = "Wrapper", ORRERY_CLASS(Wrapper), .parent = &orrery::ClassOf<orrery::Object>,
     .fields = kWrapperFields},
};
const orrery::AssemblyDefinition kBenchAssembly{"BindingBench", kClasses};

// The runtime started (which registers the internal calls) and a Transform behind a wrapper.
ScriptingObjectPtr MakeTransformWrapper(Transform*& transform)
{
    static ScriptingObjectPtr s_Wrapper = nullptr;
    static Transform* s_Transform = nullptr;
    if (s_Wrapper == nullptr)
    {
        InitializeRuntime();
        orrery::RegisterAssembly(kBenchAssembly);
        const char* const arguments[] = {"FenraBench"};
        ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, arguments);
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        InitializeTransformClass();
        s_Transform = static_cast<Transform*>(Object::ProduceObject(
            Transform::s_ClassTypeRecord, &Transform::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        s_Transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        s_Wrapper = ScriptingObjectNew(orrery::ClassOf<Wrapper>());
        ScriptingObjectSetCachedPtr(s_Wrapper, s_Transform);
    }
    transform = s_Transform;
    return s_Wrapper;
}

// Goal: the cell's call under 10 ns.
void TransformGetPositionThroughItsCell(benchmark::State& state)
{
    Transform* transform = nullptr;
    ScriptingObjectPtr wrapper = MakeTransformWrapper(transform);
    static orrery::InternalCall<void(ScriptingObjectPtr, Vector3f*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_position(FenraEngine.Vector3&)");
    Vector3f position;
    RunBenchmarkPair(
        state, kCallsPerPass,
        [&] {
            for (int i = 0; i < kCallsPerPass; ++i)
            {
                s_Call(wrapper, &position);
                benchmark::DoNotOptimize(position);
            }
        },
        [&] {
            for (int i = 0; i < kCallsPerPass; ++i)
            {
                position = transform->GetPosition();
                benchmark::DoNotOptimize(position);
            }
        });
}
FENRA_BENCHMARK_PAIR(TransformGetPositionThroughItsCell);

// Goal: the cell's call under 10 ns.
void RandomValueThroughItsCell(benchmark::State& state)
{
    Transform* transform = nullptr;
    MakeTransformWrapper(transform);
    static orrery::InternalCall<float()> s_Call("FenraEngine.Random::get_value()");
    RunBenchmarkPair(
        state, kCallsPerPass,
        [&] {
            for (int i = 0; i < kCallsPerPass; ++i)
                benchmark::DoNotOptimize(s_Call());
        },
        [&] {
            for (int i = 0; i < kCallsPerPass; ++i)
                benchmark::DoNotOptimize(GetGlobalRand().GetFloat());
        });
}
FENRA_BENCHMARK_PAIR(RandomValueThroughItsCell);
}
