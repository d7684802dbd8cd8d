/*
 * Arithmetic on whole human poses: reset, copy, mask, add, subtract, scale, mirror and blend. Most
 * operations are small functions handed to two walkers, one over the root and goal transforms and
 * one over the float channels, which pass each element along with its mask bit. A weighted blend
 * runs HumanPoseClearForBlend, then HumanPoseBlendAccumulate for each pose, then
 * HumanPoseBlendEnd. The look-at, the goals' weights and hints and the hands' grab fields are not
 * visited and keep the destination's values.
 */
#include "Runtime/Animation/Director/HumanPoseOperations.h"

#include <cmath>
#include <utility>

#include "Runtime/Animation/Director/Human.h"

namespace kinetra::human
{
namespace
{
using math::float3;
using math::float4;
using math::xform;

constexpr float4 kIdentityRotation{0.0f, 0.0f, 0.0f, 1.0f};

// Normalised; a zero quaternion stays zero.
float4 NormalizedOrZero(const float4& q)
{
    const float length = std::sqrt(math::Dot(q, q));
    if (length == 0.0f)
        return q;
    const float inverse = 1.0f / length;
    return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

// Weight 0 removes the turn and 1 keeps it, but the angle is not linear between: 120 degrees at
// weight 0.5 becomes about 82.
float4 Fraction(const float4& q, float weight)
{
    return NormalizedOrZero({weight * q.x, weight * q.y, weight * q.z, q.w});
}

float3 PoseVector(float x, float y, float z)
{
    return {x, y, z, 0.0f};
}

void ForEachTransform(HumanPose& pose, auto&& apply)
{
    apply(pose.m_RootX, kMaskRootBit);
    for (int g = 0; g < kGoalCount; ++g)
        apply(pose.m_GoalArray[g].m_X, kMaskFirstGoalBit + g);
}

// The muscle-like channels of a pose (body and hand muscles, translation DoFs), each with its mask bit.
template<typename Pose, typename Apply>
void ForEachChannel(Pose& pose, Apply&& apply)
{
    for (int i = 0; i < kBodyMuscleCount; ++i)
        apply(pose.m_DoFArray[i], kMaskFirstMuscleBit + i);
    // All 20 muscles of a hand share one mask bit, so a hand is masked as a whole.
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        apply(pose.m_LeftHandPose.m_DoFArray[i], kMaskLeftHandBit);
        apply(pose.m_RightHandPose.m_DoFArray[i], kMaskRightHandBit);
    }
    // Likewise x, y and z share the bit of their translation.
    for (int k = 0; k < kTranslationDoFCount; ++k)
    {
        auto& t = pose.m_TDoFArray[k];
        apply(t.x, kMaskFirstTDoFBit + k);
        apply(t.y, kMaskFirstTDoFBit + k);
        apply(t.z, kMaskFirstTDoFBit + k);
    }
}

// The same channels of two poses side by side.
void ForEachChannelPair(HumanPose& a, const HumanPose& b, auto&& apply)
{
    // The first walk notes the address of each of b's channels, 55 + 2 * 20 + 3 * 21 = 158 of
    // them, and the second reads them back in step with a. A channel added to ForEachChannel needs
    // room here too.
    const float* source[3 * kTranslationDoFCount + kBodyMuscleCount + 2 * kHandMuscleCount];
    int n = 0;
    ForEachChannel(b, [&](const float& value, int) { source[n++] = &value; });
    n = 0;
    ForEachChannel(a, [&](float& value, int bit) { apply(value, *source[n++], bit); });
}

void ForEachTransformPair(HumanPose& a, const HumanPose& b, auto&& apply)
{
    apply(a.m_RootX, b.m_RootX, kMaskRootBit);
    for (int g = 0; g < kGoalCount; ++g)
        apply(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, kMaskFirstGoalBit + g);
}

// Rotation is the only thing the two resets differ in: identity for a usable pose, zero for a sum
// about to be accumulated.
void ResetKeepingRest(HumanPose& pose, const float4& rotation)
{
    ForEachTransform(pose, [&](xform& x, int) {
        x = xform();
        x.q = rotation;
    });
    ForEachChannel(pose, [](float& value, int) { value = 0.0f; });
    // The channel walk visits only x, y and z, so the fourth lane is cleared separately.
    for (float3& t : pose.m_TDoFArray)
        t.unused = 0.0f;
}

// Reflection across the plane x = 0.
float3 Mirrored(const float3& t)
{
    return {-t.x, t.y, t.z, 0.0f};
}

// The same reflection for a rotation: a turn about x survives, turns about y and z reverse, so 30
// degrees about y becomes -30.
float4 MirroredRotation(const float4& q)
{
    return {q.x, -q.y, -q.z, q.w};
}

// The two ranges must not overlap and must both lie inside the array.
template<typename T, int N>
void SwapRanges(T (&values)[N], int first, int second, int count)
{
    for (int i = 0; i < count; ++i)
        std::swap(values[first + i], values[second + i]);
}
}

const char* HumanBoneName(int index)
{
    return kHumanBoneNames[index];
}

const char* HumanMuscleName(int index)
{
    return kHumanMuscleNames[index];
}

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = 0xFFFFFFFFu;
    // Bits 64 to 82 are the 19 low bits of the last word.
    mask.word2 = 0x7FFFFu;
    return mask;
}

