/*
 * Holds the tables indexed by human bone, body muscle and translation degree of freedom, and sets
 * the defaults of a human description. The orders are shared with the code that indexes these
 * tables, so an entry can't move alone. A new Hand or Human has no bone mapped until its tables
 * are filled.
 */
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

// Numbers 0 to 20 are trunk, head, eyes and jaw, then come 8 per leg (21 and 29) and 9 per arm (37
// and 46), 55 in all. HumanApplyMuscles uses the same numbers.
const char* const kHumanMuscleNames[kBodyMuscleNameCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right",
    "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back",
    "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back",
    "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up",
    "Right Hand In-Out"};

// Runs up the trunk, then down each leg and each arm, left before right: k = 5 gives bone 1,
// LeftUpperLeg. Hips, eyes and jaw have no entry.
int32_t TDoFBoneIndex(int32_t k)
{
    constexpr int32_t kBones[kTranslationDoFBoneCount] = {7, 8, 9, 10, 11, 1, 3, 5, 20, 2, 4,
                                                          6, 21, 12, 14, 16, 18, 13, 15, 17, 19};
    return k >= 0 && k < kTranslationDoFBoneCount ? kBones[k] : -1;
}

Hand::Hand()
{
    // 0 is a valid node number, so unmapped has to be -1.
    std::fill(std::begin(m_HandBoneIndex), std::end(m_HandBoneIndex), -1);
}

Human::Human()
{
    std::fill(std::begin(m_HumanBoneIndex), std::end(m_HumanBoneIndex), -1);
    std::fill(std::begin(m_ColliderIndex), std::end(m_ColliderIndex), -1);
    // The relative masses add up to 82.5, so the hips get 12 / 82.5, about 0.145, and all entries
    // together 1.
    float total = 0.0f;
    for (float mass : kRelativeBoneMass)
        total += mass;
    for (int i = 0; i < kHumanBoneCount; ++i)
        m_HumanBoneMass[i] = kRelativeBoneMass[i] / total;
}

void InsertUpperChestBone(int32_t (&humanBoneIndex)[kHumanBoneCount])
{
    // Runs from the top down so that each entry is read before it is overwritten; upwards, entry 9
    // would be copied into all the later ones. A second call would shift the table again, so call
    // it once per old table.
    for (int i = kHumanBoneCount - 1; i > kUpperChestBone; --i)
        humanBoneIndex[i] = humanBoneIndex[i - 1];
    humanBoneIndex[kUpperChestBone] = -1;
}
}
