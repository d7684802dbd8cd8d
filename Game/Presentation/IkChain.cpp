/*
 * Bends the joint chain toward the target by gradient descent on the angles array, which Start
 * fills from the joints' transforms. Solve measures each joint's effect through ForwardKinematics,
 * which computes the end from the angles without moving a transform, and then applies the new
 * angle to the joint.
 */
#include "Game/Presentation/IkChain.h"

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

void IkChain::Construct()
{
    SetContentDefaults();
}

void IkChain::Start()
{
    const int32_t count = joints != nullptr ? joints->get_Count() : 0;
    angles = orrery::ArrayOf<float>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        IkJoint* joint = joints->get_Item(i);
        if (!Live(joint))
            continue;
        joint->owner = this;
        // The axis component that is exactly 1 picks the starting angle: axis (0, 1, 0) takes
        // local.y. Another kind of axis starts at 0.
        const Vector3 local = joint->get_transform()->get_localEulerAngles();
        (*angles)[i] = joint->axis.x == 1.0f ? local.x : joint->axis.y == 1.0f ? local.y : joint->axis.z == 1.0f ? local.z : 0.0f;
    }
}

void IkChain::Update()
{
    if (angles == nullptr || angles->GetLength() == 0 || !Live(target))
        return;
    Solve(target->get_position(), angles);
}

Vector3 IkChain::ForwardKinematics(orrery::ArrayOf<float>* jointAngles)
{
    Vector3 point = joints->get_Item(0)->get_transform()->get_position();
    Quaternion rotation = Quaternion::get_identity();
    for (int32_t i = 1; i < joints->get_Count(); ++i)
    {
        // Joint i is placed by the angles before it, so the last joint's own angle does not move
        // the end and its gradient is 0.
        rotation = rotation * Quaternion::AngleAxis((*jointAngles)[i - 1], joints->get_Item(i - 1)->axis);
        point = point + rotation * joints->get_Item(i)->startOffset;
    }
    return point;
}

float IkChain::DistanceFromTarget(Vector3 targetPoint, orrery::ArrayOf<float>* jointAngles)
{
    return Vector3::Distance(ForwardKinematics(jointAngles), targetPoint);
}

float IkChain::PartialGradient(Vector3 targetPoint, orrery::ArrayOf<float>* jointAngles, int32_t i)
{
    const float angle = (*jointAngles)[i];
    // Samples in the shared array, so the angle must be put back before returning.
    const float before = DistanceFromTarget(targetPoint, jointAngles);
    (*jointAngles)[i] = angle + samplingDistance;
    const float after = DistanceFromTarget(targetPoint, jointAngles);
    (*jointAngles)[i] = angle;
    // A distance going from 5 to 5.2 over a 1 degree sample gives 0.2; at a learning rate of 1 the
    // angle then drops by 0.2 degrees.
    return (after - before) / samplingDistance;
}

void IkChain::Solve(Vector3 targetPoint, orrery::ArrayOf<float>* jointAngles)
{
    if (DistanceFromTarget(targetPoint, jointAngles) < distanceThreshold)
        return;
    for (int32_t i = joints->get_Count() - 1; i >= 0; --i)
    {
        IkJoint* joint = joints->get_Item(i);
        // A reference into the array, so joints nearer the root are solved against the angles
        // already changed in this pass.
        float& angle = (*jointAngles)[i];
        angle -= learningRate * PartialGradient(targetPoint, jointAngles, i);
        angle = FenraEngine::Mathf::Clamp(angle, joint->minAngle, joint->maxAngle);
        joint->SetAngle(angle);
        if (DistanceFromTarget(targetPoint, jointAngles) < distanceThreshold)
            return;
    }
}
}
