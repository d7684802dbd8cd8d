/*
 * Upgrades stored avatars to the present layout: old field names are mapped to the current ones,
 * and data absent from older versions is derived from what was read. Both build methods run at the
 * end of Transfer, once the skeletons and maps they read are in place. A version 1 avatar with a
 * root-motion bone goes through both, a version 2 avatar only through the reverse map.
 */
#include "Runtime/Animation/Director/AvatarConstant.h"

#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace kinetra
{
void RegisterAvatarConstantRenames()
{
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

void AvatarConstant::BuildRootMotionSkeleton(memory::Allocator& allocator)
{
    // Without the avatar skeleton and its pose there is nothing to build from.
    if (m_AvatarSkeleton.IsNull() || m_AvatarSkeletonPose.IsNull())
        return;
    const skeleton::Skeleton& avatar = *m_AvatarSkeleton;
    skeleton::Skeleton* rootMotion = skeleton::CreateSkeleton(avatar.m_NodeCount, avatar.m_AxesCount, allocator);
    skeleton::SkeletonCopy(avatar, *rootMotion);
    m_RootMotionSkeleton.Set(rootMotion);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*rootMotion, allocator);
    skeleton::SkeletonPoseCopy(*m_AvatarSkeletonPose, *pose);
    m_RootMotionSkeletonPose.Set(pose);
    m_RootMotionSkeletonIndexCount = avatar.m_NodeCount;
    int32_t* indices = NewBlobElements<int32_t>(avatar.m_NodeCount, allocator);
    // The root-motion skeleton is a node-for-node copy, so node i stands for avatar node i: three
    // nodes give 0, 1, 2.
    for (uint32_t i = 0; i < avatar.m_NodeCount; ++i)
        indices[i] = int32_t(i);
    m_RootMotionSkeletonIndexArray.Set(indices);
}

void AvatarConstant::BuildHumanReverseIndex(memory::Allocator& allocator)
{
    if (m_Human.IsNull() || m_Human->m_Skeleton.IsNull() || m_Human->m_Skeleton->m_NodeCount == 0 ||
        m_AvatarSkeleton.IsNull())
        return;
    const skeleton::Skeleton& human = *m_Human->m_Skeleton;
    const skeleton::Skeleton& avatar = *m_AvatarSkeleton;
    // The map must cover every human node and point inside the avatar skeleton.
    bool consistent = m_HumanSkeletonIndexCount >= human.m_NodeCount;
    // An entry of -1 passes, as it marks a human node without an avatar node. The count is tested
    // first, so a short map is not indexed past its end.
    for (uint32_t i = 0; consistent && i < human.m_NodeCount; ++i)
        consistent = m_HumanSkeletonIndexArray[i] >= -1 && m_HumanSkeletonIndexArray[i] < int32_t(avatar.m_NodeCount);
    if (!consistent)
    {
        ErrorString("Avatar: the stored human skeleton index does not fit the skeletons; its reverse map is not rebuilt.");
        return;
    }
    // One entry per avatar node: with four of them, the human map 2, -1, 0 reverses to 2, -1, 0,
    // -1.
    m_HumanSkeletonReverseIndexCount = avatar.m_NodeCount;
    int32_t* reverse = NewBlobElements<int32_t>(avatar.m_NodeCount, allocator);
    m_HumanSkeletonReverseIndexArray.Set(
        skeleton::SkeletonBuildReverseIndexArray(reverse, m_HumanSkeletonIndexArray.Get(), human, avatar));
}
}
