#pragma once

// The root-motion message by which an animator hands the motion of a frame to
// a physics body on its GameObject instead of moving the Transform itself.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/PlainTypes.h"

struct RootMotionData
{
    // World space, for this frame.
    Vector3f deltaPosition;
    // The Transform's new world rotation.
    Quaternionf rotation;
    // 0 to 1: how much of gravity the motion keeps.
    float gravityWeight;
    // A receiver sets it when it applied the motion.
    bool applied;
};

// Parameter: the RootMotionData.
inline RegisteredEngineMessage kAnimatorMoveBuiltinMessage("OnAnimatorMoveBuiltin", kMessageOptionNone,
                                                           &PlainType::RootMotionData);
