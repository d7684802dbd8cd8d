// The render object lists of 10,000 one-material render nodes beside
// appending the same entries, with the same sort distances, to a std::vector
// in a plain loop (goal: within 1.3x). Both lists keep their memory from one
// iteration to the next.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
// Times BuildRenderObjectLists over a fixed set of nodes against a loop that copies finished
// entries and computes only their sort distances anew. NodeScene makes the nodes once, all with
// the same material, and keeps them for the process. The lists are built once before the timing
// starts, because the plain loop takes its entries from that first result.
constexpr int kNodeCount = 10000;

struct NodeScene
{
    SharedMaterialData* material = nullptr;
    RenderNodeMaterial slot{};
    std::vector<RenderNode> nodes = std::vector<RenderNode>(kNodeCount);

    NodeScene()
    {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        auto* shader = static_cast<Shader*>(Object::ProduceObject(Shader::s_ClassTypeRecord, &Shader::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        GloamtexShader* runtime = FENRA_NEW(GloamtexShader, kMemShader)();
        runtime->m_SubShaders.push_back(FENRA_NEW(GloamtexSubShader, kMemShader)());
        shader->SetGloamtexShader(runtime);
        material = FENRA_NEW(SharedMaterialData, kMemShader)(kMemShader);
        material->shader = shader;
        slot = {material, -1};
        for (int i = 0; i < kNodeCount; ++i)
        {
            RenderNode& node = nodes[i];
            // The nodes form a grid of 100 by 100 at z = 10, so node 250 sits at (50, 2, 10).
            node.worldBounds = AABB(Vector3f(float(i % 100), float(i / 100), 10.0f), Vector3f(0.5f, 0.5f, 0.5f));
            // Points into the scene itself, so a NodeScene must not be copied or moved once its
            // nodes are set up.
            node.materials = &slot;
            node.materialCount = 1;
            node.sortingGroupWord = 0xFFFFFu << 12;
            node.meshId = uint32_t(i);
        }
    }
};

NodeScene& GetNodeScene()
{
    static NodeScene* s_Scene = new NodeScene();
    return *s_Scene;
}

void RenderObjectListsBesideVectorAppend(benchmark::State& state)
{
    NodeScene& scene = GetNodeScene();
    RenderLoopContext context;
    // Set before the first build, as both timed sides work out their distances from this context.
    context.sortMode = kTransparencySortPerspective;
    BuildRenderObjectLists(context, scene.nodes.data(), kNodeCount, nullptr, 0);
    // A copy is needed because the timed build clears the context's lists.
    const std::vector<RenderObjectEntry> entries(context.opaqueObjects.begin(), context.opaqueObjects.end());
    std::vector<RenderObjectEntry> appended;
    appended.reserve(entries.size());
    RunBenchmarkPair(
        state, kNodeCount,
        [&] {
            context.opaqueObjects.clear();
            context.transparentObjects.clear();
            BuildRenderObjectLists(context, scene.nodes.data(), kNodeCount, nullptr, 0);
            benchmark::DoNotOptimize(context.opaqueObjects.data());
        },
        [&] {
            appended.clear();
            for (size_t i = 0; i < entries.size(); ++i)
            {
                RenderObjectEntry entry = entries[i];
                // Pairs entry i with node i, which is right as long as each node gives exactly one
                // opaque entry, in node order.
                const RenderNode& node = scene.nodes[i];
                // The copied entry already holds a distance, but it is computed again so that this
                // side carries the same cost.
                const SortDistance sort = ComputeSortDistance(context, node.worldBounds.m_Center, 0.0f);
                entry.sortDistance = sort.distance;
                entry.negatedViewDepth = -sort.viewDepth;
                appended.push_back(entry);
            }
            benchmark::DoNotOptimize(appended.data());
        });
}
FENRA_BENCHMARK_PAIR(RenderObjectListsBesideVectorAppend)->Unit(benchmark::kMicrosecond);
}