// bit must be from 0 to 95. Bit 69, for example, is position 5 of word2.
bool HumanPoseMaskTest(const HumanPoseMask& mask, int bit)
{
    const uint32_t words[3] = {mask.word0, mask.word1, mask.word2};
    return (words[bit / 32] >> (bit % 32) & 1u) != 0;
}

void HumanPoseMaskSet(HumanPoseMask& mask, int bit, bool value)
{
    uint32_t* words[3] = {&mask.word0, &mask.word1, &mask.word2};
    const uint32_t flag = 1u << (bit % 32);
    *words[bit / 32] = value ? (*words[bit / 32] | flag) : (*words[bit / 32] & ~flag);
}

void HandPoseCopyMuscles(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < kHandMuscleCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

void HumanPoseReset(HumanPose& pose)
{
    ResetKeepingRest(pose, kIdentityRotation);
}

// Zero rotations let HumanPoseBlendAccumulate start from nothing; an identity here would pull each
// blended rotation toward no turn.
void HumanPoseClearForBlend(HumanPose& pose)
{
    ResetKeepingRest(pose, float4{0.0f, 0.0f, 0.0f, 0.0f});
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool keepRootAndGoals)
{
    if (!keepRootAndGoals)
        ForEachTransformPair(destination, source, [](xform& d, const xform& s, int) { d = s; });
    ForEachChannelPair(destination, source, [](float& d, float s, int) { d = s; });
}

// Elements whose bit is clear are reset in the destination, not kept as HumanPoseBlendMasked keeps
// them.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    const HumanPoseMask full = FullHumanPoseMask();
    if (mask.word0 == full.word0 && mask.word1 == full.word1 && mask.word2 == full.word2)
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    ForEachTransformPair(destination, source, [&](xform& d, const xform& s, int bit) {
        d = HumanPoseMaskTest(mask, bit) ? s : xform();
    });
    ForEachChannelPair(destination, source,
                       [&](float& d, float s, int bit) { d = HumanPoseMaskTest(mask, bit) ? s : 0.0f; });
}

void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachTransform(pose, [&](xform& x, int bit) {
        if (!HumanPoseMaskTest(mask, bit))
            x = xform();
    });
    ForEachChannel(pose, [&](float& value, int bit) {
        if (!HumanPoseMaskTest(mask, bit))
            value = 0.0f;
    });
}

