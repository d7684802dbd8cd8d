#pragma once

// The human pose record as a clip's muscle constant holds it: the body root,
// the look-at, four limb goals, two hands, 55 body muscles and 21
// translation degrees of freedom. A new pose has every xform at identity and
// everything else 0.

#include <cstdint>

#include "Runtime/Animation/Director/KinetraMath.h"
#include "Runtime/Animation/Director/OffsetPtr.h"

namespace kinetra::human
{
inline constexpr int kGoalCount = 4;
inline constexpr int kBodyMuscleCount = 55;
inline constexpr int kTranslationDoFCount = 21;
inline constexpr int kHandMuscleCount = 20;
inline constexpr int16_t kHumanPoseVersion = 2;

// One bit per element of the human pose: 0 the root, 1 to 55 the body
// muscles, 56 to 59 the goals, 60 and 61 the hands, 62 to 82 the translation
// degrees of freedom; bit n is in word n / 32 at position n mod 32.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    static constexpr uint64_t kMinimumStoredSize = 12;
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
        transfer.Transfer(word2, "word2");
    }
};

struct HumanGoal
{
    math::xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::float3 m_HintT;
    float m_HintWeightT = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }
};

struct HandPose
{
    math::xform m_GrabX;
    float m_DoFArray[kHandMuscleCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        TransferStaticArray(m_DoFArray, "m_DoFArray", transfer);
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};

struct HumanPose
{
    math::xform m_RootX;
    math::float3 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kBodyMuscleCount] = {};
    math::float3 m_TDoFArray[kTranslationDoFCount];

    static const char* GetTypeString() { return "HumanPose"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Version 1 stored fewer translation degrees of freedom, in other places.
void UpgradeTranslationDoFs(math::float3 (&tDoFs)[kTranslationDoFCount], int storedCount);

template<typename TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kHumanPoseVersion);
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
    TransferStaticArray(m_GoalArray, "m_GoalArray", transfer);
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    TransferStaticArray(m_DoFArray, "m_DoFArray", transfer);
    if constexpr (requires { transfer.IsVersionAtMost(1); })
    {
        if (transfer.IsVersionAtMost(1))
        {
            size_t storedCount = 0;
            if (TransferStaticArray(m_TDoFArray, "m_TDoFArray", transfer, &storedCount) && storedCount <= 20)
                UpgradeTranslationDoFs(m_TDoFArray, int(storedCount));
            return;
        }
    }
    TransferStaticArray(m_TDoFArray, "m_TDoFArray", transfer);
}
}
