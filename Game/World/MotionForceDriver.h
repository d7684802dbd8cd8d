#pragma once

// A loose physics part that follows and swings with what carries it: each
// frame, after the carrier has moved, its own 3D body is pushed with forces
// proportional to the target's velocity and to the change of that velocity.
// The first frame only records where the target is, so that no velocity is
// measured from the world origin.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraEngine
{
class Rigidbody;
}

namespace Game
{
class MotionForceDriver : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_MOTION_FORCE_DRIVER_FIELDS(FIELD)                       \
    /* The parent at wake-up when unset. */                          \
    FIELD(FenraEngine::Transform*, target, nullptr)                  \
    /* Force per unit of target velocity. */                         \
    FIELD(float, velocityGain, 100.0f)                               \
    /* Force per unit of change of target velocity between steps. */ \
    FIELD(float, accelerationGain, 200.0f)
    GAME_CONTENT_FIELDS(MotionForceDriver, GAME_MOTION_FORCE_DRIVER_FIELDS)
    FenraEngine::Rigidbody* body;
    FenraEngine::Vector3 lastVelocity;
    FenraEngine::Vector3 lastPosition;
    bool primed;

    void Construct();
    void Awake();
    // The priming call, then a step every frame.
    void LateUpdate();
    void Step();
};
}
