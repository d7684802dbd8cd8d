/*
 * Combines motion records field by field and converts between velocities and a step's translation
 * and rotation. ForSelectedGroups walks the field groups chosen by the flags and the mask, and a
 * small operation struct decides what happens to each field, so copy, add, normalise and blend
 * share one selection rule. A weighted mix runs MotionOutputClearForAdd, then MotionOutputAdd for
 * each input, then MotionOutputNormalize with the summed weight. Those four operations leave
 * m_DeltaTime alone; the velocity functions read it, so it has to be set before they are called.
 */
#include "Runtime/Animation/Director/MotionOutput.h"

#include <algorithm>
#include <cmath>

namespace kinetra::motion
{
namespace
{
using math::float3;

constexpr float kHalfPi = 1.5707964f;
constexpr float kInverseTwoPi = 0.15915494f;

const xform kIdentity{};

float4 Times(const float4& v, float s)
{
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}

float4 Plus(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

float4 Lerp(const float4& a, const float4& b, float w)
{
    return {a.x + w * (b.x - a.x), a.y + w * (b.y - a.y), a.z + w * (b.z - a.z), a.w + w * (b.w - a.w)};
}

float3 Lerp(const float3& a, const float3& b, float w)
{
    return {a.x + w * (b.x - a.x), a.y + w * (b.y - a.y), a.z + w * (b.z - a.z), a.unused + w * (b.unused - a.unused)};
}

// q' negated when it lies in the other hemisphere from q.
float4 AlignedTo(const float4& source, const float4& destination)
{
    // q and -q are the same rotation, so the flip changes no orientation but keeps a
    // component-wise sum from cancelling out. Against an all-zero destination the dot product is 0
    // and the source stays as it is.
    return math::Dot(source, destination) < 0.0f ? Times(source, -1.0f) : source;
}

bool MaskBit(const human::HumanPoseMask& mask, int bit)
{
    const uint32_t words[] = {mask.word0, mask.word1, mask.word2};
    return (words[bit / 32] >> (bit % 32) & 1u) != 0;
}

constexpr int kLeftFootBit = 56;
constexpr int kRightFootBit = 57;

// The combination of one operation over the groups that the flags and the mask select.
template<typename Operation>
void ForSelectedGroups(MotionOutput& d, const MotionOutput& s, bool rootMotion, bool human,
                       const human::HumanPoseMask& mask, Operation& op)
{
    // Bit 0 of the mask counts only when human is set, since without either flag nothing is
    // visited.
    if (!rootMotion && !human)
        return;
    if (rootMotion || MaskBit(mask, 0))
    {
        op.Vector(d.m_Velocity, s.m_Velocity);
        op.Vector(d.m_AngularVelocity, s.m_AngularVelocity);
        op.Weight(d.m_GravityWeight, s.m_GravityWeight);
        for (xform MotionOutput::*field : {&MotionOutput::m_RootX, &MotionOutput::m_MotionX, &MotionOutput::m_MotionStartX,
                                           &MotionOutput::m_MotionStopX, &MotionOutput::m_TargetX})
            op.Transform(d.*field, s.*field);
    }
    if (!human)
        return;
    if (MaskBit(mask, kLeftFootBit))
    {
        op.Transform(d.m_LeftFootX, s.m_LeftFootX);
        op.Transform(d.m_LeftFootDeltaX, s.m_LeftFootDeltaX);
        op.Speed(d.m_LeftFootSpeedT, s.m_LeftFootSpeedT);
        op.Speed(d.m_LeftFootSpeedQ, s.m_LeftFootSpeedQ);
    }
    if (MaskBit(mask, kRightFootBit))
    {
        op.Transform(d.m_RightFootX, s.m_RightFootX);
        op.Transform(d.m_RightFootDeltaX, s.m_RightFootDeltaX);
        op.Speed(d.m_RightFootSpeedT, s.m_RightFootSpeedT);
        op.Speed(d.m_RightFootSpeedQ, s.m_RightFootSpeedQ);
    }
    op.Weight(d.m_MotionXZWeight, s.m_MotionXZWeight);
}

struct CopyOperation
{
    void Vector(float4& d, const float4& s) { d = s; }
    void Weight(float& d, float s) { d = s; }
    void Speed(float& d, float s) { d = s; }
    void Transform(xform& d, const xform& s) { d = s; }
};

// Accumulates s scaled by w into d. Quaternions are summed without normalising, so d.q is not a
// unit rotation until NormalizeOperation has run; scales are not summed and keep the value they
// had before.
struct AddOperation
{
    float w;
    void Vector(float4& d, const float4& s) { d = Plus(d, Times(s, w)); }
    void Weight(float& d, float s) { d += w * s; }
    // Speeds take the largest input whatever the weight, so an input of weight 0 still counts.
    void Speed(float& d, float s) { d = std::max(d, s); }
    void Transform(xform& d, const xform& s)
    {
        d.t = {d.t.x + w * s.t.x, d.t.y + w * s.t.y, d.t.z + w * s.t.z, d.t.unused + w * s.t.unused};
        d.q = Plus(d.q, Times(AlignedTo(s.q, d.q), w));
    }
};

// Moves d towards s by w, which is below 1 here because MotionOutputBlend turns other weights into
// a copy. With w = 0.25, a weight of 0.4 blended with 0.8 becomes 0.5.
struct BlendOperation
{
    float w;
    void Vector(float4& d, const float4& s) { d = Lerp(d, s, w); }
    void Weight(float& d, float s) { d = d + w * (s - d); }
    void Speed(float& d, float s) { d = std::max(d, s); }
    void Transform(xform& d, const xform& s)
    {
        d.t = Lerp(d.t, s.t, w);
        d.s = Lerp(d.s, s.s, w);
        d.q = math::NormalizeQuaternion(Lerp(d.q, AlignedTo(s.q, d.q), w));
    }
};

// Finishes a weighted sum in place. Only the scalar weights are divided by the sum; velocities and
// translations stay as summed, so a total below 1 fades them towards zero.
struct NormalizeOperation
{
    float sum;
    void Vector(float4&, const float4&) {}
    void Speed(float&, float) {}
    void Weight(float& d, float)
    {
        if (sum > 0.0f)
            d /= sum;
    }
    void Transform(xform& d, const xform&)
    {
        // The weight missing from 1 goes to the identity rotation: with a sum of 0.75, w gains
        // 0.25; with no input at all it gains 1, and the zero quaternion becomes the identity. A
        // sum above 1 adds nothing.
        d.q.w += std::clamp(1.0f - sum, 0.0f, 1.0f);
        d.q = math::NormalizeQuaternion(d.q);
    }
};

// Shared by the initialisation, the reset and the clear. The delta time is zeroed in each case,
// which is why MotionOutputClearForAdd saves and restores it.
void SetAll(MotionOutput& out, const xform& transform, bool keepRootMotionAndWeights)
{
    out.m_DeltaTime = 0.0f;
    out.m_Velocity = {};
    out.m_AngularVelocity = {};
    for (xform MotionOutput::*field :
         {&MotionOutput::m_RootX, &MotionOutput::m_MotionX, &MotionOutput::m_MotionStartX, &MotionOutput::m_MotionStopX,
          &MotionOutput::m_LeftFootX, &MotionOutput::m_RightFootX, &MotionOutput::m_LeftFootDeltaX,
          &MotionOutput::m_RightFootDeltaX, &MotionOutput::m_TargetX})
    {
        if (keepRootMotionAndWeights && (field == &MotionOutput::m_RootX || field == &MotionOutput::m_MotionX))
            continue;
        out.*field = transform;
    }
    out.m_LeftFootSpeedT = out.m_LeftFootSpeedQ = out.m_RightFootSpeedT = out.m_RightFootSpeedQ = 0.0f;
    if (!keepRootMotionAndWeights)
        out.m_GravityWeight = out.m_MotionXZWeight = 0.0f;
}
}

float SineOfTurns(float p)
{
    const float p2 = p * p;
    return p * (6.283185f + p2 * (-41.34166f + p2 * (81.60182f + p2 * (-76.56862f + p2 * 39.657032f))));
}

float Arctangent(float u)
{
    const float magnitude = std::fabs(u);
    // Uses atan(u) = pi/2 - atan(1/u), so the polynomial only sees magnitudes up to 1 and one
    // recursion is enough. For u = 2 this gives 1.5708 - 0.4636 = 1.1071; an infinite u gives 1/u
    // = 0 and thus a right angle.
    if (magnitude > 1.0f)
        return std::copysign(kHalfPi - Arctangent(1.0f / magnitude), u);
    const float u2 = u * u;
    return u * (0.99999946f +
                u2 * (-0.3332646f +
                      u2 * (0.19881524f +
                            u2 * (-0.13487266f + u2 * (0.08387136f + u2 * (-0.037013143f + u2 * 0.007862508f))))));
}

void MotionOutputInit(MotionOutput& out)
{
    SetAll(out, kIdentity, false);
}

void MotionOutputResetMotion(MotionOutput& out)
{
    SetAll(out, kIdentity, true);
}

void MotionOutputClearForAdd(MotionOutput& out)
{
    const float deltaTime = out.m_DeltaTime;
    xform zero;
    zero.q = {};
    SetAll(out, zero, false);
    out.m_DeltaTime = deltaTime;
}

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                      const human::HumanPoseMask& mask)
{
    CopyOperation op;
    ForSelectedGroups(destination, source, rootMotion, human, mask, op);
}

void MotionOutputAdd(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                     const human::HumanPoseMask& mask, float weight)
{
    AddOperation op{weight};
    ForSelectedGroups(destination, source, rootMotion, human, mask, op);
}

void MotionOutputNormalize(MotionOutput& destination, bool rootMotion, bool human, const human::HumanPoseMask& mask,
                           const float* weightSum)
{
    NormalizeOperation op{*weightSum};
    ForSelectedGroups(destination, destination, rootMotion, human, mask, op);
}

void MotionOutputBlend(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                       const human::HumanPoseMask& mask, float weight)
{
    // The negated comparison sends a NaN weight to the copy as well. A copy replaces the foot
    // speeds outright, whereas a blend keeps the larger one.
    if (!(weight < 1.0f))
    {
        MotionOutputCopy(destination, source, rootMotion, human, mask);
        return;
    }
    BlendOperation op{weight};
    ForSelectedGroups(destination, source, rootMotion, human, mask, op);
}

float4 MotionOutputDeltaTranslation(const MotionOutput& out)
{
    return Times(out.m_Velocity, out.m_DeltaTime);
}

float4 MotionOutputDeltaRotation(const MotionOutput& out)
{
    const float4 v = Times(out.m_AngularVelocity, out.m_DeltaTime);
    const float angle = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (angle == 0.0f)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    // The quaternion needs the half angle, here in turns. folded maps r into [-0.25, 0.25] so that
    // the sine of the result is the cosine of r; shifting r by 0.25 first yields the sine. For an
    // angle of pi, turns is 0.25: folded(0) = 0.25 gives sine 1, and folded(0.25) = 0 gives cosine
    // 0.
    const float turns = angle * 0.5f * kInverseTwoPi;
    const auto folded = [](float r) { return 0.25f - std::fabs(r - std::nearbyint(r)); };
    const float sine = SineOfTurns(folded(turns - 0.25f));
    const float cosine = SineOfTurns(folded(turns));
    const float axisScale = sine / angle;
    return {v.x * axisScale, v.y * axisScale, v.z * axisScale, cosine};
}

xform MotionOutputDeltaX(const MotionOutput& out)
{
    const float4 t = MotionOutputDeltaTranslation(out);
    xform delta;
    delta.t = {t.x, t.y, t.z, t.w};
    delta.q = MotionOutputDeltaRotation(out);
    return delta;
}

void MotionOutputSetVelocity(MotionOutput& out, const float4& translation)
{
    // A zero step stores zero velocity instead of dividing by zero.
    out.m_Velocity = out.m_DeltaTime != 0.0f ? Times(translation, 1.0f / out.m_DeltaTime) : float4{};
}

void MotionOutputSetAngularVelocity(MotionOutput& out, const float4& rotation)
{
    out.m_AngularVelocity = {};
    if (out.m_DeltaTime == 0.0f)
        return;
    const float4 n = math::NormalizeQuaternion(rotation);
    const float a = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(a > 0.0f))
        return;
    // Rounding may put |xyz| a hair above 1: the half angle is then a right angle.
    const float halfAngle = Arctangent(a / std::sqrt(std::max(0.0f, 1.0f - a * a)));
    // Dividing by a turns n's vector part into the unit axis. For a quarter turn about x over a
    // delta time of 0.5, a is 0.7071, the half angle 0.7854 and scale 4.443, so x becomes 3.1416
    // radians per time unit.
    const float scale = 2.0f * halfAngle / (a * out.m_DeltaTime);
    out.m_AngularVelocity = {n.x * scale, n.y * scale, n.z * scale, 0.0f};
}

void MotionOutputSetVelocities(MotionOutput& out, const xform& x)
{
    MotionOutputSetVelocity(out, {x.t.x, x.t.y, x.t.z, x.t.unused});
    MotionOutputSetAngularVelocity(out, x.q);
}
}
