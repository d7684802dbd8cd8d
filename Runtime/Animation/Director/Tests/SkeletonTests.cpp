// Skeletons and their poses: stored forms, and the pose operations (global
// and local transforms, chains, mirrored rotations, node maps).

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Director/Tests/BlobTransferSupport.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra::skeleton;
using kinetra::math::float3;
using kinetra::math::float4;
using kinetra::math::xform;
using kinetra::memory::ChainedAllocator;

// The axis goes in as it is, without normalising, so a caller must pass a unit vector to get a
// unit quaternion. (0.6, 0, 0.8) is one, since 0.36 + 0.64 = 1.
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    return {x * s, y * s, z * s, std::cos(angle / 2)};
}

xform Transform(float3 t, float4 q, float3 s)
{
    xform x;
    x.t = t;
    x.q = q;
    x.s = s;
    return x;
}

// A chain 0-1-2 with a branch 1-3 and 3-4: parents always before children.
Skeleton* MakeSkeleton(ChainedAllocator& allocator)
{
    // The path from node 4 to the root is 4, 3, 1, 0 and leaves out node 2. The chain tests rely
    // on this to tell entries on the path from one beside it.
    const int32_t parents[] = {-1, 0, 1, 1, 3};
    Skeleton* skeleton = CreateSkeleton(5, 2, allocator);
    for (uint32_t i = 0; i < 5; ++i)
    {
        skeleton->m_Node[i].m_ParentId = parents[i];
        // Identifiers start at 100 so that none of them equals a node index; a lookup that mixed
        // up the two would show.
        skeleton->m_ID[i] = 100 + i;
    }
    // Node 2 alone is given axes, the second of the two entries created above. The other nodes
    // keep the -1 they were created with.
    skeleton->m_Node[2].m_AxesId = 1;
    return skeleton;
}

SkeletonPose* MakeLocalPose(const Skeleton& skeleton, ChainedAllocator& allocator)
{
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    // Translation, angle and x scale grow with the index, so taking the transform of a wrong node
    // changes the result. Angles run from 0.3 to 1.5 rad and x scales from 1.0 to 1.4; no scale is
    // negative, so no rotation is mirrored in this pose.
    for (uint32_t i = 0; i < pose->m_XCount; ++i)
        pose->m_X[i] = Transform({0.5f * float(i), 1.0f, -0.25f * float(i), 0}, AxisAngle(0.6f, 0.0f, 0.8f, 0.3f * float(i + 1)),
                                 {1.0f + 0.1f * float(i), 0.8f, 1.2f, 1.0f});
    return pose;
}

// Rotations are compared by component, so q and -q count as different although they turn the same
// way. A tolerance of 0 asks for exact equality, which the tests use for entries that must be
// copied or left alone.
void ExpectNear(const xform& a, const xform& b, float tolerance)
{
    EXPECT_NEAR(a.t.x, b.t.x, tolerance);
    EXPECT_NEAR(a.t.y, b.t.y, tolerance);
    EXPECT_NEAR(a.t.z, b.t.z, tolerance);
    EXPECT_NEAR(a.q.x, b.q.x, tolerance);
    EXPECT_NEAR(a.q.w, b.q.w, tolerance);
    EXPECT_NEAR(a.s.x, b.s.x, tolerance);
    EXPECT_NEAR(a.s.z, b.s.z, tolerance);
}

