/*
 * Solves a pose's look-at and limb goals by editing the skeleton's local and global poses in
 * place. HumanSolveIK turns the spine, head and eyes first and then handles the limbs, because
 * turning the spine carries the arms with it. The local pose holds the result: a step reads global
 * positions, turns a bone there and writes that bone back to local, which leaves globals further
 * down the chain out of date until the chain is recomputed. Weights above 1 count as 1, and a step
 * whose weight is 0 is skipped.
 */
#include "Runtime/Animation/Director/HumanIK.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanTwist.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"

namespace kinetra::human
{
namespace
{
using math::float3;
using math::float4;
using math::xform;
using skeleton::SkeletonPose;

constexpr float kPi = 3.1415927f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float4 kIdentityQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kHintBendThreshold = 0.05f;
constexpr float kGoalTwistThresholdDegrees = 0.05f;

// Eye bone numbers, used beside those of HumanBone; both index m_HumanBoneIndex, where a negative
// entry means the rig has no such bone.
constexpr int kLeftEye = 22;
constexpr int kRightEye = 23;

struct Limb
{
    int top, mid, end;
};
// In goal order, legs before arms; SolveGoals relies on this when it picks the leg or arm stretch
// by i < 2.
constexpr Limb kLimbs[kGoalCount] = {{kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                     {kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                     {kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                     {kRightUpperArm, kRightLowerArm, kRightHand}};

float4 Scaled(const float4& q, float s)
{
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

float4 Negated(const float4& q)
{
    return Scaled(q, -1.0f);
}

// A zero quaternion (an undefined arc) comes back as no rotation.
float4 Normalized(const float4& q)
{
    const float lengthSquared = math::Dot(q, q);
    // Written as a negation so that a NaN length also ends in the identity.
    if (!(lengthSquared > 0.0f))
        return kIdentityQuaternion;
    return Scaled(q, 1.0f / std::sqrt(lengthSquared));
}

// The shortest arc taking from to to, unnormalised.
float4 Arc(const float3& from, const float3& to)
{
    const float3 axis = Cross(from, to);
    // Adding the product of the lengths to the dot product halves the angle without trigonometry.
    // Perpendicular unit vectors give an axis of length 1 and w 1, normalised to 0.707 each, a
    // quarter turn. Exactly opposite vectors give all zeros.
    return {axis.x, axis.y, axis.z, Dot3(from, to) + std::sqrt(Dot3(from, from) * Dot3(to, to))};
}

// a + (b - a) * t, b taken with the sign nearer a.
float4 Toward(const float4& a, const float4& b, float t)
{
    // q and -q are the same rotation; without the flip the blend could go the long way round.
    const float4 near = math::Dot(a, b) < 0.0f ? Negated(b) : b;
    return Normalized({a.x + (near.x - a.x) * t, a.y + (near.y - a.y) * t, a.z + (near.z - a.z) * t,
                       a.w + (near.w - a.w) * t});
}

float4 PostRotation(const skeleton::Skeleton& rig, int32_t node)
{
    const skeleton::Axes* axes = NodeAxes(rig, node);
    return axes != nullptr ? axes->m_PostQ : kIdentityQuaternion;
}

// The bone's global rotation followed by its post rotation. Look axes and goal rotations are
// expressed in this frame, not in the bone's own.
float4 Frame(const skeleton::Skeleton& rig, const SkeletonPose& global, int32_t node)
{
    return Normalized(math::QuaternionMultiply(global.m_X[uint32_t(node)].q, PostRotation(rig, node)));
}

// acos through the fast arctangent.
float FastArccosine(float x)
{
    // The tangent uses |x|, so the angle is at most a quarter turn, and a negative x is reflected
    // afterwards. For x = -0.5: 0.866 / 0.5 = 1.732, 60 degrees, result 120.
    const float angle = FastArctangent(std::sqrt(1.0f - x * x) / std::fabs(x));
    return x < 0.0f ? kPi - angle : angle;
}

// Law of cosines: the angle between sides a and b. Sides 1 and 1 facing a side of 1 give 0.5, or
// 60 degrees. A facing side too long for a triangle clamps to -1, a straight angle, so a target
// out of reach just straightens the limb. Neither a nor b may be 0.
float InteriorAngle(float a, float b, float opposite)
{
    return FastArccosine(std::clamp((a * a + b * b - opposite * opposite) / (a * b) / 2.0f, -1.0f, 1.0f));
}

// Adds the exponent field to a cubic in the mantissa that runs from 0 to 1, so neighbouring powers
// of two join up. An input of 0 gives -127 rather than minus infinity, which
// FastFourthPowerOfComplement counts on.
float FastLog2(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float exponent = float(int32_t((bits >> 23) & 0xFFu) - 127);
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    return exponent + 1.4379071f * m + m * m * (-0.63228822f + 0.19438113f * m);
}

// Builds 2^floor(y) straight into the exponent bits and multiplies it by a quadratic that runs
// from 1 to 2 over the fraction. The cap of 254 stays below 255, the exponent of infinity.
float FastExp2(float y)
{
    const float n = std::floor(y);
    const float fraction = y - n;
    const int32_t biased = int32_t(n) + 127;
    // 2^-127 and below are built as 0.
    const float power = biased <= 0 ? 0.0f : std::bit_cast<float>(uint32_t(std::min(biased, 254)) << 23);
    return (1.0f + 0.68227011f * fraction + 0.31772992f * fraction * fraction) * power;
}

// Working state of one look-at. It borrows both poses, so they must outlive it, and each Swing
// changes them at once.
struct LookAt
{
    const Human& human;
    const skeleton::Skeleton& rig;
    SkeletonPose& local;
    SkeletonPose& global;

    int32_t Node(int bone) const { return human.m_HumanBoneIndex[bone]; }
    const xform& At(int bone) const { return global.m_X[uint32_t(Node(bone))]; }

    // The head, or the midpoint of the eyes when it has both.
    float3 HeadOrigin() const
    {
        const xform& head = At(kHead);
        if (Node(kLeftEye) < 0 || Node(kRightEye) < 0)
            return head.t;
        const xform* defaults = human.m_SkeletonPose->m_X.Get();
        // Taken from the default pose as offsets from the head, so the result does not depend on
        // the eyes' own globals being current.
        const float3 mid = Times(Add(defaults[Node(kLeftEye)].t, defaults[Node(kRightEye)].t), 0.5f);
        return Add(head.t, math::Rotate(head.q, {head.s.x * mid.x, head.s.y * mid.y, head.s.z * mid.z, 0.0f}));
    }

    // Turns one bone in the global pose and writes back only that bone's local rotation; its
    // descendants' globals keep their old placement until Chain runs.
    void Swing(int bone, const float3& origin, const float4& frame, const float3& axis, const float3& target, float weight)
    {
        const int32_t node = Node(bone);
        xform& x = global.m_X[uint32_t(node)];
        const float4 swing = LookAtSwing(x.t, origin, frame, axis, target, weight);
        x.q = Normalized(math::QuaternionMultiply(swing, x.q));
        skeleton::SkeletonPoseComputeLocalRotationChain(rig, global, local, node, node);
    }

    void Chain(int from, int to) { skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, Node(from), Node(to)); }

    // Pulls a target outside the allowed cone back toward where the head faces. The head looks
    // along -y of its frame, so current is the point straight ahead at the target's distance.
    float3 Clamp(const float3& target, float clampWeight) const
    {
        const float3 origin = HeadOrigin();
        const float3 v = Subtract(target, origin);
        const float3 current = math::Rotate(Frame(rig, global, Node(kHead)), float3{0.0f, -Length3(v), 0.0f, 0.0f});
        float4 r = Normalized(Arc(current, v));
        if (r.w < 0.0f)
            r = Negated(r);
        // Clamp weight 0 allows 180 degrees, 0.5 allows 90. The angle is halved because r.w is the
        // cosine of half the turn.
        const float halfAngle = (1.0f - clampWeight) * 180.0f * 0.017453292f / 2.0f;
        const float cosH = CosineOfTurns(halfAngle * kInverseTwoPi);
        if (cosH > r.w)
        {
            // t is 0 at the limit and nears 1 toward a half turn, so a target passing behind draws
            // the look back to the front instead of holding it at the edge. With a limit of 90
            // degrees (cosH 0.707) and a target 170 degrees away, r.w is 0.087 and t 0.877: the
            // vector part shrinks to 0.123 of its size and w becomes 0.964.
            const float t = (cosH - r.w) / cosH;
            r = {r.x * (1.0f - t), r.y * (1.0f - t), r.z * (1.0f - t), cosH + (1.0f - cosH) * t};
        }
        return Add(origin, math::Rotate(r, current));
    }

    // Spreads the turn over the spine bones the rig has. Each bone but the last takes half the
    // weight, and the last one closes what the earlier swings left.
    void Body(const float3& target, float weight)
    {
        const float3 up{0.0f, 1.0f, 0.0f, 0.0f};
        const bool chest = Node(kChest) >= 0;
        const bool upperChest = Node(kUpperChest) >= 0;
        Swing(kSpine, At(kHead).t, Frame(rig, global, Node(kHead)), up, target, chest ? weight * 0.5f : weight);
        if (!chest)
            return;
        // The head must first follow the spine's turn, or the chest would repeat that turn.
        Chain(kHead, kSpine);
        Swing(kChest, At(kHead).t, Frame(rig, global, Node(kHead)), up, target, upperChest ? weight * 0.5f : weight);
        if (!upperChest)
            return;
        Chain(kHead, kChest);
        Swing(kUpperChest, At(kHead).t, Frame(rig, global, Node(kHead)), up, target, weight);
    }

    void Head(const float3& target, float weight)
    {
        const float3 up{0.0f, 1.0f, 0.0f, 0.0f};
        Chain(kHead, kSpine);
        if (Node(kNeck) >= 0)
            Swing(kNeck, HeadOrigin(), Frame(rig, global, Node(kHead)), up, target, 0.5f * weight);
        // Turning the head also moves the eye midpoint the look is measured from, so a single
        // swing misses a little and the passes close in on the target.
        for (int i = 0; i < 3; ++i)
        {
            Swing(kHead, HeadOrigin(), Frame(rig, global, Node(kHead)), up, target, weight * weight);
            Chain(kHead, kHead);
        }
    }

    void Eyes(const float3& target, float weight)
    {
        for (int eye : {kLeftEye, kRightEye})
        {
            if (Node(eye) < 0)
                continue;
            Chain(eye, kSpine);
            // LookAtSwing goes backwards along the axis, so -x here means that an eye looks along
            // +x of its frame. Each eye aims from its own position.
            Swing(eye, At(eye).t, Frame(rig, global, Node(eye)), float3{-1.0f, 0.0f, 0.0f, 0.0f}, target, weight);
        }
    }
};

void SolveLookAt(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    if (human.m_HumanBoneIndex[kSpine] < 0 || human.m_HumanBoneIndex[kHead] < 0 || human.m_SkeletonPose.IsNull())
        return;
    // x limits the target, y weighs the body, z the head and w the eyes. The limit comes first so
    // that all three aim at the same point.
    const float4& w = pose.m_LookAtWeight;
    const float4 k{std::clamp(w.x, 0.0f, 1.0f), std::clamp(w.y, 0.0f, 1.0f), std::clamp(w.z, 0.0f, 1.0f),
                   std::clamp(w.w, 0.0f, 1.0f)};
    LookAt look{human, *human.m_Skeleton, local, global};
    float3 target = pose.m_LookAtPosition;
    if (k.x > 0.0f)
        target = look.Clamp(target, k.x);
    if (k.y > 0.0f)
        look.Body(target, k.y);
    if (k.z > 0.0f)
        look.Head(target, k.z);
    if (k.w > 0.0f)
        look.Eyes(target, k.w);
}

// The hips are required as well because SolveGoals recomputes chains starting from them.
bool LimbMapped(const Human& human, const Limb& limb)
{
    return human.m_HumanBoneIndex[kHips] >= 0 && human.m_HumanBoneIndex[limb.top] >= 0 &&
           human.m_HumanBoneIndex[limb.mid] >= 0 && human.m_HumanBoneIndex[limb.end] >= 0;
}

void SolveGoals(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                SkeletonPose& scratch)
{
    const skeleton::Skeleton& rig = *human.m_Skeleton;
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    for (int i = 0; i < kGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        if (!LimbMapped(human, kLimbs[i]))
            continue;
        const int32_t top = human.m_HumanBoneIndex[kLimbs[i].top];
        const int32_t mid = human.m_HumanBoneIndex[kLimbs[i].mid];
        const int32_t end = human.m_HumanBoneIndex[kLimbs[i].end];
        if (goal.m_WeightT > 0.0f)
        {
            const float w = std::min(goal.m_WeightT, 1.0f);
            skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, end, hips);
            const float3& at = global.m_X[uint32_t(end)].t;
            // Only the stretch uses the weighted target. SolveTwoBoneIK gets the full goal and
            // applies the weight itself, so passing this point there would count the weight twice.
            const float3 weighted = Add(at, Times(Subtract(goal.m_X.t, at), w));
            StretchLimb(rig, top, mid, end, weighted, w * (i < 2 ? human.m_LegStretch : human.m_ArmStretch), local,
                        global);
            // StretchLimb changed local translations only, so the solver needs fresh globals.
            skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, end, top);
            SolveTwoBoneIK(rig, top, mid, end, goal.m_X.t, local, global, w);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, end, top);
            ApplyLimbHint(rig, top, mid, end, goal.m_HintT, local, global, std::min(goal.m_HintWeightT, 1.0f),
                          kHintBendThreshold);
        }
    }
    // Rotations come after positions and hints, since those turn the end bone's ancestors and its
    // local rotation is derived from its parent's final global one.
    for (int i = 0; i < kGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        if (!(goal.m_WeightR > 0.0f) || !LimbMapped(human, kLimbs[i]))
            continue;
        const int32_t end = human.m_HumanBoneIndex[kLimbs[i].end];
        skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, end, hips);
        const float4 post = PostRotation(rig, end);
        const float4 current = Frame(rig, global, end);
        float4 q = Toward(current, goal.m_X.q, std::min(goal.m_WeightR, 1.0f));
        // The blend ran in the frame that includes the post rotation; its conjugate takes that off
        // again and leaves the bone's own rotation.
        q = Normalized(math::QuaternionMultiply(q, math::Conjugate(post)));
        ApplyGoalRotation(human, q, i, local, global, scratch);
    }
}
}

