#pragma once

// A chain of transforms bent about the z axis so that its end reaches a
// target, by cyclic coordinate descent: each frame every joint from the one
// above the end up to the solver's own transform turns by the angle that
// brings the end closest to the target, for a number of passes; joints may
// be limited relative to their parent. The end then takes the target's
// rotation. Main thread only.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// Degrees relative to the joint's parent, given in 0 to 360.
class AngleLimit2D : public orrery::Object
{
public:
#define GAME_ANGLE_LIMIT2_D_FIELDS(FIELD)          \
    FIELD(FenraEngine::Transform*, joint, nullptr) \
    FIELD(float, min, 0.0f)                        \
    FIELD(float, max, 0.0f)
    GAME_CONTENT_FIELDS(AngleLimit2D, GAME_ANGLE_LIMIT2_D_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class ChainSolver2D : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CHAIN_SOLVER2_D_FIELDS(FIELD)                                                      \
    FIELD(int32_t, iterations, 5)                                                               \
    /* The fraction of each computed turn that is applied. */                                   \
    FIELD(float, weight, 1.0f)                                                                  \
    FIELD(bool, useTargetPoint, false)                                                          \
    /* World space; aimed at instead of the target's position when useTargetPoint is set. */    \
    FIELD(FenraEngine::Vector3, targetPoint, {})                                                \
    FIELD(FenraEngine::Transform*, target, nullptr)                                             \
    /* The chain's last transform, below the solver's own. */                                   \
    FIELD(FenraEngine::Transform*, endEffector, nullptr)                                        \
    FIELD(orrery::ArrayOf<AngleLimit2D*>*, angleLimits, orrery::ArrayOf<AngleLimit2D*>::New(0))
    GAME_CONTENT_FIELDS(ChainSolver2D, GAME_CHAIN_SOLVER2_D_FIELDS)
    // Built from angleLimits: the first entry of a joint wins.
    orrery::Dictionary<FenraEngine::Transform*, AngleLimit2D*>* limitLookup;

    // Degrees between two vectors of z 0, positive when `to` lies clockwise of `from`.
    static float SignedAngle2D(FenraEngine::Vector3 from, FenraEngine::Vector3 to);
    // The angle brought into 0 to 360, then clamped to min..max.
    static float ClampAngle(float angle, float min, float max);

    void OnValidate();
    void Start();
    void Update();
    void Construct();

private:
    void BuildLookup();
    void TurnJoint(FenraEngine::Transform* joint);
};
}
