// Managed serialization of a script class of twenty fields, two of them
// arrays (64 floats, 16 vectors), through its cached command lists: fields
// per second for stream write and stream read, against a memcpy of the same
// bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Tests/Support/ManagedSerializationClasses.h"

namespace
{
using namespace managed_test;

constexpr int kFieldCount = 20;

Wide20* MakeWide20()
{
    auto* object = static_cast<Wide20*>(orrery::AllocateObject(GameClass("Wide20")));
    object->m_I0 = 1;
    object->m_F3 = 2.5f;
    object->m_B1 = true;
    object->m_Name = orrery::String::New("twenty fields");
    object->m_Samples = orrery::ArrayOf<float>::New(64);
    object->m_Path = orrery::ArrayOf<Vector3>::New(16);
    return object;
}

// The runtime with the test assemblies, the object and its class's cached lists.
struct Wide20Setup
{
    ManagedSerializationDomain domain;
    Wide20* object = MakeWide20();
    ScriptClassCache scriptCache;
    dynamic_array<uint8_t> bytes{kMemDynamicArray};

    Wide20Setup()
    {
        scriptCache.klass = object->GetClass();
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer transfer;
        transfer.GetCachedWriter().InitWrite(sink);
        TransferManagedObject(transfer, kManagedStreamWrite, object, scriptCache.klass, &scriptCache);
        transfer.GetCachedWriter().CompleteWriting();
    }
    ~Wide20Setup() { DestroySerializationCommandCache(scriptCache.serializationCommands.load()); }
};

void BM_ManagedStreamWrite(benchmark::State& state)
{
    Wide20Setup setup;
    // The sink's blocks stay from one write to the next; completing it (which
    // shrinks its array to the written size) stays out of the loop.
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    MemoryCacheWriter sink(bytes);
    for (auto _ : state)
    {
        StreamWriteTransfer transfer;
        transfer.GetCachedWriter().InitWrite(sink);
        TransferManagedObject(transfer, kManagedStreamWrite, setup.object, setup.scriptCache.klass, &setup.scriptCache);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kFieldCount);
    state.SetBytesProcessed(state.iterations() * int64_t(setup.bytes.size()));
}
BENCHMARK(BM_ManagedStreamWrite);

void BM_ManagedStreamRead(benchmark::State& state)
{
    Wide20Setup setup;
    for (auto _ : state)
    {
        MemoryCacheReader source(setup.bytes);
        StreamReadTransfer transfer;
        transfer.GetCachedReader().InitRead(source, 0, setup.bytes.size());
        TransferManagedObject(transfer, kManagedStreamRead, setup.object, setup.scriptCache.klass, &setup.scriptCache);
        transfer.GetCachedReader().End();
    }
    state.SetItemsProcessed(state.iterations() * kFieldCount);
    state.SetBytesProcessed(state.iterations() * int64_t(setup.bytes.size()));
}
BENCHMARK(BM_ManagedStreamRead);

void BM_ManagedMemcpyOfTheSameBytes(benchmark::State& state)
{
    Wide20Setup setup;
    dynamic_array<uint8_t> copy(setup.bytes.size(), 0, kMemDynamicArray);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), setup.bytes.data(), setup.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFieldCount);
    state.SetBytesProcessed(state.iterations() * int64_t(setup.bytes.size()));
}
BENCHMARK(BM_ManagedMemcpyOfTheSameBytes);
}