float4 LookAtSwing(const float3& bonePosition, const float3& origin, const float4& frame, const float3& axis,
                   const float3& target, float weight)
{
    const float distance = Length3(Subtract(target, origin));
    const float3 lookPoint = Subtract(origin, math::Rotate(frame, Times(axis, distance)));
    // Both directions start at the bone, not at the look's origin, because turning a spine bone
    // also moves the head above it.
    const float4 r = Normalized(Arc(Subtract(lookPoint, bonePosition), Subtract(target, bonePosition)));
    // Scaling only the vector part gives no turn at 0 and the full turn at 1, but is not linear
    // between: a quarter turn at weight 0.5 becomes about 53 degrees, not 45.
    return Normalized({weight * r.x, weight * r.y, weight * r.z, r.w});
}

void StretchLimb(const skeleton::Skeleton&, int32_t top, int32_t mid, int32_t end, const float3& target, float stretch,
                 SkeletonPose& local, SkeletonPose& global)
{
    if (!(stretch > 0.0f))
        return;
    const float3& topAt = global.m_X[uint32_t(top)].t;
    const float3& midAt = global.m_X[uint32_t(mid)].t;
    const float3& endAt = global.m_X[uint32_t(end)].t;
    const float reach = Length3(Subtract(midAt, topAt)) + Length3(Subtract(endAt, midAt));
    if (!(reach > 0.0f))
        return;
    const float u = Length3(Subtract(target, topAt)) / reach;
    if (!(u > 1.0f - stretch))
        return;
    // Lengthening starts at u = 1 - stretch and is full at 1 + stretch, where the limb just
    // reaches the target. With stretch 0.1, u = 1 gives s = 0.5 and factor 1.025, u = 1.1 gives
    // 1.1, and the clamp stops it there. Global positions are left for the caller to recompute.
    const float s = std::clamp((u - (1.0f - stretch)) / (2.0f * stretch), 0.0f, 1.0f);
    const float factor = 1.0f + stretch * s * s;
    for (int32_t node : {mid, end})
    {
        float3& t = local.m_X[uint32_t(node)].t;
        t = {t.x * factor, t.y * factor, t.z * factor, t.unused * factor};
    }
}

