/*
 * Checks the visibility culling on small hand-built scenes whose surviving node indices can be
 * worked out by hand. Most tests fill a TestNodes, adjust the frustum parameters and pass both to
 * Cull, which runs the scheduled jobs to the end and copies out the indices of the dynamic list.
 * The others call the layer distance and sphere tests directly, or schedule with empty lists.
 * Expected lists are compared in order, so they also check that survivors keep the order of their
 * nodes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Camera/Tests/TestRenderers.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GI/VisibilityCulling.h"

namespace
{
// A camera at the origin looking along +z: a box frustum x, y in [-10, 10], z in [1, 1000].
CullingParameters MakeParameters()
{
    CullingParameters parameters{};
    // A point is inside a plane when dot(normal, point) + distance is at least 0, so {0, 0, 1, -1}
    // keeps z >= 1 and {0, 0, -1, 1000} keeps z <= 1000.
    const Plane planes[6] = {{1, 0, 0, 10},  {-1, 0, 0, 10}, {0, 1, 0, 10},
                             {0, -1, 0, 10}, {0, 0, 1, -1},  {0, 0, -1, 1000}};
    std::copy(planes, planes + 6, parameters.cullingPlanes);
    parameters.cullingPlaneCount = 6;
    parameters.cullingMask = 0xFFFFFFFFu;
    parameters.sceneCullingMask = kDefaultSceneCullingMask;
    parameters.layerCullMode = kLayerCullPlanar;
    parameters.layerCullPlaneNormal = Vector3f(0, 0, -1);
    for (float& distance : parameters.layerCullDistances)
        distance = 1000.0f;
    return parameters;
}

// Nodes and bounds are parallel arrays under one index, which is also the index that culling
// reports. The nodes point at the renderer member, so a copied TestNodes would still refer to the
// renderer of the one it was copied from.
struct TestNodes
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    TestRenderer renderer{kRendererMesh};

    SceneNode& Add(const Vector3f& center, int layer = 0)
    {
        SceneNode node = MakeEmptySceneNode();
        node.renderer = &renderer;
        node.layer = layer;
        nodes.push_back(node);
        bounds.push_back(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
        // The reference is good only until the next Add, which may reallocate the vector; callers
        // finish changing a node before adding another.
        return nodes.back();
    }
};

// Culls the nodes as the dynamic list and answers the visible indices.
std::vector<int32_t> Cull(const TestNodes& test, const CullingParameters& parameters, const LODDataArray& lod = {})
{
    CullResults results;
    CullingOutput& output = results.GetOutput();
    output.parameters = &parameters;
    output.lodData = lod;
    output.lists[kVisibleDynamicScene] = {test.nodes.data(), test.bounds.data(), int(test.nodes.size())};
    // The index arrays have to be there before scheduling, as the range jobs write their survivors
    // straight into them.
    results.AllocateVisibleLists();
    ScheduleVisibilityCulling(output, results.sceneCullingFence);
    // The combine job writes the visible count, so the list can be read only after this wait.
    WaitForJob(results.sceneCullingFence);
    const VisibleNodeList list = results.GetVisibleList(kVisibleDynamicScene);
    return std::vector<int32_t>(list.indices, list.indices + list.count);
}

TEST(VisibilityCulling, ShadowsOnlyNodesAreNeverVisible)
{
    TestNodes test;
    // Puts modes 0 to 3 on nodes 0 to 3, so only node 3 casts shadows without being drawn.
    for (uint32_t mode = 0; mode < 4; ++mode)
        test.Add(Vector3f(0, 0, 10)).flags |= mode << kSceneNodeCastShadowsShift;
    EXPECT_EQ(Cull(test, MakeParameters()), (std::vector<int32_t>{0, 1, 2}));
}

TEST(VisibilityCulling, BasicTestsPlanesAndLayerDistances)
{
    TestNodes test;
    test.Add(Vector3f(0, 0, 10));              // 0 visible
    test.Add(Vector3f(30, 0, 10));             // 1 outside the left and right planes
    test.Add(Vector3f(0, 0, 10), 3);           // 2 layer not in the mask
    test.Add(Vector3f(0, 0, 10)).renderer = nullptr;  // 3 empty slot
    test.Add(Vector3f(0, 0, 10)).flags |= kSceneNodeRemovalPending;  // 4
    test.Add(Vector3f(0, 0, 10)).sceneCullingMask = 1;                // 5 another scene
    // The planar test gives -70 + 50 + 0.5 = -19.5, below 0; the next node gives -40 + 50 + 0.5 =
    // 10.5 and stays.
    test.Add(Vector3f(0, 0, 70), 5);           // 6 beyond layer 5's distance
    test.Add(Vector3f(0, 0, 40), 5);           // 7 within it
    // The centre is past 1000 but the half extent reaches back: -1000.4 + 1000 + 0.5 = 0.1, enough
    // for the far plane and for layer 0's distance.
    test.Add(Vector3f(0, 0, 1000.4f));         // 8 straddles the far plane
    CullingParameters parameters = MakeParameters();
    parameters.cullingMask = ~(1u << 3);
    parameters.layerCullDistances[5] = 50.0f;
    EXPECT_EQ(Cull(test, parameters), (std::vector<int32_t>{0, 7, 8}));
}

TEST(VisibilityCulling, LayerDistanceZeroSphericalNeverCullsPlanarCullsAtTheFarPlane)
{
    const AABB far(Vector3f(0, 0, 5000), Vector3f(1, 1, 1));
    CullingParameters parameters = MakeParameters();
    parameters.layerCullMode = kLayerCullSpherical;
    parameters.layerCullDistances[2] = 0.0f;
    parameters.layerCullDistances[4] = 100.0f;
    EXPECT_TRUE(PassesLayerCullDistance(far, 2, parameters));
    EXPECT_FALSE(PassesLayerCullDistance(far, 4, parameters));
    // Distance is measured from the camera in all directions: 60² + 70² = 8500, within 100² =
    // 10000.
    EXPECT_TRUE(PassesLayerCullDistance(AABB(Vector3f(60, 0, 70), Vector3f(1, 1, 1)), 4, parameters));

    // Planar: a layer without a distance stores the far plane's (base 0 + far 1000).
    parameters.layerCullMode = kLayerCullPlanar;
    parameters.layerCullDistances[2] = 1000.0f;
    // -5000 + 1000 + 1 is negative, so the box is culled, while the one at 999 gives -999 + 1000 +
    // 1 = 2 and passes.
    EXPECT_FALSE(PassesLayerCullDistance(far, 2, parameters));
    EXPECT_TRUE(PassesLayerCullDistance(AABB(Vector3f(0, 0, 999), Vector3f(1, 1, 1)), 2, parameters));
    parameters.layerCullMode = 0;
    EXPECT_TRUE(PassesLayerCullDistance(far, 2, parameters));
}

TEST(VisibilityCulling, LODGroupZeroIgnoresMasks)
{
    // Indexed by LOD group: group 1 has level bit 0x1 active and group 2 has 0x4. Node 1 has mask
    // 0x2 in group 1 and shares no bit, so it goes; node 2 has 0x6 in group 2 and shares 0x4, so
    // it stays.
    const uint8_t activeMasks[3] = {0, 0x1, 0x4};
    const LODManagerCameraData manager{activeMasks, nullptr, 3};
    const LODDataArray lod{&manager, 1};
    TestNodes test;
    test.Add(Vector3f(0, 0, 10)).lodMask = 0x2;  // group 0: masks ignored
    SceneNode& inactive = test.Add(Vector3f(0, 0, 10));
    inactive.flags |= 1;
    inactive.lodMask = 0x2;
    SceneNode& active = test.Add(Vector3f(0, 0, 10));
    active.flags |= 2;
    active.lodMask = 0x6;
    SceneNode& otherManager = test.Add(Vector3f(0, 0, 10));
    otherManager.flags |= 1;
    otherManager.lodGroupManagerIndex = 4;  // no data for it: every level passes
    EXPECT_EQ(Cull(test, MakeParameters(), lod), (std::vector<int32_t>{0, 2, 3}));
}

TEST(VisibilityCulling, EmptyListsScheduleNoJob)
{
    CullingParameters parameters = MakeParameters();
    CullResults results;
    results.GetOutput().parameters = &parameters;
    // A stale count from an earlier use, which scheduling must reset even when it starts no job.
    results.GetOutput().visibleCounts[1] = 7;
    ScheduleVisibilityCulling(results.GetOutput(), results.sceneCullingFence);
    EXPECT_TRUE(results.sceneCullingFence.IsEmpty());
    EXPECT_EQ(results.GetTotalVisibleCount(), 0);
}

// A callback that drops every node with an odd index.
void KeepEvenIndices(const SceneNode*, const AABB*, int32_t* indices, int& count, void*)
{
    // Compacts in place and keeps the order, as the culling's own filters do.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (indices[i] % 2 == 0)
            indices[kept++] = indices[i];
    count = kept;
}

TEST(VisibilityCulling, RangesOnWorkersPackInOrderAfterTheCallback)
{
    TestNodes test;
    std::vector<int32_t> expected;
    for (int i = 0; i < 3000; ++i)
    {
        // Every third node sits at x = 50, outside the right plane; of the 2000 left the callback
        // keeps the 1000 with an even index.
        const bool inside = i % 3 != 0;
        test.Add(Vector3f(inside ? 0.0f : 50.0f, 0, 10));
        if (inside && i % 2 == 0)
            expected.push_back(i);
    }
    CullingParameters parameters = MakeParameters();
    parameters.cullingCallback = &KeepEvenIndices;
    SetJobProcessorCountSource([] { return 4; });
    CreateJobSystem();
    const std::vector<int32_t> visible = Cull(test, parameters);
    DestroyJobSystem();
    SetJobProcessorCountSource(nullptr);
    EXPECT_EQ(visible, expected);
}

TEST(VisibilityCulling, SpheresSetOrClearTheirFlag)
{
    const CullingParameters parameters = MakeParameters();
    const VisibilityCullingState state = MakeVisibilityCullingState(parameters, LODDataArray{});
    // Against the right plane at x = 10 the first sphere is inside, the second reaches 1 past its
    // surface and still counts, and the third, 10 away with radius 2, is outside.
    const Sphere spheres[3] = {{Vector3f(0, 0, 10), 1}, {Vector3f(11, 0, 10), 2}, {Vector3f(20, 0, 10), 2}};
    uint8_t kept[3] = {0x10, 0x12, 0x12};
    CullSpheresByPlanes(state.planes, state.paddedPlaneCount, spheres, 0, 3, kept, 0x2, false);
    EXPECT_EQ(kept[0], 0x12);
    EXPECT_EQ(kept[1], 0x12);
    // Without clearing, a sphere outside leaves a flag that was already set.
    EXPECT_EQ(kept[2], 0x12);
    uint8_t cleared[3] = {0x10, 0x10, 0x12};
    CullSpheresByPlanes(state.planes, state.paddedPlaneCount, spheres, 1, 3, cleared, 0x2, true);
    // Index 0 lies before the range start of 1 and stays untouched, though its sphere is inside.
    EXPECT_EQ(cleared[0], 0x10);
    EXPECT_EQ(cleared[1], 0x12);
    EXPECT_EQ(cleared[2], 0x10);
}
}