TEST(SkeletonFormTest, StoredFormsAndTheirDefaults)
{
    ChainedAllocator allocator(kMemAnimation);
    Skeleton empty;
    const BlobForm none = StoreBlob(empty, "Skeleton", allocator);
    EXPECT_EQ(none.bytes.size(), 12u) << "three zero counts";
    Skeleton readEmpty;
    StreamReadBlob(none, readEmpty, allocator);
    EXPECT_EQ(readEmpty.m_NodeCount, 0u);
    EXPECT_TRUE(readEmpty.m_Node.IsNull() && readEmpty.m_ID.IsNull() && readEmpty.m_AxesArray.IsNull());

    Skeleton* skeleton = MakeSkeleton(allocator);
    skeleton->m_AxesArray[1].m_Length = 0.25f;
    const BlobForm stored = StoreBlob(*skeleton, "Skeleton", allocator);
    // Each array is stored as a 4-byte count and then its elements: 5 nodes of 8 bytes, 5
    // identifiers of 4 and 2 axes of 76, which makes 4 + 40 + 4 + 20 + 4 + 152 = 224 bytes.
    EXPECT_EQ(stored.bytes.size(), 4u + 5u * 8u + 4u + 5u * 4u + 4u + 2u * 76u);
    for (bool converting : {false, true})
    {
        // A fresh skeleton for each reader, so that values left by the streamed read cannot
        // satisfy the checks on the converting one.
        Skeleton back;
        if (converting)
            ConvertingReadBlob(stored, back, "Skeleton", allocator);
        else
            StreamReadBlob(stored, back, allocator);
        // A wrong count has to end the test here, because the checks below index up to node 4.
        ASSERT_EQ(back.m_NodeCount, 5u);
        EXPECT_EQ(back.m_Node[4].m_ParentId, 3);
        EXPECT_EQ(back.m_Node[2].m_AxesId, 1);
        EXPECT_EQ(back.m_Node[0].m_AxesId, -1);
        EXPECT_EQ(back.m_ID[3], 103u);
        ASSERT_EQ(back.m_AxesCount, 2u);
        EXPECT_EQ(back.m_AxesArray[1].m_Length, 0.25f);
        // Nothing above sets axes 0, so this and the next two checks see the defaults given at
        // creation, after a trip through the stored form.
        EXPECT_EQ(back.m_AxesArray[0].m_Type, 3u);
        EXPECT_EQ(back.m_AxesArray[0].m_Limit.m_Min.x, 1.0f);
        EXPECT_EQ(back.m_AxesArray[0].m_PostQ.w, 1.0f);
    }

    SkeletonPose* pose = MakeLocalPose(*skeleton, allocator);
    pose->m_X[2].t.unused = 7.0f;
    const BlobForm storedPose = StoreBlob(*pose, "SkeletonPose", allocator);
    // A transform is stored as 10 floats, three for translation, four for rotation and three for
    // scale, so the fourth lane set above has no place in the 40 bytes.
    EXPECT_EQ(storedPose.bytes.size(), 4u + 5u * 40u);
    SkeletonPose readPose;
    StreamReadBlob(storedPose, readPose, allocator);
    ASSERT_EQ(readPose.m_XCount, 5u);
    EXPECT_EQ(readPose.m_X[2].q.z, pose->m_X[2].q.z);
    EXPECT_EQ(readPose.m_X[2].s.x, pose->m_X[2].s.x);
    EXPECT_EQ(readPose.m_X[2].t.unused, 0.0f) << "not part of the stored form";
}

// A holder of a skeleton through an offset pointer, as the avatar constant holds its skeletons.
struct SkeletonHolder
{
    OffsetPtr<Skeleton> skeleton;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        kinetra::TransferOffsetPtr(skeleton, "m_AvatarSkeleton", transfer);
    }
};

// Nodes and identifiers stored with different counts.
struct MismatchedSkeleton
{
    dynamic_array<Node> nodes{kMemTempAlloc};
    dynamic_array<uint32_t> ids{kMemTempAlloc};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Both names are those of the skeleton's own arrays, in the same order, so that these
        // bytes can be read back as a Skeleton.
        transfer.Transfer(nodes, "m_Node");
        transfer.Transfer(ids, "m_ID");
    }
};

struct NodesOnly
{
    // Borrowed from the caller, which must keep the array alive while this is stored.
    dynamic_array<Node>* nodes;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(*nodes, "m_Node");
    }
};

