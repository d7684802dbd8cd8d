// A threaded whole-file scene load of 10k objects, integrated in frame steps
// at the budget of a background loading priority: the largest overrun of the
// budget by one step, in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Tests/Support/ScopedAsyncReadManager.h"

namespace
{
constexpr int kSceneObjects = 10000;

// Writes the scene in memory first and then to a file in the temporary directory, and returns its
// path. The objects made here are gone on return, so the class search in the benchmark does not
// pick them up.
std::string WriteSceneFile()
{
    std::vector<GameObject*> sources;
    // Each wrapper has its own heap allocation, so the address given to the writer stays the same
    // when this vector grows.
    std::vector<std::unique_ptr<WritableObject>> writables;
    SerializedFileWriter writer(SerializedFileWriter::kWithoutTypeTrees);
    for (int i = 0; i < kSceneObjects; ++i)
    {
        auto* gameObject = static_cast<GameObject*>(Object::ProduceObject(
            GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        sources.push_back(gameObject);
        writables.push_back(std::make_unique<WritableObject>(*gameObject));
        // Ids in the file start at 1: i = 0 is stored as 1 and i = 9999 as 10000.
        writer.AddObject(i + 1, *writables.back());
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    writer.Write(bytes);
    // The wrappers refer to these objects, so they can go only after Write has run.
    for (GameObject* gameObject : sources)
        DestroyAndFreeObject(gameObject);
    const std::string path = (std::filesystem::temp_directory_path() / "fenra-scene-benchmark").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The argument is the background loading priority: 0, 1, 2 and 4 give 2, 4, 10 and 50 ms.
void BM_SceneLoadLargestBudgetOverrun(benchmark::State& state)
{
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    const std::string path = WriteSceneFile();
    CreateRuntimeSceneManager();
    GetRuntimeSceneManager().CreateEmptySceneAndSetActive();
    const int priority = static_cast<int>(state.range(0));
    const int budget = GetIntegrationBudgetForPriority(priority);
    double largestOverrun = 0.0;
    int steps = 0;
    for (auto _ : state)
    {
        GetPreloadManager().SetThreadPriority(priority);
        LoadSceneOperation* operation = GetRuntimeSceneManager().CreateSceneAndLoad(
            core::string("Assets/Bench.fenra"), core::string(path.c_str()), core::string(), nullptr, -1,
            kSceneLoadAdditive, false);
        while (!operation->IsDone())
        {
            const double start = PlatformHost::GetTimeSinceStartup();
            GetPreloadManager().UpdatePreloadingSingleStep();
            const double ms = (PlatformHost::GetTimeSinceStartup() - start) * 1000.0;
            // With priority 2 the budget is 10 ms: a step of 12.5 ms gives an overrun of 2.5,
            // while one of 8 ms gives -2 and leaves the maximum alone. The result is therefore
            // never below 0.
            largestOverrun = std::max(largestOverrun, ms - budget);
            ++steps;
            // The pause lies after the step's clock reading, so it adds nothing to the overrun,
            // though it does count in the iteration's real time.
            Thread::Sleep(0.001);
        }
        state.PauseTiming();
        // The scene is fetched while the operation is still held, since the operation must not be
        // used after Release.
        Scene& scene = operation->GetScene();
        operation->Release();
        // The ids are collected before anything is destroyed, so the search does not run over a
        // changing set of objects.
        dynamic_array<int> loaded(kMemTempAlloc);
        Object::FindInstanceIDsOfClass(GameObject::s_ClassTypeRecord, loaded, false);
        for (int instanceID : loaded)
            DestroyObjectImmediate(Object::FindLiveObject(instanceID), false);
        GetRuntimeSceneManager().UnloadScene(scene);
        GetPersistentManager().UnloadStream(path.c_str(), true);
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = budget;
    state.counters["largest_overrun_ms"] = largestOverrun;
    state.counters["steps"] = steps;
    DestroyPreloadManager();
    DestroyRuntimeSceneManager();
    DestroyPersistentManager();
    std::filesystem::remove(path);
}
// Each priority gets three loads; the overrun is the largest and the step count the sum over all
// three.
BENCHMARK(BM_SceneLoadLargestBudgetOverrun)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
