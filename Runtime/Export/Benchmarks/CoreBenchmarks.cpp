// The managed API's calls and value types beside what they stand for: an
// internal call through its resolved wrapper beside the native function
// called directly (goal: within 1.5x), the engine-object null test beside a
// raw pointer test (goal: within 1.5x), and the value-type arithmetic beside Runtime/Math's
// (goal: within 1.1x; a quaternion's rotate within 1.3x, see its pair). Logging and time: Time.deltaTime through its wrapper
// beside the time manager's getter (goal: within 1.5x), a Debug.Log that the
// logger filters out (goal: under 20 ns), and the PropertyName of a
// 16-character name beside Runtime/Utilities' CRC-32 of its UTF-8 bytes
// (goal: within 2x).
#include <array>

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PropertyName.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
using namespace FenraEngine;
constexpr int kCount = 256;

// The managed runtime, started once for the benchmarks that need it.
void StartRuntime()
{
    static const bool s_Started = [] {
        static const char* const kArguments[] = {"FenraPlayer"};
        RegisterEngineCoreModule();
        return ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
    }();
    (void)s_Started;
}

float Wave(int i)
{
    return static_cast<float>((i * 37) % 101) * 0.013f - 0.6f;
}

template<class V>
struct Inputs
{
    std::array<V, kCount> a, b;
    Inputs()
    {
        for (int i = 0; i < kCount; ++i)
        {
            a[i] = V(Wave(i), Wave(i + 1), Wave(i + 2));
            b[i] = V(Wave(i + 3), Wave(i + 5), Wave(i + 7));
        }
    }
};

template<class Q>
std::array<Q, kCount> Rotations()
{
    std::array<Q, kCount> result;
    for (int i = 0; i < kCount; ++i)
    {
        const float x = Wave(i), y = Wave(i + 1), z = Wave(i + 2);
        const float w = 1.0f;
        const float length = std::sqrt(x * x + y * y + z * z + w * w);
        result[i] = Q(x / length, y / length, z / length, w / length);
    }
    return result;
}

template<class M>
std::array<M, kCount> Matrices()
{
    std::array<M, kCount> result;
    for (int i = 0; i < kCount; ++i)
        for (int e = 0; e < 16; ++e)
            reinterpret_cast<float*>(&result[i])[e] = Wave(i + e);
    return result;
}

void BM_InternalCallThroughWrapperVsNativeFunction(benchmark::State& state)
{
    StartRuntime();
    using Noise = float (*)(float, float);
    Noise native = reinterpret_cast<Noise>(const_cast<void*>(orrery::LookupInternalCall("FenraEngine.Mathf::PerlinNoise")));
    benchmark::DoNotOptimize(native);
    RunBenchmarkPair(
        state, kCount,
        [] {
            float sum = 0.0f;
            for (int i = 0; i < kCount; ++i)
                sum += Mathf::PerlinNoise(Wave(i), 0.5f);
            benchmark::DoNotOptimize(sum);
        },
        [native] {
            float sum = 0.0f;
            for (int i = 0; i < kCount; ++i)
                sum += native(Wave(i), 0.5f);
            benchmark::DoNotOptimize(sum);
        });
}
FENRA_BENCHMARK_PAIR(BM_InternalCallThroughWrapperVsNativeFunction);

void BM_EngineObjectNullTestVsRawPointerTest(benchmark::State& state)
{
    StartRuntime();
    static int s_Native = 0;
    std::array<FenraEngine::Object*, kCount> objects;
    std::array<void*, kCount> pointers;
    for (int i = 0; i < kCount; ++i)
    {
        objects[i] = i % 3 == 0 ? nullptr : orrery::New<GameObject>();
        if (objects[i] != nullptr && i % 3 == 1)
            objects[i]->m_CachedPtr = &s_Native;
        pointers[i] = objects[i] != nullptr ? objects[i]->m_CachedPtr : nullptr;
    }
    benchmark::DoNotOptimize(objects.data());
    benchmark::DoNotOptimize(pointers.data());
    // Many passes a side: one test is a nanosecond or less, the clock's resolution is not.
    constexpr int kPasses = 64;
    RunBenchmarkPair(
        state, kPasses * kCount,
        [&] {
            int live = 0;
            for (int pass = 0; pass < kPasses; ++pass)
            {
                benchmark::DoNotOptimize(objects.data());
                for (FenraEngine::Object* object : objects)
                    live += FenraEngine::Object::op_Equality(object, nullptr) ? 0 : 1;
            }
            benchmark::DoNotOptimize(live);
        },
        [&] {
            int live = 0;
            for (int pass = 0; pass < kPasses; ++pass)
            {
                benchmark::DoNotOptimize(pointers.data());
                for (void* pointer : pointers)
                    live += pointer == nullptr ? 0 : 1;
            }
            benchmark::DoNotOptimize(live);
        });
}
FENRA_BENCHMARK_PAIR(BM_EngineObjectNullTestVsRawPointerTest);

// One value-type operation over the inputs, as a pair of loops. Many passes
// a side: a pass is some hundred nanoseconds, less than a reading of the
// thread's clock costs.
constexpr int kValuePasses = 64;
#define FENRA_VALUE_PAIR(Name, Setup, ProjectBody, AnchorBody)         \
    void Name(benchmark::State& state)                                 \
    {                                                                  \
        Setup;                                                         \
        RunBenchmarkPair(                                              \
            state, kValuePasses * kCount,                              \
            [&] {                                                      \
                for (int pass = 0; pass < kValuePasses; ++pass)        \
                    for (int i = 0; i < kCount; ++i)                   \
                        benchmark::DoNotOptimize(ProjectBody);         \
            },                                                         \
            [&] {                                                      \
                for (int pass = 0; pass < kValuePasses; ++pass)        \
                    for (int i = 0; i < kCount; ++i)                   \
                        benchmark::DoNotOptimize(AnchorBody);          \
            });                                                        \
    }                                                                  \
    FENRA_BENCHMARK_PAIR(Name)

