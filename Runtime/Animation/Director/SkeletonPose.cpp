/*
 * Converts skeleton poses between local and global transforms, and builds, copies and matches the
 * skeletons behind them. Multiply places a child's local transform under its parent's global one
 * and InverseMultiply takes it out again; the pose routines apply them node by node along the
 * parent links. The whole-skeleton passes run forward through the arrays, so they need each parent
 * stored before its children. The two index builders work in sequence: the first matches nodes by
 * identifier, the second inverts that map.
 */
#include "Runtime/Animation/Director/SkeletonPose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra::skeleton
{
namespace
{
using math::float3;
using math::float4;
using math::xform;
using math::Conjugate;
using math::NormalizeQuaternion;
using math::QuaternionMultiply;
using math::Rotate;

// A flattened axis yields 0 rather than infinity: undoing a scale of (2, 0, 1) multiplies by (0.5,
// 0, 1).
float SafeReciprocal(float value)
{
    return std::fabs(value) < 1e-9f ? 0.0f : 1.0f / value;
}

float3 Scale(const float3& a, const float3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.unused * b.unused};
}

float4 Column(const float4& c, float s)
{
    return {c.x * s, c.y * s, c.z * s, c.w * s};
}

// The parent's 3x3 part times v (its w taken as given).
float4 Transform3x3(const AffineX& m, const float4& v)
{
    const float4* c = m.m_Columns;
    return {c[0].x * v.x + c[1].x * v.y + c[2].x * v.z, c[0].y * v.x + c[1].y * v.y + c[2].y * v.z,
            c[0].z * v.x + c[1].z * v.y + c[2].z * v.z, v.w};
}

int32_t Parent(const Skeleton& skeleton, int32_t index)
{
    return skeleton.m_Node[uint32_t(index)].m_ParentId;
}

xform& At(const SkeletonPose& pose, int32_t index)
{
    return pose.m_X[uint32_t(index)];
}

// Reads the sign bit, so 0.0 gives 1 and -0.0 gives -1; a result of 0 would wipe out quaternion
// components in SkeletonPoseComputeGlobalRotation.
float Sign(float value)
{
    return std::signbit(value) ? -1.0f : 1.0f;
}
}

// With no rotation, a at 1 with scale 2 takes a b at 3 to 1 + 2 * 3 = 7. Scales multiply per axis,
// so the shear of a turned child under an uneven scale is not represented.
xform Multiply(const xform& a, const xform& b)
{
    xform result;
    const float3 moved = Rotate(a.q, Scale(a.s, b.t));
    result.t = {a.t.x + moved.x, a.t.y + moved.y, a.t.z + moved.z, 0.0f};
    result.q = QuaternionMultiply(a.q, b.q);
    result.s = Scale(a.s, b.s);
    return result;
}

// Undoes a's steps in reverse order: subtract the translation, turn back, divide by the scale, as
// in (7 - 1) / 2 = 3. The conjugate is the inverse only of a unit quaternion, so a.q has to be
// normalised.
xform InverseMultiply(const xform& a, const xform& b)
{
    const float3 inverse{SafeReciprocal(a.s.x), SafeReciprocal(a.s.y), SafeReciprocal(a.s.z), SafeReciprocal(a.s.unused)};
    const float4 back = Conjugate(a.q);
    xform result;
    result.t = Scale(inverse, Rotate(back, {b.t.x - a.t.x, b.t.y - a.t.y, b.t.z - a.t.z, 0.0f}));
    result.t.unused = 0.0f;
    result.q = QuaternionMultiply(back, b.q);
    result.s = Scale(inverse, b.s);
    return result;
}

// Poses -------------------------------------------------------------------

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    pose->m_XCount = skeleton.m_NodeCount;
    pose->m_X.Set(NewBlobElements<xform>(skeleton.m_NodeCount, allocator));
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first, because its address is worked out from the offset held inside the pose
    // record.
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonAffinePose* pose = allocator.Construct<SkeletonAffinePose>();
    pose->m_XCount = skeleton.m_NodeCount;
    AffineX* entries = NewBlobElements<AffineX>(skeleton.m_NodeCount, allocator);
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        entries[i] = AffineX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
    pose->m_X.Set(entries);
    return pose;
}

void DestroySkeletonAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    // Nodes past the shorter pose keep their old values in the destination.
    const uint32_t count = std::min(source.m_XCount, destination.m_XCount);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

