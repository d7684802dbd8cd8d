#pragma once

// The runtime form of an avatar: the skeleton of every transform under the
// animated root with two poses of it and its nodes' name identifiers; the
// optional human description with the index maps between the human skeleton
// and the avatar skeleton; and the generic root-motion set-up (bone, its
// transform, and a root-motion skeleton with its pose and index map). One
// blob carved from the owning avatar's chained allocator.

#include <cstdint>

#include "Runtime/Animation/Director/Human.h"
#include "Runtime/Animation/Director/Skeleton.h"

namespace kinetra
{
inline constexpr int16_t kAvatarConstantVersion = 3;

struct alignas(16) AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
    // Indexed by avatar skeleton node.
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    // Null for a generic avatar.
    OffsetPtr<human::Human> m_Human;
    // Per human skeleton node: the avatar node with the same identifier, or -1.
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    // Per avatar node: the human skeleton node mapped onto it, or -1.
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    // Per root-motion node: the avatar node it stands for.
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Version 1 had no root-motion skeleton: it is made from the avatar skeleton.
    void BuildRootMotionSkeleton(memory::Allocator& allocator);
    // Version 2 had no reverse map of the human skeleton.
    void BuildHumanReverseIndex(memory::Allocator& allocator);
};

// The old field names that converting reads of stored avatars accept; once, at start-up.
void RegisterAvatarConstantRenames();

template<typename TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kAvatarConstantVersion);
    TransferOffsetPtr(m_AvatarSkeleton, "m_AvatarSkeleton", transfer);
    TransferOffsetPtr(m_AvatarSkeletonPose, "m_AvatarSkeletonPose", transfer);
    TransferOffsetPtr(m_DefaultPose, "m_DefaultPose", transfer);
    TransferBlobArray(m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", transfer);
    TransferOffsetPtr(m_Human, "m_Human", transfer);
    TransferBlobArray(m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray", transfer);
    TransferBlobArray(m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                      "m_HumanSkeletonReverseIndexArray", transfer);
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferOffsetPtr(m_RootMotionSkeleton, "m_RootMotionSkeleton", transfer);
    TransferOffsetPtr(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", transfer);
    TransferBlobArray(m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray",
                      transfer, kAlignBytesFlag);
    if constexpr (requires { transfer.IsVersionAtMost(2); })
    {
        if (transfer.IsVersionAtMost(1) && m_RootMotionBoneIndex != -1)
            BuildRootMotionSkeleton(TransferAllocator(transfer));
        if (transfer.IsVersionAtMost(2))
            BuildHumanReverseIndex(TransferAllocator(transfer));
    }
}
}
