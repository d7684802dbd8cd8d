/*
 * Measures four costs of the managed runtime: calling an empty method through the API, an internal
 * call, a small allocation, and a full collection with about a million live objects. Each
 * benchmark first calls EnsureRuntime, which registers the Cell class and its native function and
 * starts the runtime if it is not yet running. The timed loop comes after that, so setup is not
 * measured.
 */
#include <benchmark/benchmark.h>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"

namespace
{
using namespace orrery;

class Cell : public Object
{
public:
    static void Empty() {}
    static int32_t CallNative(int32_t value)
    {
        static InternalCall<int32_t(int32_t)> s_Call("OrreryBenchmarks.Cell::Native(System.Int32)");
        return s_Call(value);
    }

    Cell* m_Next;
    Object* m_Payload;
    int32_t m_Value;
};

int32_t Native(int32_t value)
{
    return value + 1;
}

const FieldDefinition kCellFields[] = {ORRERY_FIELD(Cell, m_Next), ORRERY_FIELD(Cell, m_Payload), ORRERY_FIELD(Cell, m_Value)};
const MethodDefinition kCellMethods[] = {ORRERY_METHOD(Cell, Empty)};
const ClassDefinition kClasses[] = {
    {.namespaceName = "OrreryBenchmarks", .name = "Cell", ORRERY_CLASS(Cell), .parent = &ClassOf<Object>,
     .fields = kCellFields, .methods = kCellMethods},
};
const AssemblyDefinition kAssembly{"OrreryBenchmarks", kClasses};

void EnsureRuntime()
{
    if (orrery_api_is_running())
        return;
    RegisterAssembly(kAssembly);
    orrery_api_register_internal_call("OrreryBenchmarks.Cell::Native", reinterpret_cast<const void*>(&Native));
    orrery_api_start_runtime("Orrery Root Domain");
}

void InvokeEmptyMethod(benchmark::State& state)
{
    EnsureRuntime();
    OrreryMethod* method = orrery_api_find_method(ClassOf<Cell>(), "Empty", 0);
    OrreryObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(orrery_api_call_method(method, nullptr, nullptr, &exception));
}
BENCHMARK(InvokeEmptyMethod);

void InternalCallThroughCachedCell(benchmark::State& state)
{
    EnsureRuntime();
    int32_t value = 0;
    for (auto _ : state)
    {
        // Feeding the result into the next call makes each call depend on the one before it.
        value = Cell::CallNative(value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(InternalCallThroughCachedCell);

void AllocateSmallObject(benchmark::State& state)
{
    EnsureRuntime();
    Class* cell = ClassOf<Cell>();
    for (auto _ : state)
        benchmark::DoNotOptimize(AllocateObject(cell));
}
BENCHMARK(AllocateSmallObject);

void FullCollectionWith50MegabytesLive(benchmark::State& state)
{
    EnsureRuntime();
    constexpr int32_t kCells = 1 << 20;  // 48-byte cells and their 8 MB array: about 56 MB live
    auto* cells = ArrayOf<Cell*>::New(kCells);
    for (int32_t i = 0; i < kCells; ++i)
        (*cells)[i] = New<Cell>();
    // The handle keeps the array, and through it every cell, reachable after the local pointer is
    // cleared. Without it a collection could free the whole set and the loop would measure an
    // almost empty heap.
    OrreryGCHandle handle = orrery_api_make_strong_handle(cells, false);
    cells = nullptr;
    for (auto _ : state)
        orrery_api_collect_garbage();
    orrery_api_release_handle(handle);
}
// A fixed count spares the library's search for one, which would rerun the function and build the
// million cells again each time.
BENCHMARK(FullCollectionWith50MegabytesLive)->Unit(benchmark::kMillisecond)->Iterations(10);
}