TEST(SkeletonFormTest, ANullSkeletonIsWrittenEmptyAndDamagedCountsAreTrimmed)
{
    ChainedAllocator allocator(kMemAnimation);
    SkeletonHolder holder;
    // Storing fills in the null pointer with an empty skeleton, which the next two checks find in
    // the holder. The size equals that of an empty skeleton stored directly, so the pointer adds
    // no bytes of its own.
    EXPECT_EQ(StoreBlob(holder, "Holder", allocator).bytes.size(), 12u);
    ASSERT_FALSE(holder.skeleton.IsNull());
    EXPECT_EQ(holder.skeleton->m_NodeCount, 0u);

    MismatchedSkeleton damaged;
    // Three nodes against two identifiers: the count read back has to be the smaller one, or m_ID
    // would be indexed past its end.
    damaged.nodes.resize_fill(3);
    damaged.ids.push_back(1);
    damaged.ids.push_back(2);
    const BlobForm stored = StoreBlob(damaged, "Skeleton", allocator);
    for (bool converting : {false, true})
    {
        Skeleton skeleton;
        if (converting)
            ConvertingReadBlob(stored, skeleton, "Skeleton", allocator);
        else
            StreamReadBlob(stored, skeleton, allocator);
        EXPECT_EQ(skeleton.m_NodeCount, 2u) << "only what both arrays hold";
    }
    // Nodes stored without identifiers keep their count, every identifier 0.
    damaged.ids.clear();
    // Here the identifier array is absent from the stored type altogether, which is a different
    // case from the two arrays of unequal length above: nothing is trimmed and the identifiers are
    // filled in.
    NodesOnly nodesOnly{&damaged.nodes};
    const BlobForm withoutIDs = StoreBlob(nodesOnly, "Skeleton", allocator);
    Skeleton skeleton;
    ConvertingReadBlob(withoutIDs, skeleton, "Skeleton", allocator);
    ASSERT_EQ(skeleton.m_NodeCount, 3u);
    EXPECT_EQ(skeleton.m_ID[2], 0u);
}

TEST(SkeletonPoseTest, LocalAndGlobalPosesInvertEachOther)
{
    ChainedAllocator allocator(kMemAnimation);
    Skeleton* skeleton = MakeSkeleton(allocator);
    SkeletonPose* local = MakeLocalPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    // A global transform is the product down the path with the parent on the left, here (0 x 1) x
    // 2.
    ExpectNear(global->m_X[2], Multiply(Multiply(local->m_X[0], local->m_X[1]), local->m_X[2]), 1e-5f);

    SkeletonPose* back = CreateSkeletonPose(*skeleton, allocator);
    // The stop index is included, so the first call fills 4, 3, 1 and 0 and the second fills 2 and
    // 1 again. Both are needed before all five entries can be compared.
    SkeletonPoseComputeLocalChain(*skeleton, *global, *back, 4, 0);
    SkeletonPoseComputeLocalChain(*skeleton, *global, *back, 2, 1);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectNear(back->m_X[i], local->m_X[i], 1e-5f);

    // The global chain in place: the same pose as local and global.
    SkeletonPose* inPlace = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseCopy(*local, *inPlace);
    // With one pose as source and destination, an entry is local until its global value replaces
    // it. The result is right only if ancestors are done first and an entry's own local value is
    // read before it is overwritten.
    SkeletonPoseComputeGlobalChain(*skeleton, *inPlace, *inPlace, 4, 0);
    ExpectNear(inPlace->m_X[4], global->m_X[4], 1e-5f);
    // Off the chain: untouched.
    ExpectNear(inPlace->m_X[2], local->m_X[2], 0.0f);

    // Index equal to the stop index: one entry from global[parent] and local[index].
    SkeletonPose* one = CreateSkeletonPose(*skeleton, allocator);
    // The chain below stops at node 2 and takes its parent's global transform as given, so the
    // caller has to supply it. The root entry is still identity afterwards, which shows that
    // nothing above the stop was written.
    one->m_X[1] = global->m_X[1];
    SkeletonPoseComputeGlobalChain(*skeleton, *local, *one, 2, 2);
    ExpectNear(one->m_X[2], global->m_X[2], 1e-5f);
    ExpectNear(one->m_X[0], xform(), 0.0f);

    // Rotations only, normalised.
    SkeletonPose* rotations = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseComputeGlobalRotationChain(*skeleton, *local, *rotations, 4, 0);
    EXPECT_NEAR(rotations->m_X[4].q.w, global->m_X[4].q.w, 1e-5f);
    EXPECT_EQ(rotations->m_X[4].t.x, 0.0f);
    // In place the other way round: a local rotation needs the parent's global one, so here
    // children have to be done before their parents.
    SkeletonPoseComputeLocalRotationChain(*skeleton, *rotations, *rotations, 4, 0);
    EXPECT_NEAR(rotations->m_X[4].q.x, local->m_X[4].q.x, 1e-5f);

    // The root's local chain copies it.
    SkeletonPose* root = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseComputeLocalChain(*skeleton, *global, *root, 0, 0);
    ExpectNear(root->m_X[0], global->m_X[0], 0.0f);
}

