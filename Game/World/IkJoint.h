#pragma once

// A hinge of an IK chain: it turns about one local axis within its limits.
// The angle set by the chain is written to the transform in the joint's own
// update; its offset from the previous joint is its local position at wake.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class IkChain;

class IkJoint : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_IK_JOINT_FIELDS(FIELD)                                           \
    FIELD(FenraEngine::Vector3, axis, FenraEngine::Vector3(0.0f, 0.0f, 1.0f)) \
    FIELD(float, minAngle, -30.0f)                                            \
    FIELD(float, maxAngle, 30.0f)
    GAME_CONTENT_FIELDS(IkJoint, GAME_IK_JOINT_FIELDS)
    FenraEngine::Vector3 startOffset;
    FenraEngine::Vector3 localAngles;
    IkChain* owner;

    // The local Euler angles become axis x angle.
    void SetAngle(float angle) { localAngles = axis * angle; }

    void Awake();
    void Update();
    void Construct();
};
}