void SkeletonPoseCopyByIndex(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
{
    // The source must hold at least count entries. With index {2, -1, 0}, source 0 goes to node 2,
    // source 1 is dropped and source 2 goes to node 0.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (index[i] >= 0 && uint32_t(index[i]) < destination.m_XCount)
            destination.m_X[uint32_t(index[i])] = source.m_X[i];
    }
}

void SkeletonPoseToAffine(const SkeletonPose& pose, SkeletonAffinePose& affine)
{
    const uint32_t count = std::min(pose.m_XCount, affine.m_XCount);
    for (uint32_t i = 0; i < count; ++i)
    {
        const xform& x = pose.m_X[i];
        const float qx = x.q.x, qy = x.q.y, qz = x.q.z, qw = x.q.w;
        AffineX& out = affine.m_X[i];
        // Each column is one axis turned by the unit quaternion. A quarter turn about z (z = w =
        // 0.7071) makes column 0 (1 - 2 * 0.5, 2 * 0.5, 0) = (0, 1, 0), times the x scale.
        out.m_Columns[0] = Column({1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy + qw * qz), 2 * (qx * qz - qw * qy), 0}, x.s.x);
        out.m_Columns[1] = Column({2 * (qx * qy - qw * qz), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz + qw * qx), 0}, x.s.y);
        out.m_Columns[2] = Column({2 * (qx * qz + qw * qy), 2 * (qy * qz - qw * qx), 1 - 2 * (qx * qx + qy * qy), 0}, x.s.z);
        out.m_Columns[3] = {x.t.x, x.t.y, x.t.z, x.t.unused};
    }
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_NodeCount == 0)
        return;
    global.m_X[0] = local.m_X[0];
    // The parent's entry is already global here, and a local entry is read before its own slot is
    // written, so both poses may be the same record.
    for (uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
        global.m_X[i] = Multiply(global.m_X[uint32_t(skeleton.m_Node[i].m_ParentId)], local.m_X[i]);
}

// Full 3x3 products keep the shear that the per-axis scales of Multiply cannot hold.
void SkeletonAffinePoseComputeGlobal(const Skeleton& skeleton, const SkeletonAffinePose& local,
                                     SkeletonAffinePose& global)
{
    if (skeleton.m_NodeCount == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < skeleton.m_NodeCount; ++i)
    {
        const AffineX& parent = global.m_X[uint32_t(skeleton.m_Node[i].m_ParentId)];
        const AffineX& child = local.m_X[i];
        AffineX result;
        for (int k = 0; k < 3; ++k)
            result.m_Columns[k] = Transform3x3(parent, child.m_Columns[k]);
        const float4 moved = Transform3x3(parent, child.m_Columns[3]);
        const float4& origin = parent.m_Columns[3];
        // Transform3x3 leaves the translation out, so the parent's origin is added here.
        result.m_Columns[3] = {origin.x + moved.x, origin.y + moved.y, origin.z + moved.z, origin.w};
        global.m_X[i] = result;
    }
}

// Climbs by recursion and multiplies on the way back, so each parent is global before its child.
// For a chain 0-1-2-3 with index 3 and stopIndex 2, it computes node 2 from the existing global of
// node 1, then node 3. A stopIndex that is not on the path, such as -1, makes it run from the
// root.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t index, int32_t stopIndex)
{
    const int32_t parent = Parent(skeleton, index);
    if (parent == -1)
    {
        At(global, index) = At(local, index);
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalChain(skeleton, local, global, parent, stopIndex);
    At(global, index) = Multiply(At(global, parent), At(local, index));
}

// Works upward from index, the opposite order to the global chain: when both poses are one record,
// each parent must still be global while its child is converted.
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t index, int32_t stopIndex)
{
    for (int32_t i = index;;)
    {
        const int32_t parent = Parent(skeleton, i);
        if (parent == -1)
        {
            At(local, i) = At(global, i);
            return;
        }
        At(local, i) = InverseMultiply(At(global, parent), At(global, i));
        if (i == stopIndex)
            return;
        i = parent;
    }
}

// Writes only the rotations and leaves translations and scales in global as they were. Normalising
// at each step keeps rounding errors from growing down the chain.
void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                            int32_t index, int32_t stopIndex)
{
    const int32_t parent = Parent(skeleton, index);
    if (parent == -1)
    {
        At(global, index).q = At(local, index).q;
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalRotationChain(skeleton, local, global, parent, stopIndex);
    At(global, index).q = NormalizeQuaternion(QuaternionMultiply(At(global, parent).q, At(local, index).q));
}

void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                           int32_t index, int32_t stopIndex)
{
    for (int32_t i = index;;)
    {
        const int32_t parent = Parent(skeleton, i);
        if (parent == -1)
        {
            At(local, i).q = At(global, i).q;
            return;
        }
        At(local, i).q = NormalizeQuaternion(QuaternionMultiply(Conjugate(At(global, parent).q), At(global, i).q));
        if (i == stopIndex)
            return;
        i = parent;
    }
}

