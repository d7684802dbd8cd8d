/*
 * Works between a rig's poses and the human description in two directions. From a global pose it
 * derives the body's mass centre and rotation and the hint positions of the limb goals; into a
 * local pose it feeds the muscle values of a human pose, bone by bone and finger by finger. Bones
 * are found through m_HumanBoneIndex, where -1 marks one the rig lacks. HumanApplyMuscles skips
 * such bones, so HumanFoldMissingMuscles has to run before it if their values are to count. No
 * state is kept between calls.
 */
#include "Runtime/Animation/Director/HumanBody.h"

#include <cmath>

#include "Runtime/Animation/Director/FingerNames.h"
#include "Runtime/Animation/Director/MuscleRotation.h"

namespace kinetra::human
{
namespace
{
using math::float3;
using math::float4;
using math::NormalizeQuaternion;
using math::QuaternionMultiply;
using math::Rotate;

constexpr float kThird = 0.33333334f;
constexpr float kHalfSqrt2 = 0.70710700750f;

// The vector must have a length above 0, as the division is not guarded.
float3 NormalizeVector(const float3& v)
{
    return Times(v, 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

// The rotation whose x, y and z axes are the three columns.
float4 QuaternionFromAxes(const float3& x, const float3& y, const float3& z)
{
    // For a rotation the trace is 4w² - 1, so a positive one means |w| is above 0.5 and safe to
    // divide by. In each branch s is four times the component found from the diagonal: the
    // identity has trace 3, s = 4 and w = 1.
    const float trace = x.x + y.y + z.z;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    }
    // Here w may be 0, so the largest diagonal entry picks the component to divide by. A half turn
    // about x has the diagonal 1, -1, -1, which gives s = 4 and x = 1.
    if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        return {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        return {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
    return {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
}

// Node positions of a global pose by human bone.
struct BonePositions
{
    // References only, so a BonePositions must not outlive the human and the pose it was made
    // from.
    const Human& human;
    const skeleton::SkeletonPose& pose;

    // Tests the mapping alone; X also checks the node against the size of the pose.
    bool Has(int bone) const { return human.m_HumanBoneIndex[bone] != -1; }
    // A bone the rig lacks sits at the origin rather than reading outside the pose.
    float3 X(int bone) const
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0 || uint32_t(node) >= pose.m_XCount)
            return float3{};
        const float3& t = pose.m_X[uint32_t(node)].t;
        return {t.x, t.y, t.z, 0.0f};
    }
    float3 Mid(int a, int b) const { return Times(Add(X(a), X(b)), 0.5f); }
};

// Leaves the source value as it is; the caller clears it.
void AddMuscles(float* muscles, int to, int from, float share)
{
    muscles[to] += share * muscles[from];
}
}

// Estimates where a bone's mass sits from joint positions, mostly halfway to the next joint. The
// pose must be global, since positions of different nodes are averaged.
float3 HumanBodyMassPoint(const Human& human, const skeleton::SkeletonPose& globalPose, int bone)
{
    const BonePositions b{human, globalPose};
    switch (bone)
    {
        case kHips: return Times(Add(Add(b.X(kLeftUpperLeg), b.X(kRightUpperLeg)), b.X(kSpine)), kThird);
        case kLeftUpperLeg: return b.Mid(kLeftUpperLeg, kLeftLowerLeg);
        case kRightUpperLeg: return b.Mid(kRightUpperLeg, kRightLowerLeg);
        case kLeftLowerLeg: return b.Mid(kLeftLowerLeg, kLeftFoot);
        case kRightLowerLeg: return b.Mid(kRightLowerLeg, kRightFoot);
        case kSpine:
            if (b.Has(kChest))
                return b.Mid(kSpine, kChest);
            // The weights 0.1, 0.45 and 0.45 add up to 1: with the spine at height 1.0 and both
            // upper arms at 1.4 the point lies at 1.36.
            return Add(Times(b.X(kSpine), 0.1f), Times(Add(b.X(kLeftUpperArm), b.X(kRightUpperArm)), 0.45f));
        case kChest:
            if (b.Has(kUpperChest))
                return b.Mid(kChest, kUpperChest);
            // A chest without an upper chest is the top of the trunk and shares its formula; bone
            // still selects the chest's own position.
            [[fallthrough]];
        case kUpperChest:
            // Neck and shoulders are used only when all three are mapped, as a missing one would
            // count as the origin and drag the mean there.
            if (b.Has(kNeck) && b.Has(kLeftShoulder) && b.Has(kRightShoulder))
                return Times(Add(Add(b.X(bone), b.X(kNeck)), Add(b.X(kLeftShoulder), b.X(kRightShoulder))), 0.25f);
            return Times(Add(Add(b.X(bone), b.X(kLeftUpperArm)), b.X(kRightUpperArm)), kThird);
        case kNeck: return b.Mid(kNeck, kHead);
        case kLeftShoulder: return b.Mid(kLeftShoulder, kLeftUpperArm);
        case kRightShoulder: return b.Mid(kRightShoulder, kRightUpperArm);
        case kLeftUpperArm: return b.Mid(kLeftUpperArm, kLeftLowerArm);
        case kRightUpperArm: return b.Mid(kRightUpperArm, kRightLowerArm);
        case kLeftLowerArm: return b.Mid(kLeftLowerArm, kLeftHand);
        case kRightLowerArm: return b.Mid(kRightLowerArm, kRightHand);
        // Head, hands, feet, toes, eyes and jaw take the position of their own node.
        default: return b.X(bone);
    }
}

float4 HumanBodyRotation(const Human& human, const skeleton::SkeletonPose& globalPose)
{
    const BonePositions b{human, globalPose};
    // Up runs from the middle of the upper legs to the middle of the upper arms; right adds the
    // left-to-right lines of both pairs. The two must not be parallel, or there is no forward
    // axis.
    const float3 up = NormalizeVector(Subtract(b.Mid(kLeftUpperArm, kRightUpperArm), b.Mid(kLeftUpperLeg, kRightUpperLeg)));
    float3 right = NormalizeVector(Add(Subtract(b.X(kRightUpperLeg), b.X(kLeftUpperLeg)),
                                       Subtract(b.X(kRightUpperArm), b.X(kLeftUpperArm))));
    const float3 forward = NormalizeVector(Cross(right, up));
    // The measured right need not be perpendicular to up, so it is rebuilt from the other two
    // axes; QuaternionFromAxes needs an orthonormal set.
    right = Cross(up, forward);
    const float4 body = QuaternionFromAxes(right, up, forward);
    // Multiplying by the conjugate takes the root rotation out: when the axes give just m_RootX.q,
    // the result is the identity.
    const float4& root = human.m_RootX.q;
    return NormalizeQuaternion(QuaternionMultiply(body, float4{-root.x, -root.y, -root.z, root.w}));
}

math::xform HumanBodyX(const Human& human, const skeleton::SkeletonPose& globalPose)
{
    float3 sum{};
    float mass = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (human.m_HumanBoneIndex[bone] == -1)
            continue;
        sum = Add(sum, Times(HumanBodyMassPoint(human, globalPose, bone), human.m_HumanBoneMass[bone]));
        mass += human.m_HumanBoneMass[bone];
    }
    math::xform body;
    // Divides by the mass of the mapped bones, not by 1. With the default masses and no upper
    // chest that is about 0.855, and leaving it out would pull the centre towards the origin. At
    // least one mapped bone must have mass.
    body.t = Times(sum, 1.0f / mass);
    body.q = HumanBodyRotation(human, globalPose);
    body.s = {1.0f, 1.0f, 1.0f, 1.0f};
    return body;
}

// Changes the pose in place: the muscles of a missing bone are added to a neighbour's and then
// cleared, so a repeated call adds nothing more. The sums are not clamped.
void HumanFoldMissingMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray;
    auto missing = [&human](int bone) { return human.m_HumanBoneIndex[bone] == -1; };
    auto fold = [m](int to, int from, float share) {
        for (int k = 0; k < 3; ++k)
        {
            AddMuscles(m, to + k, from + k, share);
            m[from + k] = 0.0f;
        }
    };
    if (missing(kNeck))
        fold(12, 9, 1.0f);
    // Must come before the chest step so that values can pass through both. With chest and upper
    // chest missing, 0.4 in muscle 6 becomes 0.2 in muscle 3 and ends as 0.2 in muscle 0.
    if (missing(kUpperChest))
        fold(3, 6, 0.5f);
    if (missing(kChest))
        fold(0, 3, 1.0f);
    if (missing(kLeftShoulder))
    {
        // Shoulder down-up and front-back go to the same movements of the arm at a reduced share:
        // 0.5 in muscle 37 adds 0.075 to muscle 39. The arm's twist, 41, is not touched.
        AddMuscles(m, 39, 37, 0.15f);
        AddMuscles(m, 40, 38, 0.28125f);
        m[37] = m[38] = 0.0f;
    }
    if (missing(kRightShoulder))
    {
        AddMuscles(m, 48, 46, 0.15f);
        AddMuscles(m, 49, 47, 0.28125f);
        m[46] = m[47] = 0.0f;
    }
}

// Goals 0 to 3 are left foot, right foot, left hand and right hand. A hand's hint is the position
// of the lower arm node; a foot's is the lower leg node moved along an axis of the foot.
float3 GoalHintPosition(const Human& human, const skeleton::SkeletonPose& globalPose, int goal)
{
    static constexpr int kMiddle[4] = {kLeftLowerLeg, kRightLowerLeg, kLeftLowerArm, kRightLowerArm};
    static constexpr int kEnd[4] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
    const BonePositions b{human, globalPose};
    const float3 middle = b.X(kMiddle[goal]);
    if (goal >= 2)
        return middle;
    // Both rotations start as the identity, so an unmapped foot or a node without axes still gives
    // a result.
    float4 postQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 footQ = postQ;
    const int32_t node = human.m_HumanBoneIndex[kEnd[goal]];
    if (node >= 0 && uint32_t(node) < globalPose.m_XCount)
    {
        footQ = globalPose.m_X[uint32_t(node)].q;
        const skeleton::Skeleton* rig = human.m_Skeleton.Get();
        if (rig != nullptr && uint32_t(node) < rig->m_NodeCount)
        {
            const int32_t axes = rig->m_Node[uint32_t(node)].m_AxesId;
            if (axes >= 0 && uint32_t(axes) < rig->m_AxesCount)
                postQ = rig->m_AxesArray[uint32_t(axes)].m_PostQ;
        }
    }
    const float4 m = NormalizeQuaternion(QuaternionMultiply(footQ, postQ));
    const float3 along = Rotate(m, float3{0.0f, 1.0f, 0.0f, 0.0f});
    // The shift grows with the body: at scale 1 it is 0.25 against the turned y axis.
    return Subtract(middle, Times(along, 0.25f * human.m_Scale));
}

// Both feet share one rotation, and any goal other than 0 to 2 gets that of the right hand. The
// constants are unit quaternions.
float4 GoalAxisRotation(int goal)
{
    switch (goal)
    {
        case 0:
        case 1: return {0.5f, -0.5f, 0.5f, 0.5f};
        case 2: return {kHalfSqrt2, 0.0f, kHalfSqrt2, 0.0f};
        default: return {0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2};
    }
}

void HandPoseToSkeletonPose(const Hand& hand, const skeleton::Skeleton& skeleton, const HandPose& handPose,
                            skeleton::SkeletonPose& pose)
{
    // Per phalanx the finger muscle of its stretch; the spread moves the proximal phalanx only.
    static constexpr int kStretchMuscle[kPhalangeCount] = {kFingerFirstStretch, kFingerSecondStretch, kFingerThirdStretch};
    for (int finger = 0; finger < kFingerCount; ++finger)
        for (int phalanx = 0; phalanx < kPhalangeCount; ++phalanx)
        {
            // Bones go by three per finger and muscles by four: finger 1, phalanx 2 is hand bone 5
            // and reads muscle 4 + 3 = 7.
            const int32_t node = hand.m_HandBoneIndex[kPhalangeCount * finger + phalanx];
            if (node < 0 || uint32_t(node) >= pose.m_XCount)
                continue;
            const float* muscles = handPose.m_DoFArray + kFingerMuscleCount * finger;
            const float4 values{0.0f, phalanx == 0 ? muscles[kFingerSpread] : 0.0f, muscles[kStretchMuscle[phalanx]], 0.0f};
            MuscleToRotation(skeleton, pose, values, node);
        }
}

void HumanApplyMuscles(const Human& human, const HumanPose& humanPose, skeleton::SkeletonPose& localPose)
{
    // The muscles driving each bone's x, y and z axes; -1 where the axis has none.
    static constexpr int kBoneMuscles[kHumanBoneCount][3] = {
        {-1, -1, -1}, {23, 22, 21}, {31, 30, 29}, {25, -1, 24}, {33, -1, 32}, {-1, 27, 26}, {-1, 35, 34},
        {2, 1, 0},    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {14, 13, 12}, {-1, 38, 37}, {-1, 47, 46},
        {41, 40, 39}, {50, 49, 48}, {43, -1, 42}, {52, -1, 51}, {-1, 45, 44}, {-1, 54, 53}, {-1, -1, 28},
        {-1, -1, 36}, {-1, 16, 15}, {-1, 18, 17}, {-1, 20, 19}};
    const skeleton::Skeleton* rig = human.m_Skeleton.Get();
    if (rig == nullptr)
        return;
    auto muscle = [&humanPose](int index) { return index < 0 ? 0.0f : humanPose.m_DoFArray[index]; };
    // Starts at 1 because the hips have no muscles.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0 || uint32_t(node) >= localPose.m_XCount)
            continue;
        const int* axes = kBoneMuscles[bone];
        // Left lower leg, bone 3, takes its twist, muscle 25, on x, nothing on y and its stretch,
        // muscle 24, on z.
        MuscleToRotation(*rig, localPose, float4{muscle(axes[0]), muscle(axes[1]), muscle(axes[2]), 0.0f}, node);
    }
    // The flag and the pointer must both be set, as either can be without the other.
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandPoseToSkeletonPose(*human.m_LeftHand, *rig, humanPose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandPoseToSkeletonPose(*human.m_RightHand, *rig, humanPose.m_RightHandPose, localPose);
}
}
