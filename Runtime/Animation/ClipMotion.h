#pragma once

// Root motion of a muscle clip over one step: from the clip's curves sampled
// at the previous and the current time, how far the character's motion
// transform moved (with whole loop cycles), the body root and the feet
// relative to it.

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Director/MotionOutput.h"

namespace kinetra::clip
{
struct ClipMuscleInput
{
    // Normalised: 1 is one clip length.
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_AbsoluteMotion = false;
    bool m_RelativeToStart = false;
};

void EvaluateClipMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* previousValues,
                        const float* currentValues, motion::MotionOutput& out, bool human);

struct ClipTime
{
    float time;
    float duration;
};
ClipTime ComputeClipTime(bool loop, float& normalizedTime, float& cycles, bool timeIsNegative, float time,
                         float startTime, float stopTime, float cycleOffset, float speed);

// Seven index entries from group (0 motion, 7 root, 14 and 21 the feet goals): absent ones 0, w 1.
math::xform ClipXformFromValues(const ClipMuscleConstant& constant, const float* values, int group);
math::xform ClipXformFromDeltaStart(const ClipMuscleConstant& constant, int group);
math::xform ClipXformFromDeltaStop(const ClipMuscleConstant& constant, int group);
// x moved by count loops from start to stop (backwards for count and speed of opposite signs).
math::xform ComputeLoopCycles(const math::xform& x, const math::xform& start, const math::xform& stop, int count,
                              float speed);
// The rotation about Y closest to q.
math::float4 ExtractYRotation(const math::float4& q);
}
