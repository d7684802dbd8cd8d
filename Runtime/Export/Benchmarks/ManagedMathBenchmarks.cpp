// The managed engine API beside what it stands on, in the same run: an
// internal call through its resolved cell against the native function called
// directly (goal: within 1.5x); an engine object's == null against a raw
// pointer test; and the managed vector, rotation and matrix arithmetic
// against Runtime/Math's (goal: within 1.1x). Each side makes 1000 operations per pass.
#include <benchmark/benchmark.h>

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Export/Core/CoreModuleAssembly.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Used both as the loop bound on each side and as the count passed to RunBenchmarkPair; the two
// must stay equal for the per-operation figures to hold.
constexpr int kPerPass = 1000;

// Called at the top of the benchmarks that need managed objects or internal calls; the arithmetic
// ones do without it. The flag is tested and set without a lock, so the calls have to come from
// one thread.
void StartRuntime()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    InitializeRuntime();
    // The assembly is registered before the scripting runtime starts, and the engine runtime is up
    // before both.
    RegisterCoreModuleAssembly();
    const char* const arguments[] = {"FenraBench"};
    ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, arguments);
}

// Goal: within 1.5x of the direct call.
void InternalCallThroughItsCell(benchmark::State& state)
{
    StartRuntime();
    using Gamma = float (*)(float);
    // Looked up once, after the runtime has started and outside the timed loops, so the direct
    // side pays for a call through a pointer and nothing else. The cast is unchecked: Gamma has to
    // match the registered function's signature, or calling it is undefined.
    auto direct = reinterpret_cast<Gamma>(orrery::LookupInternalCall("FenraEngine.Mathf::GammaToLinearSpace"));
    float value = 0.5f;
    RunBenchmarkPair(
        state, kPerPass,
        [&] {
            for (int i = 0; i < kPerPass; ++i)
                benchmark::DoNotOptimize(FenraEngine::Mathf::GammaToLinearSpace(value));
        },
        [&] {
            for (int i = 0; i < kPerPass; ++i)
                benchmark::DoNotOptimize(direct(value));
        });
}
FENRA_BENCHMARK_PAIR(InternalCallThroughItsCell);

void EngineObjectNullTest(benchmark::State& state)
{
    StartRuntime();
    // The object itself is not null, so op_Equality cannot answer from two equal pointers. The raw
    // side holds the same address, and its test yields false.
    auto* object = static_cast<FenraEngine::Object*>(ScriptingObjectNew(orrery::ClassOf<FenraEngine::Object>()));
    void* raw = object;
    RunBenchmarkPair(
        state, kPerPass,
        [&] {
            for (int i = 0; i < kPerPass; ++i)
            {
                // Passing the operand through DoNotOptimize on each turn keeps the compiler from
                // working the comparison out once for the whole loop. The raw side does the same
                // with its pointer.
                benchmark::DoNotOptimize(object);
                benchmark::DoNotOptimize(FenraEngine::Object::op_Equality(object, nullptr));
            }
        },
        [&] {
            for (int i = 0; i < kPerPass; ++i)
            {
                benchmark::DoNotOptimize(raw);
                benchmark::DoNotOptimize(raw == nullptr);
            }
        });
}
FENRA_BENCHMARK_PAIR(EngineObjectNullTest);

