#pragma once

// A chain of transforms bent about the z axis so that its end reaches a
// target, by cyclic coordinate descent: each frame every joint from the one
// above the end up to the solver's own transform turns by the angle that
// brings the end closest to the target, for a number of passes; joints may
// be limited relative to their parent. The end then takes the target's
// rotation. Main thread only.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// Degrees relative to the joint's parent, given in 0 to 360.
class AngleLimit2D : public orrery::Object
{
public:
    FenraEngine::Transform* joint;
    float min;
    float max;
};

class ChainSolver2D : public FenraEngine::ScriptBehaviour
{
public:
    int32_t iterations;
    // The fraction of each computed turn that is applied.
    float weight;
    bool useTargetPoint;
    // World space; aimed at instead of the target's position when useTargetPoint is set.
    FenraEngine::Vector3 targetPoint;
    FenraEngine::Transform* target;
    // The chain's last transform, below the solver's own.
    FenraEngine::Transform* endEffector;
    orrery::ArrayOf<AngleLimit2D*>* angleLimits;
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
