#pragma once

// A chain of hinge joints bent so that its end reaches toward a target: each
// frame every joint's angle steps against the numerical gradient of the end's
// distance to the target, clamped to the joint's limits, until the end is
// within the threshold. One pass a frame: the chain converges over frames and
// keeps tracking a moving target.

#include "Game/Util/ContentFields.h"
#include "Game/World/IkJoint.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class IkChain : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_IK_CHAIN_FIELDS(FIELD)                  \
    FIELD(FenraEngine::Transform*, target, nullptr)  \
    /* From the root (index 0) to the last joint. */ \
    FIELD(orrery::List<IkJoint*>*, joints, nullptr)  \
    FIELD(float, learningRate, 1.0f)                 \
    /* Degrees. */                                   \
    FIELD(float, samplingDistance, 1.0f)             \
    FIELD(float, distanceThreshold, 1.0f)
    GAME_CONTENT_FIELDS(IkChain, GAME_IK_CHAIN_FIELDS)
    orrery::ArrayOf<float>* angles;

    // The chain's end from joint 0's position, the joints' offsets and the angles.
    FenraEngine::Vector3 ForwardKinematics(orrery::ArrayOf<float>* angles);
    float DistanceFromTarget(FenraEngine::Vector3 targetPoint, orrery::ArrayOf<float>* angles);
    // The forward difference of the distance by joint i's angle.
    float PartialGradient(FenraEngine::Vector3 targetPoint, orrery::ArrayOf<float>* angles, int32_t i);
    void Solve(FenraEngine::Vector3 targetPoint, orrery::ArrayOf<float>* angles);

    void Start();
    // A chain without joints or a target does nothing.
    void Update();
    void Construct();
};
}