TEST(SkeletonPoseTest, AffinePosesMatchTheTransformsTheyComeFrom)
{
    ChainedAllocator allocator(kMemAnimation);
    Skeleton* skeleton = MakeSkeleton(allocator);
    SkeletonPose* local = MakeLocalPose(*skeleton, allocator);
    // Uniform scales replace the uneven ones of the local pose. Uneven scale under a rotation
    // gives shear, which a matrix can hold but a translation, rotation and scale cannot, and the
    // two routes would differ.
    for (uint32_t i = 0; i < local->m_XCount; ++i)
        local->m_X[i].s = {2.0f, 2.0f, 2.0f, 1.0f};
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    SkeletonAffinePose* localAffine = CreateSkeletonAffinePose(*skeleton, allocator);
    SkeletonAffinePose* globalAffine = CreateSkeletonAffinePose(*skeleton, allocator);
    // A new affine pose starts as identity matrices, not zeros.
    EXPECT_EQ(globalAffine->m_X[3].m_Columns[1].y, 1.0f);
    SkeletonPoseToAffine(*local, *localAffine);
    // One route converts to matrices and then multiplies, the other multiplies transforms and then
    // converts. Node 4 has four scales of 2 on its path, 16 in all, hence the wider tolerance than
    // for plain transforms.
    SkeletonAffinePoseComputeGlobal(*skeleton, *localAffine, *globalAffine);
    SkeletonAffinePose* fromGlobal = CreateSkeletonAffinePose(*skeleton, allocator);
    SkeletonPoseToAffine(*global, *fromGlobal);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(globalAffine->m_X[4].m_Columns[c].x, fromGlobal->m_X[4].m_Columns[c].x, 1e-4f);
        EXPECT_NEAR(globalAffine->m_X[4].m_Columns[c].z, fromGlobal->m_X[4].m_Columns[c].z, 1e-4f);
    }
}

TEST(SkeletonPoseTest, EdgeCasesOfTheOperations)
{
    ChainedAllocator allocator(kMemAnimation);
    // One node: copied and nothing else.
    Skeleton* single = CreateSkeleton(1, 0, allocator);
    // Zero axes leave a null pointer, while the node and identifier arrays exist.
    EXPECT_TRUE(single->m_AxesArray.IsNull());
    EXPECT_FALSE(single->m_Node.IsNull() || single->m_ID.IsNull());
    EXPECT_EQ(single->m_Node[0].m_ParentId, -1);
    SkeletonPose* local = CreateSkeletonPose(*single, allocator);
    local->m_X[0].t.x = 3.0f;
    SkeletonPose* global = CreateSkeletonPose(*single, allocator);
    SkeletonPoseComputeGlobal(*single, *local, *global);
    EXPECT_EQ(global->m_X[0].t.x, 3.0f);

    // Copies stop at the shorter pose.
    Skeleton* ten = CreateSkeleton(10, 0, allocator);
    Skeleton* seven = CreateSkeleton(7, 0, allocator);
    SkeletonPose* source = CreateSkeletonPose(*ten, allocator);
    SkeletonPose* destination = CreateSkeletonPose(*seven, allocator);
    for (uint32_t i = 0; i < 10; ++i)
        source->m_X[i].t.y = float(i);
    SkeletonPoseCopy(*source, *destination);
    EXPECT_EQ(destination->m_X[6].t.y, 6.0f);
    // Nodes the map leaves out (-1) or that lie past the destination are skipped.
    const int32_t index[] = {6, 0, -1, 7};
    // The map is indexed by source node and gives the destination: source 0 (value 0) goes to 6
    // and source 1 (value 1) to 0. Source 2 is left out, and source 3 names entry 7 of a pose that
    // ends at 6. Entry 5 keeps its 5 from the copy before.
    SkeletonPoseCopyByIndex(*source, *destination, 4, index);
    EXPECT_EQ(destination->m_X[6].t.y, 0.0f);
    EXPECT_EQ(destination->m_X[0].t.y, 1.0f);
    EXPECT_EQ(destination->m_X[5].t.y, 5.0f);

    // A scale component below 1e-9 gives 0 rather than a huge value.
    const xform parent = Transform({0, 0, 0, 0}, {0, 0, 0, 1}, {5e-10f, 1, 1, 1});
    const xform child = Transform({2, 2, 2, 0}, {0, 0, 0, 1}, {3, 3, 3, 1});
    const xform relative = InverseMultiply(parent, child);
    EXPECT_EQ(relative.t.x, 0.0f);
    EXPECT_EQ(relative.s.x, 0.0f);
    EXPECT_EQ(relative.t.y, 2.0f);

    // A mirroring ancestor scale (-1, 1, 1) negates y and z of the child rotation first.
    Skeleton* pair = CreateSkeleton(2, 0, allocator);
    pair->m_Node[1].m_ParentId = 0;
    SkeletonPose* mirrored = CreateSkeletonPose(*pair, allocator);
    mirrored->m_X[0].s = {-1, 1, 1, 1};
    // Not a unit quaternion (its squared length is 0.95), and the expected values keep that
    // length, so the result is not normalised. The parent's rotation is identity and adds nothing
    // to the sign changes.
    mirrored->m_X[1].q = {0.1f, 0.2f, 0.3f, 0.9f};
    const float4 rotation = SkeletonPoseComputeGlobalRotation(*pair, *mirrored, 1);
    EXPECT_FLOAT_EQ(rotation.x, 0.1f);
    EXPECT_FLOAT_EQ(rotation.y, -0.2f);
    EXPECT_FLOAT_EQ(rotation.z, -0.3f);
    EXPECT_FLOAT_EQ(rotation.w, 0.9f);
}

