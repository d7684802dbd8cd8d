#pragma once

// Operations on skeletons and their poses: creating and copying poses,
// local to global transforms and back (whole skeleton, one chain, rotations
// only), the affine matrix form of a pose, creating and copying skeletons,
// finding nodes by identifier and mapping one skeleton's nodes onto another,
// and skeleton masks. Only the create routines allocate.

#include <cstdint>

#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/Skeleton.h"

namespace kinetra::skeleton
{
// Four columns: the transformed x, y and z axes (rotation times scale, w 0) and the translation.
struct alignas(16) AffineX
{
    math::float4 m_Columns[4];
};

struct SkeletonAffinePose
{
    uint32_t m_XCount = 0;
    OffsetPtr<AffineX> m_X;
};

// The xform products: a.b applies b first, then a; InverseMultiply(a, b) is a^-1.b
// (a scale component below 1e-9 in a gives 0 for that axis).
math::xform Multiply(const math::xform& a, const math::xform& b);
math::xform InverseMultiply(const math::xform& a, const math::xform& b);

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator);

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i below count; an index of -1 (or past the destination) is skipped.
void SkeletonPoseCopyByIndex(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);
void SkeletonPoseToAffine(const SkeletonPose& pose, SkeletonAffinePose& affine);

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonAffinePoseComputeGlobal(const Skeleton& skeleton, const SkeletonAffinePose& local,
                                     SkeletonAffinePose& global);
// The chains run from index up to stopIndex (on index's path to the root); global[parent of
// stopIndex] must already hold its global transform. The two poses may be the same record.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t index, int32_t stopIndex);
void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                            int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                           int32_t index, int32_t stopIndex);
// The node's global rotation, mirrored by the signs of its ancestors' scales (not normalised).
math::float4 SkeletonPoseComputeGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t index);

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
// The destination was made with the same counts.
void SkeletonCopy(const Skeleton& source, Skeleton& destination);
// The first node with the identifier, or -1.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
// output[i]: the destination node with the identifier of source node i, or -1.
int32_t* SkeletonBuildIndexArray(int32_t* output, const Skeleton& source, const Skeleton& destination);
// output[d]: the last source node that index maps onto destination node d, or -1.
int32_t* SkeletonBuildReverseIndexArray(int32_t* output, const int32_t* index, const Skeleton& source,
                                        const Skeleton& destination);

SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);
}