// Composes the transforms as parent a and child b, so the order of a and b matters. Working on a
// copy lets destination be the same object as a or b.
void HumanPoseAdd(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    HumanPose result = a;
    ForEachTransformPair(result, b, [](xform& x, const xform& other, int) {
        // Uses a's rotation, so it must run before x.q is replaced below.
        const float3 moved = math::Rotate(x.q, PoseVector(x.s.x * other.t.x, x.s.y * other.t.y, x.s.z * other.t.z));
        x.t = PoseVector(x.t.x + moved.x, x.t.y + moved.y, x.t.z + moved.z);
        x.q = math::QuaternionMultiply(x.q, other.q);
        x.s = {x.s.x * other.s.x, x.s.y * other.s.y, x.s.z * other.s.z, x.s.unused * other.s.unused};
    });
    ForEachChannelPair(result, b, [](float& d, float s, int) { d += s; });
    HumanPoseCopy(destination, result, false);
}

// The inverse of HumanPoseAdd at unit scale: adding the result to b, with b as the first operand,
// gives a back. The difference is therefore expressed in b's frame, and scale is not carried.
void HumanPoseSub(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    HumanPose result = a;
    ForEachTransformPair(result, b, [](xform& x, const xform& other, int) {
        const float4 back = math::Conjugate(other.q);
        x.t = math::Rotate(back, PoseVector(x.t.x - other.t.x, x.t.y - other.t.y, x.t.z - other.t.z));
        x.q = math::QuaternionMultiply(back, x.q);
        x.s = {1.0f, 1.0f, 1.0f, 1.0f};
    });
    ForEachChannelPair(result, b, [](float& d, float s, int) { d -= s; });
    HumanPoseCopy(destination, result, false);
}

void HumanPoseWeight(HumanPose& destination, const HumanPose& source, float weight)
{
    HumanPoseCopy(destination, source, false);
    ForEachTransform(destination, [weight](xform& x, int) {
        x.t = PoseVector(weight * x.t.x, weight * x.t.y, weight * x.t.z);
        x.q = Fraction(x.q, weight);
        x.s = {1.0f, 1.0f, 1.0f, 1.0f};
    });
    ForEachChannel(destination, [weight](float& value, int) { value *= weight; });
}

// Muscles 0 to 20 stay in place and only change sign; 21 to 36 and 37 to 54 trade places in blocks
// of 8 and 9, which accounts for all 55.
void HumanPoseMirror(HumanPose& pose)
{
    static constexpr float kSpineAndHeadSigns[21] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1,
                                                     -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 21; ++i)
        pose.m_DoFArray[i] *= kSpineAndHeadSigns[i];
    SwapRanges(pose.m_DoFArray, 37, 46, 9);
    SwapRanges(pose.m_DoFArray, 21, 29, 8);

    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = Mirrored(x.t);
        // A half turn, about y for feet and about z for hands, applied after the reflection.
        // Mirroring twice cancels it, because the reflected half turn is its own inverse's
        // partner: -y times y is the identity.
        const float4 turn = g < 2 ? float4{0.0f, 1.0f, 0.0f, 0.0f} : float4{0.0f, 0.0f, 1.0f, 0.0f};
        x.q = NormalizedOrZero(math::QuaternionMultiply(MirroredRotation(x.q), turn));
    }
    pose.m_RootX.t = Mirrored(pose.m_RootX.t);
    pose.m_RootX.q = MirroredRotation(pose.m_RootX.q);

    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
    for (float3& t : pose.m_TDoFArray)
        t = Mirrored(t);
    // Translations 5 to 8 trade with 9 to 12 and 13 to 16 with 17 to 20; 0 to 4 are only
    // reflected.
    SwapRanges(pose.m_TDoFArray, 13, 17, 4);
    SwapRanges(pose.m_TDoFArray, 5, 9, 4);
}

