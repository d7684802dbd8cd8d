#pragma once

// The human description of a humanoid rig: its own skeleton and reference
// pose, the node of that skeleton that plays each of the 25 human bones, two
// hands of 15 finger bones, handles, limb colliders, per-bone masses and the
// tuning of twist, stretch and feet spacing. Held by the avatar constant.

#include <cstdint>

#include "Runtime/Animation/Director/Skeleton.h"

namespace kinetra::human
{
inline constexpr int kHumanBoneCount = 25;
inline constexpr int kHandBoneCount = 15;
inline constexpr int16_t kHumanVersion = 2;
// The bone added by version 2; earlier tables stop before it.
inline constexpr int kUpperChestBone = 9;

inline constexpr int kBodyMuscleNameCount = 55;
inline constexpr int kTranslationDoFBoneCount = 21;

// The runtime's names of the human bones, by bone number.
extern const char* const kHumanBoneNames[kHumanBoneCount];
// The body muscles' names, by muscle number.
extern const char* const kHumanMuscleNames[kBodyMuscleNameCount];
// The human bone that translation degree of freedom k moves; -1 past the last.
int32_t TDoFBoneIndex(int32_t k);

// Bone h is finger h / 3 (thumb, index, middle, ring, little), phalanx h mod 3 (proximal, intermediate, distal).
struct Hand
{
    int32_t m_HandBoneIndex[kHandBoneCount];

    Hand();
    static const char* GetTypeString() { return "Hand"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(m_HandBoneIndex, "m_HandBoneIndex", transfer);
    }
};

struct alignas(16) Handle
{
    math::xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static constexpr uint64_t kMinimumStoredSize = 48;
    static const char* GetTypeString() { return "Handle"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

// A limb collider of the human description.
struct alignas(16) Collider
{
    math::xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static constexpr uint64_t kMinimumStoredSize = 72;
    static const char* GetTypeString() { return "Collider"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

struct alignas(16) Human
{
    math::xform m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    // Per human bone: its node in m_Skeleton, -1 when unmapped.
    int32_t m_HumanBoneIndex[kHumanBoneCount];
    // Fractions of the whole body's mass.
    float m_HumanBoneMass[kHumanBoneCount];
    int32_t m_ColliderIndex[kHumanBoneCount];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    Human();
    static const char* GetTypeString() { return "Human"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Version 1 tables stopped before the upper chest: entries 9 to 23 move to 10 to 24, entry 9 becomes -1.
void InsertUpperChestBone(int32_t (&humanBoneIndex)[kHumanBoneCount]);

template<typename TransferFunction>
void Human::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kHumanVersion);
    transfer.Transfer(m_RootX, "m_RootX");
    TransferOffsetPtr(m_Skeleton, "m_Skeleton", transfer);
    TransferOffsetPtr(m_SkeletonPose, "m_SkeletonPose", transfer);
    TransferOffsetPtr(m_LeftHand, "m_LeftHand", transfer);
    TransferOffsetPtr(m_RightHand, "m_RightHand", transfer);
    TransferBlobArray(m_HandlesCount, m_Handles, "m_Handles", transfer);
    TransferBlobArray(m_ColliderCount, m_ColliderArray, "m_ColliderArray", transfer);
    size_t storedBones = kHumanBoneCount;
    const bool bonesFound = TransferStaticArray(m_HumanBoneIndex, "m_HumanBoneIndex", transfer, &storedBones);
    TransferStaticArray(m_HumanBoneMass, "m_HumanBoneMass", transfer);
    TransferStaticArray(m_ColliderIndex, "m_ColliderIndex", transfer);
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    transfer.Transfer(m_HasTDoF, "m_HasTDoF", kAlignBytesFlag);
    if constexpr (requires { transfer.IsVersionAtMost(1); })
    {
        if (bonesFound && storedBones < size_t(kHumanBoneCount) && transfer.IsVersionAtMost(1))
            InsertUpperChestBone(m_HumanBoneIndex);
    }
}
}
