#pragma once

// How one clip moves the character over an evaluation step: the time
// covered, the motion's velocities, its current, start and stop transforms,
// the body root and feet relative to it; and the copy, weighted sum,
// normalisation and blend by which mixers combine such records.

#include "Runtime/Animation/Director/HumanPose.h"
#include "Runtime/Animation/Director/KinetraMath.h"

namespace kinetra::motion
{
using math::float4;
using math::xform;

struct alignas(16) MotionOutput
{
    float m_DeltaTime = 0.0f;
    float4 m_Velocity;
    float4 m_AngularVelocity;
    xform m_RootX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_LeftFootX;
    xform m_RightFootX;
    xform m_LeftFootDeltaX;
    xform m_RightFootDeltaX;
    float m_LeftFootSpeedT = 0.0f;
    float m_LeftFootSpeedQ = 0.0f;
    float m_RightFootSpeedT = 0.0f;
    float m_RightFootSpeedQ = 0.0f;
    float m_GravityWeight = 0.0f;
    float m_MotionXZWeight = 0.0f;
    xform m_TargetX;
};

void MotionOutputInit(MotionOutput& out);
// As the initialisation, keeping the root, the motion and both weights.
void MotionOutputResetMotion(MotionOutput& out);
// The zero of a weighted sum: zero translations and quaternions, unit scales; the delta time kept.
void MotionOutputClearForAdd(MotionOutput& out);

// The root group goes with rootMotion or bit 0 of the mask; with human, the
// feet by bits 56 and 57 and the horizontal motion weight always.
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                      const human::HumanPoseMask& mask);
void MotionOutputAdd(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                     const human::HumanPoseMask& mask, float weight);
// Fills missing weight with the identity rotation and divides the weights by the sum.
void MotionOutputNormalize(MotionOutput& destination, bool rootMotion, bool human, const human::HumanPoseMask& mask,
                           const float* weightSum);
void MotionOutputBlend(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                       const human::HumanPoseMask& mask, float weight);

float4 MotionOutputDeltaTranslation(const MotionOutput& out);
float4 MotionOutputDeltaRotation(const MotionOutput& out);
xform MotionOutputDeltaX(const MotionOutput& out);
void MotionOutputSetVelocity(MotionOutput& out, const float4& translation);
void MotionOutputSetAngularVelocity(MotionOutput& out, const float4& rotation);
void MotionOutputSetVelocities(MotionOutput& out, const xform& x);

// sin(2 pi p) for p in [-0.25, 0.25], the runtime's polynomial.
float SineOfTurns(float p);
// The runtime's polynomial arctangent.
float Arctangent(float u);
}
