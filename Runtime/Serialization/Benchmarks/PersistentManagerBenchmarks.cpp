// A whole file of 10,000 objects read on a loading thread and then integrated
// on the main thread, in milliseconds per load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// Local identifiers run from 1 up to this number, and each load is checked against it, so the file
// and the check change together.
constexpr int kObjectCount = 10000;

// One templated field list serves the type tree, the write and the read, so the description stored
// in the file cannot drift from the bytes it describes.
class BenchAsset : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    BenchAsset(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

    int32_t m_Value = 0;
    float m_Weight = 0.0f;
    core::string m_Name;
    dynamic_array<int32_t> m_Indices{kMemSerialization};

    // The order of these calls is the order of the fields in the stream; a field added here
    // reaches the reader, the writer and the type tree at once.
    template<typename TransferFunction>
    void TransferFields(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Indices, "m_Indices");
    }
    void TransferStreamRead(StreamReadTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override { TransferFields(transfer); }

    void TransferStreamWrite(StreamWriteTransfer& transfer) override { TransferFields(transfer); }
};

// Being constinit, the record is filled before any dynamic initializer runs; its runtime type
// index is assigned later, in BenchFilePath.
constinit ClassTypeRecord BenchAsset::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<BenchAsset>,
                                                        .className = "BenchAsset",
                                                        .persistentTypeID = 9301,
                                                        .size = sizeof(BenchAsset)};

// The writer's view of a BenchAsset: the type tree rooted at "Base".
class WritableBenchAsset : public SerializedFileWritable
{
public:
    // Keeps a reference, not a copy, so the asset has to outlive this view, and values set on the
    // asset afterwards are the ones written.
    explicit WritableBenchAsset(BenchAsset& asset) : m_Asset(asset) {}
    int32_t GetPersistentClassID() const override { return BenchAsset::s_ClassTypeRecord.persistentTypeID; }
    // The asset's own transfer opens no root node, so the fields are wrapped here in a "Base" node
    // that carries the class name.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", BenchAsset::s_ClassTypeRecord.className, nullptr, kNoTransferMetaFlags);
        m_Asset.TransferTypeTree(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { m_Asset.TransferStreamWrite(transfer); }

private:
    BenchAsset& m_Asset;
};

const std::string& BenchFilePath()
{
    // The initializer runs once per process, on the first call. It also registers the class, so a
    // caller needs this path before it loads anything.
    static std::string path = [] {
        GetClassTypeRegistry().RegisterClass({&BenchAsset::s_ClassTypeRecord});
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        BenchAsset asset(kMemSerialization, kCreateObjectDefault);
        WritableBenchAsset writable(asset);
        asset.m_Name = "a bench asset";
        asset.m_Indices.resize_fill(8, 3);
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        // The same view is added under 10,000 identifiers, giving records of equal content. Both
        // it and the asset live until after Write, whichever of the two steps reads them.
        for (int64_t local = 1; local <= kObjectCount; ++local)
            writer.AddObject(local, writable);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        writer.Write(bytes);
        std::string file = (std::filesystem::temp_directory_path() / "fenra-bench-persistent.assets").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }();
    return path;
}

// Thread entry point. The argument is the character data of the static path string, which outlives
// the thread; the progress record only has to last for this one call.
void* LoadOnLoadingThread(void* path)
{
    LoadProgress progress;
    GetPersistentManager().LoadFileCompletelyThreaded(static_cast<const char*>(path), nullptr, nullptr, -1, true,
                                                      progress);
    return nullptr;
}

void BM_ThreadedWholeFileLoadAndIntegration(benchmark::State& state)
{
    // Fetched before the loop, so writing the file is not part of the measured time.
    const std::string& path = BenchFilePath();
    for (auto _ : state)
    {
        state.PauseTiming();
        CreatePersistentManager();
        state.ResumeTiming();

        Thread loadingThread;
        loadingThread.Run(&LoadOnLoadingThread, const_cast<char*>(path.c_str()));
        // Integration starts only after the loading thread has ended, so the measured time is the
        // sum of the two phases plus starting and joining the thread.
        loadingThread.WaitForExit(false);
        GetPersistentManager().IntegrateAllThreadedObjects();

        state.PauseTiming();
        dynamic_array<Object*> loaded(kMemTempAlloc);
        Object::FindObjectsOfClass(BenchAsset::s_ClassTypeRecord, loaded, false);
        // SkipWithError marks the run as failed but does not leave the body, so the cleanup below
        // still takes place.
        if (loaded.size() != kObjectCount)
            state.SkipWithError("not every object was loaded");
        // Objects left alive would be found again in the next pass: a second load could then count
        // 20,000 instead of 10,000 and fail the check.
        for (Object* object : loaded)
            DestroyAndFreeObject(object);
        DestroyPersistentManager();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThreadedWholeFileLoadAndIntegration)
    ->Name("Serialization/PersistentManager/ThreadedWholeFileLoadAndIntegration/10kObjects")
    ->Unit(benchmark::kMillisecond);
} // namespace