float FastFourthPowerOfComplement(float weight)
{
    const float x = std::clamp(1.0f - weight, 0.0f, 1.0f);
    // Weight 0.5 gives log -1, times 4 is -4, result 1/16. At weight 1 the logarithm is -127, and
    // the floor of -127 makes FastExp2 return exactly 0.
    return FastExp2(std::max(4.0f * FastLog2(x), -127.0f));
}

// Bends the mid joint until the top-end distance fits the target, then swings the whole limb onto
// it. On return only the local pose carries the weighted result, so callers must recompute globals
// from top.
void SolveTwoBoneIK(const skeleton::Skeleton& rig, int32_t top, int32_t mid, int32_t end, const float3& target,
                    SkeletonPose& local, SkeletonPose& global, float weight)
{
    const float4 topBefore = local.m_X[uint32_t(top)].q;
    const float4 midBefore = local.m_X[uint32_t(mid)].q;

    // The mid joint as a hinge: its twist kept, the first swing dropped, the second eased.
    float4 hinge = RotationToMuscle(rig, local, mid);
    hinge = {hinge.x, 0.0f, hinge.z * 0.9f, 0.0f};
    MuscleToRotation(rig, local, hinge, mid);
    skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, end, mid);

    const float3& topAt = global.m_X[uint32_t(top)].t;
    const float3 upper = Subtract(global.m_X[uint32_t(mid)].t, topAt);
    const float3 lower = Subtract(global.m_X[uint32_t(end)].t, global.m_X[uint32_t(mid)].t);
    const float3 whole = Subtract(global.m_X[uint32_t(end)].t, topAt);
    const float3 wanted = Subtract(target, topAt);
    const float a = Length3(upper), b = Length3(lower);
    if (a > 0.0f && b > 0.0f)
    {
        // Positive when the joint must close. With bones of 1 and 1, a span of 1.732 is 120
        // degrees and a target at distance 1 needs 60, so the lower bone turns 60 further about
        // the bend axis.
        const float delta = InteriorAngle(a, b, Length3(whole)) - InteriorAngle(a, b, Length3(wanted));
        float3 axis = Cross(upper, lower);
        // A straight limb bends about its mid bone's z axis.
        if (!(Length3(axis) > 1e-6f * a * b))
            axis = math::Rotate(Frame(rig, global, mid), float3{0.0f, 0.0f, 1.0f, 0.0f});
        axis = Times(axis, 1.0f / Length3(axis));
        const float turns = 0.5f * delta * kInverseTwoPi;
        const float sine = SineOfTurns(turns);
        const float4 bend{axis.x * sine, axis.y * sine, axis.z * sine, CosineOfTurns(turns)};
        float4& midGlobal = global.m_X[uint32_t(mid)].q;
        midGlobal = Normalized(math::QuaternionMultiply(bend, midGlobal));
        skeleton::SkeletonPoseComputeLocalChain(rig, global, local, mid, mid);
    }
    local.m_X[uint32_t(mid)].q = Toward(midBefore, local.m_X[uint32_t(mid)].q, weight);
    skeleton::SkeletonPoseComputeGlobalChain(rig, local, global, end, top);

    const float3 reached = Subtract(global.m_X[uint32_t(end)].t, global.m_X[uint32_t(top)].t);
    float4& topGlobal = global.m_X[uint32_t(top)].q;
    // Only directions matter to the arc, so a target out of reach still has the limb pointing at
    // it.
    topGlobal = Normalized(math::QuaternionMultiply(Normalized(Arc(reached, wanted)), topGlobal));
    skeleton::SkeletonPoseComputeLocalChain(rig, global, local, top, top);
    float4& topLocal = local.m_X[uint32_t(top)].q;
    // The top bone returns only (1 - weight)^4 of the way to its old rotation: 1/16 at weight 0.5,
    // where the mid bone is blended halfway.
    topLocal = Toward(topLocal, topBefore, FastFourthPowerOfComplement(weight));
}

