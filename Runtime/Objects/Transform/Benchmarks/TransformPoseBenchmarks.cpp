// Pose reads along deep parent chains and pose writes that mark a subtree.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// Transforms linked by the caller and built into one block; destroyed deepest first.
class BenchmarkTree
{
public:
    ~BenchmarkTree()
    {
        // A parent has to exist before it can be passed to Add, so reverse order of adding reaches
        // every child before its parent.
        for (auto it = m_Transforms.rbegin(); it != m_Transforms.rend(); ++it)
            DestroyAndFreeObject(*it);
    }

    Transform* Add(Transform* parent)
    {
        auto* transform = static_cast<Transform*>(Object::ProduceObject(
            Transform::s_ClassTypeRecord, &Transform::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        transform->m_LocalPosition = Vector3f(1, 0, 0);
        // The z and w parts are the sine and cosine of 22.5 degrees, a turn of 45 degrees about z.
        // With the offset of 1 in x, each level of a chain adds a real rotation and translation to
        // a world position.
        transform->m_LocalRotation = Quaternionf(0, 0, 0.38268343f, 0.92387953f);
        if (parent != nullptr)
        {
            transform->SetFatherInternal(parent);
            parent->GetChildrenInternal().push_back(transform);
        }
        m_Transforms.push_back(transform);
        return transform;
    }

    // The first transform added is taken as the root, so Add must have run at least once and the
    // others must hang below that one.
    void Build() { BuildTransformHierarchy(*m_Transforms[0]); }

private:
    std::vector<Transform*> m_Transforms;
};

void BM_WorldPositionAtDepth(benchmark::State& state)
{
    BenchmarkTree tree;
    Transform* deepest = tree.Add(nullptr);
    // The argument counts the links below the root: 20 builds a chain of 21 transforms and reads
    // the last.
    for (int i = 0; i < state.range(0); ++i)
        deepest = tree.Add(deepest);
    tree.Build();
    for (auto _ : state)
        benchmark::DoNotOptimize(deepest->GetPosition());
}
BENCHMARK(BM_WorldPositionAtDepth)->Arg(1)->Arg(5)->Arg(20);

void BM_LocalPositionWriteMarking100(benchmark::State& state)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("BenchmarkPoseWrite", kTransformInterestPosition);
    {
        BenchmarkTree tree;
        Transform* root = tree.Add(nullptr);
        for (int i = 1; i < 100; ++i)
            tree.Add(root);
        tree.Build();
        TransformHierarchy& hierarchy = *root->GetTransformAccess().hierarchy;
        for (uint32_t slot = 0; slot < 100; ++slot)
            dispatch.SetSystemInterested(hierarchy, slot, system, true);
        float x = 0.0f;
        for (auto _ : state)
        {
            x += 1.0f;
            root->SetLocalPosition(Vector3f(x, 0, 0));
            benchmark::ClobberMemory();
        }
        // The mask has all 64 bits set, so the marks of every system are cleared, not only those
        // of the one registered here, before the tree goes away.
        dispatch.ClearChangesForSystems(~uint64_t(0));
    }
    dispatch.UnregisterSystem(system);
}
BENCHMARK(BM_LocalPositionWriteMarking100);
}

namespace
{
// A 100-node subtree moved back and forth between two parents of one block, keeping its world pose.
void BM_SetParentKeepingWorldPose100(benchmark::State& state)
{
    BenchmarkTree tree;
    Transform* root = tree.Add(nullptr);
    Transform* left = tree.Add(root);
    Transform* right = tree.Add(root);
    Transform* moved = tree.Add(left);
    // Passes 1 to 9 give the moved node nine children. Passes 10 to 99 spread 90 more over them by
    // i % 9, ten each (10 goes to child 1, 18 to child 0), so the subtree has 1 + 9 + 90 = 100
    // nodes.
    for (int i = 1; i < 100; ++i)
        tree.Add(i < 10 ? moved : moved->GetChild(static_cast<size_t>(i % 9)));
    tree.Build();
    // Only one of the two parents is scaled, so keeping the world pose needs a different local
    // pose after each move.
    right->SetLocalScale(Vector3f(2, 1, 1));
    bool toRight = true;
    for (auto _ : state)
    {
        // The node starts under the left parent, so the first move goes right and each later one
        // changes the parent again.
        moved->SetParent(toRight ? right : left, Transform::kKeepWorldPose);
        toRight = !toRight;
    }
    GetTransformChangeDispatch().ClearChangesForSystems(~uint64_t(0));
}
BENCHMARK(BM_SetParentKeepingWorldPose100);
}
