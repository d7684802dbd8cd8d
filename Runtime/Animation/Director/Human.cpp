#include "Runtime/Animation/Director/Human.h"

#include <algorithm>

namespace kinetra::human
{
namespace
{
// Relative masses by bone number; stored divided by their sum.
constexpr float kRelativeBoneMass[kHumanBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 12.0f,
                                                      12.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f, 1.5f,
                                                      0.5f,  0.5f,  0.2f,  0.2f, 0.0f, 0.0f, 0.0f};
}

const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",     "RightFoot",
    "Spine",         "Chest",         "UpperChest",    "Neck",         "Head",          "LeftShoulder", "RightShoulder",
    "LeftUpperArm",  "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",     "RightHand",    "LeftToes",
    "RightToes",     "LeftEye",       "RightEye",      "Jaw"};

Hand::Hand()
{
    std::fill(std::begin(m_HandBoneIndex), std::end(m_HandBoneIndex), -1);
}

Human::Human()
{
    std::fill(std::begin(m_HumanBoneIndex), std::end(m_HumanBoneIndex), -1);
    std::fill(std::begin(m_ColliderIndex), std::end(m_ColliderIndex), -1);
    float total = 0.0f;
    for (float mass : kRelativeBoneMass)
        total += mass;
    for (int i = 0; i < kHumanBoneCount; ++i)
        m_HumanBoneMass[i] = kRelativeBoneMass[i] / total;
}

void InsertUpperChestBone(int32_t (&humanBoneIndex)[kHumanBoneCount])
{
    for (int i = kHumanBoneCount - 1; i > kUpperChestBone; --i)
        humanBoneIndex[i] = humanBoneIndex[i - 1];
    humanBoneIndex[kUpperChestBone] = -1;
}
}