#define FENRA_VECTOR_INPUTS   \
    static const Inputs<Vector3> api; \
    static const Inputs<Vector3f> math
FENRA_VALUE_PAIR(BM_Vector3AddVsVector3f, FENRA_VECTOR_INPUTS, api.a[i] + api.b[i], math.a[i] + math.b[i]);
FENRA_VALUE_PAIR(BM_Vector3DotVsVector3f, FENRA_VECTOR_INPUTS, Vector3::Dot(api.a[i], api.b[i]), Dot(math.a[i], math.b[i]));
FENRA_VALUE_PAIR(BM_Vector3CrossVsVector3f, FENRA_VECTOR_INPUTS, Vector3::Cross(api.a[i], api.b[i]),
                 Cross(math.a[i], math.b[i]));
FENRA_VALUE_PAIR(BM_Vector3NormalizeVsVector3f, FENRA_VECTOR_INPUTS, Vector3::Normalize(api.a[i]), Normalize(math.a[i]));

#define FENRA_ROTATION_INPUTS                                \
    static const auto apiRotations = Rotations<Quaternion>(); \
    static const auto mathRotations = Rotations<Quaternionf>(); \
    FENRA_VECTOR_INPUTS
FENRA_VALUE_PAIR(BM_QuaternionProductVsQuaternionf, FENRA_ROTATION_INPUTS, apiRotations[i] * apiRotations[kCount - 1 - i],
                 mathRotations[i] * mathRotations[kCount - 1 - i]);
// The managed rotate keeps its fixed formula and rounding (the rotation matrix's
// terms, 39 operations), which Runtime/Math's cross-product form (30) does not
// reproduce to the last bit: goal within 1.3x, the ratio of their arithmetic.
FENRA_VALUE_PAIR(BM_QuaternionRotateVsQuaternionf, FENRA_ROTATION_INPUTS, apiRotations[i] * api.a[i],
                 RotateVectorByQuat(mathRotations[i], math.a[i]));

#define FENRA_MATRIX_INPUTS                                  \
    static const auto apiMatrices = Matrices<Matrix4x4>();    \
    static const auto mathMatrices = Matrices<Matrix4x4f>();  \
    FENRA_VECTOR_INPUTS
FENRA_VALUE_PAIR(BM_Matrix4x4ProductVsMatrix4x4f, FENRA_MATRIX_INPUTS, apiMatrices[i] * apiMatrices[kCount - 1 - i],
                 mathMatrices[i] * mathMatrices[kCount - 1 - i]);
FENRA_VALUE_PAIR(BM_Matrix4x4MultiplyPointVsMatrix4x4f, FENRA_MATRIX_INPUTS, apiMatrices[i].MultiplyPoint(api.a[i]),
                 mathMatrices[i].MultiplyPoint(math.a[i]));

// Logging and time ---------------------------------------------------------------

void BM_TimeDeltaTimeThroughWrapperVsTimeManager(benchmark::State& state)
{
    StartRuntime();
    static const bool s_ClassesRegistered = [] {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        return true;
    }();
    (void)s_ClassesRegistered;
    auto* manager = static_cast<TimeManager*>(::Object::ProduceObject(TimeManager::s_ClassTypeRecord, &TimeManager::s_ClassTypeRecord,
                                                                      0, kMemBaseObject, kCreateObjectDefault));
    ::Object* previous = GetGameManagerAt(kTimeManagerSlot);
    SetGameManagerAt(kTimeManagerSlot, manager);
    // Many reads a side: one read is a few nanoseconds, the clock's resolution is not.
    constexpr int kReads = 16 * kCount;
    RunBenchmarkPair(
        state, kReads,
        [] {
            for (int i = 0; i < kReads; ++i)
                benchmark::DoNotOptimize(Time::get_deltaTime());
        },
        [] {
            for (int i = 0; i < kReads; ++i)
                benchmark::DoNotOptimize(GetTimeManagerPtr()->GetDeltaTime());
        });
    SetGameManagerAt(kTimeManagerSlot, previous);
    DestroyAndFreeObject(manager);
}
FENRA_BENCHMARK_PAIR(BM_TimeDeltaTimeThroughWrapperVsTimeManager);

// Nanoseconds per call in the report's time column.
void BM_DebugLogFilteredOut(benchmark::State& state)
{
    StartRuntime();
    Logger* logger = Debug::DefaultLogger();
    logger->set_filterLogType(LogType::Warning);
    orrery::String* message = orrery::String::New("dropped");
    for (auto _ : state)
        Debug::Log(message);
    logger->set_filterLogType(LogType::Log);
}
BENCHMARK(BM_DebugLogFilteredOut)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);

void BM_PropertyNameVsCrc32OfUtf8(benchmark::State& state)
{
    StartRuntime();
    constexpr const char* kName = "_MainTex_Scroll1";
    static_assert(std::char_traits<char>::length(kName) == 16);
    orrery::String* name = orrery::String::New(kName);
    RunBenchmarkPair(
        state, kCount,
        [name] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(PropertyName(name).id);
        },
        [] {
            for (int i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(CRC32End(CRC32Update(CRC32Begin(), kName, 16)));
        });
}
FENRA_BENCHMARK_PAIR(BM_PropertyNameVsCrc32OfUtf8);
}
