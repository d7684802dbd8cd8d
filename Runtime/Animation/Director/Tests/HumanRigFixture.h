#pragma once

// A human skeleton for the human tests: node 0 above the hips, then one node
// per human bone of a standing body (right along +x, facing +z), each with
// joint axes limited to 1.2 rad; the rest pose and local, global and scratch
// poses of it.

#include <cmath>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra_test::human_rig
{
using namespace kinetra::human;
using kinetra::math::float3;
using kinetra::math::float4;
using kinetra::math::xform;
using kinetra::memory::ChainedAllocator;
namespace skeleton = kinetra::skeleton;

inline constexpr int kParentBone[kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14,
                                                     15, 16, 17, 5, 6, 11, 11, 11};
// A standing body, right along +x, facing +z: the global position of each human bone.
inline constexpr float kStanding[kHumanBoneCount][3] = {
    {0, 1.0f, 0},       {-0.1f, 0.95f, 0}, {0.1f, 0.95f, 0}, {-0.1f, 0.5f, 0},  {0.1f, 0.5f, 0},
    {-0.1f, 0.05f, 0},  {0.1f, 0.05f, 0},  {0, 1.1f, 0},     {0, 1.3f, 0},      {0, 1.4f, 0},
    {0, 1.55f, 0},      {0, 1.65f, 0},     {-0.05f, 1.5f, 0}, {0.05f, 1.5f, 0},  {-0.2f, 1.5f, 0},
    {0.2f, 1.5f, 0},    {-0.45f, 1.5f, 0}, {0.45f, 1.5f, 0}, {-0.7f, 1.5f, 0},  {0.7f, 1.5f, 0},
    {-0.1f, 0.0f, 0.1f}, {0.1f, 0.0f, 0.1f}, {-0.03f, 1.7f, 0.1f}, {0.03f, 1.7f, 0.1f}, {0, 1.6f, 0.1f}};

inline float4 Turn(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// Node 0 above the hips, then one node per human bone, each with axes limited to 1.2 rad.
struct HumanRig
{
    static constexpr uint32_t kRootID = 900;
    static constexpr uint32_t kFirstBoneID = 1000;

    ChainedAllocator allocator{kMemAnimation};
    Human human;
    skeleton::Skeleton* rig = skeleton::CreateSkeleton(kHumanBoneCount + 1, kHumanBoneCount, allocator);
    skeleton::SkeletonPose* rest = skeleton::CreateSkeletonPose(*rig, allocator);
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(*rig, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*rig, allocator);
    skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(*rig, allocator);

    explicit HumanRig(uint32_t axesType = 1)
    {
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
        {
            const int32_t node = bone + 1;
            const int parent = kParentBone[bone];
            rig->m_Node[node].m_ParentId = parent < 0 ? 0 : parent + 1;
            rig->m_Node[node].m_AxesId = bone;
            skeleton::Axes& axes = rig->m_AxesArray[uint32_t(bone)];
            axes.m_Type = axesType;
            axes.m_Limit.m_Min = float3{-1.2f, -1.2f, -1.2f, 0};
            axes.m_Limit.m_Max = float3{1.2f, 1.2f, 1.2f, 0};
            axes.m_PreQ = Turn(0, 0, 1, 0.1f * float(bone % 5));
            axes.m_Length = 0.2f;
            const float* at = kStanding[bone];
            const float* above = parent < 0 ? nullptr : kStanding[parent];
            rest->m_X[node].t = above == nullptr ? float3{at[0], at[1], at[2], 0}
                                                 : float3{at[0] - above[0], at[1] - above[1], at[2] - above[2], 0};
            rig->m_ID[node] = kFirstBoneID + uint32_t(bone);
            human.m_HumanBoneIndex[bone] = node;
            human.m_HumanBoneMass[bone] = 0.04f;
        }
        rig->m_ID[0] = kRootID;
        human.m_Skeleton.Set(rig);
        human.m_SkeletonPose.Set(rest);
    }
    xform& Local(int bone) { return local->m_X[uint32_t(human.m_HumanBoneIndex[bone])]; }
    xform& Global(int bone) { return global->m_X[uint32_t(human.m_HumanBoneIndex[bone])]; }
    float4 MusclesOf(int bone) { return RotationToMuscle(*rig, *local, human.m_HumanBoneIndex[bone]); }
    // The local pose from the rest pose with the pose's muscles applied, and its global pose.
    void Apply(const HumanPose& pose)
    {
        skeleton::SkeletonPoseCopy(*rest, *local);
        HumanApplyMuscles(human, pose, *local);
        skeleton::SkeletonPoseComputeGlobal(*rig, *local, *global);
    }
};
}
