// The converting read (type tree driven) paired with the direct stream read
// of the same bytes: small objects, and one object holding a long array of
// vectors.

#include <benchmark/benchmark.h>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// The one Transfer template is run by four transfer types here: the tree builder, the writer, the
// direct reader and the converting reader.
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
        // The alignment request sits on the one-byte field, ahead of the name; since writer and
        // readers share this call, they agree on the padding.
        transfer.Transfer(m_Enabled, "m_Enabled", kAlignBytesFlag);
        transfer.Transfer(m_Name, "m_Name");
    }
};

// Three floats make 12 bytes of data per element, so 1,000 points hold 12,000 bytes.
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

// Walks the value twice, first to describe its fields in the tree and then to write their bytes.
// Only the tree needs the "Base" root; the stream is written without a matching call.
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
    // Has to come before the bytes are used, because both readers take bytes.size() as the length
    // of the stream.
    write.GetCachedWriter().CompleteWriting();
}

// Uses no type tree: fields are taken in the order of the value's Transfer calls, so the bytes
// must come from a write of the same type.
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
    // The first InitRead takes the stored tree's root and yields the reader that the second one
    // points at the bytes; both are given the same range.
    transfer.InitRead(tree.Root(), 0, bytes.size()).InitRead(source, 0, bytes.size());
    // Enters the root node before the fields are asked for, mirroring the "Base" node made in
    // Store; EndTransfer leaves it again.
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, true);
    value.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}

// Objects read per timed call of each side.
constexpr int kSmallObjectsPerCall = 100;

// Goal: <= 5x the direct read.
void BM_ConvertingReadVsStreamRead_SmallObjects(benchmark::State& state)
{
    // Declared first, so it is destroyed after the tree and the arrays below that use
    // kMemTempAlloc.
    BenchmarkThreadMemory thread;
    SmallObject stored;
    TypeTree tree(kMemTempAlloc);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Store(stored, tree, bytes);
    SmallObject read;
    // The count given here must equal the loop bound in both callables, or the time per object
    // would be wrong. Both sides read into the same object.
    RunBenchmarkPair(
        state, kSmallObjectsPerCall,
        [&] {
            for (int i = 0; i < kSmallObjectsPerCall; ++i)
            {
                ReadConverting(tree, bytes, read);
                benchmark::DoNotOptimize(read.m_Layer);
            }
        },
        [&] {
            for (int i = 0; i < kSmallObjectsPerCall; ++i)
            {
                ReadDirect(bytes, read);
                benchmark::DoNotOptimize(read.m_Layer);
            }
        });
}
FENRA_BENCHMARK_PAIR(BM_ConvertingReadVsStreamRead_SmallObjects);

// One object holding 1,000 Vector3f; per element. Goal: <= 2x the direct read.
void BM_ConvertingReadVsStreamRead_1000Vector3f(benchmark::State& state)
{
    BenchmarkThreadMemory thread;
    constexpr int kPoints = 1000;
    VectorArray stored;
    stored.m_Points.resize_fill(kPoints);
    TypeTree tree(kMemTempAlloc);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    Store(stored, tree, bytes);
    VectorArray read;
    // Each call reads one object but counts as 1,000 items, so a call of 3,000 ns stands for 3 ns
    // per vector.
    RunBenchmarkPair(
        state, kPoints,
        [&] {
            ReadConverting(tree, bytes, read);
            benchmark::DoNotOptimize(read.m_Points.data());
        },
        [&] {
            ReadDirect(bytes, read);
            benchmark::DoNotOptimize(read.m_Points.data());
        });
}
FENRA_BENCHMARK_PAIR(BM_ConvertingReadVsStreamRead_1000Vector3f);
} // namespace