void HumanPoseBlendAccumulate(HumanPose& sum, const HumanPose& pose, float weight)
{
    ForEachTransformPair(sum, pose, [weight](xform& s, const xform& x, int) {
        s.t = PoseVector(s.t.x + weight * x.t.x, s.t.y + weight * x.t.y, s.t.z + weight * x.t.z);
        // Adds the pose's rotation with the sign nearer the sum, since q and -q mean the same turn
        // and would otherwise cancel. Against the initial zero sum the dot product is 0 and the
        // weight stays positive.
        const float sign = math::Dot(x.q, s.q) < 0.0f ? -weight : weight;
        s.q = {s.q.x + sign * x.q.x, s.q.y + sign * x.q.y, s.q.z + sign * x.q.z, s.q.w + sign * x.q.w};
    });
    ForEachChannelPair(sum, pose, [weight](float& d, float s, int) { d += weight * s; });
}

void HumanPoseBlendEnd(HumanPose& sum, float totalWeight)
{
    // Weight short of 1 is filled with the identity rotation. One pose turned 90 degrees at weight
    // 0.5 sums to 0.354 and w 0.354; adding 0.5 to w gives 0.854, a turn of 45 degrees.
    // Translations and channels are not divided by the total, so they fall toward 0 in the same
    // way.
    const float missing = std::fmin(std::fmax(1.0f - totalWeight, 0.0f), 1.0f);
    ForEachTransform(sum, [missing](xform& x, int) {
        x.q.w += missing;
        x.q = NormalizedOrZero(x.q);
    });
}

void HumanPoseBlendMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight)
{
    if (weight <= 0.0f)
        return;
    // At full weight the values are copied outright, so no rounding or renormalising touches them.
    if (weight >= 1.0f)
    {
        ForEachTransformPair(pose, other, [&](xform& d, const xform& s, int bit) {
            if (HumanPoseMaskTest(mask, bit))
                d = s;
        });
        ForEachChannelPair(pose, other, [&](float& d, float s, int bit) {
            if (HumanPoseMaskTest(mask, bit))
                d = s;
        });
        return;
    }
    const float keep = 1.0f - weight;
    ForEachTransformPair(pose, other, [&](xform& d, const xform& s, int bit) {
        if (!HumanPoseMaskTest(mask, bit))
            return;
        d.t = PoseVector(keep * d.t.x + weight * s.t.x, keep * d.t.y + weight * s.t.y, keep * d.t.z + weight * s.t.z);
        d.s = {keep * d.s.x + weight * s.s.x, keep * d.s.y + weight * s.s.y, keep * d.s.z + weight * s.s.z,
               keep * d.s.unused + weight * s.s.unused};
        // Picks the nearer of s.q and -s.q so that the blend takes the shorter way.
        const float sign = math::Dot(s.q, d.q) < 0.0f ? -1.0f : 1.0f;
        d.q = NormalizedOrZero({d.q.x + weight * (sign * s.q.x - d.q.x), d.q.y + weight * (sign * s.q.y - d.q.y),
                                d.q.z + weight * (sign * s.q.z - d.q.z), d.q.w + weight * (sign * s.q.w - d.q.w)});
    });
    ForEachChannelPair(pose, other, [&](float& d, float s, int bit) {
        if (HumanPoseMaskTest(mask, bit))
            d = keep * d + weight * s;
    });
}

// Layers other on top of pose, in pose's own frame, with the offset scaled and turned by the
// transform beneath it. Scale is left alone, and the weight has no upper limit here.
void HumanPoseAddMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight)
{
    if (weight <= 0.0f)
        return;
    ForEachTransformPair(pose, other, [&](xform& d, const xform& s, int bit) {
        if (!HumanPoseMaskTest(mask, bit))
            return;
        const float3 moved = math::Rotate(
            d.q, PoseVector(weight * s.t.x * d.s.x, weight * s.t.y * d.s.y, weight * s.t.z * d.s.z));
        d.t = PoseVector(d.t.x + moved.x, d.t.y + moved.y, d.t.z + moved.z);
        d.q = math::QuaternionMultiply(d.q, Fraction(s.q, weight));
    });
    ForEachChannelPair(pose, other, [&](float& d, float s, int bit) {
        if (HumanPoseMaskTest(mask, bit))
            d += weight * s;
    });
}
}