TEST(SkeletonTest, NodesAreFoundAndMappedByIdentifier)
{
    ChainedAllocator allocator(kMemAnimation);
    Skeleton* skeleton = MakeSkeleton(allocator);
    Skeleton* other = CreateSkeleton(3, 0, allocator);
    other->m_ID[0] = 104;
    other->m_ID[1] = 100;
    other->m_ID[2] = 999;
    EXPECT_EQ(SkeletonFindNode(*skeleton, 103), 3);
    EXPECT_EQ(SkeletonFindNode(*skeleton, 7), -1);
    int32_t map[5];
    // For each node of the first skeleton, the map holds the index of the node with the same
    // identifier in the second: 100 is at 1, 104 at 0, and 102 is not there.
    SkeletonBuildIndexArray(map, *skeleton, *other);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[4], 0);
    EXPECT_EQ(map[2], -1);
    int32_t reverse[3];
    // Inverts the map just built, so it must run after it, and its output has one entry per node
    // of the other skeleton. From map[4] = 0 comes reverse[0] = 4.
    SkeletonBuildReverseIndexArray(reverse, map, *skeleton, *other);
    EXPECT_EQ(reverse[0], 4);
    EXPECT_EQ(reverse[1], 0);
    EXPECT_EQ(reverse[2], -1) << "no source node maps onto it";

    Skeleton* copy = CreateSkeleton(5, 2, allocator);
    // New axes have type 3, so a 2 in the copy can only have been copied. The copy is created
    // beforehand with the same counts, since it needs room for the arrays.
    skeleton->m_AxesArray[1].m_Type = 2;
    SkeletonCopy(*skeleton, *copy);
    EXPECT_EQ(copy->m_Node[4].m_ParentId, 3);
    EXPECT_EQ(copy->m_ID[2], 102u);
    EXPECT_EQ(copy->m_AxesArray[1].m_Type, 2u);

    const kinetra::SkeletonMaskElement elements[] = {{5, 0.5f}, {6, 1.0f}};
    kinetra::SkeletonMask* mask = CreateSkeletonMask(2, elements, allocator);
    EXPECT_EQ(mask->m_Data[1].m_PathHash, 6u);
    // With a count of 0 the element pointer may be null, and the mask's data pointer stays null.
    kinetra::SkeletonMask* empty = CreateSkeletonMask(0, nullptr, allocator);
    EXPECT_TRUE(empty->m_Data.IsNull());
}
}
}