// Goal: within 1.1x of Runtime/Math.
void VectorArithmetic(benchmark::State& state)
{
    // These inputs keep every step away from zero: the sum is (0.5, 2.25, 7), its dot with b is
    // 28.3125 and its cross with b is (7.25, -5.5, 1.25), so Normalize always has a real length to
    // divide by. The native pair c and d holds the same numbers.
    FenraEngine::Vector3 a(1.0f, 2.0f, 3.0f);
    FenraEngine::Vector3 b(-0.5f, 0.25f, 4.0f);
    Vector3f c(1.0f, 2.0f, 3.0f);
    Vector3f d(-0.5f, 0.25f, 4.0f);
    RunBenchmarkPair(
        state, kPerPass,
        [&] {
            for (int i = 0; i < kPerPass; ++i)
            {
                benchmark::DoNotOptimize(a);
                const FenraEngine::Vector3 sum = a + b;
                const float dot = FenraEngine::Vector3::Dot(sum, b);
                // The sum feeds both dot and cross, and the dot scales the cross, so consuming
                // this one result keeps the whole chain from being dropped.
                benchmark::DoNotOptimize(FenraEngine::Vector3::Normalize(FenraEngine::Vector3::Cross(sum, b) * dot));
            }
        },
        [&] {
            for (int i = 0; i < kPerPass; ++i)
            {
                benchmark::DoNotOptimize(c);
                const Vector3f sum = c + d;
                const float dot = Dot(sum, d);
                benchmark::DoNotOptimize(Normalize(Cross(sum, d) * dot));
            }
        });
}
FENRA_BENCHMARK_PAIR(VectorArithmetic);

// Goal: within 1.1x of Runtime/Math.
void RotationArithmetic(benchmark::State& state)
{
    // The squares add up to 0.01 + 0.49 + 0.01 + 0.49 = 1, a unit rotation. A thousand products in
    // a row therefore stay close to unit length instead of growing or fading to zero.
    const FenraEngine::Quaternion q(0.1f, 0.7f, 0.1f, 0.7f);
    const FenraEngine::Vector3 p(1.0f, 2.0f, 3.0f);
    const Quaternionf r(0.1f, 0.7f, 0.1f, 0.7f);
    const Vector3f s(1.0f, 2.0f, 3.0f);
    RunBenchmarkPair(
        state, kPerPass,
        [&] {
            // Begun afresh from q on each pass, so rounding error does not build up from one pass
            // to the next.
            FenraEngine::Quaternion accumulated = q;
            for (int i = 0; i < kPerPass; ++i)
            {
                // Each turn needs the result of the one before (after turn 0 it holds q times q),
                // so the products have to run one after another and cannot be overlapped or shared
                // between turns.
                accumulated = accumulated * q;
                benchmark::DoNotOptimize(accumulated * p);
            }
        },
        [&] {
            Quaternionf accumulated = r;
            for (int i = 0; i < kPerPass; ++i)
            {
                accumulated = accumulated * r;
                benchmark::DoNotOptimize(RotateVectorByQuat(accumulated, s));
            }
        });
}
FENRA_BENCHMARK_PAIR(RotationArithmetic);

// Goal: within 1.1x of Runtime/Math.
void MatrixArithmetic(benchmark::State& state)
{
    FenraEngine::Matrix4x4 managed = FenraEngine::Matrix4x4::Scale(FenraEngine::Vector3(1.0f, 2.0f, 3.0f));
    // Sets an element off the diagonal, so the matrix is more than a plain scale.
    managed.m[12] = 4.0f;
    Matrix4x4f engine;
    // Copies index to index, so both sides multiply the same sixteen numbers. The two products are
    // the same transform only while m and m_Data keep the same element order.
    for (int i = 0; i < 16; ++i)
        engine.m_Data[i] = managed.m[i];
    const FenraEngine::Vector3 p(1.0f, 2.0f, 3.0f);
    const Vector3f s(1.0f, 2.0f, 3.0f);
    RunBenchmarkPair(
        state, kPerPass,
        [&] {
            for (int i = 0; i < kPerPass; ++i)
            {
                benchmark::DoNotOptimize(managed);
                const FenraEngine::Matrix4x4 product = managed * managed;
                // Only the transformed point is consumed, on both sides alike, so the product
                // counts as far as MultiplyPoint reads it.
                benchmark::DoNotOptimize(product.MultiplyPoint(p));
            }
        },
        [&] {
            for (int i = 0; i < kPerPass; ++i)
            {
                benchmark::DoNotOptimize(engine);
                const Matrix4x4f product = engine * engine;
                benchmark::DoNotOptimize(product.MultiplyPoint(s));
            }
        });
}
FENRA_BENCHMARK_PAIR(MatrixArithmetic);
}