void ApplyLimbHint(const skeleton::Skeleton& rig, int32_t top, int32_t mid, int32_t end, const float3& hint,
                   SkeletonPose& local, SkeletonPose& global, float weight, float bendThreshold)
{
    const float3& topAt = global.m_X[uint32_t(top)].t;
    const float3 toMid = Subtract(global.m_X[uint32_t(mid)].t, topAt);
    const float3 toEnd = Subtract(global.m_X[uint32_t(end)].t, topAt);
    const float span = Length3(toEnd);
    if (!(span > 0.0f))
        return;
    const float3 line = Times(toEnd, 1.0f / span);
    // The part of the mid joint's offset square to the top-end line. As the hint is reduced the
    // same way, the turn between them is about that line and leaves the end bone in place.
    const float3 bend = Subtract(toMid, Times(line, Dot3(toMid, line)));
    const float3 toHint = Subtract(hint, topAt);
    const float3 wanted = Subtract(toHint, Times(line, Dot3(line, toHint)));
    const float offset = Length3(bend);
    if (!(offset > 0.0f) || !(Length3(wanted) > 0.0f))
        return;
    const float e = (Length3(toMid) + Length3(Subtract(toEnd, toMid))) * bendThreshold;
    if (!(offset > e))
        return;
    // A nearly straight limb has no clear bend direction, so the hint fades in between e and 2e.
    // Bones of 0.5 and 0.5 with threshold 0.05 give e = 0.05, and an offset of 0.075 gives ramp
    // 0.5.
    const float ramp = offset > 2.0f * e ? 1.0f : 1.0f - (2.0f * e - offset) / e;
    const float4 arc = Arc(bend, wanted);
    const float scale = ramp * weight;
    const float4 r = Normalized({arc.x * scale, arc.y * scale, arc.z * scale, arc.w});
    float4& topGlobal = global.m_X[uint32_t(top)].q;
    topGlobal = Normalized(math::QuaternionMultiply(r, topGlobal));
    skeleton::SkeletonPoseComputeLocalChain(rig, global, local, top, top);
}

void ApplyGoalRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& local, SkeletonPose& global,
                       SkeletonPose& scratch)
{
    const skeleton::Skeleton& rig = *human.m_Skeleton;
    const int32_t end = human.m_HumanBoneIndex[kLimbs[goal].end];
    const int32_t parent = rig.m_Node[uint32_t(end)].m_ParentId;
    // The parent's global rotation must be current here; SolveGoals recomputes the chain just
    // before the call.
    const float4 parentQ = parent >= 0 ? global.m_X[uint32_t(parent)].q : kIdentityQuaternion;
    local.m_X[uint32_t(end)].q = Normalized(math::QuaternionMultiply(math::Conjugate(parentQ), rotation));
    TransferEndTwist(human, local, scratch, kLimbs[goal].mid, kLimbs[goal].end, 1, kGoalTwistThresholdDegrees);
}

void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    if (human.m_Skeleton.IsNull())
        return;
    SolveLookAt(human, pose, local, global);
    SolveGoals(human, pose, local, global, scratch);
}
}