float4 SkeletonPoseComputeGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t index)
{
    float4 rotation = At(local, index).q;
    for (int32_t ancestor = Parent(skeleton, index); ancestor != -1; ancestor = Parent(skeleton, ancestor))
    {
        const float3& s = At(local, ancestor).s;
        const float fx = Sign(s.x), fy = Sign(s.y), fz = Sign(s.z);
        // A mirror keeps turns about its own axis and reverses the other two: with signs (-1, 1,
        // 1), x stays while y and z flip. This comes before the ancestor's rotation because its
        // scale acts first; the node's own scale plays no part.
        rotation.x *= fy * fz;
        rotation.y *= fx * fz;
        rotation.z *= fx * fy;
        rotation = QuaternionMultiply(At(local, ancestor).q, rotation);
    }
    return rotation;
}

// Skeletons ------------------------------------------------------------------

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    // Nodes start without parents and with identifier 0, so the caller fills in both before the
    // skeleton can be searched or posed.
    Skeleton* skeleton = allocator.Construct<Skeleton>();
    skeleton->m_NodeCount = nodeCount;
    skeleton->m_AxesCount = axesCount;
    if (nodeCount != 0)
    {
        // Every byte 0xFF: parent -1, axes -1.
        auto* nodes = static_cast<Node*>(allocator.Allocate(sizeof(Node) * nodeCount, alignof(Node)));
        std::memset(static_cast<void*>(nodes), 0xFF, sizeof(Node) * nodeCount);
        skeleton->m_Node.Set(nodes);
        skeleton->m_ID.Set(NewBlobElements<uint32_t>(nodeCount, allocator));
    }
    skeleton->m_AxesArray.Set(NewBlobElements<Axes>(axesCount, allocator));
    return skeleton;
}

// Copies elements into the destination's existing arrays; the offset pointers themselves are
// relative to their own address and stay as they are.
void SkeletonCopy(const Skeleton& source, Skeleton& destination)
{
    destination.m_NodeCount = source.m_NodeCount;
    for (uint32_t i = 0; i < source.m_NodeCount; ++i)
    {
        destination.m_Node[i] = source.m_Node[i];
        destination.m_ID[i] = source.m_ID[i];
    }
    destination.m_AxesCount = source.m_AxesCount;
    for (uint32_t i = 0; i < source.m_AxesCount; ++i)
        destination.m_AxesArray[i] = source.m_AxesArray[i];
}

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        if (skeleton.m_ID[i] == id)
            return int32_t(i);
    return -1;
}

// The output needs one entry per source node. Each one costs a linear search, and source nodes
// with equal identifiers map to the same destination node.
int32_t* SkeletonBuildIndexArray(int32_t* output, const Skeleton& source, const Skeleton& destination)
{
    for (uint32_t i = 0; i < source.m_NodeCount; ++i)
        output[i] = SkeletonFindNode(destination, source.m_ID[i]);
    return output;
}

int32_t* SkeletonBuildReverseIndexArray(int32_t* output, const int32_t* index, const Skeleton& source,
                                        const Skeleton& destination)
{
    std::fill(output, output + destination.m_NodeCount, -1);
    // The index must come from the same pair of skeletons, since its entries are used as positions
    // in output. With three destination nodes, index {1, -1, 1} gives {-1, 2, -1}.
    for (uint32_t i = 0; i < source.m_NodeCount; ++i)
        if (index[i] != -1)
            output[index[i]] = int32_t(i);
    return output;
}

SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    SkeletonMask* mask = allocator.Construct<SkeletonMask>();
    mask->m_ElementCount = count;
    SkeletonMaskElement* copy = NewBlobElements<SkeletonMaskElement>(count, allocator);
    // The mask keeps its own copy; without given elements, the entries keep their default values.
    if (elements != nullptr && count != 0)
        std::memcpy(static_cast<void*>(copy), elements, sizeof(SkeletonMaskElement) * count);
    mask->m_Data.Set(copy);
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    if (!mask->m_Data.IsNull())
        allocator.Deallocate(mask->m_Data.Get());
    allocator.Deallocate(mask);
}
}
