// Marking a moved transform's subtree for the change systems, and gathering
// the changed transforms of many hierarchies on the job workers.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// A root with `count` - 1 children, built into one hierarchy in which every transform wants the system.
class FlatTree
{
public:
    // Interest is set slot by slot in the built block, so the build has to come first. The block
    // holds the root and its count - 1 children, so slots 0 to count - 1 cover it.
    FlatTree(int count, int system)
    {
        m_Transforms.push_back(NewTransform(nullptr));
        for (int i = 1; i < count; ++i)
            m_Transforms.push_back(NewTransform(m_Transforms[0]));
        BuildTransformHierarchy(*m_Transforms[0]);
        TransformHierarchy& hierarchy = Hierarchy();
        for (int slot = 0; slot < count; ++slot)
            GetTransformChangeDispatch().SetSystemInterested(hierarchy, static_cast<uint32_t>(slot), system, true);
    }
    ~FlatTree()
    {
        for (Transform* transform : m_Transforms)
            DestroyAndFreeObject(transform);
    }

    TransformHierarchy& Hierarchy() { return *m_Transforms[0]->GetTransformAccess().hierarchy; }

private:
    static Transform* NewTransform(Transform* parent)
    {
        auto* transform = static_cast<Transform*>(Object::ProduceObject(
            Transform::s_ClassTypeRecord, &Transform::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (parent != nullptr)
        {
            // Both directions of the link are written by hand, the child's father and the parent's
            // child list, and they have to agree before the block is built.
            transform->SetFatherInternal(parent);
            parent->GetChildrenInternal().push_back(transform);
        }
        return transform;
    }

    std::vector<Transform*> m_Transforms;
};

void BM_MarkSubtreeOf100(benchmark::State& state)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("BenchmarkPosition", kTransformInterestPosition);
    {
        // The inner scope destroys the tree while its system is still registered; UnregisterSystem
        // runs only after that.
        FlatTree tree(100, system);
        TransformHierarchy& hierarchy = tree.Hierarchy();
        // This mask is combined from an interest, so it can hold the bits of other systems too,
        // whereas the gather benchmark below uses the single bit of its own system.
        const uint64_t mask = dispatch.CombineInterestMasks(kTransformInterestPosition);
        for (auto _ : state)
        {
            // The pose is written straight into the block, not through a setter, so the marking
            // being timed is the explicit MarkSubtree call.
            hierarchy.poses[0].localPosition.x += 1.0f;
            dispatch.MarkSubtree(hierarchy, 0, mask);
            benchmark::ClobberMemory();
        }
        dispatch.ClearChangesForSystems(mask);
    }
    dispatch.UnregisterSystem(system);
}
BENCHMARK(BM_MarkSubtreeOf100);

void BM_Gather10kChangesIn100Hierarchies(benchmark::State& state)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("BenchmarkGather", kTransformInterestPosition);
    {
        std::vector<FlatTree*> trees;
        for (int i = 0; i < 100; ++i)
            trees.push_back(new FlatTree(100, system));
        const uint64_t mask = uint64_t(1) << system;
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        for (auto _ : state)
        {
            // The gather consumes the marks, so each pass has to mark all 100 trees again; the
            // pause keeps that out of the measured time.
            state.PauseTiming();
            for (FlatTree* tree : trees)
                dispatch.MarkSubtree(tree->Hierarchy(), 0, mask);
            state.ResumeTiming();
            benchmark::DoNotOptimize(dispatch.GetAndClearChangedTransforms(system, changed));
        }
        // 100 trees of 100 transforms give 10000 changes per pass.
        state.SetItemsProcessed(state.iterations() * 10000);
        for (FlatTree* tree : trees)
            delete tree;
    }
    dispatch.UnregisterSystem(system);
}
// Wall time is reported because the CPU time of the calling thread would leave out work done on
// the job workers.
BENCHMARK(BM_Gather10kChangesIn100Hierarchies)->UseRealTime();
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    InitializeRuntime();
    RegisterAllClasses();
    // Indices are assigned once all classes are registered, and the job systems start before any
    // benchmark can gather.
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    InitializeJobSystems();
    benchmark::RunSpecifiedBenchmarks();
    CleanupJobSystems();
    benchmark::Shutdown();
    CleanupRuntime();
    return 0;
}
