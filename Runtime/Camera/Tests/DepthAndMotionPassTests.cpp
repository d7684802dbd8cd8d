/*
 * Checks how the depth passes build their sort keys, split their entries into jobs and order them,
 * and which objects get drawn into the motion vectors. The checks are plain function calls on
 * hand-made values and need no device. Nodes start out zeroed, so a case sets just the fields its
 * rule reads. The expected keys are put together from shifted parts here, so a change to the key's
 * layout has to be made in both places.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "Runtime/Camera/DepthPasses.h"
#include "Runtime/Camera/MotionVectorRenderLoop.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"

namespace
{
// Clearing the whole node gives the fields a case leaves alone a known zero. A sub-mesh count of 0
// makes the node unbatched.
RenderNode MakeDepthPassNode(uint32_t meshId, uint16_t batchFirst, uint16_t batchCount)
{
    RenderNode node;
    std::memset(static_cast<void*>(&node), 0, sizeof(node));
    node.meshId = meshId;
    node.staticBatchFirstSubMesh = batchFirst;
    node.staticBatchSubMeshCount = batchCount;
    return node;
}
}  // namespace

TEST(DepthPassSortKey, PacksSubShaderBatchedMeshDistanceMaterialSubMeshAndMesh)
{
    const float distance = -12.5f;
    // The top ten bits of the float: sign, exponent and one mantissa bit. -12.5 is 0xC1480000,
    // which leaves 0x305, so distances close together share a value.
    const uint64_t distanceBits = uint64_t(std::bit_cast<uint32_t>(distance) >> 22) << 32;
    // Parts wider than their field are cut: sub-shader 0x103 keeps 3 and sub-mesh 0x1A3 keeps
    // 0xA3. The material value loses its lowest bit, so 0x1FE becomes 0xFF and 6 becomes 3.
    const struct
    {
        const char* name;
        RenderNode node;
        int subShader;
        uint16_t materialSort;
        uint64_t expected;
    } cases[] = {
        {"not batched: all ones in the batched-mesh bits", MakeDepthPassNode(0x12345, 0, 0), 2, 0x1FE,
         uint64_t(2) << 56 | uint64_t(0x3FFF) << 42 | distanceBits | uint64_t(0xFF) << 24 | 0x2345},
        {"batched: the low 14 bits of the mesh and of the first sub-mesh", MakeDepthPassNode(0x1C001, 0x1A3, 4), 0x103,
         6, uint64_t(3) << 56 | uint64_t(0x0001) << 42 | distanceBits | uint64_t(3) << 24 | uint64_t(0xA3) << 16 | 0xC001},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DepthPassSortKey(c.subShader, c.node, distance, c.materialSort), c.expected);
    }
    // Farther (more negative) distances sort later.
    const RenderNode node = MakeDepthPassNode(1, 0, 0);
    // With the sign bit set, a larger magnitude gives larger unsigned bits: -1 yields 0x2FE and
    // -100 yields 0x30B.
    EXPECT_LT(DepthPassSortKey(0, node, -1.0f, 0), DepthPassSortKey(0, node, -100.0f, 0));
}

TEST(DepthPassJobs, OneJobPer256EntriesAtMostTheDevicesCount)
{
    // 300 entries need a second job; 10000 would fill 40 but stop at the device's count. An empty
    // list still gets one.
    const struct
    {
        int entries, deviceJobs, expected;
    } cases[] = {{0, 8, 1}, {255, 8, 1}, {300, 8, 2}, {10000, 8, 8}, {10000, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(NodePassJobCount(c.entries, c.deviceJobs), c.expected) << c.entries << " entries, " << c.deviceJobs;
}

TEST(DepthPassOrder, DepthByKeyThenMaterialReplacementBySortingValueKeyThenTypeDescending)
{
    EXPECT_TRUE(DepthPassEntryLess({1, 0, 0, nullptr, 5}, {2, 0, 0, nullptr, 0}));
    EXPECT_TRUE(DepthPassEntryLess({1, 0, 0, nullptr, 0}, {1, 0, 0, nullptr, 1}));
    // Equal entries are not less than one another, as a sort's comparison requires.
    EXPECT_FALSE(DepthPassEntryLess({1, 0, 0, nullptr, 1}, {1, 0, 0, nullptr, 1}));
    const ReplacementPassEntry low{9, 0, 0, nullptr, 0, 0.0f, 1, 0, 0};
    const ReplacementPassEntry high{1, 0, 0, nullptr, 0, 0.0f, 2, 0, 0};
    EXPECT_TRUE(ReplacementPassEntryLess(low, high)) << "the sorting value first";
    const ReplacementPassEntry typeLow{1, 0, 0, nullptr, 0, 0.0f, 2, 0, 3};
    const ReplacementPassEntry typeHigh{1, 0, 0, nullptr, 0, 0.0f, 2, 0, 7};
    EXPECT_TRUE(ReplacementPassEntryLess(typeHigh, typeLow)) << "the type word descending";
}

// Camera-only mode wins over movement and over an own pass, while forced no motion is drawn even
// when still. A shift of 5e-6 counts as still, one of 0.01 as moved.
TEST(MotionVectorObjects, DrawnWhenMovedForcedDeformingOrWithAPassOfTheirOwn)
{
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.m_Data[12] = 0.01f;
    Matrix4x4f barely = Matrix4x4f::identity;
    barely.m_Data[12] = 5e-6f;
    const struct
    {
        const char* name;
        uint32_t mode;
        bool lastPositions;
        bool ownPass;
        const Matrix4x4f* previous;
        bool drawn;
    } cases[] = {
        {"camera motion only, moved", kMotionVectorsCameraOnly, false, false, &moved, false},
        {"camera motion only, with a pass of its own", kMotionVectorsCameraOnly, false, true, &moved, false},
        {"object motion, still", kMotionVectorsObject, false, false, &Matrix4x4f::identity, false},
        {"object motion, within the tolerance", kMotionVectorsObject, false, false, &barely, false},
        {"object motion, moved", kMotionVectorsObject, false, false, &moved, true},
        {"object motion, still, with a pass of its own", kMotionVectorsObject, false, true, &Matrix4x4f::identity, true},
        {"object motion, still, deforming", kMotionVectorsObject, true, false, &Matrix4x4f::identity, true},
        {"forced no motion, still", kMotionVectorsForceNoMotion, false, false, &Matrix4x4f::identity, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderNode node = MakeDepthPassNode(1, 0, 0);
        node.worldMatrix = Matrix4x4f::identity;
        node.previousWorldMatrix = *c.previous;
        // The mode sits from bit 10 up and the last-positions flag in bit 9, just below it.
        node.flagWord = uint16_t(c.mode << 10 | (c.lastPositions ? 1u << 9 : 0u));
        EXPECT_EQ(NodeMotionVectorMode(node), c.mode);
        EXPECT_EQ(ObjectNeedsMotionVectors(node, c.ownPass), c.drawn);
    }
}
