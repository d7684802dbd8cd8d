// Direct stream read against the converting read: many small objects, and
// one object holding a long array of vectors.

#include <benchmark/benchmark.h>

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
struct SmallObject
{
    static const char* GetTypeString() { return "SmallObject"; }
    int32_t m_Layer = 3;
    float m_Weight = 0.5f;
    bool m_Enabled = true;
    core::string m_Name{"small object"};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Enabled, "m_Enabled", kAlignBytesFlag);
        transfer.Transfer(m_Name, "m_Name");
    }
};

struct Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }
    float x = 1, y = 2, z = 3;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct VectorArray
{
    static const char* GetTypeString() { return "VectorArray"; }
    dynamic_array<Vector3f> m_Points{kMemTempAlloc};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Points, "m_Points");
    }
};

template<typename T>
void Store(T& value, TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    TypeTreeBuildTransfer build(tree);
    build.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(build);
    build.EndTransfer();
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    value.Transfer(write);
    write.GetCachedWriter().CompleteWriting();
}

template<typename T>
void ReadDirect(const dynamic_array<uint8_t>& bytes, T& value)
{
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    value.Transfer(transfer);
    transfer.GetCachedReader().End();
}

template<typename T>
void ReadConverting(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, T& value)
{
    MemoryCacheReader source(bytes);
    ConvertingReadTransfer transfer(0, kMemTempAlloc);
    transfer.InitRead(tree.Root(), 0, bytes.size()).InitRead(source, 0, bytes.size());
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, true);
    value.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}

constexpr int kSmallObjectCount = 10000;

template<bool Converting>
void SmallObjects(benchmark::State& state)
{
    SmallObject stored;
    TypeTree tree(kMemTempAlloc);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Store(stored, tree, bytes);
    SmallObject read;
    for (auto _ : state)
    {
        for (int i = 0; i < kSmallObjectCount; ++i)
        {
            if constexpr (Converting)
                ReadConverting(tree, bytes, read);
            else
                ReadDirect(bytes, read);
            benchmark::DoNotOptimize(read.m_Layer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSmallObjectCount);
}

template<bool Converting>
void LongVectorArray(benchmark::State& state)
{
    VectorArray stored;
    stored.m_Points.resize_fill(1000);
    TypeTree tree(kMemTempAlloc);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Store(stored, tree, bytes);
    VectorArray read;
    for (auto _ : state)
    {
        if constexpr (Converting)
            ReadConverting(tree, bytes, read);
        else
            ReadDirect(bytes, read);
        benchmark::DoNotOptimize(read.m_Points.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
} // namespace

BENCHMARK(SmallObjects<false>)->Name("Serialization/StreamRead/10kSmallObjects");
BENCHMARK(SmallObjects<true>)->Name("Serialization/ConvertingRead/10kSmallObjects");
BENCHMARK(LongVectorArray<false>)->Name("Serialization/StreamRead/1000Vector3f");
BENCHMARK(LongVectorArray<true>)->Name("Serialization/ConvertingRead/1000Vector3f");
